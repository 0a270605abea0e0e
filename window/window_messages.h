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
// Follows the engine's message that the name is too long for the lines; its own first
// character is a blank.
inline constexpr std::string_view shorterNameOrLongLines
    = " Geben Sie einen kürzeren Namen ein, oder schalten Sie „Lange Zeilen teilen“ aus.";
inline constexpr std::string_view tooLargeForClipboard
    = "Der Text ist zu groß für die Zwischenablage: Der Arbeitsspeicher reicht nicht aus.";
} // namespace text::message
