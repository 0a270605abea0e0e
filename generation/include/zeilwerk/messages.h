#pragma once

// The engine's messages, about the procedure's name, reading the input, the conversion file
// and the way back from a procedure to its text, each one whole German sentence in this one
// table, so that a message can be found, read and corrected in one place; the command line
// and the window keep theirs beside them, about their own calls and outputs. Placeholders:
// %1 is the thing the message is about (a path, an option), %2 the cause (germanCause).

#include "zeilwerk/conversion_error.h"

#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zeilwerk {

namespace message {
// The procedure's name. %1 the character or the name, %2 the code page or the longest length.
inline constexpr std::string_view nameOutsideCodePage
    = "Der Name der Prozedur enthält „%1“, ein Zeichen, das es in %2 nicht gibt.";
inline constexpr std::string_view blankName
    = "Der Name der Prozedur muss ein Zeichen außer Leerzeichen enthalten.";
// %1 the longest line.
inline constexpr std::string_view nameTooLongForLines
    = "Der Name der Prozedur ist zu lang für Zeilen von höchstens %1 Zeichen: Die Kopfzeile "
      "„Private Sub NAME ()“ kann nicht geteilt werden.";
inline constexpr std::string_view nameTooLongForPartLines
    = "Der Name der Prozedur ist zu lang für Zeilen von höchstens %1 Zeichen, wenn die "
      "Prozedur in Teile gegliedert wird: Die Zeilen „Private Function NAME_1 () As String“ "
      "und „msg = msg + NAME_1()“ können nicht geteilt werden.";
inline constexpr std::string_view notVisualBasicName
    = "„%1“ ist kein Visual-Basic-Name: Ein Name beginnt mit einem Buchstaben, dem nur "
      "Buchstaben, Ziffern und „_“ folgen, und ist höchstens %2 Zeichen lang.";

// Reading the input.
inline constexpr std::string_view cannotOpen = "Die Datei „%1“ kann nicht geöffnet werden: %2.";
inline constexpr std::string_view cannotRead = "Die Datei „%1“ kann nicht gelesen werden: %2.";
inline constexpr std::string_view standardInputCannotBeRead
    = "Die Standardeingabe kann nicht gelesen werden: %2.";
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
// %2 the line, counted from 1; %3 the byte's place, counted from 0.
inline constexpr std::string_view notUtf8
    = "Die Datei „%1“ ist kein gültiges UTF-8: In Zeile %2 steht beim Byte %3 (ab 0 gezählt) "
      "keine gültige UTF-8-Folge.";
inline constexpr std::string_view standardInputNotUtf8
    = "Die Standardeingabe ist kein gültiges UTF-8: In Zeile %2 steht beim Byte %3 (ab 0 "
      "gezählt) keine gültige UTF-8-Folge.";
inline constexpr std::string_view outOfMemory
    = "Die Datei „%1“ ist zu groß: Der Arbeitsspeicher reicht für den Text der Prozedur nicht "
      "aus.";

// A text too large for the procedures: %1 the largest size, %2 the procedure's name, %3 how
// many parts it can call, %4 how many lines of the text fit into them.
inline constexpr std::string_view tooManyParts
    = "Der Text ist zu groß für Prozeduren von höchstens %1 Byte: „%2“ kann höchstens %3 Teile "
      "aufrufen, und in sie passen nur die ersten %4 Zeilen des Textes.";
inline constexpr std::string_view tooManyPartsForOneLine
    = "Der Text ist zu groß für Prozeduren von höchstens %1 Byte: „%2“ kann höchstens %3 Teile "
      "aufrufen, und in sie passt nicht einmal die erste Zeile des Textes.";

// The conversion file, which has no name on Linux and a random one elsewhere: the messages
// name its folder.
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

// The way back: what stands in the source instead of a procedure that only appends text. %1
// is the line, counted from 1; nothing is written in any of these cases.
inline constexpr std::string_view extractNoProcedure
    = "Die Eingabe enthält keine Prozedur (Sub), die eine String-Variable deklariert (Dim NAME "
      "As String) und nur Text an sie anhängt; es wird nichts geschrieben.";
inline constexpr std::string_view extractNoSuchSub
    = "Die Eingabe enthält keine Prozedur (Sub) „%2“; es wird nichts geschrieben.";
// %2 "End Sub" or "End Function".
inline constexpr std::string_view extractNoEnd
    = "Die Eingabe endet in Zeile %1 mitten in der Prozedur, vor „%2“; es wird nichts "
      "geschrieben.";
// %2 one of the three below.
inline constexpr std::string_view extractUnexpected
    = "In Zeile %1 steht %2, wo die Prozedur nur Text an ihre Variable anhängen darf; es wird "
      "nichts geschrieben.";
inline constexpr std::string_view extractQuoted = "„%1“";
inline constexpr std::string_view extractLineEnd = "das Zeilenende";
inline constexpr std::string_view extractLiteral = "ein Text in Anführungszeichen";
inline constexpr std::string_view extractReassignment
    = "In Zeile %1 wird „%2“ neu zugewiesen, was den bisher aufgebauten Text verwirft; es wird "
      "nichts geschrieben.";
inline constexpr std::string_view extractUnclosedLiteral
    = "In Zeile %1 ist ein Text in Anführungszeichen nicht geschlossen; es wird nichts "
      "geschrieben.";
inline constexpr std::string_view extractNumberOutOfRange
    = "In Zeile %1 steht „%2“: Chr nimmt Zahlen von 0 bis 255, ChrW von 0 bis 65535; es wird "
      "nichts geschrieben.";
// %3 the code page.
inline constexpr std::string_view extractOutsideCodePage
    = "In Zeile %1 steht ChrW(%2), ein Zeichen, das es in %3 nicht gibt; es wird nichts "
      "geschrieben.";
inline constexpr std::string_view extractCharacterOutsideCodePage
    = "In Zeile %1 steht „%2“, ein Zeichen, das es in %3 nicht gibt; es wird nichts "
      "geschrieben.";
// %2 the byte in hexadecimal or Chr's number, %3 the source's code page.
inline constexpr std::string_view extractByteOutsideSourcePage
    = "In Zeile %1 steht das Byte %2 (hexadezimal) in einem Text, aber die Quelle ist als %3 "
      "gelesen, das es nicht kennt; es wird nichts geschrieben.";
inline constexpr std::string_view extractChrOutsideSourcePage
    = "In Zeile %1 steht Chr(%2), aber die Quelle ist als %3 gelesen, das dieses Byte nicht "
      "kennt; es wird nichts geschrieben.";
inline constexpr std::string_view extractLoneSurrogate
    = "In Zeile %1 steht ChrW(%2), eine Hälfte eines UTF-16-Ersatzzeichenpaars (Surrogat) ohne "
      "die andere; es wird nichts geschrieben.";
inline constexpr std::string_view extractNotUtf8
    = "In Zeile %1 steht keine gültige UTF-8-Folge, obwohl die Eingabe mit der Byte-Order-Mark "
      "von UTF-8 beginnt; es wird nichts geschrieben.";
inline constexpr std::string_view extractUnknownFunction
    = "In Zeile %1 ruft die Prozedur „%2()“ auf, aber die Eingabe enthält keine Funktion „%2“; "
      "es wird nichts geschrieben.";

} // namespace message

// `pattern` with each %1, %2, ... replaced by the value of that number.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);

// A short German description of a system error, without a final full stop; for an error
// number it does not know, one that names the number.
std::string germanCause(const std::error_code& code);

// A name from outside (a file name, an argument) as a message shows it, in UTF-8, so that no
// name can act on a terminal or turn the message around: a control byte and a byte that is
// not UTF-8 are written as a backslash and three octal digits (\033), a C1 control or a
// bidirectional control (U+202A to U+202E, U+2066 to U+2069) as \u and four hexadecimal
// digits (\u202E). On POSIX systems a backslash is written "\\"; on Windows it separates
// folders and stays as it is.
std::string nameText(std::string_view name);

// The text of a path for a message: nameText of its UTF-8.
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
