/*
 * Compares each scanner for the first CR, LF or double quote with std::string::find_first_of over
 * 20000 random texts of 0 to 139 bytes. A text holding none of the three must give its own length.
 * The AVX2 scanner is checked only when it is built in and the processor reports AVX2.
 */
#include "byte_scan.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

TEST(ByteScan, FindsTheFirstLineEndOrQuoteWhereverItLies)
{
    std::mt19937 random(7);
    const std::string specials = "\r\n\"";
    // The explicit length 9 keeps the trailing NUL, which the literal alone would end at. The
    // fillers 0x21 and 0x23 sit either side of the quote's 0x22.
    const std::string others = std::string("a \x80\xFF\x0C\x0B\x21\x23\x00", 9);
#ifdef ZEILWERK_SCAN_AVX2
    const bool avx2 = zeilwerk::processorHasAvx2();
#endif
    for (int round = 0; round < 20000; ++round) {
        // From dense to rare, so that hits fall in every lane of a block and past its end.
        const unsigned rarity = 1u << (round % 8);
        std::string text(random() % 140, 'x');
        for (char& c : text) {
            c = random() % rarity == 0 ? specials[random() % specials.size()]
                                       : others[random() % others.size()];
        }
        // npos becomes the text's size, which is what the scanners return when nothing is found.
        const std::size_t expected = text.find_first_of("\r\n\"") == std::string::npos
            ? text.size()
            : text.find_first_of("\r\n\"");
        ASSERT_EQ(zeilwerk::findLineEndOrQuote(text.data(), text.size()), expected) << text;
        ASSERT_EQ(zeilwerk::findLineEndOrQuoteByWords(text.data(), text.size()), expected) << text;
#ifdef ZEILWERK_SCAN_AVX2
        if (avx2) {
            ASSERT_EQ(zeilwerk::findLineEndOrQuoteAvx2(text.data(), text.size()), expected) << text;
        }
#endif
    }
}
