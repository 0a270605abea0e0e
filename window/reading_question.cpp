#include "reading_question.h"

#include "window_texts.h"
#include "zeilwerk/windows1252.h"

namespace {
// The sample as one line of the message: what it leaves out marked, control characters
// (a tab, C1 controls) shown as such, and bidirectional controls, which would turn the
// message around, written as their numbers.
QString shown(const QString& line, const zeilwerk::EncodingCheck::Sample& sample)
{
    const QString cut = QStringLiteral("…");
    QString text = sample.cutBefore ? cut : QString();
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if ((u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            text
                += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, u'0');
        else
            text += c.category() == QChar::Other_Control ? QChar(QChar::ReplacementCharacter) : c;
    }
    return text + (sample.cutAfter ? cut : QString());
}
} // namespace

QString readingQuestion(const QString& shownFile, const zeilwerk::EncodingCheck::Sample& sample)
{
    const std::string& bytes = sample.bytes;
    const QString asUtf8 = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const std::string windows1252 = zeilwerk::windows1252ToUtf8(bytes);
    const QString asWindows1252
        = QString::fromUtf8(windows1252.data(), qsizetype(windows1252.size()));
    return text::readingQuestion.toString().arg(
        shownFile, shown(asUtf8, sample), shown(asWindows1252, sample));
}
