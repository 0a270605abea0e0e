/*
 * Makes message text: fill puts values into numbered placeholders, germanCause turns an error code
 * into a German sentence, and nameText makes a name printable by escaping control bytes, invalid
 * UTF-8 and characters that change how text around them is shown. pathText feeds the UTF-8 form of
 * a path through nameText, so paths are shown the same way on every platform.
 */
#include "zeilwerk/messages.h"

#include "utf8.h"

#include <cerrno>

namespace zeilwerk {

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size() + 64);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // When next is below '1' this subtraction wraps to a huge value, but the check next >= '1'
        // on the next line comes first, so that value is never used.
        const auto number = static_cast<std::size_t>(next - '1');
        // Only %1 to %9 with a value for them are replaced; for example "%2 fehlt" with values
        // {"a", "b"} gives "b fehlt", while "%3" with two values and "%%" stay as written.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number < values.size()) {
            text.append(values.begin()[number]);
            // Skips the digit, which the value has taken the place of.
            ++i;
        } else {
            text.push_back(pattern[i]);
        }
    }
    return text;
}

std::string germanCause(const std::error_code& code)
{
    struct Known {
        int number;
        const char* text;
    };
    // Error numbers (errno); the Windows file seam reports its errors as these too.
    static constexpr Known known[]
        = { { ENOENT, "Die Datei oder ein Ordner des Pfades existiert nicht" },
              { ENOTDIR, "Ein Teil des Pfades ist kein Ordner" },
              { EISDIR, "Der Pfad ist ein Ordner" },
              { EACCES, "Der Zugriff wurde verweigert" },
              { EPERM, "Der Zugriff wurde verweigert" },
              { EROFS, "Der Datenträger ist schreibgeschützt" },
              { ENOSPC, "Auf dem Datenträger ist kein Platz mehr frei" },
#ifdef EDQUOT
              { EDQUOT, "Der Speicherplatz, der dem Benutzer zusteht, ist aufgebraucht" },
#endif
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
#ifdef ESTALE
              { ESTALE, "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig" },
#endif
              { EEXIST, "Die Datei gibt es schon" },
              { EOPNOTSUPP, "Das Dateisystem kann das nicht" },
#if defined(ENOTSUP) && ENOTSUP != EOPNOTSUPP
              { ENOTSUP, "Das Dateisystem kann das nicht" },
#endif
              { ENOSYS, "Das System oder das Dateisystem kann das nicht" },
          };
    // On POSIX the system's error numbers are errno values, also those (EDQUOT, ESTALE)
    // that the standard library has no portable name for.
    const bool isErrno = code.category() == std::generic_category()
#ifndef _WIN32
        || code.category() == std::system_category()
#endif
        ;
    const std::error_condition condition = code.default_error_condition();
    // Errno-valued codes are looked up by their own value; others by their default condition if
    // that is a generic (errno) one; else -1, which matches no entry.
    const int number = isErrno                            ? code.value()
        : condition.category() == std::generic_category() ? condition.value()
                                                          : -1;
    for (const Known& entry : known) {
        if (number == entry.number)
            return entry.text;
    }
    // Shows the code's own value, not the mapped number, so the number in the text is the one the
    // system reported.
    return "Ein unbekannter Systemfehler (Nummer " + std::to_string(code.value()) + ")";
}

namespace {
// Characters that change how the text around them is shown: C1 controls, and the
// bidirectional embeddings, overrides and isolates, which can turn a message back to front.
bool actsOnTheText(char32_t cp)
{
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E)
        || (cp >= 0x2066 && cp <= 0x2069);
}
} // namespace

std::string nameText(std::string_view name)
{
    std::string text;
    text.reserve(name.size());
    // Writes a byte as a backslash and three octal digits, for example 0x1B as \033; the top digit
    // is at most 3, since a byte has eight bits.
    const auto escape = [&](unsigned char byte) {
        const char octal[] = { '\\', static_cast<char>('0' + (byte >> 6)),
            static_cast<char>('0' + ((byte >> 3) & 7)), static_cast<char>('0' + (byte & 7)) };
        text.append(octal, 4);
    };
    std::size_t pos = 0;
    while (pos < name.size()) {
        const std::size_t start = pos;
        const auto byte = static_cast<unsigned char>(name[pos]);
        char32_t cp = 0;
#ifndef _WIN32
        // A backslash starts an escape here; on Windows it separates a path's folders.
        if (byte == '\\') {
            text.append("\\\\");
            ++pos;
            continue;
        }
#endif
        // Control bytes, DEL and bytes that do not start a valid UTF-8 sequence are escaped. The
        // branches below take pos as the end of the decoded character.
        if (byte < 0x20 || byte == 0x7F || !decodeUtf8(name, pos, cp)) {
            escape(byte);
            // Goes on one byte after the bad one, so that each byte of an invalid sequence is
            // escaped on its own and a valid character after it is kept.
            pos = start + 1;
        } else if (actsOnTheText(cp)) {
            static constexpr char hex[] = "0123456789ABCDEF";
            text += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                text.push_back(hex[(cp >> shift) & 0xF]);
        } else {
            text.append(name.substr(start, pos - start));
        }
    }
    return text;
}

std::string pathText(const std::filesystem::path& path)
{
    // u8string gives the path as UTF-8 on every platform, which is what nameText decodes.
    const std::u8string text = path.u8string();
    return nameText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

} // namespace zeilwerk
