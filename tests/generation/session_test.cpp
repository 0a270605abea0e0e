/*
 * Tests whole-file conversion through Session: a file is converted via a scratch folder into held
 * text, which is compared with what procedureText gives for the same name and content. After every
 * conversion, whether it finishes, fails or is cancelled, the scratch folder must be empty.
 * Failures surface as ConversionError with a German message naming the cause. Progress reports
 * must rise from 0 to 1, and cancelling at any report must throw Cancelled. The fixture gives each
 * test its own root folder holding a tmp subfolder for scratch files.
 */
#include "input.h"
#include "zeilwerk/in_memory.h"
#include "zeilwerk/session.h"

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

class SessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        // The root is named after the test and cleared first, so leftovers from an earlier aborted
        // run cannot affect this one.
        root = fs::temp_directory_path() / ("zeilwerk-test-" + std::string(test->name()));
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
        tempFolder = root / "tmp";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path file(const std::string& name, const std::string& content)
    {
        const fs::path path = root / name;
        // Binary mode writes CR LF and quote bytes exactly as given; text mode on Windows would
        // expand each LF.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    bool tempFolderEmpty() const { return fs::is_empty(tempFolder); }

    // The text of a conversion through `folder` (empty: the system's temporary folder).
    static HeldText held(const fs::path& input, std::string_view name, const fs::path& folder,
        const ConversionOptions& options = {}, Progress* progress = nullptr)
    {
        Session session = Session::file(input);
        session.setScratchFolder(folder);
        return session.convertToHeld(name, options, progress);
    }

    // A conversion through the test's own temporary folder.
    std::string convert(const fs::path& input, std::string_view name = "Ersatz",
        const ConversionOptions& options = {}, Progress* progress = nullptr)
    {
        // The view is copied into a string because the temporary HeldText is destroyed at the end
        // of this statement.
        return std::string(held(input, name, tempFolder, options, progress).view());
    }

    // The message of the ConversionError that `step` throws, or "" when it throws none.
    template <typename Step> static std::string failureOf(Step&& step)
    {
        // Only ConversionError is caught; any other exception, Cancelled included, escapes and
        // fails the test.
        try {
            step();
        } catch (const ConversionError& error) {
            return error.what();
        }
        return {};
    }

    fs::path root;
    fs::path tempFolder;
};

} // namespace

TEST_F(SessionTest, ConvertsAFileThroughAFileThatIsGoneAfterwards)
{
    const std::string content = "Zeile 1\r\nEr sagte \"Ja\"\r\n";
    const HeldText text = held(file("a.txt", content), "Hilfe", tempFolder);
    EXPECT_EQ(text.view(), procedureText("Hilfe", content));
    EXPECT_TRUE(tempFolderEmpty());
    // The name is taken as it is given.
    EXPECT_EQ(convert(file("a.txt", "x"), "  Name\t "), procedureText("  Name\t ", "x"));
}

TEST_F(SessionTest, KeepsLinesWithinTheLimitItIsGiven)
{
    const std::string content = "Er sagte \"Ja\"";
    ConversionOptions limited;
    // Every expected line below stays at or under 36 characters, and each quote mark is its own
    // Chr$(34) piece rather than part of a literal.
    limited.maxLineLength = 36;
    EXPECT_EQ(convert(file("a.txt", content), "Hilfe", limited),
        "Private Sub Hilfe ()\r\n"
        "  Dim msg As String\r\n"
        "  msg = msg + \"Er sagte \"\r\n"
        "  msg = msg + Chr$(34) + \"\"\r\n"
        "  msg = msg + \"Ja\"\r\n"
        "  msg = msg + Chr$(34) + \"\"\r\n"
        "End Sub\r\n");
}

TEST_F(SessionTest, ConvertsALineOf50Megabytes)
{
    std::string line(50 * 1024 * 1024, 'a');
    // Every 97th byte, starting at byte 0, becomes a quote, so quotes occur throughout the long
    // line.
    for (std::size_t i = 0; i < line.size(); i += 97)
        line[i] = '"';
    // EXPECT_TRUE rather than EXPECT_EQ, so that a failure does not print two 50-megabyte strings.
    EXPECT_TRUE(convert(file("gross.txt", line)) == procedureText("Ersatz", line));
    EXPECT_TRUE(tempFolderEmpty());
}

TEST_F(SessionTest, AFailureNamesTheCauseAndLeavesNothing)
{
    const fs::path good = file("gut.txt", "vorher");
    const fs::path plain = file("datei.txt", "x");
    const fs::path vanishing = root / "verschwindet";
#ifdef _WIN32
    // Windows says that a path through a file does not exist.
    const std::string notAFolder = "Die Datei oder ein Ordner des Pfades existiert nicht.";
    const fs::path device = "NUL";
#else
    const std::string notAFolder = "Ein Teil des Pfades ist kein Ordner.";
    const fs::path device = "/dev/zero";
    const fs::path fifo = root / "fifo";
    // A named pipe for the POSIX-only pipe case added below.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif

    // Each case breaks something before the conversion starts.
    struct Case {
        const char* what;
        fs::path input;
        std::string message;
        // The default does nothing, for cases where only the input is broken.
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
        { "temporary folder gone", good,
            "Im Ordner „" + vanishing.string()
                + "“ kann keine temporäre Datei angelegt werden: Die Datei oder ein Ordner des "
                  "Pfades existiert nicht.",
            [&] { fs::remove_all(vanishing); } },
        { "temporary folder replaced by a file", good,
            "kann keine temporäre Datei angelegt werden: " + notAFolder,
            [&] {
                fs::remove_all(vanishing);
                std::ofstream(vanishing) << "x";
            } },
    };
#ifndef _WIN32
    cases.push_back({ "pipe", fifo, "ist keine gewöhnliche Datei, sondern eine Pipe (FIFO)" });
#endif
    for (const auto& c : cases) {
        // Each case gets a freshly made scratch folder, so breakage from one case cannot carry
        // into the next.
        fs::remove_all(vanishing);
        fs::create_directory(vanishing);
        c.breakIt();
        // The conversion uses `vanishing` as its scratch folder, which breakIt may have removed or
        // replaced.
        const std::string message = failureOf([&] { held(c.input, "Neu", vanishing); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        // The folder may be gone or replaced by a file, which !is_directory covers; if it is still
        // a folder, it must be empty.
        EXPECT_TRUE(!fs::is_directory(vanishing) || fs::is_empty(vanishing)) << c.what;
    }
}

#ifndef _WIN32
// A full disk is hard to make on Windows (and under Wine): POSIX only.
TEST_F(SessionTest, AFullDiskWhileWritingLeavesNoTemporaryFile)
{
    // Four megabytes of quotes, far over the one-megabyte limit set below, so writing the scratch
    // file must hit the limit.
    const fs::path input = file("a.txt", std::string(4 * 1024 * 1024, '"'));

    // A file-size limit stands in for a full disk; root cannot be kept out by permissions.
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal
    // killing the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = failureOf([&] { convert(input); });
    // The limit and handler are restored before any expectation, so the rest of the run is not
    // constrained even if a check fails.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(
        message.find("kann nicht geschrieben werden: Die Datei ist zu groß."), std::string::npos)
        << message;
    EXPECT_TRUE(tempFolderEmpty());
}

#endif

// The system's temporary folder: where the conversion's file lives while it is made, gone
// afterwards; a missing one is named with the variable it came from.
TEST_F(SessionTest, UsesTheSystemsTemporaryFolderAndNamesAMissingOne)
{
#ifdef _WIN32
    const char* variable = "TMP";
    const auto set = [&](const std::string& value) { _putenv_s(variable, value.c_str()); };
#else
    const char* variable = "TMPDIR";
    const auto set = [&](const std::string& value) {
        // Setting the empty string unsets the variable, so restoring an absent variable below
        // removes it again.
        if (value.empty())
            unsetenv(variable);
        else
            setenv(variable, value.c_str(), 1);
    };
#endif
    // The value is copied at once, since a later setenv may invalidate the pointer getenv
    // returned.
    const char* saved = std::getenv(variable);
    const std::string before = saved ? saved : "";

    set(tempFolder.string());
    // An empty folder makes the session fall back to the system's temporary folder, here taken
    // from the variable just set.
    EXPECT_EQ(held(file("a.txt", "x"), "Ersatz", {}).view(), procedureText("Ersatz", "x"));
    EXPECT_TRUE(tempFolderEmpty());

    const fs::path missing = root / "nicht-da";
    set(missing.string());
    const std::string message = failureOf([&] { held(file("a.txt", "y"), "Ersatz", {}); });
    set(before);
    EXPECT_EQ(message,
        "Der Ordner für temporäre Dateien „" + missing.string() + "“ aus der Umgebungsvariablen "
            + variable
            + " ist nicht zu finden: Die Datei oder ein Ordner des Pfades existiert "
              "nicht.");
}

TEST_F(SessionTest, ReportsItsProgressAndCanBeCancelled)
{
    struct Stopping : Progress {
        std::vector<double> told;
        std::size_t stopAt = 1000;
        // Records every fraction reported and asks to stop once stopAt reports have arrived; the
        // default of 1000 lets the full run finish.
        bool carryOn(double done) override
        {
            told.push_back(done);
            return told.size() < stopAt;
        }
    } progress;
    // Five megabytes before a second line holding quotes, so there are several reports while
    // reading as well as the reading back.
    const std::string content = std::string(5 * 1024 * 1024, 'x') + "\r\n\"y\"";
    const fs::path input = file("a.txt", content);
    EXPECT_EQ(convert(input, "Ersatz", {}, &progress), procedureText("Ersatz", content));
    ASSERT_GE(progress.told.size(), 6u); // one a megabyte read, and the reading back
    EXPECT_TRUE(std::is_sorted(progress.told.begin(), progress.told.end()));
    EXPECT_EQ(progress.told.front(), 0.0);
    EXPECT_EQ(progress.told.back(), 1.0);

    // Stopping at the first report (0.0), the third, and the very last (1.0) must each throw
    // Cancelled and leave no scratch file.
    for (const std::size_t stopAt : { std::size_t(1), std::size_t(3), progress.told.size() }) {
        progress.told.clear();
        progress.stopAt = stopAt;
        EXPECT_THROW(convert(input, "Ersatz", {}, &progress), Cancelled) << stopAt;
        EXPECT_TRUE(tempFolderEmpty());
    }
}

// The look at a file reads no further than its answer needs: a file that starts with a byte
// that is not UTF-8 is Windows-1252 whatever follows, one with the byte order mark UTF-8.
TEST_F(SessionTest, TheLookAtAFileStopsOnceItsAnswerIsSettled)
{
    struct Recording : Progress {
        double last = 0;
        bool carryOn(double done) override
        {
            last = done;
            return true;
        }
    };
    // Three pieces of plain bytes, so stopping early shows up as a last fraction below 1.0.
    const std::string rest(3 * pieceSize, 'x');
    const struct {
        std::string content;
        Encoding choice;
        bool wholeFile;
    } cases[] = {
        { "\xFF" + rest, Encoding::codePage, false },
        { "\xEF\xBB\xBF" + rest + "\xFF", Encoding::utf8, false },
        { rest + "\xC3\xA4", Encoding::utf8, true },
    };
    for (const auto& c : cases) {
        Recording progress;
        Session session = Session::file(file("a.txt", c.content));
        const std::optional<EncodingCheck> check = session.lookAtEncoding(&progress);
        ASSERT_TRUE(check);
        EXPECT_EQ(check->choice(), c.choice);
        // Only the case whose deciding bytes come at the end may read through to 1.0.
        EXPECT_EQ(progress.last == 1.0, c.wholeFile) << progress.last;
    }
}
