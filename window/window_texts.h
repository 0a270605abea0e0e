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
// %1 the file.
inline constexpr QStringView converting = u"Die Datei „%1“ wird umgewandelt …";
inline constexpr QStringView copying = u"Der Text wird in die Ablage gelegt …";
inline constexpr QStringView cancelCaption = u"Abbrechen";
inline constexpr QStringView namePrompt
    = u"Geben Sie den Namen der Prozedur ein, die den Text enthalten soll.";
// %1 the editor's longest line.
inline constexpr QStringView splitLinesCaption
    = u"Lange Zeilen &teilen (VB-Editor: höchstens %1 Zeichen)";
inline constexpr QStringView partsCaption
    = u"&Große Texte in Teile gliedern (VBA: höchstens 64 KB je Prozedur)";
inline constexpr QStringView checking = u"Die Datei „%1“ wird geprüft …";
// The question whether a file that is valid UTF-8 is read so: %1 the file, %2 and %3 its
// first line with a character above 7F, read each way, %4 the code page ("Windows-1252").
inline constexpr QStringView readingQuestion
    = u"Die Datei „%1“ ist gültiges UTF-8, kann aber auch %4 sein. Ihre erste Zeile "
      u"mit Umlauten oder anderen Sonderzeichen lautet\n\nals UTF-8:\n%2\n\nals "
      u"%4:\n%3\n\nWie soll die Datei gelesen werden?";
inline constexpr QStringView readAsUtf8 = u"Als &UTF-8 lesen";
// %1 the code page; its W is the access key.
inline constexpr QStringView readAsCodePage = u"Als &%1 lesen";
// Follows, on a line of its own, the part of a long text that the pane shows.
inline constexpr QStringView cutNotice = u"DER REST WIRD NICHTMEHR ANGEZEIGT!!!";
} // namespace text
