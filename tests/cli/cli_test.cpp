#include "zeilwerk/conversion.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h> // exit status of the program run through the shell

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        work = fs::temp_directory_path() / "zeilwerk-cli-test";
        fs::remove_all(work);
        fs::create_directories(work / "files");
    }
    void TearDown() override { fs::remove_all(work); }

    // Runs the program with `arguments` in a shell in the folder `files`; `before` may set up
    // the shell (limits, signals).
    Result run(const std::string& arguments, const std::string& before = "")
    {
        const std::string command = "cd '" + (work / "files").string() + "' && " + before
            + " '" ZEILWERK_CLI "' " + arguments + " > ../out 2> ../err";
        const int status = std::system(("bash -c \"" + command + "\"").c_str());
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(work / "out"),
            read(work / "err") };
    }

    fs::path file(const std::string& name, const std::string& content)
    {
        write(work / "files" / name, content);
        return work / "files" / name;
    }

    fs::path work;
};

const std::string hilfe = "Private Sub Hilfe ()\r\n"
                          "  Dim msg As String\r\n"
                          "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
                          "  msg = msg + \"Er sagte \" + Chr$(34) + \"Ja\" + Chr$(34) + \"\"\r\n"
                          "End Sub\r\n";

} // namespace

TEST_F(CommandLine, AnswersEachCall)
{
    file("hilfe.txt", "Zeile 1\r\nEr sagte \"Ja\"\n");
    fs::create_directory(work / "files" / "ordner");
    const struct {
        const char* arguments;
        int exitCode;
        std::string out;
        std::string errPart;
    } cases[] = {
        { "--name Hilfe hilfe.txt", 0, hilfe, "" },
        { "--name=Hilfe - < hilfe.txt", 0, hilfe, "" },
        { "--name Hilfe < hilfe.txt", 0, hilfe, "" },
        { "--name Hilfe -- hilfe.txt --name", 2, "", "nur eine Eingabedatei" },
        { "--name 'Größe' hilfe.txt", 0,
            "Private Sub Gr\xF6\xDF"
            "e ()"
                + hilfe.substr(hilfe.find("\r\n")),
            "" },
        { "hilfe.txt", 2, "", "Der Name der Prozedur fehlt" },
        { "--name '   ' hilfe.txt", 2, "", "ein Zeichen außer Leerzeichen" },
        { "--name", 2, "", "Nach „--name“ fehlt der Wert." },
        { "--name X --bunt hilfe.txt", 2, "", "Unbekannte Option „--bunt“." },
        { "--name X a.txt b.txt", 2, "", "nur eine Eingabedatei" },
        { "--name X fehlt.txt", 1, "",
            "Die Datei „fehlt.txt“ kann nicht geöffnet werden: Die Datei oder ein Ordner des "
            "Pfades existiert nicht." },
        { "--name X ordner", 1, "", "„ordner“ ist keine gewöhnliche Datei" },
        { "--name X /dev/zero", 1, "", "„/dev/zero“ ist keine gewöhnliche Datei" },
        { "--name X --output fehlt/neu.bas hilfe.txt", 1, "",
            "Neben „fehlt/neu.bas“ kann keine neue Datei angelegt werden" },
        { "--help", 0, "", "" },
        { "--version", 0, "zeilwerk-cli 1.0.0\n", "" },
    };
    for (const auto& c : cases) {
        const Result result = run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.err;
        if (std::string(c.arguments) != "--help") {
            EXPECT_EQ(result.out, c.out) << c.arguments;
        }
        EXPECT_NE(result.err.find(c.errPart), std::string::npos)
            << c.arguments << ": " << result.err;
        // An error is one line naming the cause, plus a hint for a wrong call.
        if (c.exitCode == 1) {
            EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        }
    }
    EXPECT_NE(run("--help").out.find("Aufruf: zeilwerk-cli --name NAME"), std::string::npos);
}

TEST_F(CommandLine, WritesTheOutputFileWhole)
{
    file("hilfe.txt", "Zeile 1\r\nEr sagte \"Ja\"\r\n");
    const fs::path target = file("alt.bas", "alter Inhalt");
    fs::permissions(target, fs::perms(0640));

    const Result result = run("--name Hilfe --output alt.bas hilfe.txt");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(read(target), hilfe);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));

    EXPECT_EQ(run("--name Hilfe --output=neu.bas < hilfe.txt").exitCode, 0);
    EXPECT_EQ(read(work / "files" / "neu.bas"), hilfe);
}

TEST_F(CommandLine, AFailureWhileWritingLeavesTheOldFileAsItWas)
{
    file("gross.txt", std::string(2 * 1024 * 1024, '"'));
    const fs::path target = file("alt.bas", "alter Inhalt");

    // A file-size limit makes writing fail in the middle; with the signal ignored, the
    // program sees the error and cleans up.
    const Result result
        = run("--name X --output alt.bas gross.txt", "trap '' XFSZ; ulimit -f 256;");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Die Datei „alt.bas“ kann nicht geschrieben werden: Die Datei ist "
                              "zu groß."),
        std::string::npos)
        << result.err;
    EXPECT_EQ(read(target), "alter Inhalt");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(work / "files"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "alt.bas", "gross.txt" }));
}

TEST_F(CommandLine, GivesTheBytesTheWindowHolds)
{
    struct Prompt : zeilwerk::NamePrompt {
        std::string ask(std::string_view) override { return "Gleich"; }
    } prompt;
    struct Pane : zeilwerk::TextPane {
        void show(std::string_view) override { }
    } pane;
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.push_back(static_cast<char>(b));
    const std::string fixtures[] = {
        "",
        "\r\n\r\n",
        "a\rb\nc\r\nd",
        "\"\"\"\r\n\"x\"\r\n",
        everyByte,
        std::string(3 * 1024 * 1024, '"') + "\r\n" + std::string(100, 'x'),
    };
    for (const std::string& content : fixtures) {
        const fs::path input = file("eingabe.txt", content);
        zeilwerk::Conversion conversion(prompt, pane, work);
        conversion.FileinString(input);
        const Result fromFile = run("--name Gleich eingabe.txt");
        const Result fromPipe = run("--name Gleich < eingabe.txt");
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        EXPECT_TRUE(fromFile.out == conversion.Inhalt()) << content.size();
        EXPECT_TRUE(fromPipe.out == conversion.Inhalt()) << content.size();
    }
}
