#pragma once

// Held texts are bytes of Windows-1252. Its five undefined bytes (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the control characters of the same number, so every byte value maps to
// one character and back again.

#include <cstddef>
#include <string>
#include <string_view>

namespace zeilwerk {

// The character that one byte stands for; all of them lie in the Basic Multilingual Plane.
char16_t windows1252Character(unsigned char byte);

// The byte of a character, or -1 where the code page lacks it.
int windows1252Byte(char32_t cp);

// The UTF-8 bytes of the character that one byte stands for (one to three bytes).
std::string_view windows1252Utf8(unsigned char byte);

// The size of the held bytes as UTF-8 text, and that text written at `out`, which has room
// for it (returns its end): so that a long text can be made in slices, into memory made once.
std::size_t utf8Size(std::string_view bytes);
char* writeUtf8(std::string_view bytes, char* out);

// UTF-8 text of the held bytes.
std::string windows1252ToUtf8(std::string_view bytes);

// Windows-1252 bytes of UTF-8 text. A character the code page cannot hold, and each byte
// of a malformed UTF-8 sequence, becomes "?".
std::string utf8ToWindows1252(std::string_view utf8);

} // namespace zeilwerk
