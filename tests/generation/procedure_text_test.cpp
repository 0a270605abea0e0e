/*
 * Tests the text generators. stringExpression turns one line into a Visual Basic string expression
 * with each quote as Chr$(34). procedureText wraps the input's lines in a Sub that appends them to
 * msg. ProcedureWriter builds the same text piece by piece through a flush callback. Expressions
 * are checked against fixed cases and, on random lines, against rewrittenInPlace. The writer must
 * equal procedureText for every piece size, flush size and scan mode, and for a callback that
 * takes its buffer away.
 */
#include "zeilwerk/in_memory.h"
#include "zeilwerk/procedure_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using zeilwerk::procedureText;
using zeilwerk::ProcedureWriter;
using zeilwerk::stringExpression;

namespace {

// The rewriting of a line as Visual Basic programmers did it by hand: search the next quote
// from a start position, splice in the replacement, move the start past it. Quadratic, but
// plain enough to serve as the reference for the one-pass encoder.
std::string rewrittenInPlace(std::string line)
{
    // s is a one-based search start, hence find at s - 1. After each splice s moves past the
    // inserted text, so neither the replaced quote nor the quote that reopens the literal is found
    // again.
    const std::string q = "\"";
    // A line without quotes is only enclosed. The loop below needs at least one quote, and opened
    // tells it whether the leading quote still has to be added.
    if (line.find('"') == std::string::npos)
        return q + line + q;
    std::size_t s = 1;
    bool opened = false;
    while (true) {
        // A start past the end of the line is taken as no further quote.
        const std::size_t found = s > line.size() ? std::string::npos : line.find('"', s - 1);
        if (found == std::string::npos)
            break;
        const std::size_t i = found + 1;
        const std::string rest = line.substr(i);
        if (i == 1) {
            // A quote at the very start gets no empty literal before it. That is why "x" begins
            // with Chr$(34) and not with "" + Chr$(34).
            line = "Chr$(34) + " + q + rest;
            s = i + 12;
        } else if (!opened) {
            // Example: for a" the quote is at index 1, so i is 2. The line becomes "a" + Chr$(34)
            // + " (18 bytes), and s becomes 19. That is past the end, so the loop stops and the
            // closing quote is appended.
            line = q + line.substr(0, i - 1) + q + " + Chr$(34) + " + q + rest;
            s = i + 17;
        } else {
            // With a literal already open, the text before the quote is inside it and only its
            // closing quote is inserted. So the shift is one less than above.
            line = line.substr(0, i - 1) + q + " + Chr$(34) + " + q + rest;
            s = i + 16;
        }
        opened = true;
    }
    return line + q;
}

// Puts CR LF after every line, the shape of a whole procedure's text.
std::string text(std::initializer_list<std::string> lines)
{
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\r\n";
    return joined;
}

} // namespace

TEST(StringExpression, EncodesEachLineShape)
{
    const struct {
        std::string line;
        std::string expression;
    } cases[] = {
        { "abc", R"("abc")" },
        { "", R"("")" },
        { R"(say "hi")", R"("say " + Chr$(34) + "hi" + Chr$(34) + "")" },
        { R"("x")", R"(Chr$(34) + "x" + Chr$(34) + "")" },
        { R"(")", R"(Chr$(34) + "")" },
        { R"(a")", R"("a" + Chr$(34) + "")" },
        { R"(x""y)", R"("x" + Chr$(34) + "" + Chr$(34) + "y")" },
        { R"("")", R"(Chr$(34) + "" + Chr$(34) + "")" },
        { "\ttab  and\xE4\xFC", "\"\ttab  and\xE4\xFC\"" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stringExpression(c.line), c.expression) << c.line;
        // Each fixed case also pins the reference, so the random test compares two encoders that
        // agree on these.
        EXPECT_EQ(rewrittenInPlace(c.line), c.expression) << c.line;
    }
}

TEST(StringExpression, MatchesTheInPlaceRewritingOnRandomLines)
{
    std::mt19937 random(20261213);
    // Three of the nine characters are quotes, so leading, trailing and adjacent quotes are
    // common; the bytes 01 and FF must pass through unchanged.
    const std::string alphabet = "\"\"\"ab \t\x01\xFF";
    for (int round = 0; round < 5000; ++round) {
        std::string line(random() % 24, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        ASSERT_EQ(stringExpression(line), rewrittenInPlace(line)) << line;
    }
}

TEST(ProcedureText, BuildsTheWholeProcedure)
{
    const struct {
        const char* what;
        std::string name;
        std::string input;
        std::string expected;
    } cases[] = {
        { "two lines", "Hilfe", "Zeile 1\r\nEr sagte \"Ja\"\r\n",
            text({ "Private Sub Hilfe ()", "  Dim msg As String",
                "  msg = msg + \"Zeile 1\" + vbCrLf",
                R"(  msg = msg + "Er sagte " + Chr$(34) + "Ja" + Chr$(34) + "")", "End Sub" }) },
        { "one line without line end", "P", "nur eine",
            text({ "Private Sub P ()", "  Dim msg As String", "  msg = msg + \"nur eine\"",
                "End Sub" }) },
        { "no lines", "Leer", "",
            text({ "Private Sub Leer ()", "  Dim msg As String", "", "End Sub" }) },
        { "name keeps its blanks", "  N ", "a",
            text({ "Private Sub   N  ()", "  Dim msg As String", "  msg = msg + \"a\"",
                "End Sub" }) },
    };
    // The name goes into the header as given, blanks included. An empty input still gives an empty
    // line between Dim and End Sub.
    for (const auto& c : cases)
        EXPECT_EQ(procedureText(c.name, c.input), c.expected) << c.what;
}

TEST(ProcedureText, EndsLinesAtCrLfOrCrLf)
{
    // Each line end becomes + vbCrLf on the statement before it, so a final line end adds no empty
    // statement.
    const auto statements = [](std::initializer_list<std::string> expressions) {
        std::string body;
        for (const std::string& e : expressions)
            body += (body.empty() ? "" : " + vbCrLf\r\n") + std::string("  msg = msg + ") + e;
        return "Private Sub X ()\r\n  Dim msg As String\r\n" + body + "\r\nEnd Sub\r\n";
    };
    const struct {
        const char* what;
        std::string input;
        std::string expected;
    } cases[] = {
        { "CR LF", "a\r\nb\r\n", statements({ "\"a\"", "\"b\"" }) },
        { "CR alone", "a\rb\r", statements({ "\"a\"", "\"b\"" }) },
        { "LF alone", "a\nb\n", statements({ "\"a\"", "\"b\"" }) },
        { "mixed", "a\rb\nc\r\nd", statements({ "\"a\"", "\"b\"", "\"c\"", "\"d\"" }) },
        { "LF CR is two line ends", "a\n\rb", statements({ "\"a\"", "\"\"", "\"b\"" }) },
        { "CR CR LF", "a\r\r\nb", statements({ "\"a\"", "\"\"", "\"b\"" }) },
        { "only line ends", "\r\n\r\n\n", statements({ "\"\"", "\"\"", "\"\"" }) },
        { "a single line end", "\r\n", statements({ "\"\"" }) },
        { "quotes only", "\"\"\"\r\n\"",
            statements(
                { R"(Chr$(34) + "" + Chr$(34) + "" + Chr$(34) + "")", R"(Chr$(34) + "")" }) },
    };
    // CR, LF and CR LF each end one line, and CR LF counts once only in that order. LF then CR, or
    // CR CR LF, ends two lines with an empty one between.
    for (const auto& c : cases)
        EXPECT_EQ(procedureText("X", c.input), c.expected) << c.what;
}

TEST(ProcedureText, PassesEveryOtherByteThrough)
{
    std::string line;
    // Every byte except CR, LF and the quote, zero and bytes above 7F included, must appear
    // unchanged inside a single literal.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n' && b != '"')
            line.push_back(static_cast<char>(b));
    }
    const std::string expected = "Private Sub B ()\r\n  Dim msg As String\r\n  msg = msg + \""
        + line + "\"\r\nEnd Sub\r\n";
    EXPECT_EQ(procedureText("B", line), expected);
}

TEST(ProcedureWriter, GivesTheSameTextForAnySplitOfTheInputAndAnyFlushSize)
{
    // Flush sizes from the writer's least upwards put the buffer's end at every place of
    // this text: between CR and LF, inside runs of quotes, inside long runs without any.
    const std::string shapes = "\"a\"\r\nb\"\"c\r\r\n\n\"\rlast \"line\"";
    // Runs of 40 and 7 quotes and of 150 plain bytes, mixed with the line-end shapes, let every
    // flush size end a buffer inside each kind of run.
    const std::string input = shapes + std::string(40, '"') + "\r\n" + std::string(150, 'x') + "\r"
        + shapes + std::string(7, '"') + "\n" + shapes;
    const std::string whole = procedureText("S", input);
    std::vector<std::size_t> flushSizes { 4096 };
    for (std::size_t extra = 0; extra < 48; ++extra)
        flushSizes.push_back(ProcedureWriter::minimumFlushSize + extra);
    // Piece sizes step by one up to 40 and then by 37, covering small splits fully and large ones
    // sparsely.
    for (std::size_t piece = 1; piece <= input.size(); piece += piece < 40 ? 1 : 37) {
        for (const std::size_t flush : flushSizes) {
            for (const bool wide : { true, false }) {
                std::string received;
                std::size_t largest = 0;
                ProcedureWriter writer(
                    "S",
                    [&](std::string& b, std::size_t n) {
                        received.append(b, 0, n);
                        // The largest single flush is kept to check that the writer never hands
                        // over more bytes than its flush size.
                        largest = std::max(largest, n);
                    },
                    flush);
                // Both scan modes run for every piece and flush size and must give the same
                // output.
                writer.setWideScan(wide);
                for (std::size_t at = 0; at < input.size(); at += piece)
                    writer.write(std::string_view(input).substr(at, piece));
                writer.finish();
                ASSERT_EQ(received, whole) << "piece " << piece << ", flush " << flush;
                ASSERT_LE(largest, flush) << "piece " << piece;
            }
        }
    }
}

// The wide scan and the narrow one give the same bytes, also where runs cross their blocks,
// and a receiver that keeps the buffers gets the same text as one that only reads them.
TEST(ProcedureWriter, GivesTheSameTextOnEveryPath)
{
    std::mt19937 random(32);
    const std::string alphabet = "\"\r\nabcdefgh \xE4";
    for (int round = 0; round < 200; ++round) {
        std::string input(random() % 5000, 'x');
        for (char& c : input)
            c = random() % (1 + round % 40) == 0 ? alphabet[random() % alphabet.size()] : 'y';
        std::string narrow, handedOver;
        ProcedureWriter plain(
            "S", [&](std::string& b, std::size_t n) { narrow.append(b, 0, n); }, 512);
        plain.setWideScan(false);
        ProcedureWriter wide(
            "S",
            [&](std::string& buffer, std::size_t size) {
                handedOver.append(buffer, 0, size);
                buffer = std::string(); // the writer must make itself a new one
            },
            512);
        // Pieces of 700 bytes against a 512-byte flush size make flushes fall inside writes, not
        // only at finish.
        for (std::size_t at = 0; at < input.size(); at += 700) {
            plain.write(std::string_view(input).substr(at, 700));
            wide.write(std::string_view(input).substr(at, 700));
        }
        plain.finish();
        wide.finish();
        ASSERT_EQ(narrow, procedureText("S", input));
        // The receiver that takes each buffer away must see exactly what the plain receiver saw,
        // which already equals procedureText.
        ASSERT_EQ(handedOver, narrow);
    }
}
