#pragma once

// Text that holds a name, a path or a file's content is shown as plain text: Qt guesses rich
// text from the content, and would render a file named "<h1>Virus gefunden!" as a heading.
// Long runs without a blank get places where a line may break, so that a box never grows
// wider than the screen and nothing of a long name or line is cut off at its edge.

#include <QString>

QString breakableText(const QString& text);

// For a QLabel, a QMessageBox: anything with setTextFormat() and setText().
template <typename Shows> void showPlainText(Shows& widget, const QString& text)
{
    widget.setTextFormat(Qt::PlainText);
    widget.setText(breakableText(text));
}
