/*
 * Tests ProcedureWriter's maxLineLength option, which splits a statement that would pass the limit
 * into several msg = msg + statements. The helper limited feeds input in pieces and collects
 * whatever the writer flushes. Fixed cases compare exact statements. Other checks compare against
 * procedureText when there is no limit or ample room. Random input checks every statement's length
 * and, through test::evaluate, that the statements rebuild the input's joined lines.
 */
#include "statements.h"
#include "zeilwerk/in_memory.h"
#include "zeilwerk/procedure_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using test::evaluate;
using test::statements;
using zeilwerk::ProcedureWriter;

namespace {

// Feeds the input to a writer in pieces of split bytes, or all at once when split is 0, and
// returns everything the flush callback received. The callback appends only the first n bytes of
// the buffer it is handed.
std::string limited(std::string_view input, std::size_t maxLineLength, std::size_t split = 0,
    std::size_t flushSize = 4096)
{
    std::string text;
    ProcedureWriter writer("P", [&](std::string& b, std::size_t n) { text.append(b, 0, n); },
        flushSize, { .maxLineLength = maxLineLength });
    // The step equals the piece size, so the last piece may be shorter; substr clamps it at the
    // end of the input.
    for (std::size_t at = 0; at < input.size(); at += split ? split : input.size())
        writer.write(input.substr(at, split ? split : input.size()));
    writer.finish();
    return text;
}

} // namespace

TEST(LineLimit, SplitsOnlyWhatDoesNotFit)
{
    // The prefix is 14 characters. With a limit of 36, a literal of 20 characters plus its two
    // quotes fills the line exactly (14 + 22 = 36). At 21 characters the first piece holds 11,
    // which leaves 9 characters free, the length of " + vbCrLf".
    const std::string s = "  msg = msg + ";
    const struct {
        const char* what;
        std::string input;
        std::size_t limit;
        std::vector<std::string> statements;
    } cases[] = {
        { "a last line that just fits", std::string(20, 'a'), 36,
            { s + '"' + std::string(20, 'a') + '"' } },
        { "one character more", std::string(21, 'a'), 36,
            { s + '"' + std::string(11, 'a') + '"', s + '"' + std::string(10, 'a') + '"' } },
        { "a followed line keeps room for the continuation", std::string(20, 'a') + "\r\nb", 36,
            { s + '"' + std::string(11, 'a') + '"', s + '"' + std::string(9, 'a') + "\" + vbCrLf",
                s + "\"b\"" } },
        { "a quote after a full first piece, on the last line", "aaaaaaaaaa\"b", 47,
            { s + "\"aaaaaaaaaa\" + Chr$(34) + \"b\"" } },
        { "the same with a line after it", "aaaaaaaaaa\"b\r\nc", 47,
            { s + "\"aaaaaaaaaa\"", s + "Chr$(34) + \"b\" + vbCrLf", s + "\"c\"" } },
        { "a quote at the cut", "abcdefghi\"jk", 40,
            { s + "\"abcdefghi\"", s + "Chr$(34) + \"jk\"" } },
        { "only quotes", "\"\"\"", 36,
            { s + "Chr$(34) + \"\"", s + "Chr$(34) + \"\"", s + "Chr$(34) + \"\"" } },
        { "empty lines", "\r\n\r\n", 36, { s + "\"\" + vbCrLf", s + "\"\"" } },
        { "no lines at all", "", 36, { "" } },
        { "a long last line with a final line end", std::string(25, 'x') + "\r\n", 40,
            { s + '"' + std::string(15, 'x') + '"', s + '"' + std::string(10, 'x') + '"' } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = limited(c.input, c.limit);
        EXPECT_EQ(statements(text), c.statements);
        // Every case must also keep the header and the End Sub line, so splitting touches only the
        // statements between them.
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "Private Sub P ()");
        EXPECT_TRUE(text.ends_with("\r\nEnd Sub\r\n"));
    }
}

TEST(LineLimit, WithoutALimitOrWithRoomEnoughTheTextIsAsBefore)
{
    const std::string input = "Zeile 1\r\nEr sagte \"Ja\"\r\n\"\"\r\nlast";
    // A limit of 0 means no limit, so the output must equal procedureText byte for byte. So must a
    // limit of 1023, which every line of this input fits.
    EXPECT_EQ(limited(input, 0), zeilwerk::procedureText("P", input));
    EXPECT_EQ(limited(input, 1023), zeilwerk::procedureText("P", input));
}

TEST(LineLimit, KeepsEveryLineWithinTheLimitAndBuildsTheSameText)
{
    std::mt19937 random(36);
    std::string everyByte;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            everyByte.push_back(static_cast<char>(b));
    }
    const std::string alphabet = "\"\"\"\"ab \t\r\n\xE4";
    for (int round = 0; round < 600; ++round) {
        // Short lines against short limits, and long runs against long limits in a buffer
        // smaller than a line: every way a piece and the buffer can run out.
        const bool longLines = round % 3 == 0;
        // One round in three uses up to 5000 bytes, mostly y, against limits of 500 to 1999. The
        // rest use up to 300 bytes from the alphabet, rich in quotes, CR, LF and a high byte,
        // against limits of 36 to 95.
        std::string input(random() % (longLines ? 5000 : 300), 'x');
        for (char& c : input) {
            c = longLines && random() % 8 != 0 ? 'y' : alphabet[random() % alphabet.size()];
        }
        if (round % 10 == 0)
            input += everyByte;
        const std::size_t limit = longLines ? 500 + random() % 1500 : 36 + random() % 60;
        // Even rounds use the writer's least flush size and odd rounds 4096. So in half the rounds
        // the buffer runs out in the middle of pieces and statements.
        const std::size_t flush = round % 2 == 0 ? ProcedureWriter::minimumFlushSize : 4096;
        const std::string text = limited(input, limit, 1 + random() % 700, flush);
        for (const std::string& line : statements(text))
            ASSERT_LE(line.size(), limit) << line;
        // test::evaluate rebuilds the string the statements assign, which must equal the
        // characters of test::joinedLines of the input.
        ASSERT_EQ(evaluate(statements(text)), test::characters(test::joinedLines(input))) << input;
        // A line that fits stays one statement: with a large limit nothing is split.
        if (round % 50 == 0) {
            ASSERT_EQ(limited(input, 100000), zeilwerk::procedureText("P", input));
        }
    }
}
