/*
 * Runs the built zeilwerk-cli through bash, in a fresh folder for each test, and checks its exit
 * status, standard output and whole standard error against the expected text. run() wraps each
 * script so that both streams land in files next to the working folder `files`, and read() loads
 * them back. The case tables and expectRows go through rows of script and expected result in
 * order. One test also compares the program's output with the library's own Session conversion,
 * and another holds --help against the manual page.
 */
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"
#include "zeilwerk/session.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h> // exit status of the program run through the shell
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The exit status is -1 when bash did not end normally, as when a signal ended it.
struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, because nothing flows from the closed
// stream.
std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, const std::string& content)
{
    // Binary mode writes CR LF and every other byte exactly as given.
    std::ofstream(path, std::ios::binary) << content;
}

std::string quoted(const std::string& text)
{
    // Wraps the text in single quotes for bash and turns each single quote into '\'' (close the
    // quotes, an escaped quote, reopen). For example, it's becomes 'it'\''s'.
    std::string q = "'";
    for (const char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The procedure expected for hilfe.txt. Its CR LF becomes " + vbCrLf", each double quote becomes a
// Chr$(34) call, and the final LF of the input adds nothing to the last line.
const std::string hilfe = "Private Sub Hilfe ()\r\n"
                          "  Dim msg As String\r\n"
                          "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
                          "  msg = msg + \"Er sagte \" + Chr$(34) + \"Ja\" + Chr$(34) + \"\"\r\n"
                          "End Sub\r\n";

// Each test works in a folder of its own, so that tests may run side by side.
class CommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The folder name joins the test's name and the process id, so the same test run by two
        // processes at once gets two folders. A folder left over from an earlier run is removed
        // before use.
        work = fs::temp_directory_path()
            / ("zeilwerk-cli-" + std::string(test->name()) + "-" + std::to_string(getpid()));
        fs::remove_all(work);
        fs::create_directories(work / "files");
        // The shared input: one CR LF line, then a line with double quotes ending in a lone LF.
        file("hilfe.txt", "Zeile 1\r\nEr sagte \"Ja\"\n");
    }
    void TearDown() override { fs::remove_all(work); }

    // Runs `script` in bash in the folder `files`, with $CLI naming the program; its standard
    // output and error are caught unless the script sends them elsewhere.
    Result run(const std::string& script)
    {
        // The script runs after a cd into `files`, with CLI already set. The group `{ :; … \n}`
        // lets one redirection catch all of the script's output: the `:` keeps an empty script
        // valid, and the newline ends a last line that is a comment. `out` and `err` live in the
        // parent folder, so they never show up in filesLeft.
        const std::string command = "cd " + quoted((work / "files").string())
            + " && CLI=" + quoted(ZEILWERK_CLI) + " && { :; " + script + "\n} > ../out 2> ../err";
        // std::system returns a wait status, not an exit code. WIFEXITED and WEXITSTATUS take the
        // code out of it.
        const int status = std::system(("bash -c " + quoted(command)).c_str());
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(work / "out"),
            read(work / "err") };
    }

    fs::path file(const std::string& name, const std::string& content)
    {
        // The file goes into `files`, the folder the scripts run in, so they can name it without a
        // path.
        write(work / "files" / name, content);
        return work / "files" / name;
    }

    // A script and what it must give: exit status, standard output, whole standard error.
    struct Row {
        std::string script;
        int exitCode;
        std::string out;
        std::string err;
    };
    void expectRows(const std::vector<Row>& rows)
    {
        // Rows run one after another in the same folder, so a row may use files that an earlier
        // row left there.
        for (const Row& row : rows) {
            const Result result = run(row.script);
            EXPECT_EQ(result.exitCode, row.exitCode) << row.script << "\n" << result.err;
            EXPECT_EQ(result.out, row.out) << row.script;
            EXPECT_EQ(result.err, row.err) << row.script;
        }
    }

    std::vector<std::string> filesLeft() const
    {
        std::vector<std::string> left;
        // directory_iterator also lists names that begin with a dot, so a .zeilwerk- file left
        // beside a target shows up here.
        for (const auto& entry : fs::directory_iterator(work / "files"))
            left.push_back(entry.path().filename().string());
        // The names are sorted so the list can be compared with a list written out by hand.
        std::sort(left.begin(), left.end());
        return left;
    }

    fs::path work;
};

// Every message for a wrong call (exit status 2) ends with this pointer to --help on a line of its
// own.
const std::string wrongCall = "\nHilfe: zeilwerk-cli --help\n";

} // namespace

TEST_F(CommandLine, AnswersEachCall)
{
    // A folder given as input must be refused as a folder rather than opened.
    fs::create_directory(work / "files" / "ordner");
    // Names with umlauts, which need no locale (the test command runs without one).
    fs::copy_file(work / "files" / "hilfe.txt", work / "files" / "Übung.txt");
    // The rejection text shared by the rows that check names. Spaces, a colon with statements, and
    // 256 letters are all refused, so nothing in --name can become code of its own.
    const std::string notAName
        = "ist kein Visual-Basic-Name: Ein Name beginnt mit einem Buchstaben, dem nur "
          "Buchstaben, Ziffern und „_“ folgen, und ist höchstens 255 Zeichen lang.";
    // Each row gives the arguments after $CLI, the exit status, the standard output and the whole
    // standard error. 0 means success, 1 means the input or output failed, and 2 means a wrong
    // call. --max-line-length 36 splits the quoted statements, while 35 is refused. Leading zeros
    // are accepted, and 2147483647 is the largest length allowed. A file name with control
    // characters appears in the message with them written as backslash escapes.
    const struct {
        std::string arguments;
        int exitCode;
        std::string out;
        std::string err; // whole
    } cases[] = {
        { "--name Hilfe hilfe.txt", 0, hilfe, "" },
        { "--name=Hilfe - < hilfe.txt", 0, hilfe, "" },
        { "--name Hilfe < hilfe.txt", 0, hilfe, "" },
        { "--name 'Größe' hilfe.txt", 0,
            "Private Sub Gr\xF6\xDF"
            "e ()"
                + hilfe.substr(hilfe.find("\r\n")),
            "" },
        { "--name 'Größe' Übung.txt", 0,
            "Private Sub Gr\xF6\xDF"
            "e ()"
                + hilfe.substr(hilfe.find("\r\n")),
            "" },
        { "--name X Üben/fehlt.txt", 1, "",
            "zeilwerk-cli: Die Datei „Üben/fehlt.txt“ kann nicht geöffnet werden: Die Datei oder "
            "ein Ordner des Pfades existiert nicht.\n" },
        { "--name 'Ä€名' hilfe.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur enthält „名“, ein Zeichen, das es in "
            "Windows-1252 nicht gibt."
                + wrongCall },
        { "--name X \"$(printf 'nope\\033[2J\\033]0;owned\\007.txt')\"", 1, "",
            "zeilwerk-cli: Die Datei „nope\\033[2J\\033]0;owned\\007.txt“ kann nicht geöffnet "
            "werden: Die Datei oder ein Ordner des Pfades existiert nicht.\n" },
        { "--version", 0, "zeilwerk-cli 1.0.0\n", "" },
        { "--name Hilfe --max-line-length=1023 hilfe.txt", 0, hilfe, "" },
        { "--name Hilfe --max-line-length 36 hilfe.txt", 0,
            "Private Sub Hilfe ()\r\n"
            "  Dim msg As String\r\n"
            "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
            "  msg = msg + \"Er sagte \"\r\n"
            "  msg = msg + Chr$(34) + \"\"\r\n"
            "  msg = msg + \"Ja\"\r\n"
            "  msg = msg + Chr$(34) + \"\"\r\n"
            "End Sub\r\n",
            "" },
        { "--name X --max-line-length 35 hilfe.txt", 2, "",
            "zeilwerk-cli: Die Zeilenlänge 35 ist zu klein: Es müssen mindestens 36 Zeichen sein, "
            "so lang wird die Anweisung für ein einzelnes Anführungszeichen samt „ + vbCrLf“."
                + wrongCall },
        { "--name Hilfe --max-line-length 0000000036 hilfe.txt", 0,
            "Private Sub Hilfe ()\r\n"
            "  Dim msg As String\r\n"
            "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
            "  msg = msg + \"Er sagte \"\r\n"
            "  msg = msg + Chr$(34) + \"\"\r\n"
            "  msg = msg + \"Ja\"\r\n"
            "  msg = msg + Chr$(34) + \"\"\r\n"
            "End Sub\r\n",
            "" },
        { "--name Hilfe --max-line-length 2147483647 hilfe.txt", 0, hilfe, "" },
        { "--name X --max-line-length 2147483648 hilfe.txt", 2, "",
            "zeilwerk-cli: Die Zeilenlänge 2147483648 ist zu groß (höchstens 2147483647)."
                + wrongCall },
        { "--name X --max-line-length 00000000000000000000099999999999 hilfe.txt", 2, "",
            "zeilwerk-cli: Die Zeilenlänge 00000000000000000000099999999999 ist zu groß "
            "(höchstens 2147483647)."
                + wrongCall },
        { "--name X --max-line-length 1e3 hilfe.txt", 2, "",
            "zeilwerk-cli: „1e3“ ist keine Zeilenlänge; --max-line-length braucht eine ganze Zahl."
                + wrongCall },
        { "--name Ein_sehr_langer_Name_fuer_die_Prozedur --max-line-length 40 hilfe.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur ist zu lang für Zeilen von höchstens 40 Zeichen: "
            "Die Kopfzeile „Private Sub NAME ()“ kann nicht geteilt werden."
                + wrongCall },
        { "--name Hilfe -- hilfe.txt --name", 2, "",
            "zeilwerk-cli: Es kann nur eine Eingabedatei umgewandelt werden." + wrongCall },
        { "hilfe.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur fehlt (--name NAME)." + wrongCall },
        { "--name '   ' hilfe.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur muss ein Zeichen außer Leerzeichen enthalten."
                + wrongCall },
        // Only a Visual Basic name: nothing of --name can become code of its own.
        { "--name 'Mein Text' hilfe.txt", 2, "",
            "zeilwerk-cli: „Mein Text“ " + notAName + wrongCall },
        { "--name 'X (): Kill \"C:\\*.*\": Rem' hilfe.txt", 2, "",
            "zeilwerk-cli: „X (): Kill \"C:\\\\*.*\": Rem“ " + notAName + wrongCall },
        { "--name " + std::string(256, 'N') + " hilfe.txt", 2, "",
            "zeilwerk-cli: „" + std::string(256, 'N') + "“ " + notAName + wrongCall },
        { "--name Größe_2 hilfe.txt", 0,
            "Private Sub Gr\xF6\xDF"
            "e_2 ()"
                + hilfe.substr(hilfe.find("\r\n")),
            "" },
        { "--name", 2, "", "zeilwerk-cli: Nach „--name“ fehlt der Wert." + wrongCall },
        { "--name X --bunt hilfe.txt", 2, "",
            "zeilwerk-cli: Unbekannte Option „--bunt“." + wrongCall },
        { "--name X a.txt b.txt", 2, "",
            "zeilwerk-cli: Es kann nur eine Eingabedatei umgewandelt werden." + wrongCall },
        { "--name X fehlt.txt", 1, "",
            "zeilwerk-cli: Die Datei „fehlt.txt“ kann nicht geöffnet werden: Die Datei oder ein "
            "Ordner des Pfades existiert nicht.\n" },
        { "--name X ordner", 1, "",
            "zeilwerk-cli: „ordner“ ist keine gewöhnliche Datei, sondern ein Ordner, und kann "
            "nicht umgewandelt werden.\n" },
        { "--name X /dev/zero", 1, "",
            "zeilwerk-cli: „/dev/zero“ ist keine gewöhnliche Datei, sondern ein Gerät, und kann "
            "nicht umgewandelt werden.\n" },
        { "--name X --output fehlt/neu.bas hilfe.txt", 1, "",
            "zeilwerk-cli: Neben „fehlt/neu.bas“ kann keine neue Datei angelegt werden: Die Datei "
            "oder ein Ordner des Pfades existiert nicht.\n" },
    };
    for (const auto& c : cases) {
        // "$CLI" is quoted in the script, so a program path with spaces still runs.
        const Result result = run("\"$CLI\" " + c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.err;
        EXPECT_EQ(result.out, c.out) << c.arguments;
        EXPECT_EQ(result.err, c.err) << c.arguments;
    }
    // Only the first words of --help are fixed here. TheManualPageAndTheHelpAgree checks the rest
    // against the manual page.
    const Result help = run("\"$CLI\" --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Aufruf: zeilwerk-cli --name NAME")) << help.out;
    EXPECT_EQ(help.err, "");
}

// What the output path names decides how it is written; nothing that it stands for is
// destroyed or detached, and every refusal says why in one line.
TEST_F(CommandLine, TreatsEachOutputAsWhatItIs)
{
    file("erwartet.bas", hilfe);
    // Every refusal is one line: the program's name, the text, and a newline.
    const auto refused = [](const std::string& text) { return "zeilwerk-cli: " + text + "\n"; };
    // In each row, setup prepares files, call is the run under test, and check is a shell test
    // that must succeed afterwards. The rows cover symbolic links (the file at the link's end is
    // replaced and the link stays), devices and FIFOs written in place, /dev/stdout and /dev/fd/N
    // taken as that very descriptor in its append mode, an input that is also the output, folders,
    // dangling links, closed standard streams, and inputs that are FIFOs, sockets or slow
    // non-blocking pipes.
    const struct {
        const char* what;
        std::string setup;
        std::string call;
        int exitCode;
        std::string err; // whole
        std::string check; // a shell test of the files afterwards
    } cases[] = {
        { "a symbolic link: the file it names is replaced",
            "echo alt > echt.bas; ln -s echt.bas link.bas",
            "\"$CLI\" --name Hilfe --output link.bas hilfe.txt", 0, "",
            "[ -L link.bas ] && [ \"$(readlink link.bas)\" = echt.bas ] && cmp echt.bas "
            "erwartet.bas" },
        { "a link into another folder",
            "mkdir -p d; echo alt > d/echt.bas; ln -s d/echt.bas link.bas",
            "\"$CLI\" --name Hilfe --output link.bas hilfe.txt", 0, "",
            "[ -L link.bas ] && cmp d/echt.bas erwartet.bas && [ \"$(ls -A d)\" = echt.bas ]" },
        // A device is written into, never replaced by a file (which root could do).
        { "the null device is written into", "",
            "\"$CLI\" --name Hilfe --output /dev/null hilfe.txt", 0, "",
            "[ \"$(stat -c %F:%t:%T /dev/null)\" = 'character special file:1:3' ]" },
        { "a full device says so", "", "\"$CLI\" --name Hilfe --output /dev/full hilfe.txt", 1,
            refused("Die Datei „/dev/full“ kann nicht geschrieben werden: Auf dem Datenträger ist "
                    "kein Platz mehr frei."),
            "[ \"$(stat -c %F:%t:%T /dev/full)\" = 'character special file:1:7' ]" },
        { "/dev/stdout leads to a pipe", "",
            "\"$CLI\" --name Hilfe --output /dev/stdout hilfe.txt | cat > aus.bas", 0, "",
            "cmp aus.bas erwartet.bas" },
        // A path that names a descriptor the program was started with is that descriptor,
        // opened as the shell opened it; a file named by its own name is replaced.
        { "/dev/stdout opened for appending keeps what it held", "echo vorher > log.txt",
            "\"$CLI\" --name Hilfe --output /dev/stdout hilfe.txt >> log.txt", 0, "",
            "echo vorher | cat - erwartet.bas | cmp - log.txt" },
        { "/dev/stdout between other writers", "",
            "{ echo Kopf; \"$CLI\" --name Hilfe --output /dev/stdout hilfe.txt; echo Fuss; } "
            "> aus.bas",
            0, "", "{ echo Kopf; cat erwartet.bas; echo Fuss; } | cmp - aus.bas" },
        { "/dev/stderr and /dev/fd/5 appended to", "echo alt > a.log; echo alt > b.log",
            "\"$CLI\" --name Hilfe --output /dev/stderr hilfe.txt 2>> a.log && "
            "\"$CLI\" --name Hilfe --output /dev/fd/5 hilfe.txt 5>> b.log",
            0, "",
            "echo alt | cat - erwartet.bas | cmp - a.log && echo alt | cat - erwartet.bas | cmp - "
            "b.log" },
        { "/dev/stdout that is the input", "cp hilfe.txt f.txt",
            "\"$CLI\" --name X --output /dev/stdout f.txt >> f.txt", 1,
            refused("Die Eingabe ist zugleich die Ausgabe und würde überschrieben, während sie "
                    "gelesen wird."),
            "cmp f.txt hilfe.txt" },
        { "/dev/stdout closed", "", "\"$CLI\" --name X --output /dev/stdout hilfe.txt >&-", 1,
            refused("Die Standardausgabe kann nicht geschrieben werden: Der Datenstrom ist "
                    "geschlossen oder nicht dafür geöffnet."),
            "true" },
        { "a descriptor the program was not started with", "",
            "\"$CLI\" --name X --output /dev/fd/7 hilfe.txt 7>&-", 1,
            refused("Die Datei „/dev/fd/7“ kann nicht geschrieben werden: Der Datenstrom ist "
                    "geschlossen oder nicht dafür geöffnet."),
            "true" },
        { "a file named by its own name is replaced, not appended to", "echo alt > log.txt",
            "\"$CLI\" --name Hilfe --output log.txt hilfe.txt >> log.txt", 0, "",
            "cmp log.txt erwartet.bas" },
        { "a FIFO with a reader", "mkfifo fifo.bas",
            "cat fifo.bas > gelesen.bas & \"$CLI\" --name Hilfe --output fifo.bas hilfe.txt; "
            "status=$?; wait; (exit $status)",
            0, "", "[ -p fifo.bas ] && cmp gelesen.bas erwartet.bas" },
        { "- is the standard output", "", "\"$CLI\" --name Hilfe --output - hilfe.txt > aus.bas", 0,
            "", "[ ! -e ./- ] && cmp aus.bas erwartet.bas" },
        { "the input itself, replaced whole", "cp hilfe.txt a.txt",
            "\"$CLI\" --name Hilfe --output a.txt a.txt", 0, "", "cmp a.txt erwartet.bas" },
        { "more than one name", "echo alt > a.bas; ln a.bas b.bas",
            "\"$CLI\" --name Hilfe --output a.bas hilfe.txt", 1,
            refused("Die Datei „a.bas“ hat weitere Namen (harte Verknüpfungen), die beim Ersetzen "
                    "den alten Text behielten, und wird nicht ersetzt."),
            "[ \"$(cat a.bas)\" = alt ] && [ \"$(cat b.bas)\" = alt ]" },
        { "standard output is the input", "cp hilfe.txt f.txt", "\"$CLI\" --name X f.txt >> f.txt",
            1,
            refused("Die Eingabe ist zugleich die Ausgabe und würde überschrieben, während sie "
                    "gelesen wird."),
            "cmp f.txt hilfe.txt" },
        { "this folder", "", "\"$CLI\" --name X --output . hilfe.txt", 1,
            refused("„.“ ist ein Ordner; für die Ausgabe wird der Name einer Datei gebraucht."),
            "[ -d . ]" },
        { "the folder above", "", "\"$CLI\" --name X --output .. hilfe.txt", 1,
            refused("„..“ ist ein Ordner; für die Ausgabe wird der Name einer Datei gebraucht."),
            "true" },
        { "the root folder", "", "\"$CLI\" --name X --output / hilfe.txt", 1,
            refused("„/“ ist ein Ordner; für die Ausgabe wird der Name einer Datei gebraucht."),
            "true" },
        { "a folder with a slash", "mkdir ordner", "\"$CLI\" --name X --output ordner/ hilfe.txt",
            1,
            refused("„ordner/“ ist ein Ordner; für die Ausgabe wird der Name einer Datei "
                    "gebraucht."),
            "[ -z \"$(ls -A ordner)\" ]" },
        { "a link to nothing", "ln -s nirgends.bas link.bas",
            "\"$CLI\" --name X --output link.bas hilfe.txt", 1,
            refused("„link.bas“ ist eine symbolische Verknüpfung auf eine Datei, die es nicht "
                    "gibt."),
            "[ -L link.bas ] && [ ! -e nirgends.bas ]" },
        { "standard input closed", "", "\"$CLI\" --name X --output o.bas <&-", 1,
            refused("Die Standardeingabe ist geschlossen."), "[ ! -e o.bas ]" },
        { "standard output closed", "", "\"$CLI\" --name X hilfe.txt >&-", 1,
            refused("Die Standardausgabe kann nicht geschrieben werden: Der Datenstrom ist "
                    "geschlossen oder nicht dafür geöffnet."),
            "true" },
        { "help into a full device", "", "\"$CLI\" --help > /dev/full", 1,
            refused("Die Standardausgabe kann nicht geschrieben werden: Auf dem Datenträger ist "
                    "kein Platz mehr frei."),
            "true" },
        { "the version with standard output closed", "", "\"$CLI\" --version >&-", 1,
            refused("Die Standardausgabe kann nicht geschrieben werden: Der Datenstrom ist "
                    "geschlossen oder nicht dafür geöffnet."),
            "true" },
        { "a FIFO as input", "mkfifo fifo.txt", "\"$CLI\" --name X fifo.txt", 1,
            refused("„fifo.txt“ ist keine gewöhnliche Datei, sondern eine Pipe (FIFO), und kann "
                    "nicht umgewandelt werden."),
            "[ -p fifo.txt ]" },
        { "a socket as input",
            "perl -MIO::Socket::UNIX -e 'IO::Socket::UNIX->new(Local => \"sock\", Listen => 1) "
            "or die'",
            "\"$CLI\" --name X sock", 1,
            refused("„sock“ ist keine gewöhnliche Datei, sondern ein Socket, und kann nicht "
                    "umgewandelt werden."),
            "[ -S sock ]" },
        // Only a regular file can be overwritten while it is read.
        { "the null device as input and output", "", "\"$CLI\" --name X < /dev/null > /dev/null", 0,
            "", "true" },
        { "one socket as input and output, as inetd gives it", "",
            "perl -MSocket -e 'socketpair(my $a, my $b, AF_UNIX, SOCK_STREAM, PF_UNSPEC) or die; "
            "if (!fork) { close $b; open STDIN, \"<&\", $a; open STDOUT, \">&\", $a; close $a; "
            "exec @ARGV } close $a; syswrite $b, \"Zeile\\n\"; shutdown $b, 1; print while <$b>; "
            "wait; exit $? >> 8' \"$CLI\" --name X > aus.bas",
            0, "",
            "printf 'Private Sub X ()\\r\\n  Dim msg As String\\r\\n  msg = msg + "
            "\"Zeile\"\\r\\nEnd "
            "Sub\\r\\n' | cmp - aus.bas" },
        { "a non-blocking standard input that is slow", "",
            "(sleep 0.3; cat hilfe.txt) | perl -MFcntl -e 'fcntl(STDIN, F_SETFL, O_NONBLOCK) or "
            "die; exec @ARGV' \"$CLI\" --name Hilfe > aus.bas",
            0, "", "cmp aus.bas erwartet.bas" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A snapshot of the folder, which every row must give back once its own files are removed.
        const std::vector<std::string> before = filesLeft();
        // Setup must succeed, or the row's result would mean nothing.
        ASSERT_EQ(run(c.setup).exitCode, 0);
        const Result result = run(c.call);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        // The check proves what the row claims: for example, that /dev/null still has the same
        // device numbers after the run, or that the link still points where it did.
        EXPECT_EQ(run(c.check).exitCode, 0) << c.check;
        // No new file beside the target is left; then the folder is as before.
        for (const std::string& name : filesLeft())
            EXPECT_FALSE(name.starts_with(".zeilwerk-")) << name;
        // Removes everything except the two fixtures. Names starting with a dot are included,
        // because ls -A lists them, and grep -x drops only exact matches.
        ASSERT_EQ(run("rm -rf " + std::string("$(ls -A | grep -v -x -e hilfe.txt -e erwartet.bas)"))
                      .exitCode,
            0);
        // Fails when the row's cleanup left the folder different from the snapshot, before the
        // next row runs.
        ASSERT_EQ(filesLeft(), before);
    }
}

TEST_F(CommandLine, WritesTheOutputFileWholeWithTheOldPermissions)
{
    const fs::path target = file("alt.bas", "alter Inhalt");
    // 0640 is not what a usual umask gives a new file, so finding it afterwards shows the old mode
    // was carried over.
    fs::permissions(target, fs::perms(0640));

    const Result result = run("\"$CLI\" --name Hilfe --output alt.bas hilfe.txt");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(read(target), hilfe);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));

    // A file that did not exist is made as `>` would make it: 0666 masked by the umask, 0666 &
    // ~027 = 0640. This row also uses the `=` forms of the options and reads the standard input.
    EXPECT_EQ(run("umask 027; \"$CLI\" --name=Hilfe --output=neu.bas < hilfe.txt").exitCode, 0);
    EXPECT_EQ(read(work / "files" / "neu.bas"), hilfe);
    EXPECT_EQ(fs::status(work / "files" / "neu.bas").permissions(), fs::perms(0640));
}

// A replaced file keeps its ACL and its user's attributes, and its group does not gain what
// the ACL's mask allows; a new file gets what the folder's default ACL gives, as with `>`.
TEST_F(CommandLine, KeepsAclsAndAttributes)
{
    // The test is skipped where either setfacl or setfattr fails, including when the tools are not
    // installed.
    if (run("echo x > probe && setfacl -m u:nobody:rw probe && setfattr -n user.p -v 1 probe && "
            "rm probe")
            .exitCode
        != 0)
        GTEST_SKIP() << "the file system here keeps no ACLs or no user attributes";
    // a.bas gets mode 640 and an ACL entry giving user nobody rw, which makes the ACL's mask rw. d
    // gets a default ACL. d/shell.bas, made by `>` under umask 022, is the reference for what a
    // new file in d should get.
    ASSERT_EQ(run("echo alt > a.bas && chmod 640 a.bas && setfacl -m u:nobody:rw a.bas && "
                  "setfattr -n user.origin -v Notizen a.bas && getfacl -c a.bas > ../vorher.acl "
                  "&& mkdir d && setfacl -d -m u:nobody:rw d && (umask 022; : > d/shell.bas)")
                  .exitCode,
        0);
    const Result replaced = run("\"$CLI\" --name Hilfe --output a.bas hilfe.txt && "
                                "\"$CLI\" --name Hilfe --output d/neu.bas hilfe.txt");
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(read(work / "files" / "a.bas"), hilfe);
    // getfacl -c leaves out the comment header, so only the entries and the mask are compared,
    // byte for byte, with the copy taken before.
    EXPECT_EQ(run("getfacl -c a.bas | cmp - ../vorher.acl").exitCode, 0)
        << run("getfacl -c a.bas").out;
    EXPECT_EQ(run("getfattr -n user.origin --only-values a.bas").out, "Notizen");
    EXPECT_EQ(run("stat -c %a a.bas").out, "660\n"); // the mask rw, the group itself r
    // The file the program makes in d must carry exactly the ACL of the file the shell made there.
    EXPECT_EQ(run("getfacl -c d/shell.bas | cmp - <(getfacl -c d/neu.bas)").exitCode, 0)
        << run("getfacl -c d/neu.bas").out;
}

// The owner and the rights of the file replaced stay what they were. The cases need a user
// other than the one running the tests: they run as "nobody" where the tests run as root.
TEST_F(CommandLine, KeepsOwnersAndRefusesWhatTheUserMayNotReplace)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    // That user must reach the files: where a folder above the temporary folder lets only
    // its owner pass (pam_tmpdir, a checkout in /root), the test works in a folder of its own
    // in /tmp.
    const auto othersMayPass = [](fs::path folder) {
        // Walks from the parent of work up to the root, without checking the root itself. Any
        // folder on the way without the others-execute bit keeps nobody out.
        for (folder = folder.parent_path(); folder != folder.root_path();
             folder = folder.parent_path()) {
            if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none)
                return false;
        }
        return true;
    };
    if (!othersMayPass(work)) {
        fs::remove_all(work);
        // mkdtemp makes a folder with a unique name and mode 0700. Its mode is opened up just
        // below.
        char name[] = "/tmp/zeilwerk-owners-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        work = name;
        fs::create_directories(work / "files");
        file("hilfe.txt", "Zeile 1\r\nEr sagte \"Ja\"\n");
    }
    // 0755 lets nobody pass through work, 0777 lets nobody make files in `files`, and 0644 lets
    // nobody read the input.
    fs::permissions(work, fs::perms(0755));
    fs::permissions(work / "files", fs::perms(0777));
    fs::permissions(work / "files" / "hilfe.txt", fs::perms(0644));
    // setpriv runs the command with uid and gid 65534 and no supplementary groups, so only that
    // user's and that group's rights apply.
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // Root replacing nobody's file keeps its owner, group and mode. Nobody is refused a
    // write-protected file. Nobody is also refused root's file that nobody's group may write,
    // since the new file could not be given root as its owner. Last, nobody is refused a folder it
    // cannot make files in, and nothing is left in that folder.
    const struct {
        const char* what;
        std::string setup;
        std::string call;
        int exitCode;
        std::string err;
        std::string check;
    } cases[] = {
        { "root keeps another user's file theirs",
            "echo alt > a.bas; chown 65534:65534 a.bas; chmod 640 a.bas",
            "\"$CLI\" --name Hilfe --output a.bas hilfe.txt", 0, "",
            "[ \"$(stat -c %u:%g:%a a.bas)\" = 65534:65534:640 ] && grep -q Hilfe a.bas" },
        { "a write-protected file", "echo alt > a.bas; chown 65534:65534 a.bas; chmod 444 a.bas",
            asNobody + "\"$CLI\" --name Hilfe --output a.bas hilfe.txt", 1,
            "zeilwerk-cli: Die Datei „a.bas“ ist schreibgeschützt und wird nicht ersetzt.\n",
            "[ \"$(cat a.bas)\" = alt ]" },
        { "another user's file that the group may write",
            "echo alt > a.bas; chown 0:65534 a.bas; chmod 664 a.bas",
            asNobody + "\"$CLI\" --name Hilfe --output a.bas hilfe.txt", 1,
            "zeilwerk-cli: Die Datei „a.bas“ gehört einem anderen Benutzer oder einer Gruppe, die "
            "die neue Datei nicht bekommen kann, und wird nicht ersetzt; mit „> a.bas“ statt "
            "„--output a.bas“ wird sie an Ort und Stelle überschrieben.\n",
            "[ \"$(stat -c %u:%g:%a a.bas)\" = 0:65534:664 ] && [ \"$(cat a.bas)\" = alt ]" },
        { "a folder the user may not write", "mkdir zu; chmod 755 zu",
            asNobody + "\"$CLI\" --name Hilfe --output zu/a.bas hilfe.txt", 1,
            "zeilwerk-cli: Neben „zu/a.bas“ kann keine neue Datei angelegt werden: Der Zugriff "
            "wurde verweigert.\n",
            "[ -z \"$(ls -A zu)\" ]" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts without a.bas and zu, which earlier rows may have made.
        ASSERT_EQ(run("rm -rf a.bas zu; " + c.setup).exitCode, 0);
        const Result result = run(c.call);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(run(c.check).exitCode, 0) << c.check;
    }
}

TEST_F(CommandLine, AFailureWhileWritingLeavesTheOldFileAsItWas)
{
    // Two MiB of double quotes. Each one needs a Chr$(34) call, so the output runs far past the
    // limit below: bash's ulimit -f counts 1024-byte blocks, so 256 allows 256 KiB.
    file("gross.txt", std::string(2 * 1024 * 1024, '"'));
    const fs::path target = file("alt.bas", "alter Inhalt");

    // A file-size limit makes writing fail in the middle; with the signal ignored, the
    // program sees the error and cleans up.
    const Result result
        = run("trap '' XFSZ; ulimit -f 256; \"$CLI\" --name X --output alt.bas gross.txt");
    // Exit status 1 shows the program saw the write fail (EFBIG) and reported it, instead of being
    // ended by SIGXFSZ.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err,
        "zeilwerk-cli: Die Datei „alt.bas“ kann nicht geschrieben werden: Die Datei ist zu "
        "groß.\n");
    EXPECT_EQ(read(target), "alter Inhalt");
    // Only the three fixtures remain, so the half-written new file was removed.
    EXPECT_EQ(filesLeft(), (std::vector<std::string> { "alt.bas", "gross.txt", "hilfe.txt" }));
}

// A run ended from outside in the middle of a large output leaves the folder as it was.
TEST_F(CommandLine, ARunKilledWhileWritingLeavesNothingBehind)
{
    file("alt.bas", "alter Inhalt");
    const std::vector<std::string> before = filesLeft();
    // All three signals must leave the folder as it was. For TERM and HUP, the handler unlinks a
    // named pending file. KILL cannot be caught, so for KILL this holds only while the new file
    // has no name as it is written.
    for (const char* signal : { "KILL", "TERM", "HUP" }) {
        SCOPED_TRACE(signal);
        // The input goes on, a megabyte at a time, until the program has ended.
        const Result result
            = run("(while head -c 1000000 /dev/zero | tr '\\0' a; do sleep 0.02; done) | "
                  "\"$CLI\" --name X --output alt.bas & pid=$!; sleep 0.5; kill -"
                + std::string(signal) + " $pid; wait $pid; echo $?");
        EXPECT_NE(result.out, "0\n");
        EXPECT_EQ(filesLeft(), before);
        EXPECT_EQ(read(work / "files" / "alt.bas"), "alter Inhalt");
    }
}

TEST_F(CommandLine, GivesTheBytesTheWindowHolds)
{
    // All 256 byte values, in order.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.push_back(static_cast<char>(b));
    // The fixtures are: empty input, line ends only, a lone CR and a lone LF, quotes only, every
    // byte value, and over 3 MiB that no pipe holds at once.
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
        zeilwerk::Session session = zeilwerk::Session::file(input);
        session.setScratchFolder(work);
        // held.view() is the library's conversion with default options, and both runs below must
        // print exactly that.
        const zeilwerk::HeldText held = session.convertToHeld("Gleich", {});
        const Result fromFile = run("\"$CLI\" --name Gleich eingabe.txt");
        const Result fromPipe = run("cat eingabe.txt | \"$CLI\" --name Gleich");
        ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
        // EXPECT_TRUE with == keeps texts of several megabytes out of the failure message. Only
        // the input's size is printed.
        EXPECT_TRUE(fromFile.out == held.view()) << content.size();
        EXPECT_TRUE(fromPipe.out == held.view()) << content.size();
        EXPECT_EQ(fromFile.err + fromPipe.err, "");
    }
}

// UTF-8 as asked, or as the input's bytes decide; a file that is not UTF-8 is named with its
// line and byte, and a file that --output replaces stays as it was.
TEST_F(CommandLine, ReadsUtf8AsAskedOrAsTheBytesDecide)
{
    // A byte order mark, UTF-8 letters, CR LF, and then a character that comes out as two ChrW$
    // calls, one for each UTF-16 surrogate.
    file("lodz.txt",
        "\xEF\xBB\xBF\xC5\x81\xC3\xB3"
        "d\xC5\xBA\r\n\xF0\x9F\x98\x80");
    file("utf8.txt",
        "Gr\xC3\xB6\xC3\x9F"
        "e");
    file("cp1252.txt",
        "Zeile 1\r\nGr\xF6\xDF"
        "e");
    file("zwei.txt",
        "weg\nGr\xC3\xB6\xC3\x9F"
        "e");
    file("alt.bas", "alt");
    file("bom.txt",
        "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
        "e \xFF\n");
    const std::string head = "Private Sub X ()\r\n  Dim msg As String\r\n";
    const std::string bomBroken = " Die Eingabe wurde als UTF-8 gelesen (--encoding auto), weil "
                                  "sie mit der Byte-Order-Mark beginnt; mit --encoding "
                                  "windows-1252 ist sie als Windows-1252 zu lesen.\n";
    // Characters that Windows-1252 has are written as its bytes inside the quotes. Characters it
    // lacks become a ChrW$ call with their UTF-16 code unit, followed by + "" before the text goes
    // on.
    const std::string lodz = head
        + "  msg = msg + ChrW$(321) + \"\xF3"
          "d\" + ChrW$(378) + \"\" + vbCrLf\r\n"
        + "  msg = msg + ChrW$(55357) + \"\" + ChrW$(56832) + \"\"\r\nEnd Sub\r\n";
    const std::string grosse = head
        + "  msg = msg + \"Gr\xF6\xDF"
          "e\"\r\nEnd Sub\r\n";
    const std::string cp1252 = head + "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
        + "  msg = msg + \"Gr\xF6\xDF"
          "e\"\r\nEnd Sub\r\n";
    // Bytes are counted from the start of the input, not of the line. "Zeile 1" and CR LF take
    // bytes 0 to 8, G and r are bytes 9 and 10, so the first byte above 7F is byte 11.
    const std::string notUtf8 = "zeilwerk-cli: Die Datei „cp1252.txt“ ist kein gültiges UTF-8: In "
                                "Zeile 2 steht beim Byte 11 (ab 0 gezählt) keine gültige "
                                "UTF-8-Folge.\n";
    // auto reads cp1252.txt as Windows-1252, since it is not valid UTF-8. In the zwei.txt row,
    // read -r takes the first line of the shared input, and the program reads on from there. When
    // UTF-8 turns out wrong, a stream keeps what was already written, while --output leaves
    // alt.bas untouched. In the 300000 row, the header line takes bytes 0 to 8, the a's take 9 to
    // 300008, and the stray byte is 300009. In bom.txt, the BOM and "Größe " take bytes 0 to 10,
    // so the stray byte is 11.
    const std::vector<Row> cases = {
        { "\"$CLI\" --name X --encoding utf-8 lodz.txt", 0, lodz, "" },
        { "\"$CLI\" --name X --encoding=auto lodz.txt", 0, lodz, "" },
        { "\"$CLI\" --name X --encoding auto < lodz.txt", 0, lodz, "" },
        { "cat lodz.txt | \"$CLI\" --name X --encoding auto", 0, lodz, "" },
        { "\"$CLI\" --name X --encoding auto utf8.txt", 0, grosse, "" },
        { "\"$CLI\" --name X --encoding auto cp1252.txt", 0, cp1252, "" },
        { "cat cp1252.txt | \"$CLI\" --name X --encoding auto", 0, cp1252, "" },
        { "\"$CLI\" --name X cp1252.txt", 0, cp1252, "" },
        // The standard input read twice from where it stands, not from the file's start.
        { "{ read -r weg; \"$CLI\" --name X --encoding auto; } < zwei.txt", 0, grosse, "" },
        // A stream keeps what was written, up into the line.
        { "\"$CLI\" --name X --encoding utf-8 cp1252.txt", 1,
            head + "  msg = msg + \"Zeile 1\" + vbCrLf\r\n  msg = msg + \"Gr", notUtf8 },
        { "\"$CLI\" --name X --encoding utf-8 --output alt.bas cp1252.txt", 1, "", notUtf8 },
        { "\"$CLI\" --name X --encoding utf-8 < cp1252.txt", 1,
            head + "  msg = msg + \"Zeile 1\" + vbCrLf\r\n  msg = msg + \"Gr",
            "zeilwerk-cli: Die Standardeingabe ist kein gültiges UTF-8: In Zeile 2 steht beim "
            "Byte 11 (ab 0 gezählt) keine gültige UTF-8-Folge.\n" },
        // A pipe holds less than the first read asks for: UTF-8 is chosen before the stray
        // byte arrives.
        { "{ printf 'Gr\\303\\266\\303\\237e\\r\\n'; head -c 300000 /dev/zero | tr '\\0' a; "
          "printf '\\377'; } | \"$CLI\" --name X --encoding auto > /dev/null",
            1, "",
            "zeilwerk-cli: Die Standardeingabe ist kein gültiges UTF-8: In Zeile 2 steht beim "
            "Byte 300009 (ab 0 gezählt) keine gültige UTF-8-Folge. Die Eingabe wurde ab ihrem "
            "ersten Byte über 7F als UTF-8 gelesen (--encoding auto), weil sie bis dahin "
            "gültiges UTF-8 war; mit --encoding windows-1252 oder --encoding utf-8 ist die "
            "Lesart selbst zu wählen.\n" },
        // The byte order mark decides for a pipe as for a file, whatever comes after it.
        { "cat bom.txt | \"$CLI\" --name X --encoding auto", 1,
            head
                + "  msg = msg + \"Gr\xF6\xDF"
                  "e ",
            "zeilwerk-cli: Die Standardeingabe ist kein gültiges UTF-8: In Zeile 1 steht beim "
            "Byte 11 (ab 0 gezählt) keine gültige UTF-8-Folge."
                + bomBroken },
        { "\"$CLI\" --name X --encoding auto --output alt.bas bom.txt", 1, "",
            "zeilwerk-cli: Die Datei „bom.txt“ ist kein gültiges UTF-8: In Zeile 1 steht beim "
            "Byte 11 (ab 0 gezählt) keine gültige UTF-8-Folge."
                + bomBroken },
        { "\"$CLI\" --name X --encoding latin1 utf8.txt", 2, "",
            "zeilwerk-cli: „latin1“ ist keine Kodierung; --encoding nimmt utf-8, auto oder eine "
            "Codepage von windows-1250 bis windows-1258 oder windows-874."
                + wrongCall },
        { "\"$CLI\" --name X --max-line-length 39 --encoding utf-8 utf8.txt", 2, "",
            "zeilwerk-cli: Die Zeilenlänge 39 ist zu klein für --encoding utf-8: Es müssen "
            "mindestens 40 Zeichen sein, so lang wird die Anweisung für ein Zeichen als "
            "„ChrW$(65535)“ samt „ + vbCrLf“."
                + wrongCall },
        { "\"$CLI\" --name X --max-line-length 40 --encoding auto lodz.txt", 0,
            head
                + "  msg = msg + ChrW$(321) + \"\xF3"
                  "d\"\r\n  msg = msg + ChrW$(378) + \"\" + vbCrLf\r\n"
                + "  msg = msg + ChrW$(55357) + \"\"\r\n  msg = msg + ChrW$(56832) + \"\"\r\nEnd "
                  "Sub\r\n",
            "" },
    };
    expectRows(cases);
    // alt.bas kept its text through both refused rows that named it.
    EXPECT_EQ(read(work / "files" / "alt.bas"), "alt");
    // No other file remains, so the runs that failed left no new file behind.
    EXPECT_EQ(filesLeft(),
        (std::vector<std::string> {
            "alt.bas", "bom.txt", "cp1252.txt", "hilfe.txt", "lodz.txt", "utf8.txt", "zwei.txt" }));
}

// The way back: the text out of a procedure; a source that is refused writes nothing, not
// even into a stream.
TEST_F(CommandLine, ExtractsTheTextBackOrWritesNothing)
{
    file("lodz.txt",
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA\r\nGr\xC3\xB6\xC3\x9F"
        "e");
    // hilfe.bas and lodz.bas are the program's own output, so extraction is tried on what the
    // program writes. lodz.bas is UTF-8 with lines of at most 40 characters.
    run("\"$CLI\" --name Hilfe hilfe.txt > hilfe.bas; "
        "\"$CLI\" --name Stadt --encoding utf-8 --max-line-length 40 lodz.txt > lodz.bas");
    file("falsch.bas",
        "Sub X()\r\n  Dim m As String\r\n  m = m + \"gut\"\r\n  MsgBox m\r\nEnd Sub\r\n");
    file("alt.txt", "alt");
    run("{ printf 'Sub X()\\r\\nDim m As String\\r\\n'; for i in $(seq 3000); do "
        "printf 'm = m + \"%0300d\"\\r\\n' 0; done; printf 'MsgBox m\\r\\nEnd Sub\\r\\n'; } > "
        "spaet.bas");
    // There is no line end at the end, because the final LF of hilfe.txt never went into the
    // procedure.
    const std::string hilfeText = "Zeile 1\r\nEr sagte \"Ja\"";
    const std::string refused
        = "zeilwerk-cli: In Zeile 4 steht „MsgBox“, wo die Prozedur nur "
          "Text an ihre Variable anhängen darf; es wird nichts geschrieben.\n";
    // A lower-case --name still finds Hilfe. Options that only shape a procedure, and --encoding
    // auto, are wrong calls together with --extract. The fifo rows rely on the order of rows: the
    // second removes the FIFO the first made.
    const std::vector<Row> cases = {
        { "\"$CLI\" --extract hilfe.bas", 0, hilfeText, "" },
        { "cat hilfe.bas | \"$CLI\" --extract -", 0, hilfeText, "" },
        { "\"$CLI\" --extract --output neu.txt hilfe.bas && cat neu.txt", 0, hilfeText, "" },
        { "\"$CLI\" --extract --encoding utf-8 lodz.bas", 0,
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA\r\nGr\xC3\xB6\xC3\x9F"
            "e",
            "" },
        { "\"$CLI\" --extract lodz.bas", 1, "",
            "zeilwerk-cli: In Zeile 3 steht ChrW(321), ein Zeichen, das es in Windows-1252 nicht "
            "gibt; es wird nichts geschrieben. Mit --encoding utf-8 wird der Text als UTF-8 "
            "geschrieben.\n" },
        { "\"$CLI\" --extract falsch.bas", 1, "", refused },
        { "cat falsch.bas | \"$CLI\" --extract", 1, "", refused },
        { "\"$CLI\" --extract --output alt.txt falsch.bas", 1, "", refused },
        { "\"$CLI\" --extract hilfe.txt", 1, "",
            "zeilwerk-cli: Die Eingabe enthält keine Prozedur (Sub), die eine String-Variable "
            "deklariert (Dim NAME As String) und nur Text an sie anhängt; es wird nichts "
            "geschrieben.\n" },
        { "\"$CLI\" --extract --name hilfe hilfe.bas", 0, hilfeText, "" },
        { "\"$CLI\" --extract --name X hilfe.bas", 1, "",
            "zeilwerk-cli: Die Eingabe enthält keine Prozedur (Sub) „X“; es wird nichts "
            "geschrieben.\n" },
        { "\"$CLI\" --extract --max-line-length 40 hilfe.bas", 2, "",
            "zeilwerk-cli: „--max-line-length“ passt nicht zu --extract." + wrongCall },
        // A pipe gets the text only once the whole procedure has been read.
        { "mkfifo fifo.txt; cat fifo.txt > gelesen.txt & \"$CLI\" --extract --output fifo.txt "
          "spaet.bas; status=$?; wait; [ ! -s gelesen.txt ] && (exit $status)",
            1, "",
            "zeilwerk-cli: In Zeile 3003 steht „MsgBox“, wo die Prozedur nur Text an ihre Variable "
            "anhängen darf; es wird nichts geschrieben.\n" },
        { "rm fifo.txt; mkfifo fifo.txt; cat fifo.txt > gelesen.txt & \"$CLI\" --extract "
          "--output fifo.txt hilfe.bas; status=$?; wait; cat gelesen.txt; (exit $status)",
            0, hilfeText, "" },
        { "\"$CLI\" --extract --encoding auto hilfe.bas", 2, "",
            "zeilwerk-cli: Mit --extract wird der Text in einer Codepage oder als utf-8 "
            "geschrieben, nicht als „auto“."
                + wrongCall },
    };
    expectRows(cases);
    EXPECT_EQ(read(work / "files" / "alt.txt"), "alt");
}

// Texts too large for one procedure go into parts; line ends stay as they stand where asked;
// both come back through --extract.
TEST_F(CommandLine, WritesLargeTextsInPartsAndKeepsLineEnds)
{
    file("drei.txt", "Zeile 1\r\nZeile 2\r\nZeile 3");
    std::string many;
    // One hundred lines "Zeile N" with CR LF, far more than five parts of at most 200 bytes can
    // take.
    for (int i = 0; i < 100; ++i)
        many += "Zeile " + std::to_string(i) + "\r\n";
    file("viele.txt", many);
    file("enden.txt", "a\r\nb\nc\rd\n");
    file("alt.bas", "alt");
    const std::string tooMany
        = "zeilwerk-cli: Der Text ist zu groß für Prozeduren von höchstens 200 Byte: „Hilfe“ kann "
          "höchstens 5 Teile aufrufen, und in sie passen nur die ersten 15 Zeilen des Textes.\n";
    // In the 144-byte row, the parts pass through tee into --extract, and then grep -c counts End
    // Function lines. The extracted text ends without a line end, so grep's "3" joins its last
    // line: "Zeile 3" followed by "3\n" gives "Zeile 33\n". When the parts do not fit, alt.bas
    // keeps "alt", while a stream keeps the five parts and still ends with status 1.
    const std::vector<Row> cases = {
        { "\"$CLI\" --name Hilfe --max-procedure-size 1000 hilfe.txt", 0, hilfe, "" },
        { "\"$CLI\" --name Hilfe --max-procedure-size=144 drei.txt | tee teile.bas | \"$CLI\" "
          "--extract && grep -c '^End Function' teile.bas",
            0, "Zeile 1\r\nZeile 2\r\nZeile 33\n", "" },
        { "\"$CLI\" --name Hilfe --max-procedure-size 128 drei.txt", 2, "",
            "zeilwerk-cli: Die Prozedurgröße 128 ist zu klein: Für „Hilfe“ müssen es mindestens "
            "129 Byte sein, so groß wird ein Teil mit der Anweisung für ein Zeichen, das nicht "
            "geteilt werden kann, und die Prozedur, die zwei Teile aufruft."
                + wrongCall },
        { "\"$CLI\" --name Hilfe --encoding utf-8 --max-procedure-size 132 drei.txt", 2, "",
            "zeilwerk-cli: Die Prozedurgröße 132 ist zu klein: Für „Hilfe“ müssen es mindestens "
            "133 Byte sein, so groß wird ein Teil mit der Anweisung für ein Zeichen, das nicht "
            "geteilt werden kann, und die Prozedur, die zwei Teile aufruft."
                + wrongCall },
        // More parts than fit: a file stays as it was, a stream keeps the parts.
        { "\"$CLI\" --name Hilfe --max-procedure-size 200 --output alt.bas viele.txt; "
          "status=$?; cat alt.bas; exit $status",
            1, "alt", tooMany },
        { "\"$CLI\" --name Hilfe --max-procedure-size 200 viele.txt | grep -c '^End Function'", 0,
            "5\n", tooMany },
        { "\"$CLI\" --name " + std::string(253, 'N') + " --max-procedure-size 100000 drei.txt", 2,
            "",
            "zeilwerk-cli: Der Name der Prozedur „" + std::string(253, 'N')
                + "“ ist zu lang für Teile: Mit „_“ und der Nummer des Teils hätte ihr Name mehr "
                  "als 255 Zeichen."
                + wrongCall },
        { "\"$CLI\" --name Hilfe --max-line-length 36 --max-procedure-size 1000 drei.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur ist zu lang für Zeilen von höchstens 36 Zeichen, "
            "wenn die Prozedur in Teile gegliedert wird: Die Zeilen „Private Function NAME_1 () "
            "As String“ und „msg = msg + NAME_1()“ können nicht geteilt werden."
                + wrongCall },
        // Line ends kept: the input comes back byte for byte.
        { "\"$CLI\" --name X --keep-line-ends enden.txt | \"$CLI\" --extract | cmp - enden.txt", 0,
            "", "" },
        { "\"$CLI\" --name X --keep-line-ends --max-procedure-size 133 --encoding utf-8 enden.txt "
          "| \"$CLI\" --extract | cmp - enden.txt",
            0, "", "" },
        { "\"$CLI\" --extract --keep-line-ends hilfe.bas", 2, "",
            "zeilwerk-cli: „--keep-line-ends“ passt nicht zu --extract." + wrongCall },
        { "\"$CLI\" --extract --max-procedure-size 1000 hilfe.bas", 2, "",
            "zeilwerk-cli: „--max-procedure-size“ passt nicht zu --extract." + wrongCall },
    };
    expectRows(cases);
}

// The procedure in another code page than Windows-1252, from input in any of them, and the
// way back from a source in one.
TEST_F(CommandLine, WritesAndReadsTheCodePageAskedFor)
{
    file("lodz1250.txt",
        "\xA3\xF3"
        "d\x9F\r\n"); // Łódź in Windows-1250
    file("lodz8.txt",
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA \xE2\x82\xAC\xC3\xB1"); // Łódź €ñ
    file("grosse.txt",
        "Gr\xF6\xDF"
        "e");
    // Chr(200) is a byte, and --extract reads it in the page --code-page names. Read in 1251 and
    // written as UTF-8, it gives one Cyrillic letter.
    file("chr.bas", "Sub X ()\r\n  Dim m As String\r\n  m = m + Chr(200)\r\nEnd Sub\r\n");
    const std::string head = "Private Sub X ()\r\n  Dim msg As String\r\n  msg = msg + ";
    const std::string end = "\r\nEnd Sub\r\n";
    const std::string lodz1250 = head
        + "\"\xA3\xF3"
          "d\x9F\""
        + end;
    // The ChrW$ calls expected for the letters of lodz8.txt when the procedure is ASCII. Each
    // non-ASCII letter becomes a call with its code point, and the ASCII text between calls stays
    // quoted.
    const std::string calls = "ChrW$(321) + \"\" + ChrW$(243) + \"d\" + ChrW$(378) + \"";
    // With --code-page 1250, bytes of that page pass into the procedure as they are, and the page
    // also becomes the default reading of the input. ASCII turns every other character into a
    // call. The rows of the way back must give the input again byte for byte, or refuse with the
    // line and the character or byte that the target encoding lacks.
    const std::vector<Row> cases = {
        // The page's bytes pass as they are; the input's page is the procedure's.
        { "\"$CLI\" --name X --code-page 1250 lodz1250.txt", 0, lodz1250, "" },
        { "\"$CLI\" --name X --code-page=windows-1250 --encoding 1250 lodz1250.txt", 0, lodz1250,
            "" },
        { "\"$CLI\" --name X --code-page 1250 --encoding auto lodz1250.txt", 0, lodz1250, "" },
        { "\"$CLI\" --name X --code-page 1250 --encoding utf-8 lodz8.txt", 0,
            head
                + "\"\xA3\xF3"
                  "d\x9F \x80\" + ChrW$(241) + \"\""
                + end,
            "" },
        { "\"$CLI\" --name X --encoding windows-1250 lodz1250.txt", 0,
            head
                + "ChrW$(321) + \"\xF3"
                  "d\" + ChrW$(378) + \"\""
                + end,
            "" },
        // ASCII: every other character a call, from Windows-1252 unless --encoding says else.
        { "\"$CLI\" --name X --code-page ascii --encoding utf-8 lodz8.txt", 0,
            head + calls + " \" + ChrW$(8364) + \"\" + ChrW$(241) + \"\"" + end, "" },
        { "\"$CLI\" --name X --code-page ascii grosse.txt", 0,
            head + "\"Gr\" + ChrW$(246) + \"\" + ChrW$(223) + \"e\"" + end, "" },
        { "\"$CLI\" --name 'Łódź' --code-page 1250 lodz1250.txt | head -c 16", 0,
            "Private Sub \xA3\xF3"
            "d\x9F",
            "" },
        { "\"$CLI\" --name 'Łódź' lodz1250.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur enthält „Ł“, ein Zeichen, das es in "
            "Windows-1252 nicht gibt."
                + wrongCall },
        { "\"$CLI\" --name 'Größe' --code-page ascii grosse.txt", 2, "",
            "zeilwerk-cli: Der Name der Prozedur enthält „ö“, ein Zeichen, das es in ASCII nicht "
            "gibt."
                + wrongCall },
        { "\"$CLI\" --name X --max-line-length 36 --code-page 1250 lodz1250.txt", 0, lodz1250, "" },
        { "\"$CLI\" --name X --max-line-length 36 --code-page ascii grosse.txt", 2, "",
            "zeilwerk-cli: Die Zeilenlänge 36 ist zu klein für eine Eingabe in Windows-1252 und "
            "eine Prozedur in ASCII: Es müssen mindestens 40 Zeichen sein, so lang wird die "
            "Anweisung für ein Zeichen als „ChrW$(65535)“ samt „ + vbCrLf“."
                + wrongCall },
        { "\"$CLI\" --name X --code-page 1249 grosse.txt", 2, "",
            "zeilwerk-cli: „1249“ ist keine Codepage; --code-page nimmt 1250 bis 1258, 874 oder "
            "ascii."
                + wrongCall },
        { "\"$CLI\" --name X --encoding ascii grosse.txt", 2, "",
            "zeilwerk-cli: „ascii“ ist keine Kodierung; --encoding nimmt utf-8, auto oder eine "
            "Codepage von windows-1250 bis windows-1258 oder windows-874."
                + wrongCall },
        // The automatic choice names the input's page.
        { "{ printf 'Gr\\303\\266\\303\\237e\\r\\n'; head -c 300000 /dev/zero | tr '\\0' a; "
          "printf '\\377'; } | \"$CLI\" --name X --code-page 1250 --encoding auto > /dev/null",
            1, "",
            "zeilwerk-cli: Die Standardeingabe ist kein gültiges UTF-8: In Zeile 2 steht beim "
            "Byte 300009 (ab 0 gezählt) keine gültige UTF-8-Folge. Die Eingabe wurde ab ihrem "
            "ersten Byte über 7F als UTF-8 gelesen (--encoding auto), weil sie bis dahin "
            "gültiges UTF-8 war; mit --encoding windows-1250 oder --encoding utf-8 ist die "
            "Lesart selbst zu wählen.\n" },
        // The way back reads the source in its page and gives the input back.
        { "\"$CLI\" --name X --code-page 1250 --keep-line-ends lodz1250.txt | \"$CLI\" --extract "
          "--code-page 1250 | cmp - lodz1250.txt",
            0, "", "" },
        { "\"$CLI\" --name X --code-page 1250 lodz1250.txt | \"$CLI\" --extract --code-page 1250 "
          "--encoding utf-8",
            0, "Łódź", "" },
        { "\"$CLI\" --name X --code-page ascii --encoding utf-8 lodz8.txt | \"$CLI\" --extract "
          "--code-page ascii --encoding utf-8 | cmp - lodz8.txt",
            0, "", "" },
        { "\"$CLI\" --extract --code-page 1251 --encoding utf-8 chr.bas", 0, "И", "" },
        { "\"$CLI\" --name X --code-page 1250 lodz1250.txt | \"$CLI\" --extract --code-page 1250 "
          "--encoding windows-1252",
            1, "",
            "zeilwerk-cli: In Zeile 3 steht „Ł“, ein Zeichen, das es in Windows-1252 nicht gibt; "
            "es wird nichts geschrieben. Mit --encoding utf-8 wird der Text als UTF-8 "
            "geschrieben.\n" },
        { "\"$CLI\" --name X --code-page 1250 lodz1250.txt | \"$CLI\" --extract --code-page ascii",
            1, "",
            "zeilwerk-cli: In Zeile 3 steht das Byte A3 (hexadezimal) in einem Text, aber die "
            "Quelle ist als ASCII gelesen, das es nicht kennt; es wird nichts geschrieben.\n" },
        { "\"$CLI\" --extract --code-page ascii chr.bas", 1, "",
            "zeilwerk-cli: In Zeile 3 steht Chr(200), aber die Quelle ist als ASCII gelesen, das "
            "dieses Byte nicht kennt; es wird nichts geschrieben.\n" },
    };
    expectRows(cases);
}

// The manual page says all that --help says: every option and every exit status.
TEST_F(CommandLine, TheManualPageAndTheHelpAgree)
{
    const std::string help = run("\"$CLI\" --help").out;
    // The page as read: roff's "\-" is a "-".
    std::string page;
    // roff writes a hyphen as \-. When a hyphen follows a backslash, the backslash is replaced by
    // the hyphen, so \-\-name reads as --name.
    for (const char c : read(ZEILWERK_MANUAL_PAGE)) {
        if (c == '-' && !page.empty() && page.back() == '\\')
            page.back() = '-';
        else
            page.push_back(c);
    }
    std::vector<std::string> helpOptions;
    // Collects every -- in --help together with the lower-case letters and hyphens after it. When
    // nothing else follows, end is npos, substr takes the rest of the text, and the next find ends
    // the loop.
    for (std::size_t at = 0; (at = help.find("--", at)) != std::string::npos;) {
        const std::size_t end = help.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
        helpOptions.push_back(help.substr(at, end - at));
        at = end;
    }
    // At least five options must be found, so a help text that lost its options cannot pass with
    // an empty list.
    ASSERT_GE(helpOptions.size(), 5u);
    for (const std::string& option : helpOptions)
        EXPECT_NE(page.find(option), std::string::npos) << option << " is not in the page";
    // The list works both ways: every option in --help must be in the page, and each option here
    // must be in both.
    for (const char* option : { "--name", "--output", "--max-line-length", "--max-procedure-size",
             "--keep-line-ends", "--encoding", "--extract", "--help", "--version" }) {
        EXPECT_NE(help.find(option), std::string::npos) << option << " is not in --help";
        EXPECT_NE(page.find(option), std::string::npos) << option << " is not in the page";
    }
    // The exit statuses, as the page sets them in bold.
    for (const char* status : { ".B 0", ".B 1", ".B 2" })
        EXPECT_NE(page.find(status), std::string::npos) << status;
    EXPECT_NE(help.find("0 bei Erfolg, 1 wenn die Umwandlung scheitert, 2 bei falschem Aufruf"),
        std::string::npos);
    // The numbers the program keeps to, as the help and the page say them.
    using zeilwerk::ProcedureWriter;
    // The limits the program keeps must appear as digits in both texts, taken from the constants
    // themselves, so a changed limit shows up here.
    for (const std::size_t number :
        { ProcedureWriter::leastMaxLineLength, ProcedureWriter::leastMaxLineLengthWithCalls,
            ProcedureWriter::editorLineLength, zeilwerk::longestVisualBasicName }) {
        EXPECT_NE(help.find(std::to_string(number)), std::string::npos) << number;
        EXPECT_NE(page.find(std::to_string(number)), std::string::npos) << number;
    }
}
