/*
 * Picks the pane's font by measuring rather than trusting a family's claim. hasEqualWidths
 * compares the advances of "i", "W" and ".". fixedWidthFont tries the system's fixed font, then
 * each listed family at the system's point size, and falls back to the system font when none
 * passes.
 */
#include "fixed_font.h"

#include <QFontDatabase>
#include <QFontMetrics>

bool hasEqualWidths(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QLatin1Char('i'));
    return width == metrics.horizontalAdvance(QLatin1Char('W'))
        && width == metrics.horizontalAdvance(QLatin1Char('.'));
}

QFont fixedWidthFont()
{
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (hasEqualWidths(system))
        return system;
    for (const char* family : { "DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Consolas",
             "Courier New", "Courier", "monospace" }) {
        QFont font(QString::fromLatin1(family), system.pointSize());
        font.setStyleHint(QFont::TypeWriter);
        if (hasEqualWidths(font))
            return font;
    }
    return system;
}
