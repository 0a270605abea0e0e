#pragma once

// Reading UTF-8 one character at a time, for the input, the code page and names in messages.
// Well-formed means as the Unicode standard's table of well-formed byte sequences says: no
// overlong form, no surrogate, nothing above U+10FFFF.

#include "byte_scan.h"
#include "zeilwerk/encoding.h"

#include <cstddef>
#include <string_view>

namespace zeilwerk {

// The byte order mark, U+FEFF, as UTF-8 writes it at the start of a text.
inline constexpr std::string_view utf8ByteOrderMark = "\xEF\xBB\xBF";
inline constexpr char32_t byteOrderMark = 0xFEFF;

// How many bytes a sequence has that starts with `lead`, a well-formed lead byte above 7F.
inline std::size_t sequenceLength(unsigned char lead)
{
    return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Reads the sequence at `at`, of which `available` bytes are there (at least one). On a
// character, `cp` and `length` are set; `cutOff` says that the bytes there begin a
// well-formed sequence which needs more than are available.
inline Utf8Step readUtf8(
    const unsigned char* at, std::size_t available, char32_t& cp, std::size_t& length)
{
    const unsigned lead = at[0];
    if (lead < 0x80) {
        cp = lead;
        length = 1;
        return Utf8Step::character;
    }
    // The range of the second byte, which rules out overlong forms, surrogates and too
    // large values; the others are 80 to BF.
    unsigned low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return Utf8Step::malformed;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i == available)
            return Utf8Step::cutOff;
        const unsigned next = at[i];
        if (next < low || next > high)
            return Utf8Step::malformed;
        low = 0x80, high = 0xBF;
        cp = (cp << 6) | (next & 0x3F);
    }
    return Utf8Step::character;
}

// Writes the UTF-8 of `cp` at `out`, which has room for four bytes; returns the end of it.
inline char* putUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Decodes one UTF-8 sequence at `pos`; on a malformed one, yields nothing and steps
// over a single byte.
inline bool decodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp)
{
    std::size_t length = 1;
    if (readUtf8(reinterpret_cast<const unsigned char*>(text.data()) + pos, text.size() - pos, cp,
            length)
        == Utf8Step::character) {
        pos += length;
        return true;
    }
    ++pos;
    return false;
}

// For Utf8Scanner::read: bytes below 80 need nothing but to be passed by.
inline const unsigned char* skipAscii(const unsigned char* from, const unsigned char* end)
{
    return from + findAboveAscii(reinterpret_cast<const char*>(from), end - from);
}

template <typename Ascii, typename Character>
std::optional<std::ptrdiff_t> Utf8Scanner::read(
    std::string_view piece, Ascii&& ascii, Character&& character)
{
    if (piece.empty())
        return std::nullopt;
    const auto* const begin = reinterpret_cast<const unsigned char*>(piece.data());
    const auto* const end = begin + piece.size();
    const unsigned char* in = begin;
    char32_t cp = 0;
    if (!cut_.empty()) {
        const auto at = -static_cast<std::ptrdiff_t>(cut_.size());
        switch (cut_.complete(in, end, cp)) {
        case Utf8Step::cutOff:
            return std::nullopt;
        case Utf8Step::malformed:
            return at;
        case Utf8Step::character:
            character(cp, at);
        }
    }
    while (in < end) {
        in = ascii(in, end);
        if (in == end)
            break;
        // Two bytes, as most letters beyond ASCII are, at once.
        if (in[0] >= 0xC2 && in[0] <= 0xDF && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            character(char32_t(((in[0] & 0x1F) << 6) | (in[1] & 0x3F)), in - begin);
            in += 2;
            continue;
        }
        std::size_t length = 0;
        switch (readUtf8(in, end - in, cp, length)) {
        case Utf8Step::cutOff:
            cut_.keep(in, end - in);
            return std::nullopt;
        case Utf8Step::malformed:
            return in - begin;
        case Utf8Step::character:
            character(cp, in - begin);
            in += length;
        }
    }
    return std::nullopt;
}

} // namespace zeilwerk
