/*
 * Tests conversion between Windows-1252 bytes and UTF-8 in both directions: all 256 byte values
 * must round-trip, known pairs must convert both ways, and characters that cannot be held or
 * malformed UTF-8 become question marks.
 */
#include "zeilwerk/windows1252.h"

#include <gtest/gtest.h>

using zeilwerk::utf8ToWindows1252;
using zeilwerk::windows1252ToUtf8;

TEST(Windows1252, EveryByteSurvivesTheTripToUnicodeAndBack)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D are included; the last case of the next test shows
    // they map to the code points of the same value.
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
}

TEST(Windows1252, ConvertsBothWays)
{
    const struct {
        std::string bytes;
        std::string utf8;
    } cases[] = {
        { "abc", "abc" },
        { "\xE4\xF6\xFC\xDF\xC4", "äöüßÄ" },
        { "\x80\x84\x93\x94\x9F", "€„“”Ÿ" },
        { "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windows1252ToUtf8(c.bytes), c.utf8);
        EXPECT_EQ(utf8ToWindows1252(c.utf8), c.bytes);
    }
}

TEST(Windows1252, WritesAQuestionMarkForWhatItCannotHold)
{
    EXPECT_EQ(utf8ToWindows1252("a\u4E2Db\U0001F600c\u0100"), "a?b?c?");
    // Malformed UTF-8: a stray continuation byte, a cut sequence, an overlong form.
    EXPECT_EQ(utf8ToWindows1252("x\x80y\xC3"), "x?y?");
    // Both bytes of the overlong form give a question mark each, so the output has two.
    EXPECT_EQ(utf8ToWindows1252("\xC0\xAF"), "??");
}
