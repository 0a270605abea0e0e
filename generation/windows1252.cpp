#include "zeilwerk/windows1252.h"

#include "utf8.h"

#include <algorithm>
#include <array>

namespace zeilwerk {

namespace {
// Code points of the bytes 0x80 to 0x9F; the others are Latin-1.
constexpr std::array<char32_t, 32> upperControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

char32_t codePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return upperControlRange[byte - 0x80];
    return byte;
}

char byteOf(char32_t cp)
{
    const int byte = windows1252Byte(cp);
    return byte < 0 ? '?' : static_cast<char>(byte);
}

} // namespace

int windows1252Byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<int>(cp);
    // The bytes 80 to 9F stand for these ranges only: most text outside the code page (any
    // script but Latin) is turned away without a search.
    if ((cp > 0x9D && cp < 0x152) || (cp > 0x192 && cp < 0x2C6) || (cp > 0x2DC && cp < 0x2013)
        || cp > 0x2122)
        return -1;
    for (std::size_t i = 0; i < upperControlRange.size(); ++i) {
        if (upperControlRange[i] == cp)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

std::string_view windows1252Utf8(unsigned char byte)
{
    // Made once: the UTF-8 of each of the 256 characters, three bytes of room each.
    struct Table {
        char bytes[256][3];
        unsigned char length[256];
        Table()
        {
            for (int b = 0; b < 256; ++b) {
                char utf8[4];
                const char* end = putUtf8(codePointOf(static_cast<unsigned char>(b)), utf8);
                std::copy(static_cast<const char*>(utf8), end, bytes[b]);
                length[b] = static_cast<unsigned char>(end - utf8);
            }
        }
    };
    static const Table table;
    return { table.bytes[byte], table.length[byte] };
}

char16_t windows1252Character(unsigned char byte)
{
    return static_cast<char16_t>(codePointOf(byte));
}

std::size_t utf8Size(std::string_view bytes)
{
    std::size_t size = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        size += byte < 0x80 ? 1 : windows1252Utf8(byte).size();
    }
    return size;
}

char* writeUtf8(std::string_view bytes, char* out)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *out++ = c;
        } else {
            const std::string_view utf8 = windows1252Utf8(byte);
            out = std::copy(utf8.begin(), utf8.end(), out);
        }
    }
    return out;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out(utf8Size(bytes), '\0');
    writeUtf8(bytes, out.data());
    return out;
}

std::string_view firstOutsideWindows1252(std::string_view utf8)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t cp = 0;
        if (!decodeUtf8(utf8, pos, cp) || (byteOf(cp) == '?' && cp != '?'))
            return utf8.substr(start, pos - start);
    }
    return {};
}

std::string utf8ToWindows1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        out.push_back(decodeUtf8(utf8, pos, cp) ? byteOf(cp) : '?');
    }
    return out;
}

} // namespace zeilwerk
