#include "statements.h"
#include "zeilwerk/extraction.h"
#include "zeilwerk/procedure_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace zeilwerk;

namespace {

// The text for `input`, written in pieces of `split` bytes (0: at once).
std::string written(const std::string& input, const ConversionOptions& options,
    std::size_t split = 0, std::size_t flush = 4096)
{
    std::string text;
    ProcedureWriter writer(
        "Hilfe", [&](std::string& b, std::size_t n) { text.append(b, 0, n); }, flush, options);
    for (std::size_t at = 0; at < input.size(); at += split ? split : input.size())
        writer.write(std::string_view(input).substr(at, split ? split : input.size()));
    writer.finish();
    return text;
}

// The UTF-16 of valid UTF-8 text, without a byte order mark at its start.
std::u16string utf16(std::string_view utf8)
{
    if (utf8.starts_with("\xEF\xBB\xBF"))
        utf8.remove_prefix(3);
    std::u16string text;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
        if (cp >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(cp);
        }
        at += length;
    }
    return text;
}

// What the procedure builds for `input`: its lines joined by CR LF, or with the line ends
// they had.
std::string builtBytes(const std::string& input, bool keepLineEnds)
{
    return keepLineEnds ? input : test::joinedLines(input);
}

std::u16string built(const std::string& input, Encoding encoding, bool keepLineEnds)
{
    const std::string bytes = builtBytes(input, keepLineEnds);
    return encoding == Encoding::utf8 ? utf16(bytes) : test::characters(bytes);
}

// Random input: every byte value, quotes, CR, LF and CR LF; or UTF-8 of every plane.
std::string randomInput(std::mt19937& random, std::size_t length, Encoding encoding)
{
    std::string input;
    while (input.size() < length) {
        const unsigned kind = random() % 8;
        if (kind == 0)
            input += "\r\n";
        else if (kind == 1)
            input += random() % 2 ? '\r' : '\n';
        else if (kind == 2)
            input += '"';
        else if (encoding == Encoding::codePage)
            input += static_cast<char>(random() % 256 == '\r' ? 'x' : random() % 256);
        else {
            static const char32_t from[] = { 0x20, 0xA0, 0x100, 0x4E00, 0x10000 };
            static const char32_t span[] = { 0x5F, 0x60, 0x300, 0x100, 0xFFFFF };
            const unsigned which = random() % 5;
            input += test::utf8(from[which] + random() % span[which]);
        }
    }
    for (char& c : input) {
        if (encoding == Encoding::codePage && (c == '\r' || c == '\n') && random() % 3 == 0)
            c = 'y';
    }
    return input;
}

} // namespace

// A text that fits one procedure comes out as without the option; the least size is what
// the part's fixed lines and one piece that cannot be cut take, for the name and where
// calls can occur.
TEST(ProcedureParts, ChangesNothingWhereTheTextFitsAndNamesTheLeastSize)
{
    for (const std::string& input :
        { std::string(), std::string("Zeile 1\r\nEr sagte \"Ja\"\r\n"), std::string(3000, 'x') }) {
        const std::string plain = written(input, {});
        EXPECT_EQ(written(input, { .maxProcedureSize = plain.size() }), plain);
        EXPECT_EQ(written(input, { .maxProcedureSize = 1 << 20 }, 7), plain);
    }
    // A part of "Hilfe" is 91 bytes besides its statements, the statement for one quote 36
    // (40 for ChrW$(65535)) and its CR LF; at 129 bytes the joining Sub can call 3 parts.
    EXPECT_EQ(ProcedureWriter::leastProcedureSize("Hilfe", {}), 129u);
    EXPECT_EQ(ProcedureWriter::leastProcedureSize("Hilfe", { .encoding = Encoding::utf8 }), 133u);
    EXPECT_EQ(ProcedureWriter::longestPartName("Hilfe", 129), 7u);
    EXPECT_EQ(ProcedureWriter::longestPartName("Hilfe", 1 << 20), 11u); // Hilfe_41931
    // The hardest inputs at the least size: a quote, a character as a call.
    for (const auto& [input, encoding] :
        { std::pair<std::string, Encoding>("\"\"\"", Encoding::codePage),
            std::pair<std::string, Encoding>("\xEF\xBF\xBF\xEF\xBF\xBF", Encoding::utf8) }) {
        const std::size_t least
            = ProcedureWriter::leastProcedureSize("Hilfe", { .encoding = encoding });
        const std::string text
            = written(input, { .encoding = encoding, .maxProcedureSize = least });
        for (const test::Procedure& procedure : test::procedures(text))
            EXPECT_LE(procedure.size, least) << text;
        EXPECT_EQ(test::evaluateText(text), built(input, encoding, false)) << text;
    }
}

// The parts of a text, and the Sub that joins them, exactly: the one Sub would be 145
// bytes, and a part of 144 has room for one of these statements.
TEST(ProcedureParts, PutsWholeStatementsIntoPartsAndJoinsThem)
{
    const std::string text = written("Zeile 1\r\nZeile 2\r\nZeile 3", { .maxProcedureSize = 144 });
    EXPECT_EQ(text,
        "Private Function Hilfe_1 () As String\r\n"
        "  Dim msg As String\r\n"
        "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
        "  Hilfe_1 = msg\r\n"
        "End Function\r\n"
        "\r\n"
        "Private Function Hilfe_2 () As String\r\n"
        "  Dim msg As String\r\n"
        "  msg = msg + \"Zeile 2\" + vbCrLf\r\n"
        "  Hilfe_2 = msg\r\n"
        "End Function\r\n"
        "\r\n"
        "Private Function Hilfe_3 () As String\r\n"
        "  Dim msg As String\r\n"
        "  msg = msg + \"Zeile 3\"\r\n"
        "  Hilfe_3 = msg\r\n"
        "End Function\r\n"
        "\r\n"
        "Private Sub Hilfe ()\r\n"
        "  Dim msg As String\r\n"
        "  msg = msg + Hilfe_1()\r\n"
        "  msg = msg + Hilfe_2()\r\n"
        "  msg = msg + Hilfe_3()\r\n"
        "End Sub\r\n");
    EXPECT_EQ(written("Zeile 1\r\nZeile 2\r\nZeile 3", { .maxProcedureSize = 145 }),
        written("Zeile 1\r\nZeile 2\r\nZeile 3", {}));
}

// More parts than the joining Sub can call: said as soon as it is certain, after the parts
// made so far have gone on.
TEST(ProcedureParts, SaysWhenTheTextNeedsMorePartsThanFit)
{
    std::string input;
    for (int i = 0; i < 100; ++i)
        input += "Zeile " + std::to_string(i) + "\r\n";
    std::string text;
    ProcedureWriter writer("Hilfe", [&](std::string& b, std::size_t n) { text.append(b, 0, n); },
        4096, { .maxProcedureSize = 200 });
    try {
        writer.write(input);
        writer.finish();
        ADD_FAILURE() << "not refused";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(),
            "Der Text ist zu groß für Prozeduren von höchstens 200 Byte: „Hilfe“ kann "
            "höchstens 5 Teile aufrufen, und in sie passen nur die ersten 15 Zeilen des "
            "Textes.");
    }
    EXPECT_EQ(test::procedures(text).size(), 5u);
}

// Line ends kept as they stand: each line joined by its own, and a final one kept too.
TEST(ProcedureParts, KeepsLineEndsAsTheyStand)
{
    const struct {
        std::string input;
        std::string statements;
    } cases[] = {
        { "a\r\nb\nc\rd",
            "  msg = msg + \"a\" + vbCrLf\r\n  msg = msg + \"b\" + vbLf\r\n"
            "  msg = msg + \"c\" + vbCr\r\n  msg = msg + \"d\"\r\n" },
        { "a\r\n", "  msg = msg + \"a\" + vbCrLf\r\n" },
        { "a\n\n", "  msg = msg + \"a\" + vbLf\r\n  msg = msg + \"\" + vbLf\r\n" },
        { "\r", "  msg = msg + \"\" + vbCr\r\n" },
        { "a", "  msg = msg + \"a\"\r\n" },
        { "", "\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        for (const std::size_t limit : { std::size_t(0), std::size_t(36) }) {
            const std::string text
                = written(c.input, { .maxLineLength = limit, .keepLineEnds = true });
            EXPECT_EQ(text,
                "Private Sub Hilfe ()\r\n  Dim msg As String\r\n" + c.statements + "End Sub\r\n");
            EXPECT_EQ(extractedText(text), c.input);
        }
    }
}

// Every procedure within the size, the text exact, and back again through the way back: for
// every byte value, every line end, pieces of any size, both encodings, with and without a
// line limit and kept line ends, from the least size upwards.
TEST(ProcedureParts, KeepsEveryProcedureWithinItsSizeAndBuildsTheSameText)
{
    std::mt19937 random(25);
    int split = 0;
    for (int round = 0; round < 600; ++round) {
        const Encoding encoding = round % 2 == 0 ? Encoding::codePage : Encoding::utf8;
        const std::size_t least
            = ProcedureWriter::leastProcedureSize("Hilfe", { .encoding = encoding });
        const std::size_t size = least + (round % 3 == 0 ? random() % 20 : random() % 2000);
        std::size_t limit = round % 4 < 2
            ? 0
            : ProcedureWriter::leastMaxLineLengthFor({ .encoding = encoding }) + random() % 60;
        while (limit > 0 && !ProcedureWriter::partLinesFit("Hilfe", size, limit))
            ++limit; // the parts' own lines must fit too
        const bool keep = round % 5 == 0;
        // As much input as the parts can take, with room to spare: a character may take
        // twenty bytes as a call, a line end a statement of its own.
        const std::size_t capacity = (size - 95) * std::min<std::size_t>(size / 30, 40);
        std::string input = randomInput(random, std::max<std::size_t>(capacity / 24, 3), encoding);
        // Now and then one long line, which no part takes whole.
        if (round % 7 == 3) {
            for (char& c : input) {
                if (c == '\r' || c == '\n')
                    c = 'z';
            }
        }
        const ConversionOptions options { limit, encoding, keep, size };
        std::string text;
        try {
            text = written(input, options, 1 + random() % 64, 102 + random() % 300);
        } catch (const ConversionError& error) {
            ++split; // too many parts: a small size with a long line of calls
            continue;
        }
        SCOPED_TRACE(text);
        for (const test::Procedure& procedure : test::procedures(text))
            ASSERT_LE(procedure.size, size);
        if (limit > 0) {
            for (std::size_t at = 0; at < text.size();) {
                const std::size_t end = text.find("\r\n", at);
                ASSERT_LE(end - at, limit);
                at = end + 2;
            }
        }
        ASSERT_EQ(test::evaluateText(text), built(input, encoding, keep));
        const std::string back = extractedText(text, { encoding, {} });
        const std::string bytes = builtBytes(input, keep);
        ASSERT_EQ(back,
            encoding == Encoding::utf8 && bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3)
                                                                            : bytes);
    }
    EXPECT_LT(split, 60);
}
