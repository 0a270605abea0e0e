#include "plain_text.h"

namespace {
// A run of this many characters without a blank gets a place to break after it: a zero
// width space, which is not seen.
constexpr int longestRun = 30;
constexpr QChar breakHere(0x200B);
} // namespace

QString breakableText(const QString& text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / longestRun);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == breakHere) {
            run = 0;
        } else if (run >= longestRun && !c.isLowSurrogate()) {
            shown += breakHere;
            run = 0;
        }
        shown += c;
        run += c.isSpace() ? 0 : 1;
    }
    return shown;
}
