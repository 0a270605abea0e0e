#pragma once

// Every message that the window shows about its start and its commands, each one whole
// German sentence in this one table; the messages about files come from the engine's
// (zeilwerk/messages.h). Placeholders as there.

#include <string_view>

namespace text::message {
inline constexpr std::string_view cannotConvert = "Die Datei „%1“ konnte nicht umgewandelt werden.";
inline constexpr std::string_view startWithOneFile
    = "Zeilwerk kann nur eine Datei auf einmal umwandeln (zeilwerk DATEI); das Fenster öffnet "
      "ohne Datei.";
inline constexpr std::string_view startUnknownOption
    = "Unbekannte Option „%1“: Zeilwerk nimmt nur den Namen einer Datei (zeilwerk DATEI); das "
      "Fenster öffnet ohne Datei.";
inline constexpr std::string_view nameTooLongForEditor
    = "Der Name der Prozedur ist zu lang für Zeilen von höchstens 1023 Zeichen: Die Kopfzeile "
      "„Private Sub NAME ()“ kann nicht geteilt werden. Geben Sie einen kürzeren Namen ein, oder "
      "schalten Sie „Lange Zeilen teilen“ aus.";
inline constexpr std::string_view tooLargeForClipboard
    = "Der Text ist zu groß für die Zwischenablage: Der Arbeitsspeicher reicht nicht aus.";
} // namespace text::message
