// Procedures written in each code page, from input in each code page and from UTF-8: read as
// Visual Basic reads them on a system of that page, they build the input's text.
#include "statements.h"
#include "zeilwerk/code_page.h"
#include "zeilwerk/procedure_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using zeilwerk::CodePage;
using zeilwerk::ConversionOptions;
using zeilwerk::Encoding;
using zeilwerk::ProcedureWriter;

namespace {

// The procedure for `input`, handed over in pieces of `piece` bytes.
std::string written(const std::string& input, const ConversionOptions& options, std::size_t piece)
{
    std::string text;
    ProcedureWriter writer(
        "P", [&](std::string& b, std::size_t n) { text.append(b, 0, n); },
        ProcedureWriter::minimumFlushSize, options);
    for (std::size_t at = 0; at < input.size(); at += piece)
        writer.write(std::string_view(input).substr(at, piece));
    writer.finish();
    return text;
}

// The text the procedure for `input` builds: its lines joined by CR LF.
std::u16string joined(const std::u16string& input)
{
    std::u16string text;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == u'\r' && i + 1 < input.size() && input[i + 1] == u'\n')
            continue;
        text += input[i] == u'\n' || input[i] == u'\r' ? std::u16string(u"\r\n")
                                                       : std::u16string(1, input[i]);
    }
    return text;
}

bool pureAscii(const std::string& text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

// Every byte of every page, written in every page: where input and procedure share the page
// the bytes pass as they are, as for Windows-1252; elsewhere the procedure builds the same
// characters, and in ASCII holds no byte above 7F.
TEST(CodePages, EveryByteOfEveryPageIsWrittenInEveryPage)
{
    std::mt19937 random(26);
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            bytes += static_cast<char>(b);
        if (b % 50 == 49)
            bytes += "\r\n";
    }
    const std::string today = written(bytes, {}, bytes.size());
    for (const CodePage& input : CodePage::all()) {
        if (input.isAscii())
            continue;
        for (const CodePage& output : CodePage::all()) {
            SCOPED_TRACE(std::string(input.name()) + " to " + std::string(output.name()));
            ConversionOptions options;
            options.codePage = &output;
            options.inputPage = &input;
            options.maxLineLength = random() % 2 == 0 ? 0 : 40 + random() % 40;
            const std::string text = written(bytes, options, 1 + random() % 300);
            if (&input == &output && options.maxLineLength == 0) {
                EXPECT_EQ(text, today);
            }
            EXPECT_EQ(test::evaluateText(text, output), joined(test::characters(bytes, input)));
            if (output.isAscii()) {
                EXPECT_TRUE(pureAscii(text));
            }
            for (const std::string& line : test::statements(text))
                EXPECT_LE(line.size(), options.maxLineLength ? options.maxLineLength : line.size());
        }
    }
}

// Random Unicode, as UTF-8, in every page; and input that the automatic choice reads in its
// code page, which is not the procedure's.
TEST(CodePages, Utf8AndTheAutomaticChoiceBuildTheTextInEveryPage)
{
    std::mt19937 random(2026);
    const auto pick = [&](char32_t from, char32_t to) {
        return static_cast<char32_t>(from + random() % (to - from + 1));
    };
    for (int round = 0; round < 220; ++round) {
        const CodePage& output = CodePage::all()[round % CodePage::all().size()];
        std::string input;
        std::u16string expected;
        for (int i = 0, length = static_cast<int>(random() % 300); i < length; ++i) {
            const unsigned kind = random() % 9;
            const char32_t cp = kind == 0 ? pick(0x20, 0x7E)
                : kind == 1               ? pick(0x80, 0xFF)
                : kind == 2               ? pick(0x370, 0x3FF) // Greek
                : kind == 3               ? pick(0x400, 0x4FF) // Cyrillic
                : kind == 4               ? pick(0x5B0, 0x5FF) // Hebrew
                : kind == 5               ? pick(0xE00, 0xE5B) // Thai
                : kind == 6               ? pick(0x2000, 0x20CF) // punctuation, currency
                : kind == 7               ? pick(0x10000, 0x10FFFF)
                                          : (random() % 2 ? U'\n' : U'"');
            if (cp == U'\n') {
                input += "\r\n";
                expected += u"\r\n";
                continue;
            }
            input += test::utf8(cp);
            test::appendUtf16(expected, cp);
        }
        if (input.ends_with("\r\n"))
            expected.resize(expected.size() - 2); // a final line end adds no line
        ConversionOptions options;
        options.encoding = Encoding::utf8;
        options.codePage = &output;
        options.maxLineLength = round % 3 == 0 ? 0 : 40 + random() % 60;
        const std::string text = written(input, options, 1 + random() % 64);
        ASSERT_EQ(test::evaluateText(text, output), expected) << output.name();
        if (output.isAscii()) {
            ASSERT_TRUE(pureAscii(text));
        }

        // Not UTF-8: read in the input's page, Windows-1250 here.
        const CodePage& polish = *CodePage::numbered(1250);
        std::string bytes;
        for (int i = 0; i < 40; ++i)
            bytes += static_cast<char>(random() % 2 ? 0x80 + random() % 128 : 'a' + random() % 26);
        options.encoding = Encoding::automatic;
        options.inputPage = &polish;
        const std::string fallen = written("\xFF" + bytes, options, 1 + random() % 16);
        ASSERT_EQ(test::evaluateText(fallen, output), test::characters("\xFF" + bytes, polish));
    }
}
