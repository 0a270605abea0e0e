#include "reading_question.h"

#include "window_texts.h"
#include "zeilwerk/windows1252.h"

namespace {
// The sample as one line of the message: what it leaves out marked, control characters
// (a tab, C1 controls) shown as such.
QString shown(QString line, const zeilwerk::EncodingCheck::Sample& sample)
{
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    const QString cut = QStringLiteral("…");
    return (sample.cutBefore ? cut : QString()) + line + (sample.cutAfter ? cut : QString());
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
