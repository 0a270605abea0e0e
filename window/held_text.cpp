#include "held_text.h"

#include "window_texts.h"
#include "zeilwerk/session.h"

QString heldToQString(std::string_view held, const zeilwerk::CodePage& page)
{
    // One byte is one UTF-16 unit, so the text is built in place without a detour.
    QString text(static_cast<qsizetype>(held.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : held)
        *out++ = QChar(page.character(static_cast<unsigned char>(byte)));
    return text;
}

QString displayForm(std::string_view held, const zeilwerk::CodePage& page)
{
    if (held.size() <= displayLimit)
        return heldToQString(held, page);
    return heldToQString(held.substr(0, displayLimit), page) + QStringLiteral("\r\n")
        + text::cutNotice.toString();
}

namespace {
constexpr std::size_t slice = 8 * 1024 * 1024;
} // namespace

QByteArray heldToUtf8(std::string_view held, const zeilwerk::CodePage& page,
    const std::function<bool(double)>& carryOn)
{
    const auto asked = [&](std::size_t done) {
        if (!carryOn(static_cast<double>(done) / static_cast<double>(2 * held.size() + 1)))
            throw zeilwerk::Cancelled();
    };
    // Counted first, so that the bytes are written once, into memory not filled before.
    std::size_t size = 0;
    for (std::size_t at = 0; at < held.size(); at += slice) {
        size += page.utf8Size(held.substr(at, slice));
        asked(at);
    }
    QByteArray text(static_cast<qsizetype>(size), Qt::Uninitialized);
    char* out = text.data();
    for (std::size_t at = 0; at < held.size(); at += slice) {
        out = page.writeUtf8(held.substr(at, slice), out);
        asked(held.size() + at);
    }
    return text;
}
