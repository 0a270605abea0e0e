/*
 * Runs Conversion end to end through a scripted name prompt and a pane that records what it is
 * shown, with each test's files in its own folder under the system's temporary directory.
 * FileinString asks for a procedure name, then reads the file using a temporary file in the given
 * folder. On success it stores the text, readable through Inhalt, and shows it in the pane. The
 * tests check that the result equals procedureText for the name and the content, and that the
 * temporary folder is empty afterwards. They also check that a failure or a cancellation throws
 * and leaves the stored text and the pane as they were.
 */
#include "zeilwerk/conversion.h"
#include "zeilwerk/in_memory.h"
#include "zeilwerk/procedure_name.h"

#include <algorithm>
#include <csignal>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>
#ifndef _WIN32
#include <sys/resource.h> // file-size limit, to make writing the temporary file fail
#include <sys/stat.h> // mkfifo
#endif

namespace fs = std::filesystem;
using namespace zeilwerk;

namespace {

// Returns the queued answers in order, then Ersatz once the queue is empty. whenAsked runs after
// the message is recorded, so a test can break things between the name being asked and the file
// being read.
struct ScriptedPrompt : NamePrompt {
    std::deque<std::string> answers;
    std::vector<std::string> messages;
    std::function<void()> whenAsked;

    std::string ask(std::string_view message) override
    {
        messages.emplace_back(message);
        if (whenAsked)
            whenAsked();
        std::string answer = answers.empty() ? "Ersatz" : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
};

// Keeps only the last text shown and counts the shows, so a test can prove that a failed
// conversion showed nothing.
struct RecordingPane : TextPane {
    std::string shown;
    int shows = 0;
    void show(std::string_view text) override
    {
        shown = text;
        ++shows;
    }
};

class ConversionTest : public testing::Test {
protected:
    // The folder is named after the test and removed first, so leftovers from an earlier run
    // cannot make tempFolderEmpty fail.
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("zeilwerk-test-" + std::string(test->name()));
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
        tempFolder = root / "tmp";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path file(const std::string& name, const std::string& content)
    {
        const fs::path path = root / name;
        // Binary mode writes CR LF as the two bytes given, on Windows too.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // An empty folder is how the tests prove that the conversion's temporary file was removed.
    bool tempFolderEmpty() const { return fs::is_empty(tempFolder); }

    fs::path root;
    fs::path tempFolder;
    ScriptedPrompt prompt;
    RecordingPane pane;
};

} // namespace

TEST_F(ConversionTest, ConvertsAFileAndShowsIt)
{
    Conversion conversion(prompt, pane, tempFolder);
    // Before any conversion the content is empty.
    EXPECT_EQ(conversion.Inhalt(), "");
    const std::string content = "Zeile 1\r\nEr sagte \"Ja\"\r\n";
    prompt.answers = { "Hilfe" };

    conversion.FileinString(file("a.txt", content));

    EXPECT_EQ(conversion.Inhalt(), procedureText("Hilfe", content));
    EXPECT_EQ(pane.shown, conversion.Inhalt());
    EXPECT_EQ(prompt.messages,
        std::vector<std::string> { "Geben Sie den Namen der Prozedur ein, die den Text enthalten "
                                   "soll." });
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(ConversionTest, AsksAgainUntilTheNameHoldsMoreThanBlanks)
{
    Conversion conversion(prompt, pane, tempFolder);
    // Cancel, blanks, a pasted line break, then a name with blanks around it.
    prompt.answers = { "", "   ", "\r\n", "  Name\t " };
    conversion.FileinString(file("a.txt", "x"));
    EXPECT_EQ(prompt.messages.size(), 4u);
    // The accepted name keeps its surrounding blanks and tab.
    EXPECT_EQ(conversion.Inhalt(), procedureText("  Name\t ", "x"));
}

// The name is converted to Windows-1252 (ö to F6, ß to DF), with ? for anything outside it. Each
// CR and each LF becomes a space, so CR LF gives two spaces. A lone space is blank, but a tab is
// not.
TEST(ProcedureName, IsTheTypedTextInWindows1252OnOneLine)
{
    const struct {
        std::string typed;
        std::string name;
        bool blank;
    } cases[] = {
        { "Hilfe", "Hilfe", false },
        { "  Größe ",
            "  Gr\xF6\xDF"
            "e ",
            false },
        { "Zeichen\u4E2D", "Zeichen?", false },
        { "zwei\r\nZeilen", "zwei  Zeilen", false },
        { "\n", " ", true },
        { "\t", "\t", false },
        { "", "", true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(procedureName(c.typed), c.name) << c.typed;
        EXPECT_EQ(isBlankName(procedureName(c.typed)), c.blank) << c.typed;
    }
}

// At most 32600 bytes are kept, and the notice is added only when something is cut: 32601 bytes
// keep the first 32600.
TEST(DisplayForm, CutsAfter32600Characters)
{
    const std::string notice = "\r\nDER REST WIRD NICHTMEHR ANGEZEIGT!!!";
    const std::string exact(32600, 'x');
    EXPECT_EQ(displayForm(exact), exact);
    EXPECT_EQ(displayForm(exact + "y"), exact + notice);
    // The cut falls even between CR and LF.
    const std::string crAtLimit = std::string(32599, 'x') + "\r\n";
    // 32599 x's plus CR LF make 32601 bytes, so the LF is dropped and the CR stays before the
    // notice.
    EXPECT_EQ(displayForm(crAtLimit), std::string(32599, 'x') + "\r" + notice);
    EXPECT_EQ(displayForm(""), "");
}

// 2000 such lines run well past 32600 bytes, so the pane shows the cut form while Inhalt keeps
// everything.
TEST_F(ConversionTest, HoldsTheWholeTextWhenThePaneShowsItCut)
{
    Conversion conversion(prompt, pane, tempFolder);
    std::string content;
    for (int i = 0; i < 2000; ++i)
        content += "Eine Zeile mit \"Anführungszeichen\" und etwas Text\r\n";
    conversion.FileinString(file("lang.txt", content));
    EXPECT_EQ(conversion.Inhalt(), procedureText("Ersatz", content));
    EXPECT_EQ(pane.shown, displayForm(conversion.Inhalt()));
    EXPECT_LT(pane.shown.size(), conversion.Inhalt().size());
}

TEST_F(ConversionTest, ConvertsALineOf50Megabytes)
{
    // A single 50 MiB line with a quote every 97 bytes. EXPECT_TRUE reports a mismatch without
    // printing both strings.
    std::string line(50 * 1024 * 1024, 'a');
    for (std::size_t i = 0; i < line.size(); i += 97)
        line[i] = '"';
    Conversion conversion(prompt, pane, tempFolder);
    conversion.FileinString(file("gross.txt", line));
    EXPECT_TRUE(conversion.Inhalt() == procedureText("Ersatz", line));
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(ConversionTest, AFailureChangesNothingAndNamesTheCause)
{
    const fs::path good = file("gut.txt", "vorher");
    const fs::path plain = file("datei.txt", "x");
    const fs::path doomed = file("weg.txt", "x");
    // Serves as the temporary folder for every case. It is made anew before each case, because
    // some cases delete or replace it.
    const fs::path vanishing = root / "verschwindet";
#ifdef _WIN32
    // Windows says that a path through a file does not exist.
    const std::string notAFolder = "Die Datei oder ein Ordner des Pfades existiert nicht.";
    const fs::path device = "NUL";
#else
    const std::string notAFolder = "Ein Teil des Pfades ist kein Ordner.";
    const fs::path device = "/dev/zero";
    const fs::path fifo = root / "fifo";
    // A named pipe, which must be refused as no regular file.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif

    // Each case breaks something while the name is asked, after a good conversion.
    struct Case {
        const char* what;
        fs::path input;
        std::string message;
        // Does nothing by default, for inputs that are already broken before the name is asked.
        std::function<void()> breakIt = [] {};
    };
    std::vector<Case> cases = {
        { "missing file", root / "fehlt.txt",
            "Die Datei „" + (root / "fehlt.txt").string()
                + "“ kann nicht geöffnet werden: Die Datei oder ein Ordner des Pfades existiert "
                  "nicht." },
        { "path through a file", plain / "x.txt", "kann nicht geöffnet werden: " + notAFolder },
        { "folder", root, "ist keine gewöhnliche Datei, sondern ein Ordner" },
        { "device", device,
            "„" + device.string() + "“ ist keine gewöhnliche Datei, sondern ein Gerät" },
        { "deleted after the name was given", doomed, "weg.txt“ kann nicht geöffnet werden",
            [&] { fs::remove(doomed); } },
        { "temporary folder gone", good,
            "Im Ordner „" + vanishing.string()
                + "“ kann keine temporäre Datei angelegt werden: Die Datei oder ein Ordner des "
                  "Pfades existiert nicht.",
            [&] { fs::remove_all(vanishing); } },
        { "temporary folder replaced by a file", good,
            "kann keine temporäre Datei angelegt werden: " + notAFolder,
            [&] {
                // Leaves a plain file where the folder was, so creating the temporary file fails
                // because a part of its path is not a folder.
                fs::remove_all(vanishing);
                std::ofstream(vanishing) << "x";
            } },
    };
#ifndef _WIN32
    cases.push_back({ "pipe", fifo, "ist keine gewöhnliche Datei, sondern eine Pipe (FIFO)" });
#endif
    for (const auto& c : cases) {
        fs::remove_all(vanishing);
        fs::create_directory(vanishing);
        Conversion conversion(prompt, pane, vanishing);
        prompt.whenAsked = {};
        // A good conversion first gives earlier content whose survival the case can check.
        conversion.FileinString(good);
        const std::string before(conversion.Inhalt());
        const int showsBefore = pane.shows;

        prompt.whenAsked = c.breakIt;
        prompt.answers = { "Neu" };
        try {
            conversion.FileinString(c.input);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ConversionError& error) {
            // Only part of the message is compared, since the paths and the system wording vary.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.what << ": " << error.what();
        }
        EXPECT_EQ(conversion.Inhalt(), before) << c.what;
        EXPECT_EQ(pane.shows, showsBefore) << c.what;
        // The folder may be gone in the cases that delete it; otherwise it must hold no leftover
        // file.
        EXPECT_TRUE(!fs::is_directory(vanishing) || fs::is_empty(vanishing)) << c.what;
    }
}

#ifndef _WIN32
// A full disk is hard to make on Windows (and under Wine): POSIX only.
TEST_F(ConversionTest, AFullDiskWhileWritingLeavesNoTemporaryFile)
{
    Conversion conversion(prompt, pane, tempFolder);
    // A 4 MiB input, against the 1 MiB file-size limit set below.
    const fs::path input = file("a.txt", std::string(4 * 1024 * 1024, '"'));

    // A file-size limit stands in for a full disk; root cannot be kept out by permissions.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        conversion.FileinString(input);
    } catch (const ConversionError& error) {
        message = error.what();
    }
    // The limit and the handler are restored before any assertion, so a failure cannot leave later
    // tests unable to write.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(
        message.find("kann nicht geschrieben werden: Die Datei ist zu groß."), std::string::npos)
        << message;
    // The failed conversion leaves the content as it was, still empty.
    EXPECT_EQ(conversion.Inhalt(), "");
    EXPECT_TRUE(tempFolderEmpty());
}

#endif

// The system's temporary folder: where the conversion's file lives while it is made, gone
// afterwards; a missing one is named with the variable it came from.
TEST_F(ConversionTest, UsesTheSystemsTemporaryFolderAndNamesAMissingOne)
{
#ifdef _WIN32
    const char* variable = "TMP";
    const auto set = [&](const std::string& value) { _putenv_s(variable, value.c_str()); };
#else
    const char* variable = "TMPDIR";
    const auto set = [&](const std::string& value) {
        if (value.empty())
            unsetenv(variable);
        else
            setenv(variable, value.c_str(), 1);
    };
#endif
    // The old value is kept to restore later. An unset variable is saved as empty, which set turns
    // back into unset on POSIX.
    const char* saved = std::getenv(variable);
    const std::string before = saved ? saved : "";
    // No folder is given, so the folder comes from the environment variable. The second conversion
    // sees the changed variable.
    Conversion conversion(prompt, pane); // the system's temporary folder

    set(tempFolder.string());
    conversion.FileinString(file("a.txt", "x"));
    EXPECT_EQ(conversion.Inhalt(), procedureText("Ersatz", "x"));
    EXPECT_TRUE(tempFolderEmpty());

    const fs::path missing = root / "nicht-da";
    set(missing.string());
    std::string message;
    try {
        conversion.FileinString(file("a.txt", "y"));
    } catch (const ConversionError& error) {
        message = error.what();
    }
    set(before);
    EXPECT_EQ(message,
        "Der Ordner für temporäre Dateien „" + missing.string() + "“ aus der Umgebungsvariablen "
            + variable
            + " ist nicht zu finden: Die Datei oder ein Ordner des Pfades existiert "
              "nicht.");
    // The failed second conversion keeps the first result.
    EXPECT_EQ(conversion.Inhalt(), procedureText("Ersatz", "x"));
}

TEST_F(ConversionTest, ReportsItsProgressAndCanBeCancelled)
{
    // Records each fraction reported and asks to stop once stopAt values have been reported.
    struct Stopping : Progress {
        std::vector<double> told;
        std::size_t stopAt = 1000;
        bool carryOn(double done) override
        {
            told.push_back(done);
            return told.size() < stopAt;
        }
    } progress;
    Conversion conversion(prompt, pane, tempFolder);
    conversion.setProgress(&progress);
    const fs::path input = file("a.txt", std::string(5 * 1024 * 1024, 'x') + "\r\n\"y\"");
    conversion.FileinString(input);
    const std::string done(conversion.Inhalt());
    EXPECT_EQ(done, procedureText("Ersatz", std::string(5 * 1024 * 1024, 'x') + "\r\n\"y\""));
    ASSERT_GE(progress.told.size(), 6u); // one a megabyte read, and the reading back
    EXPECT_TRUE(std::is_sorted(progress.told.begin(), progress.told.end()));
    EXPECT_EQ(progress.told.front(), 0.0);
    EXPECT_EQ(progress.told.back(), 1.0);

    // Stopping at the first report, the third, and the very last, after all was read, must each
    // throw Cancelled. Each must keep the earlier result, add no show and leave no temporary file.
    for (const std::size_t stopAt : { std::size_t(1), std::size_t(3), progress.told.size() }) {
        progress.told.clear();
        progress.stopAt = stopAt;
        const int shows = pane.shows;
        EXPECT_THROW(conversion.FileinString(input), Cancelled) << stopAt;
        EXPECT_EQ(conversion.Inhalt(), done);
        EXPECT_EQ(pane.shows, shows);
        EXPECT_TRUE(tempFolderEmpty());
    }
}
