#pragma once

// Every message that Zeilwerk shows its user, each one whole German sentence in this one
// table, so that a message can be found, read and corrected in one place. Placeholders:
// %1 is the thing the message is about (a path, an option), %2 the cause (germanCause).

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zeilwerk {

namespace message {
// Reading the input.
inline constexpr std::string_view cannotOpen = "Die Datei „%1“ kann nicht geöffnet werden: %2.";
inline constexpr std::string_view cannotRead = "Die Datei „%1“ kann nicht gelesen werden: %2.";
inline constexpr std::string_view standardInputCannotBeRead
    = "Die Standardeingabe kann nicht gelesen werden: %2.";
inline constexpr std::string_view standardInputClosed = "Die Standardeingabe ist geschlossen.";
inline constexpr std::string_view isFolder
    = "„%1“ ist keine gewöhnliche Datei, sondern ein Ordner, und kann nicht umgewandelt werden.";
inline constexpr std::string_view isPipe = "„%1“ ist keine gewöhnliche Datei, sondern eine Pipe "
                                           "(FIFO), und kann nicht umgewandelt werden.";
inline constexpr std::string_view isDevice
    = "„%1“ ist keine gewöhnliche Datei, sondern ein Gerät, und kann nicht umgewandelt werden.";
inline constexpr std::string_view isSocket
    = "„%1“ ist keine gewöhnliche Datei, sondern ein Socket, und kann nicht umgewandelt werden.";
inline constexpr std::string_view notRegularFile
    = "„%1“ ist keine gewöhnliche Datei und kann nicht umgewandelt werden.";
inline constexpr std::string_view outOfMemory
    = "Die Datei „%1“ ist zu groß: Der Arbeitsspeicher reicht für den Text der Prozedur nicht "
      "aus.";

// The window's temporary file, which has no name of its own.
inline constexpr std::string_view noTempFolder
    = "Der Ordner für temporäre Dateien „%1“ ist nicht zu finden: %2.";
inline constexpr std::string_view noTempFolderFrom
    = "Der Ordner für temporäre Dateien „%1“ aus der Umgebungsvariablen %3 ist nicht zu "
      "finden: %2.";
inline constexpr std::string_view cannotCreateTempFile
    = "Im Ordner „%1“ kann keine temporäre Datei angelegt werden: %2.";
inline constexpr std::string_view cannotWriteTempFile
    = "Die temporäre Datei im Ordner „%1“ kann nicht geschrieben werden: %2.";
inline constexpr std::string_view cannotReadTempFile
    = "Die temporäre Datei im Ordner „%1“ kann nicht gelesen werden: %2.";
inline constexpr std::string_view cannotCloseTempFile
    = "Die temporäre Datei im Ordner „%1“ kann nicht geschlossen werden: %2.";

// zeilwerk-cli's output.
inline constexpr std::string_view standardOutputCannotBeWritten
    = "Die Standardausgabe kann nicht geschrieben werden: %2.";
inline constexpr std::string_view cannotCreateBeside
    = "Neben „%1“ kann keine neue Datei angelegt werden: %2.";
inline constexpr std::string_view cannotWrite = "Die Datei „%1“ kann nicht geschrieben werden: %2.";
inline constexpr std::string_view outputIsFolder
    = "„%1“ ist ein Ordner; für die Ausgabe wird der Name einer Datei gebraucht.";
inline constexpr std::string_view outputWriteProtected
    = "Die Datei „%1“ ist schreibgeschützt und wird nicht ersetzt.";
inline constexpr std::string_view outputForeignOwner
    = "Die Datei „%1“ gehört einem anderen Benutzer oder einer Gruppe, die die neue Datei "
      "nicht bekommen kann, und wird nicht ersetzt; mit „> %1“ statt „--output %1“ wird sie an "
      "Ort und Stelle überschrieben.";
inline constexpr std::string_view outputHardLinks
    = "Die Datei „%1“ hat weitere Namen (harte Verknüpfungen), die beim Ersetzen den alten "
      "Text behielten, und wird nicht ersetzt.";
inline constexpr std::string_view outputDanglingLink
    = "„%1“ ist eine symbolische Verknüpfung auf eine Datei, die es nicht gibt.";
inline constexpr std::string_view inputIsOutput
    = "Die Eingabe ist zugleich die Ausgabe und würde überschrieben, während sie gelesen wird.";
inline constexpr std::string_view unexpectedFailure = "Die Umwandlung ist gescheitert (%1).";

// zeilwerk-cli's call.
inline constexpr std::string_view missingValue = "Nach „%1“ fehlt der Wert.";
inline constexpr std::string_view unknownOption = "Unbekannte Option „%1“.";
inline constexpr std::string_view onlyOneInput
    = "Es kann nur eine Eingabedatei umgewandelt werden.";
inline constexpr std::string_view missingName = "Der Name der Prozedur fehlt (--name NAME).";
inline constexpr std::string_view blankName
    = "Der Name der Prozedur muss ein Zeichen außer Leerzeichen enthalten.";
inline constexpr std::string_view emptyOutputName = "Der Name der Ausgabedatei ist leer.";
inline constexpr std::string_view lineLengthNotANumber
    = "„%1“ ist keine Zeilenlänge; --max-line-length braucht eine ganze Zahl.";
inline constexpr std::string_view lineLengthTooSmall
    = "Die Zeilenlänge %1 ist zu klein: Es müssen mindestens 36 Zeichen sein, so lang wird die "
      "Anweisung für ein einzelnes Anführungszeichen samt „ + vbCrLf“.";
inline constexpr std::string_view nameTooLongForLineLength
    = "Der Name der Prozedur ist zu lang für Zeilen von höchstens %1 Zeichen: Die Kopfzeile "
      "„Private Sub NAME ()“ kann nicht geteilt werden.";

// The window.
inline constexpr std::string_view cannotConvert = "Die Datei „%1“ konnte nicht umgewandelt werden.";
inline constexpr std::string_view startWithOneFile
    = "Zeilwerk kann nur eine Datei auf einmal umwandeln (zeilwerk DATEI); das Fenster öffnet "
      "ohne Datei.";
inline constexpr std::string_view startUnknownOption
    = "Unbekannte Option „%1“: Zeilwerk nimmt nur den Namen einer Datei (zeilwerk DATEI); das "
      "Fenster öffnet ohne Datei.";
inline constexpr std::string_view tooLargeForClipboard
    = "Der Text ist zu groß für die Zwischenablage: Der Arbeitsspeicher reicht nicht aus.";
} // namespace message

// A conversion that failed; what() is a message of the table above (UTF-8).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `pattern` with each %1, %2, ... replaced by the value of that number.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// A short German description of a system error, without a final full stop; for an error
// number it does not know, one that names the number.
std::string germanCause(const std::error_code& code);

// The text of a path for a message, in UTF-8.
std::string pathText(const std::filesystem::path& path);

// Runs `step`; a system error it throws becomes a ConversionError with the message `pattern`
// about `subject`, for example "Die Datei „a.txt“ kann nicht gelesen werden: ...".
template <typename Step>
decltype(auto) withFailure(std::string_view pattern, std::string_view subject, Step&& step)
{
    try {
        return step();
    } catch (const std::system_error& error) {
        throw ConversionError(fill(pattern, { subject, germanCause(error.code()) }));
    }
}

} // namespace zeilwerk
