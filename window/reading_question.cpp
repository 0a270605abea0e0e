#include "reading_question.h"

#include "window_texts.h"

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

QString readingQuestion(const QString& shownFile, const zeilwerk::EncodingCheck::Sample& sample,
    const zeilwerk::CodePage& page)
{
    const std::string& bytes = sample.bytes;
    const QString asUtf8 = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const std::string inPage = page.toUtf8(bytes);
    const QString asPage = QString::fromUtf8(inPage.data(), qsizetype(inPage.size()));
    return text::readingQuestion.toString().arg(shownFile, shown(asUtf8, sample),
        shown(asPage, sample),
        QString::fromUtf8(page.name().data(), qsizetype(page.name().size())));
}

QString readAsCodePage(const zeilwerk::CodePage& page)
{
    return text::readAsCodePage.toString().arg(
        QString::fromUtf8(page.name().data(), qsizetype(page.name().size())));
}
