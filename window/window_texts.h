#pragma once

// The captions and titles of the window and its dialogs, and the texts of its name prompt and
// its pane. The messages about files come from the engine's table (zeilwerk/messages.h).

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
inline constexpr QStringView namePrompt
    = u"Geben Sie den Namen der Prozedur ein, die den Text enthalten soll.";
// Follows, on a line of its own, the part of a long text that the pane shows.
inline constexpr QStringView cutNotice = u"DER REST WIRD NICHTMEHR ANGEZEIGT!!!";
} // namespace text
