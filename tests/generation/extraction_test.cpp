/*
 * Checks that extraction reads a Sub's source back into the text the Sub builds in its string
 * variable. Round trips take ProcedureWriter output through extractedText and through an Extractor
 * that is fed random pieces, keeps its text in a TextStore and hands the result out in pieces at
 * finish. Hand-written cases cover the syntax accepted. The refusal cases pin the ExtractionError
 * reported, with its reason, its source line and the word found there.
 */
#include "statements.h"
#include "zeilwerk/extraction.h"
#include "zeilwerk/procedure_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using zeilwerk::Encoding;
using zeilwerk::extractedText;
using zeilwerk::ExtractionError;
using zeilwerk::ExtractionOptions;
using Why = ExtractionError::Why;

namespace {

// Writes the input in one call as a procedure named "Hilfe", the name `head` also uses.
std::string procedure(
    const std::string& input, std::size_t limit, Encoding encoding = Encoding::codePage)
{
    std::string text;
    zeilwerk::ProcedureWriter writer("Hilfe",
        [&](std::string& b, std::size_t n) { text.append(b, 0, n); },
        zeilwerk::ProcedureWriter::minimumFlushSize,
        { .maxLineLength = limit, .encoding = encoding });
    writer.write(input);
    writer.finish();
    return text;
}

// The extracted text, the source read in pieces of random sizes.
std::string inPieces(const std::string& source, Encoding output, std::mt19937& random)
{
    // An in-memory TextStore: append adds bytes at the end, dropFrom cuts back to a size, and
    // readAt copies at most `size` bytes from `offset` and returns how many, fewer near the end.
    struct Store : zeilwerk::TextStore {
        void append(std::string_view bytes) override { kept += bytes; }
        void dropFrom(std::uint64_t size) override { kept.resize(size); }
        std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset) override
        {
            return kept.copy(buffer, size, offset);
        }
        std::string kept;
    } store;
    zeilwerk::Extractor extractor({ output, {} }, store);
    for (std::size_t at = 0; at < source.size();) {
        // Pieces of 1 to 50 bytes, so statements and sequences are cut at random places.
        const std::size_t size = 1 + random() % 50;
        extractor.write(std::string_view(source).substr(at, size));
        at += size;
    }
    std::string text;
    // finish passes the text in pieces; they are joined to compare with the whole-source result.
    extractor.finish([&](std::string_view piece) { text += piece; });
    return text;
}

const std::string head = "Private Sub Hilfe ()\r\n  Dim msg As String\r\n";

} // namespace

// What a procedure builds comes back exactly: every byte, every line end, long lines full of
// quotes, with and without a line limit, and UTF-8 through ChrW$.
TEST(Extraction, GivesBackWhatTheProcedureBuilds)
{
    // Two fuzz loops with a fixed seed: 300 rounds of bytes written for the code page and 200
    // rounds of UTF-8 text written with Encoding::utf8. Each is extracted whole and in pieces and
    // compared with test::joinedLines of the input.
    std::mt19937 random(20);
    // Thirteen bytes, given by count so the trailing NUL is kept: three quotes, letters, blank,
    // tab, CR, LF, three bytes above 0x7F and NUL, so quotes make 3 in 13 picks and literals get
    // many doubled quotes.
    const std::string alphabet("\"\"\"ab \t\r\n\xE4\x81\x9D\0", 13);
    for (int round = 0; round < 300; ++round) {
        // Up to 3999 bytes every fifth round, otherwise up to 199; every third round draws from
        // all 256 values instead of the alphabet.
        std::string input(random() % (round % 5 == 0 ? 4000 : 200), 'x');
        for (char& c : input)
            c = round % 3 == 0 ? static_cast<char>(random() % 256)
                               : alphabet[random() % alphabet.size()];
        // Even rounds have no limit, odd ones 36 to 135.
        const std::size_t limit = round % 2 == 0 ? 0 : 36 + random() % 100;
        const std::string source = procedure(input, limit);
        ASSERT_EQ(extractedText(source), test::joinedLines(input)) << source;
        ASSERT_EQ(inPieces(source, Encoding::codePage, random), test::joinedLines(input));
    }
    for (int round = 0; round < 200; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) {
            // Each kind pairs a start with a span: 0x20–0x7E, 0x80–0x9F, 0xA0–0xFF, 0x100–0x3FF,
            // 0x4E00–0x4EFF, 0x10000–0x10FFFE, and a span of 1 gives exactly the quote or LF. No
            // range reaches 0xD800–0xDFFF, so no surrogate code point is drawn.
            static const char32_t from[] = { 0x20, 0x80, 0xA0, 0x100, 0x4E00, 0x10000, '"', '\n' };
            static const char32_t span[] = { 0x5F, 0x20, 0x60, 0x300, 0x100, 0xFFFFF, 1, 1 };
            const unsigned kind = random() % 8;
            input += test::utf8(from[kind] + random() % span[kind]);
        }
        // Even rounds have no limit, odd ones 40 to 139.
        const std::size_t limit = round % 2 == 0 ? 0 : 40 + random() % 100;
        const std::string source = procedure(input, limit, Encoding::utf8);
        // UTF-8 output is asked for, so characters written as ChrW$ calls must come back as UTF-8.
        ASSERT_EQ(extractedText(source, { Encoding::utf8, {} }), test::joinedLines(input))
            << source;
        ASSERT_EQ(inPieces(source, Encoding::utf8, random), test::joinedLines(input));
    }
}

// Sources written by hand: keywords in any case, & as well as +, Dim then a first assignment, _
// continuations, ' and Rem comments, statements joined by ":", Let, Chr and ChrW with decimal or
// &H numbers and leading zeros, and other code or procedures before the Sub extracted.
TEST(Extraction, ReadsTheFormsPeopleWriteByHand)
{
    const struct {
        const char* what;
        std::string source;
        std::string text;
        // With no options the output is the code page and the first Sub that only builds a string
        // is taken. A name picks its Sub instead, matched in any case, umlauts included.
        ExtractionOptions options = {};
    } cases[] = {
        { "& and a first assignment, keywords in any case",
            "Sub Gruss()\r\ndim Text as STRING\r\nText = \"Hallo\" & vbNewLine\r\n"
            "text = TEXT & \"Welt\"\r\nEND SUB\r\n",
            "Hallo\r\nWelt" },
        { "continuation lines, comments, Rem, blank lines",
            "Public Static Sub S (ByVal x As Long)\n  ' sagt Hallo\n  Dim s As String\n\n"
            "  Rem noch nichts\n  s = s + \"a\" + _\n      \"b\" _\n      & vbTab ' Ende\nEnd Sub",
            "ab\t" },
        { "doubled quotes and every constant",
            "Private Sub X()\rDim m As String\rm = m + \"\"\"q\"\"\" + vbCr + vbLf + vbCrLf"
            " + vbNullString + vbNullChar\rEnd Sub\r",
            std::string("\"q\"\r\n\r\n\0", 8) },
        { "Chr and ChrW, decimal and hexadecimal",
            "Sub X()\nDim m As String\nm = m & Chr(65) & Chr$(&H42) & ChrW(67) & ChrW$(&H20AC)"
            " & chr$(228)\nEnd Sub\n",
            "ABC\x80\xE4" },
        { "code and other procedures before it",
            "Option Explicit\r\nPrivate Sub Andere()\r\n  MsgBox \"x\"\r\nEnd Sub\r\n"
            "Function F() As String\r\nF = \"y\"\r\nEnd Function\r\n"
            "Sub Leer()\r\nEnd Sub\r\nSub Zahl()\r\nDim n As Integer\r\nn = 1\r\nEnd Sub\r\n"
            "Sub Text()\r\nDim t As String\r\nt = t + \"z\"\r\nEnd Sub\r\nSub Danach()\r\nx\r\n",
            "z" },
        { "a name with umlauts, as Zeilwerk writes it",
            "Private Sub Gr\xF6\xDF"
            "e ()\r\n  Dim msg As String\r\n  msg = msg + \"\xC4\"\r\nEnd Sub\r\n",
            "\xC4" },
        { "a comment that ends in \" _\" goes on, as does Rem's",
            head
                + "  msg = msg + \"a\" ' alt _\r\n  msg = msg + \"b\"\r\n  Rem _  \r\n  msg = "
                  "msg + \"c\"\r\n  msg = msg + \"d\" '_\r\nEnd Sub\r\n",
            "ad" },
        { "Rem with an odd number of quotes", head + "Rem Er sagte \"Ja\r\nmsg = \"x\"\r\nEnd Sub",
            "x" },
        { "statements separated by \":\", and Let",
            "Sub X(): Dim s As String: s = \"a\": Let s = s & \"b\"\r\nLET S = S + \"c\": End Sub",
            "abc" },
        { "leading zeros of a number", head + "msg = Chr(000065) & ChrW$(&H0042)\r\nEnd Sub",
            "AB" },
        { "a source in UTF-8 with its byte order mark",
            "\xEF\xBB\xBFSub Gr\xC3\xB6\xC3\x9F"
            "e()\nDim s As String\ns = \"Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x82\xAC\" & Chr(228)\nEnd Sub\n",
            "Gr\xF6\xDF"
            "e \x80\xE4" },
        { "the same, as UTF-8",
            "\xEF\xBB\xBFSub X()\nDim s As String\ns = \"\xC5\x81\xC3\xB3\" & Chr(228) & "
            "ChrW(378)\nEnd Sub\n",
            "\xC5\x81\xC3\xB3\xC3\xA4\xC5\xBA", { Encoding::utf8, {} } },
        { "the first Sub that builds a string, past one that does more",
            "Private Sub Form_Load()\r\n  Dim s As String\r\n  s = \"Hallo\"\r\n  Text1.Text = "
            "s\r\nEnd Sub\r\nSub Hilfe()\r\nDim m As String\r\nm = m + \"z\"\r\nEnd Sub\r\n",
            "z" },
        { "the Sub asked for, in any case",
            "Sub Eins()\nDim m As String\nm = \"1\"\nEnd Sub\nSub Zwei()\nDim m As String\nm = "
            "\"2\"\nEnd Sub\n",
            "2", { Encoding::codePage, "zWEI" } },
        { "a name with umlauts in any case",
            "Sub \xC4rger()\nDim m As String\nm = \"1\"\nEnd Sub\n", "1",
            { Encoding::codePage, "\xC3\xA4RGER" } },
    };
    // A comment ending in " _" swallows the next line, so "b" and "c" are never added; "'_" lacks
    // the blank and does not continue, so End Sub is still found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(extractedText(c.source, c.options), c.text);
    }
}

// Every refusal throws ExtractionError. `found` is cut to 40 characters plus "…": 100 or 70000 w's
// give 40 w's and the ellipsis, and a long number shows "Chr(" with 36 nines. Where nothing stands
// at the fault, as with an unclosed literal, an operator at the end or a source that is not UTF-8,
// found is empty.
TEST(Extraction, RefusesAnythingElseAndNamesItsLine)
{
    const std::string end = "End Sub\r\n";
    // When the source ends first, `line` is the one after the last: noEnd and noProcedure report 4
    // for three-line sources, and noSuchSub 5 with the name asked for as found.
    const struct {
        const char* what;
        std::string source;
        Encoding output;
        Why why;
        std::uint64_t line;
        std::string found;
        std::string name = {}; // the Sub asked for
    } cases[] = {
        { "another statement", head + "  MsgBox msg\r\n" + end, Encoding::codePage, Why::unexpected,
            3, "MsgBox" },
        { "another variable", head + "  Dim x As String\r\n" + end, Encoding::codePage,
            Why::unexpected, 3, "Dim" },
        { "a second declaration on the line", "Sub X()\r\nDim a As String, b As String\r\n" + end,
            Encoding::codePage, Why::unexpected, 2, "," },
        { "an If", head + "  If msg = \"\" Then msg = \"x\"\r\n" + end, Encoding::codePage,
            Why::unexpected, 3, "If" },
        { "a number where text is expected", head + "  msg = msg + 42\r\n" + end,
            Encoding::codePage, Why::unexpected, 3, "42" },
        { "a later assignment that drops the text",
            head + "  msg = msg + \"a\"\r\n  msg = \"b\"\r\n" + end, Encoding::codePage,
            Why::reassignment, 4, "msg" },
        { "& right after a name is a type character", head + "  msg=msg&\"a\"\r\n" + end,
            Encoding::codePage, Why::unexpected, 3, "msg&" },
        { "also with a blank after it", head + "  msg = msg& \"a\"\r\n" + end, Encoding::codePage,
            Why::unexpected, 3, "msg&" },
        { "a word longer than a message shows",
            head + "  msg = msg + " + std::string(100, 'w') + "\r\n" + end, Encoding::codePage,
            Why::unexpected, 3, std::string(40, 'w') + "…" },
        { "a word longer than the reading keeps",
            head + "  msg = msg + " + std::string(70000, 'w') + "\r\n" + end, Encoding::codePage,
            Why::unexpected, 3, std::string(40, 'w') + "…" },
        { "a number longer than a message shows",
            head + "  msg = msg + Chr(" + std::string(100, '9') + ")\r\n" + end, Encoding::codePage,
            Why::numberOutOfRange, 3, "Chr(" + std::string(36, '9') + "…" },
        { "another variable appended", head + "  msg = msg + x\r\n" + end, Encoding::codePage,
            Why::unexpected, 3, "x" },
        { "an unclosed literal", head + "  msg = msg + \"offen\r\n" + end, Encoding::codePage,
            Why::unclosedLiteral, 3, "" },
        { "a statement that ends with an operator", head + "  msg = msg +\r\n" + end,
            Encoding::codePage, Why::unexpected, 3, "" },
        { "Chr above 255", head + "  msg = msg + Chr(256)\r\n" + end, Encoding::codePage,
            Why::numberOutOfRange, 3, "Chr(256)" },
        { "a character the code page lacks", head + "  msg = msg + ChrW$(321)\r\n" + end,
            Encoding::codePage, Why::outsideCodePage, 3, "321" },
        { "a lone high surrogate", head + "  msg = msg + ChrW$(55357) + \"x\"\r\n" + end,
            Encoding::utf8, Why::loneSurrogate, 3, "55357" },
        { "a lone low surrogate", head + "  msg = msg + ChrW$(56832)\r\n" + end, Encoding::utf8,
            Why::loneSurrogate, 3, "56832" },
        { "a high surrogate at the end", head + "  msg = msg + ChrW$(55357)\r\n" + end,
            Encoding::utf8, Why::loneSurrogate, 3, "55357" },
        { "no End Sub", head + "  msg = msg + \"a\"\r\n", Encoding::codePage, Why::noEnd, 4,
            "End Sub" },
        { "no such procedure", "Sub X()\r\nDim n As Long\r\nEnd Sub\r\n", Encoding::codePage,
            Why::noProcedure, 4, "" },
        { "where none qualifies, the one read furthest",
            "Sub A()\r\nDim s As String\r\ns = s + 1\r\nEnd Sub\r\nSub B()\r\nDim s As "
            "String\r\ns = \"x\"\r\nMsgBox s\r\nEnd Sub\r\nSub C()\r\nDim s As String\r\nDim t\r\n"
            "End Sub\r\n",
            Encoding::codePage, Why::unexpected, 8, "MsgBox" },
        { "the first of those read as far",
            "Sub A()\r\nDim s As String\r\nx\r\nEnd Sub\r\nSub B()\r\nDim s As String\r\ny\r\n"
            "End Sub\r\n",
            Encoding::codePage, Why::unexpected, 3, "x" },
        { "no Sub of the name asked for", head + "  msg = \"a\"\r\n" + end, Encoding::codePage,
            Why::noSuchSub, 5, "Fehlt", "Fehlt" },
        { "the Sub asked for says why, though another qualifies",
            "Sub A()\r\nDim s As String\r\ns = \"a\"\r\nEnd Sub\r\nSub B()\r\nMsgBox 1\r\nEnd "
            "Sub\r\n",
            Encoding::codePage, Why::unexpected, 6, "MsgBox", "b" },
        { "a character the code page lacks in a UTF-8 source",
            "\xEF\xBB\xBF" + head + "  msg = \"\xC5\x81\"\r\n" + end, Encoding::codePage,
            Why::characterOutsideCodePage, 3, "\xC5\x81" },
        { "a UTF-8 source that is not", "\xEF\xBB\xBF" + head + "  msg = \"\xFF\"\r\n" + end,
            Encoding::utf8, Why::notUtf8, 3, "" },
        { "a sequence cut off by the quote", "\xEF\xBB\xBF" + head + "  msg = \"\xC3\"\r\n" + end,
            Encoding::utf8, Why::notUtf8, 3, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // With utf8 output a surrogate from ChrW$ must pair up, so a high one followed by a
            // literal or by the end of the statement is refused too.
            extractedText(c.source, { c.output, c.name });
            ADD_FAILURE() << "not refused";
        } catch (const ExtractionError& error) {
            EXPECT_EQ(error.why, c.why);
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.found, c.found);
        }
    }
}
