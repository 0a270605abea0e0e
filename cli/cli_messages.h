/*
 * Gathers the German texts that zeilwerk-cli prints about its call and its outputs as string_view
 * constants, filled through zeilwerk::fill with %1, %2 and %3. main.cpp draws on them when it
 * checks the output target and reports failures. Its catch handlers append the texts that start
 * with a blank to the engine's own message. A value that a text does not use still keeps its place
 * in the list, as main.cpp passes an empty first value to standardOutputCannotBeWritten.
 */
#pragma once

// Every message of zeilwerk-cli about its call and its outputs, each one whole German
// sentence in this one table. Placeholders as in zeilwerk/messages.h.

#include <string_view>

namespace cli::message {
// Reading the standard input.
inline constexpr std::string_view standardInputClosed = "Die Standardeingabe ist geschlossen.";

// zeilwerk-cli's output.
inline constexpr std::string_view standardOutputCannotBeWritten
    = "Die Standardausgabe kann nicht geschrieben werden: %2.";
// writeToFile reports this when setting up the OutputTarget for the output file fails; %1 is the
// name as nameText shows it, %2 the cause.
inline constexpr std::string_view cannotCreateBeside
    = "Neben „%1“ kann keine neue Datei angelegt werden: %2.";
// Serves writeToDescriptor and writeToFile. run() also uses it when a named descriptor above 2 is
// not open, with the German cause of bad_file_descriptor as %2.
inline constexpr std::string_view cannotWrite = "Die Datei „%1“ kann nicht geschrieben werden: %2.";
// This and the texts below it, down to outputDanglingLink, are what refusalMessage picks for each
// OutputTarget refusal, filled with the shown output name as %1 only.
inline constexpr std::string_view outputIsFolder
    = "„%1“ ist ein Ordner; für die Ausgabe wird der Name einer Datei gebraucht.";
inline constexpr std::string_view outputWriteProtected
    = "Die Datei „%1“ ist schreibgeschützt und wird nicht ersetzt.";
// The hint points to a shell redirection, which the program meets as its standard output and
// writes through writeToDescriptor instead of replacing the file.
inline constexpr std::string_view outputForeignOwner
    = "Die Datei „%1“ gehört einem anderen Benutzer oder einer Gruppe, die die neue Datei "
      "nicht bekommen kann, und wird nicht ersetzt; mit „> %1“ statt „--output %1“ wird sie an "
      "Ort und Stelle überschrieben.";
inline constexpr std::string_view outputHardLinks
    = "Die Datei „%1“ hat weitere Namen (harte Verknüpfungen), die beim Ersetzen den alten "
      "Text behielten, und wird nicht ersetzt.";
inline constexpr std::string_view outputAttributes
    = "Die Datei „%1“ trägt Zugriffsrechte (ACL) oder erweiterte Attribute, die die neue Datei "
      "nicht bekommen kann, und wird nicht ersetzt.";
inline constexpr std::string_view outputDanglingLink
    = "„%1“ ist eine symbolische Verknüpfung auf eine Datei, die es nicht gibt.";
// Thrown when the session reads from the standard output, from the named descriptor, or from an
// output target that is written in place.
inline constexpr std::string_view inputIsOutput
    = "Die Eingabe ist zugleich die Ausgabe und würde überschrieben, während sie gelesen wird.";
// Follow the message that names the line and the byte; their own first character is a blank.
// %1 the input's code page as --encoding names it, %2 as people name it.
inline constexpr std::string_view automaticChoiceBroken
    = " Die Eingabe wurde ab ihrem ersten Byte über 7F als UTF-8 gelesen (--encoding auto), "
      "weil sie bis dahin gültiges UTF-8 war; mit --encoding %1 oder --encoding "
      "utf-8 ist die Lesart selbst zu wählen.";
// main.cpp fills both this and the text above with the input page's name lowercased as %1 and as
// given as %2; a name of Windows-1252 gives windows-1252 and Windows-1252.
inline constexpr std::string_view byteOrderMarkChoiceBroken
    = " Die Eingabe wurde als UTF-8 gelesen (--encoding auto), weil sie mit der "
      "Byte-Order-Mark beginnt; mit --encoding %1 ist sie als %2 zu lesen.";
// Follows the message about a character that the text's code page lacks.
inline constexpr std::string_view writeUtf8Instead
    = " Mit --encoding utf-8 wird der Text als UTF-8 geschrieben.";
// %1 is what() of a std::exception that none of main's earlier handlers caught.
inline constexpr std::string_view unexpectedFailure = "Die Umwandlung ist gescheitert (%1).";

// zeilwerk-cli's call.
inline constexpr std::string_view missingValue = "Nach „%1“ fehlt der Wert.";
inline constexpr std::string_view unknownOption = "Unbekannte Option „%1“.";
inline constexpr std::string_view onlyOneInput
    = "Es kann nur eine Eingabedatei umgewandelt werden.";
inline constexpr std::string_view missingName = "Der Name der Prozedur fehlt (--name NAME).";
inline constexpr std::string_view emptyOutputName = "Der Name der Ausgabedatei ist leer.";
inline constexpr std::string_view lineLengthNotANumber
    = "„%1“ ist keine Zeilenlänge; --max-line-length braucht eine ganze Zahl.";
inline constexpr std::string_view lineLengthTooSmall
    = "Die Zeilenlänge %1 ist zu klein: Es müssen mindestens %2 Zeichen sein, so lang wird die "
      "Anweisung für ein einzelnes Anführungszeichen samt „ + vbCrLf“.";
// %3 how the input is read and written (the option, or otherCodePage).
inline constexpr std::string_view lineLengthTooSmallForCalls
    = "Die Zeilenlänge %1 ist zu klein für %3: Es müssen mindestens %2 Zeichen "
      "sein, so lang wird die Anweisung für ein Zeichen als „ChrW$(65535)“ samt „ + vbCrLf“.";
// Names the two code pages: the input's as %1 and the procedure's as %2.
inline constexpr std::string_view otherCodePage = "eine Eingabe in %1 und eine Prozedur in %2";
inline constexpr std::string_view sizeNotANumber
    = "„%1“ ist keine Größe; --max-procedure-size braucht eine ganze Zahl (Byte).";
// %1 is the size given, %2 the largest allowed.
inline constexpr std::string_view sizeTooLarge = "Die Prozedurgröße %1 ist zu groß (höchstens %2).";
// %2 the procedure's name, %3 the least size.
inline constexpr std::string_view sizeTooSmall
    = "Die Prozedurgröße %1 ist zu klein: Für „%2“ müssen es mindestens %3 Byte sein, so groß "
      "wird ein Teil mit der Anweisung für ein Zeichen, das nicht geteilt werden kann, und die "
      "Prozedur, die zwei Teile aufruft.";
// %1 is the procedure's name, %2 the most characters a part's name may have.
inline constexpr std::string_view nameTooLongForParts
    = "Der Name der Prozedur „%1“ ist zu lang für Teile: Mit „_“ und der Nummer des Teils "
      "hätte ihr Name mehr als %2 Zeichen.";
inline constexpr std::string_view unknownEncoding
    = "„%1“ ist keine Kodierung; --encoding nimmt utf-8, auto oder eine Codepage von "
      "windows-1250 bis windows-1258 oder windows-874.";
inline constexpr std::string_view unknownCodePage
    = "„%1“ ist keine Codepage; --code-page nimmt 1250 bis 1258, 874 oder ascii.";
inline constexpr std::string_view notWithExtract = "„%1“ passt nicht zu --extract.";
// %1 is the value of --encoding that is refused.
inline constexpr std::string_view extractEncoding
    = "Mit --extract wird der Text in einer Codepage oder als utf-8 geschrieben, nicht als "
      "„%1“.";
// %1 is the length given, %2 the largest allowed.
inline constexpr std::string_view lineLengthTooLarge
    = "Die Zeilenlänge %1 ist zu groß (höchstens %2).";

} // namespace cli::message
