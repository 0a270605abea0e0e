#include "held_text.h"

#include "zeilwerk/windows1252.h"

QString heldToQString(std::string_view held)
{
    // One byte is one UTF-16 unit, so the text is built in place without a detour.
    QString text(static_cast<qsizetype>(held.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : held)
        *out++ = QChar(zeilwerk::windows1252Character(static_cast<unsigned char>(byte)));
    return text;
}

std::string toUtf8(const QString& text)
{
    return text.toStdString();
}
