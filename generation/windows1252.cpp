/*
 * Converts between Windows-1252 bytes and UTF-8 through the shared CodePage table, and passes
 * bytes below 0x80 through unchanged since both encodings agree there. Conversion to UTF-8 first
 * measures the result with utf8Size and then fills an exactly sized string with writeUtf8, so the
 * two must count the same bytes per input byte. The reverse direction decodes one code point at a
 * time and writes '?' for any that does not decode or has no byte in the page.
 */
#include "zeilwerk/windows1252.h"

#include "utf8.h"
#include "zeilwerk/code_page.h"

namespace zeilwerk {

namespace {
char byteOf(char32_t cp)
{
    const int byte = windows1252Byte(cp);
    // windows1252Byte gives a negative value for a code point that the page lacks, and that code
    // point becomes '?'.
    return byte < 0 ? '?' : static_cast<char>(byte);
}
} // namespace

int windows1252Byte(char32_t cp)
{
    return CodePage::windows1252().byteOf(cp);
}

std::string_view windows1252Utf8(unsigned char byte)
{
    return CodePage::windows1252().utf8(byte);
}

char16_t windows1252Character(unsigned char byte)
{
    return CodePage::windows1252().character(byte);
}

std::size_t utf8Size(std::string_view bytes)
{
    const CodePage& page = CodePage::windows1252();
    std::size_t size = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        size += byte < 0x80 ? 1 : page.utf8(byte).size();
    }
    return size;
}

char* writeUtf8(std::string_view bytes, char* out)
{
    const CodePage& page = CodePage::windows1252();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *out++ = c;
        } else {
            const std::string_view utf8 = page.utf8(byte);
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
