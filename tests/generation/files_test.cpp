/*
 * Tests three helpers. germanCause must give one German sentence for an error code, alike for the
 * generic and the system category. fill replaces numbered placeholders with values. A
 * ScratchFile's data must never appear under a name in its folder. The scratch test makes its own
 * empty folder with freshFolder, then forks a child and kills it mid-write to check that a killed
 * process leaves nothing behind.
 */
#include "zeilwerk/messages.h"
#include "zeilwerk/platform/files.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zeilwerk;

namespace {
// Returns an empty folder under the system temp directory whose name carries the process id, so
// test processes running at once do not share one. A folder left there by an earlier run with the
// same id is removed first.
fs::path freshFolder(const std::string& name)
{
    const fs::path folder
        = fs::temp_directory_path() / ("zeilwerk-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}
} // namespace

TEST(GermanCause, NamesEveryCauseThatFileWorkMeets)
{
    // Each errno value is paired with the exact sentence germanCause must give. A number with no
    // entry, 4242 here, gets the generic sentence with the number appended.
    const struct {
        int number;
        const char* cause;
    } cases[] = {
        { ENOENT, "Die Datei oder ein Ordner des Pfades existiert nicht" },
        { ENOTDIR, "Ein Teil des Pfades ist kein Ordner" },
        { EISDIR, "Der Pfad ist ein Ordner" },
        { EACCES, "Der Zugriff wurde verweigert" },
        { EPERM, "Der Zugriff wurde verweigert" },
        { EROFS, "Der Datenträger ist schreibgeschützt" },
        { ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei" },
        { EDQUOT, "Der Speicherplatz, der dem Benutzer zusteht, ist aufgebraucht" },
        { EFBIG, "Die Datei ist zu groß" },
        { EIO, "Beim Zugriff auf den Datenträger ist ein Fehler aufgetreten" },
        { EBUSY, "Die Datei wird gerade benutzt" },
        { ETXTBSY, "Die Datei wird gerade als Programm ausgeführt" },
        { ENXIO, "Das Gerät ist nicht bereit oder nicht vorhanden" },
        { ENODEV, "Das Gerät kann so nicht benutzt werden" },
        { EBADF, "Der Datenstrom ist geschlossen oder nicht dafür geöffnet" },
        { EPIPE, "Der Empfänger hat die Verbindung beendet" },
        { EAGAIN, "Die Daten sind gerade nicht verfügbar" },
        { EINTR, "Der Vorgang wurde unterbrochen" },
        { ENAMETOOLONG, "Der Pfad ist zu lang" },
        { ELOOP, "Der Pfad enthält zu viele Verknüpfungen" },
        { EMFILE, "Es sind zu viele Dateien geöffnet" },
        { ENFILE, "Es sind zu viele Dateien geöffnet" },
        { ENOMEM, "Der Arbeitsspeicher reicht nicht aus" },
        { EXDEV, "Die Datei liegt auf einem anderen Datenträger" },
        { EINVAL, "Der Vorgang ist hier nicht möglich" },
        { ESTALE, "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig" },
        { 4242, "Ein unbekannter Systemfehler (Nummer 4242)" },
    };
    // The same number is checked under both categories, so germanCause must read the value alike
    // wherever it came from.
    for (const auto& c : cases) {
        EXPECT_EQ(germanCause(std::error_code(c.number, std::generic_category())), c.cause);
        EXPECT_EQ(germanCause(std::error_code(c.number, std::system_category())), c.cause);
    }
}

TEST(Fill, PutsEachValueInItsPlace)
{
    EXPECT_EQ(fill("„%1“: %2 (%1)", { "a.txt", "kaputt" }), "„a.txt“: kaputt (a.txt)");
    // With only one value given, the placeholders %2 and %3 and a lone % stay as written; they do
    // not become empty.
    EXPECT_EQ(fill("%2 und %3%", { "x" }), "%2 und %3%");
    EXPECT_EQ(fill(message::cannotRead, { "a.txt", "Weg" }),
        "Die Datei „a.txt“ kann nicht gelesen werden: Weg.");
}

// The conversion's file has no name in its folder while it is written, so that a program
// killed meanwhile leaves nothing there.
TEST(ScratchFile, LeavesNoNameInItsFolderEvenWhenKilled)
{
    const fs::path folder = freshFolder("scratch");
    {
        // Within this scope the folder must stay empty after writes of more than 100000 bytes,
        // while readAll still returns both writes in order.
        platform::ScratchFile scratch(folder);
        scratch.write("Private Sub");
        scratch.write(std::string(100000, 'x'));
        EXPECT_TRUE(fs::is_empty(folder));
        EXPECT_EQ(scratch.readAll(), "Private Sub" + std::string(100000, 'x'));
        scratch.close();
    }

    // The pipe makes the parent wait until the child has written 1 MiB, so the kill lands while
    // the scratch file is open and holds data, not before it exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        platform::ScratchFile scratch(folder);
        scratch.write(std::string(1 << 20, 'x'));
        (void)!write(ready[1], "!", 1);
        // Under SIGKILL pause never returns, so neither close, destructors nor _exit run in the
        // child.
        pause();
        _exit(0);
    }
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    kill(child, SIGKILL);
    // The child is reaped before the folder is inspected, so the kernel has closed its descriptors
    // by then.
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}
