#pragma once

// The captions and titles of the window and its dialogs. The messages it shows come from the
// engine's table (zeilwerk/messages.h), the name prompt's text with the conversion.

#include <QStringView>

namespace text {
inline constexpr QStringView windowTitle = u"Quellfass";
inline constexpr QStringView applicationTitle = u"Zeilwerk"; // the prompt's and messages' title
inline constexpr QStringView fileDialogTitle = u"Datei wählen";
inline constexpr QStringView fileFilter = u"Textdateien | *.txt | Alle Dateien | *.*";
inline constexpr QStringView command1Caption = u"&Datei...";
inline constexpr QStringView command2Caption = u"In &Ablage";
inline constexpr QStringView command3Caption = u"&Ende";
inline constexpr QStringView converting = u"Die Datei wird umgewandelt …";
inline constexpr QStringView copying = u"Der Text wird in die Ablage gelegt …";
inline constexpr QStringView cancelCaption = u"Abbrechen";
} // namespace text
