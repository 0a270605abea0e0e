/*
 * Tests the message helpers. germanCause must have a specific sentence for each errno that file
 * work can raise, on every platform. fill must substitute its placeholders. nameText must show
 * control characters, direction marks and bytes that are not UTF-8 as escapes, so a name cannot
 * act on a terminal.
 */
#include "zeilwerk/messages.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

using namespace zeilwerk;

TEST(GermanCause, NamesEveryCauseThatFileWorkMeets)
{
    const std::string unknown = "Ein unbekannter Systemfehler";
    // These numbers are checked only against the unknown-cause prefix, so the exact wording is
    // pinned just for the two sentences below.
    std::vector<int> numbers { ENOENT, ENOTDIR, EISDIR, EACCES, EPERM, EROFS, ENOSPC, EFBIG, EIO,
        EBUSY, ETXTBSY, ENXIO, ENODEV, EBADF, EPIPE, EAGAIN, EINTR, ENAMETOOLONG, ELOOP, EMFILE,
        ENFILE, ENOMEM, EXDEV, EINVAL, EOPNOTSUPP, ENOTSUP, ENOSYS };
#ifdef EDQUOT // not on Windows
    numbers.insert(numbers.end(), { EDQUOT, ESTALE });
#endif
    for (const int number : numbers) {
        const std::string cause = germanCause(std::error_code(number, std::generic_category()));
        EXPECT_FALSE(cause.starts_with(unknown)) << number << ": " << cause;
#ifndef _WIN32 // there the system's own numbers are Windows' error codes
        // On POSIX the system category uses errno numbers, so both categories must give the same
        // sentence.
        EXPECT_EQ(germanCause(std::error_code(number, std::system_category())), cause);
#endif
    }
    EXPECT_EQ(germanCause(std::make_error_code(std::errc::no_space_on_device)),
        "Auf dem Datenträger ist kein Platz mehr frei");
#ifndef _WIN32
    EXPECT_EQ(germanCause(std::error_code(ESTALE, std::system_category())),
        "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig");
#endif
    // A number with no entry gets the generic sentence with the number in parentheses.
    EXPECT_EQ(
        germanCause(std::error_code(4242, std::generic_category())), unknown + " (Nummer 4242)");
}

TEST(Fill, PutsEachValueInItsPlace)
{
    EXPECT_EQ(fill("„%1“: %2 (%1)", { "a.txt", "kaputt" }), "„a.txt“: kaputt (a.txt)");
    EXPECT_EQ(fill("%2 und %3%", { "x" }), "%2 und %3%");
    EXPECT_EQ(fill(message::cannotRead, { "a.txt", "Weg" }),
        "Die Datei „a.txt“ kann nicht gelesen werden: Weg.");
}

// Names from outside cannot act on a terminal through a message, nor turn it around.
TEST(NameText, WritesControlsAndWhatIsNotUtf8AsEscapes)
{
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        { "Größe.txt", "Größe.txt" },
        { "Rechnung\u202Etxt.exe", "Rechnung\\u202Etxt.exe" },
        { "\u2066a\u2069\u202A\u202D\u2067", "\\u2066a\\u2069\\u202A\\u202D\\u2067" },
        { "C1\u0085\u009F und \u00A0\u2028\u200F", "C1\\u0085\\u009F und \u00A0\u2028\u200F" },
#ifndef _WIN32
        { "nope\033[2J\033]0;owned\007.txt", "nope\\033[2J\\033]0;owned\\007.txt" },
        { "a\\b", "a\\\\b" },
        { "zwei\nZeilen\x7F", "zwei\\012Zeilen\\177" },
        { "alt\xE4.txt", "alt\\344.txt" },
#else
        { "C:\\Ordner\\a.txt", "C:\\Ordner\\a.txt" },
#endif
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameText(c.name), c.shown) << c.name;
}
