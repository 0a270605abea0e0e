#pragma once

#include <QFont>

// A font whose characters all have the same width, for the pane: the system's fixed font
// where it really is one, else the first family of a short list that is. Judged by the
// widths themselves, since some monospaced fonts do not say that they are.
QFont fixedWidthFont();

// True when "i", "W" and "." are equally wide in `font`.
bool hasEqualWidths(const QFont& font);
