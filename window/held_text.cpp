#include "held_text.h"

#include "zeilwerk/conversion.h"
#include "zeilwerk/windows1252.h"

#include <array>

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

namespace {
constexpr std::size_t slice = 8 * 1024 * 1024;

// The UTF-8 bytes of each byte's character, and how many.
struct Utf8Of {
    std::array<std::array<char, 3>, 256> bytes {};
    std::array<unsigned char, 256> length {};
    Utf8Of()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = zeilwerk::windows1252Character(static_cast<unsigned char>(b));
            auto& out = bytes[b];
            if (c < 0x80) {
                out[0] = static_cast<char>(c);
                length[b] = 1;
            } else if (c < 0x800) {
                out[0] = static_cast<char>(0xC0 | (c >> 6));
                out[1] = static_cast<char>(0x80 | (c & 0x3F));
                length[b] = 2;
            } else {
                out[0] = static_cast<char>(0xE0 | (c >> 12));
                out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                out[2] = static_cast<char>(0x80 | (c & 0x3F));
                length[b] = 3;
            }
        }
    }
};
} // namespace

QByteArray heldToUtf8(std::string_view held, const std::function<bool(double)>& carryOn)
{
    static const Utf8Of utf8;
    const auto asked = [&](std::size_t done) {
        if (!carryOn(static_cast<double>(done) / static_cast<double>(2 * held.size() + 1)))
            throw zeilwerk::Cancelled();
    };
    // Counted first, so that the bytes are written once, into memory not filled before.
    std::size_t size = 0;
    for (std::size_t at = 0; at < held.size(); at += slice) {
        for (const char c : held.substr(at, slice))
            size += utf8.length[static_cast<unsigned char>(c)];
        asked(at);
    }
    QByteArray text(static_cast<qsizetype>(size), Qt::Uninitialized);
    char* out = text.data();
    for (std::size_t at = 0; at < held.size(); at += slice) {
        for (const char c : held.substr(at, slice)) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80) {
                *out++ = c;
            } else {
                for (unsigned char i = 0; i < utf8.length[byte]; ++i)
                    *out++ = utf8.bytes[byte][i];
            }
        }
        asked(held.size() + at);
    }
    return text;
}
