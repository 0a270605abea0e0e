#pragma once

// The single-byte code pages of Windows that the procedure text is written in and that input
// is read in: Windows-1250 to Windows-1258, Windows-874, and ASCII, which holds the bytes
// below 80 alone. Every byte of a Windows page stands for one character, also the bytes the
// page leaves undefined (as Windows reads them), so every byte goes to its character and
// back again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zeilwerk {

struct CodePageTable;

class CodePage {
public:
    static const CodePage& windows1252();
    static const CodePage& ascii();
    // Every page, ASCII first.
    static std::span<const CodePage> all();
    // The page an option names: "1250" or "windows-1250" (any case), "ascii"; none for
    // another name.
    static const CodePage* named(std::string_view name);
    // The page of a Windows code page number (GetACP()); none for another number.
    static const CodePage* numbered(int number);

    explicit CodePage(const CodePageTable& table);

    int number() const; // 1252; 0 for ASCII
    std::string_view name() const; // "Windows-1252", "ASCII"
    bool isAscii() const { return number() == 0; }
    // The page that input of single bytes is read in, unless asked otherwise, for a procedure
    // written in this one: this page itself; Windows-1252 for ASCII, which has no bytes above
    // 7F to read.
    const CodePage& defaultInput() const { return isAscii() ? windows1252() : *this; }

    // The character of a byte; the page has it only where hasByte says so.
    char16_t character(unsigned char byte) const;
    bool hasByte(unsigned char byte) const { return byte < 0x80 || !isAscii(); }

    // The byte of a character, or -1 where the page lacks it: two lookups.
    int byteOf(char32_t cp) const
    {
        if (cp < 0x80)
            return static_cast<int>(cp);
        const unsigned block = cp > 0xFFFF ? 0 : blockOf_[cp >> 8];
        if (block == 0)
            return -1;
        const unsigned char byte = blocks_[block - 1][cp & 0xFF];
        return byte == 0 ? -1 : byte;
    }

    // Whether the characters U+00A0 to U+00FF are the bytes of the same value, as in
    // Windows-1252: then those need no lookup.
    bool latin1Above9F() const { return latin1Above9F_; }

    // Whether a byte's character is a letter (Unicode category L).
    bool isLetter(unsigned char byte) const;

    // The UTF-8 of a byte's character (one to three bytes; none where the page lacks it).
    std::string_view utf8(unsigned char byte) const;

    // The size of bytes of this page as UTF-8 text, and that text written at `out`, which
    // has room for it (returns its end): so that a long text can be made in slices, into
    // memory made once.
    std::size_t utf8Size(std::string_view bytes) const;
    char* writeUtf8(std::string_view bytes, char* out) const;
    // UTF-8 text of bytes of this page.
    std::string toUtf8(std::string_view bytes) const;
    // This page's bytes of UTF-8 text: "?" for a character the page lacks and for each byte
    // of a malformed sequence.
    std::string fromUtf8(std::string_view utf8) const;

private:
    // The bytes of the characters, by blocks of 256 characters: blockOf_ says which of
    // blocks_ holds a block (0: none of its characters has a byte), blocks_ the byte of each
    // character of it (0: none). No page has characters in more blocks than this.
    static constexpr std::size_t mostBlocks = 12;
    unsigned char blockOf_[256] = {};
    unsigned char blocks_[mostBlocks][256] = {};
    const CodePageTable* table_;
    bool latin1Above9F_ = true;
    char utf8_[256][3];
    unsigned char utf8Size_[256];
};

// For each byte from 80 to FF of `from`: the byte of its character in `to`, or -1 where `to`
// lacks that character or `from` the byte itself (as ASCII does).
std::array<std::int16_t, 128> bytesIn(const CodePage& to, const CodePage& from);

// The number of the code page in which this system's programs, the Visual Basic editor among
// them, read 8-bit text: GetACP() on Windows, 1252 elsewhere.
int systemCodePage();

// The small form of a capital that one of the pages holds, or the character itself: Visual
// Basic reads names in any case.
char32_t smallForm(char32_t cp);

} // namespace zeilwerk
