// The code pages' tables against what the systems read: each defined byte against glibc's
// iconv (on Linux), every byte against MultiByteToWideChar (on Windows, and under Wine).
#include "zeilwerk/code_page.h"

#include <gtest/gtest.h>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

using zeilwerk::CodePage;

namespace {
// All 256 byte values, 0 through 255 in order, as one string.
std::string everyByte()
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    return all;
}
} // namespace

TEST(CodePage, EveryByteSurvivesTheTripToUnicodeAndBack)
{
    for (const CodePage& page : CodePage::all()) {
        if (!page.isAscii()) {
            // The round trip through UTF-8 must return every byte unchanged, so each page maps its
            // 256 bytes to distinct characters. The ASCII page holds no upper byte, so it is left
            // out here.
            EXPECT_EQ(page.fromUtf8(page.toUtf8(everyByte())), everyByte()) << page.name();
        }
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            // Every page holds the 128 ASCII bytes; only pages other than the ASCII one hold the
            // upper 128.
            EXPECT_EQ(page.hasByte(byte), b < 0x80 || !page.isAscii()) << page.name();
            if (page.hasByte(byte)) {
                // byteOf inverts character for each held byte: on Windows-1252, byte 0xE4 reads as
                // ä, and ä gives back 0xE4.
                EXPECT_EQ(page.byteOf(page.character(byte)), b) << page.name() << " " << b;
            }
        }
    }
}

TEST(CodePage, ConvertsBothWays)
{
    // Each case pairs a page with bytes and their UTF-8 reading, checked in both directions. In
    // the fourth row, bytes that 1252 leaves undefined read as the C1 control of the same value.
    const struct {
        int page;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        { 1252, "abc", "abc" },
        { 1252, "\xE4\xF6\xFC\xDF\xC4", "äöüßÄ" },
        { 1252, "\x80\x84\x93\x94\x9F", "€„“”Ÿ" },
        { 1252, "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D" },
        { 1250, "\xA3\xF3\x64\x9F", "Łódź" },
        { 1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва" },
        { 1253, "\xC1\xE8\xDE\xED\xE1", "Αθήνα" },
        { 1254, "\xDD\xFE\x74\x61\x6E\x62\x75\x6C", "İştanbul" },
        { 874, "\xA1\xC3\xD8\xA7\xE0\xB7\xBE", "กรุงเทพ" },
    };
    for (const auto& c : cases) {
        const CodePage& page = *CodePage::numbered(c.page);
        EXPECT_EQ(page.toUtf8(c.bytes), c.utf8) << c.page;
        EXPECT_EQ(page.fromUtf8(c.utf8), c.bytes) << c.page;
    }
}

TEST(CodePage, WritesAQuestionMarkForWhatItCannotHold)
{
    const CodePage& page = CodePage::windows1252();
    // Each missing character becomes one question mark, however many UTF-8 bytes it takes. The
    // four-byte U+1F600 gives a single ? just as U+0100 does.
    EXPECT_EQ(page.fromUtf8("a\u4E2Db\U0001F600c\u0100"), "a?b?c?");
    // Malformed UTF-8: a stray continuation byte, a cut sequence, an overlong form.
    EXPECT_EQ(page.fromUtf8("x\x80y\xC3"), "x?y?");
    // The overlong form's two bytes are each rejected, giving two question marks.
    EXPECT_EQ(page.fromUtf8("\xC0\xAF"), "??");
    // ö and ß take two UTF-8 bytes each, yet each yields one ? on the ASCII page.
    EXPECT_EQ(CodePage::ascii().fromUtf8("Größe"), "Gr??e");
}

// A page is found by its bare number, by the number after a windows- prefix in either shown
// capitalisation, or by ascii. Leading zeros, cp1252, 65001 and 0 give nullptr.
TEST(CodePage, IsNamedByItsNumberOrItsWindowsName)
{
    EXPECT_EQ(CodePage::named("1250"), CodePage::numbered(1250));
    EXPECT_EQ(CodePage::named("windows-1250"), CodePage::numbered(1250));
    EXPECT_EQ(CodePage::named("Windows-874"), CodePage::numbered(874));
    EXPECT_EQ(CodePage::named("ascii"), &CodePage::ascii());
    for (const char* other : { "", "1249", "01252", "windows-", "cp1252", "65001", "utf-8", "0" })
        EXPECT_EQ(CodePage::named(other), nullptr) << other;
    EXPECT_EQ(CodePage::numbered(0), nullptr);
    // Eleven pages in all, the ASCII one among them.
    EXPECT_EQ(CodePage::all().size(), 11u);
}

#ifndef _WIN32
// One byte at a time: glibc composes a letter with the mark after it for 1255 and 1258.
TEST(CodePage, EveryDefinedByteIsWhatIconvReads)
{
    for (const CodePage& page : CodePage::all()) {
        if (page.isAscii())
            continue;
        // glibc's iconv knows the Windows pages as CP followed by the number, e.g. CP1250.
        const std::string name = "CP" + std::to_string(page.number());
        const iconv_t convert = iconv_open("UTF-32LE", name.c_str());
        ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << name;
        for (int b = 0; b < 256; ++b) {
            char byte = static_cast<char>(b);
            char32_t out[4] = {};
            char* in = &byte;
            std::size_t inLeft = 1;
            char* at = reinterpret_cast<char*>(out);
            std::size_t outLeft = sizeof out;
            // Resets the converter's state so that each byte is read on its own.
            iconv(convert, nullptr, nullptr, nullptr, nullptr);
            // A byte counts as defined only if converting it succeeds and the closing flush with
            // null input also succeeds. That flush releases a letter held back for a following
            // mark.
            const bool defined = iconv(convert, &in, &inLeft, &at, &outLeft) != std::size_t(-1)
                && iconv(convert, nullptr, nullptr, &at, &outLeft) != std::size_t(-1);
            if (!defined)
                continue; // Windows' reading of it is the generated table's
            // A defined byte must give exactly one UTF-32 character, 4 bytes of output.
            ASSERT_EQ(sizeof out - outLeft, 4u) << name << " " << b;
            EXPECT_EQ(static_cast<unsigned>(page.character(static_cast<unsigned char>(b))),
                static_cast<unsigned>(out[0]))
                << name << " byte " << b;
        }
        iconv_close(convert);
    }
}
#else
// On Windows every byte is asked, undefined ones included, and each must yield exactly one UTF-16
// unit equal to the table's character.
TEST(CodePage, EveryByteIsWhatWindowsReads)
{
    for (const CodePage& page : CodePage::all()) {
        if (page.isAscii())
            continue;
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            wchar_t unit = 0;
            ASSERT_EQ(
                ::MultiByteToWideChar(static_cast<UINT>(page.number()), 0, &byte, 1, &unit, 1), 1)
                << page.number() << " " << b;
            EXPECT_EQ(static_cast<unsigned>(page.character(static_cast<unsigned char>(b))),
                static_cast<unsigned>(unit))
                << page.name() << " byte " << b;
        }
    }
}
#endif
