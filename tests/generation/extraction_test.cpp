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
using Why = ExtractionError::Why;

namespace {

std::string procedure(
    const std::string& input, std::size_t limit, Encoding encoding = Encoding::windows1252)
{
    std::string text;
    zeilwerk::ProcedureWriter writer(
        "Hilfe", [&](std::string& b, std::size_t n) { text.append(b, 0, n); },
        zeilwerk::ProcedureWriter::minimumFlushSize, limit, encoding);
    writer.write(input);
    writer.finish();
    return text;
}

// The extracted text, the source read in pieces of random sizes.
std::string inPieces(const std::string& source, Encoding output, std::mt19937& random)
{
    std::string text;
    zeilwerk::Extractor extractor(output, [&](std::string_view piece) { text += piece; });
    for (std::size_t at = 0; at < source.size();) {
        const std::size_t size = 1 + random() % 50;
        extractor.write(std::string_view(source).substr(at, size));
        at += size;
    }
    extractor.finish();
    return text;
}

const std::string head = "Private Sub Hilfe ()\r\n  Dim msg As String\r\n";

} // namespace

// What a procedure builds comes back exactly: every byte, every line end, long lines full of
// quotes, with and without a line limit, and UTF-8 through ChrW$.
TEST(Extraction, GivesBackWhatTheProcedureBuilds)
{
    std::mt19937 random(20);
    const std::string alphabet("\"\"\"ab \t\r\n\xE4\x81\x9D\0", 13);
    for (int round = 0; round < 300; ++round) {
        std::string input(random() % (round % 5 == 0 ? 4000 : 200), 'x');
        for (char& c : input)
            c = round % 3 == 0 ? static_cast<char>(random() % 256)
                               : alphabet[random() % alphabet.size()];
        const std::size_t limit = round % 2 == 0 ? 0 : 36 + random() % 100;
        const std::string source = procedure(input, limit);
        ASSERT_EQ(extractedText(source), test::joinedLines(input)) << source;
        ASSERT_EQ(inPieces(source, Encoding::windows1252, random), test::joinedLines(input));
    }
    for (int round = 0; round < 200; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 300);
        for (int i = 0; i < length; ++i) {
            static const char32_t from[] = { 0x20, 0x80, 0xA0, 0x100, 0x4E00, 0x10000, '"', '\n' };
            static const char32_t span[] = { 0x5F, 0x20, 0x60, 0x300, 0x100, 0xFFFFF, 1, 1 };
            const unsigned kind = random() % 8;
            input += test::utf8(from[kind] + random() % span[kind]);
        }
        const std::size_t limit = round % 2 == 0 ? 0 : 40 + random() % 100;
        const std::string source = procedure(input, limit, Encoding::utf8);
        ASSERT_EQ(extractedText(source, Encoding::utf8), test::joinedLines(input)) << source;
        ASSERT_EQ(inPieces(source, Encoding::utf8, random), test::joinedLines(input));
    }
}

TEST(Extraction, ReadsTheFormsPeopleWriteByHand)
{
    const struct {
        const char* what;
        std::string source;
        std::string text;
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(extractedText(c.source), c.text);
    }
}

TEST(Extraction, RefusesAnythingElseAndNamesItsLine)
{
    const std::string end = "End Sub\r\n";
    const struct {
        const char* what;
        std::string source;
        Encoding output;
        Why why;
        std::uint64_t line;
        std::string found;
    } cases[] = {
        { "another statement", head + "  MsgBox msg\r\n" + end, Encoding::windows1252,
            Why::unexpected, 3, "MsgBox" },
        { "another variable", head + "  Dim x As String\r\n" + end, Encoding::windows1252,
            Why::unexpected, 3, "Dim" },
        { "a second declaration on the line", "Sub X()\r\nDim a As String, b As String\r\n" + end,
            Encoding::windows1252, Why::unexpected, 2, "," },
        { "an If", head + "  If msg = \"\" Then msg = \"x\"\r\n" + end, Encoding::windows1252,
            Why::unexpected, 3, "If" },
        { "a number where text is expected", head + "  msg = msg + 42\r\n" + end,
            Encoding::windows1252, Why::unexpected, 3, "42" },
        { "a later assignment that drops the text",
            head + "  msg = msg + \"a\"\r\n  msg = \"b\"\r\n" + end, Encoding::windows1252,
            Why::unexpected, 4, "\"" },
        { "another variable appended", head + "  msg = msg + x\r\n" + end, Encoding::windows1252,
            Why::unexpected, 3, "x" },
        { "an unclosed literal", head + "  msg = msg + \"offen\r\n" + end, Encoding::windows1252,
            Why::unclosedLiteral, 3, "" },
        { "a statement that ends with an operator", head + "  msg = msg +\r\n" + end,
            Encoding::windows1252, Why::unexpected, 3, "" },
        { "Chr above 255", head + "  msg = msg + Chr(256)\r\n" + end, Encoding::windows1252,
            Why::numberOutOfRange, 3, "Chr(256)" },
        { "a character the code page lacks", head + "  msg = msg + ChrW$(321)\r\n" + end,
            Encoding::windows1252, Why::outsideCodePage, 3, "321" },
        { "a lone high surrogate", head + "  msg = msg + ChrW$(55357) + \"x\"\r\n" + end,
            Encoding::utf8, Why::loneSurrogate, 3, "55357" },
        { "a lone low surrogate", head + "  msg = msg + ChrW$(56832)\r\n" + end, Encoding::utf8,
            Why::loneSurrogate, 3, "56832" },
        { "a high surrogate at the end", head + "  msg = msg + ChrW$(55357)\r\n" + end,
            Encoding::utf8, Why::loneSurrogate, 3, "55357" },
        { "no End Sub", head + "  msg = msg + \"a\"\r\n", Encoding::windows1252, Why::noEnd, 4,
            "" },
        { "no such procedure", "Sub X()\r\nDim n As Long\r\nEnd Sub\r\n", Encoding::windows1252,
            Why::noProcedure, 4, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            extractedText(c.source, c.output);
            ADD_FAILURE() << "not refused";
        } catch (const ExtractionError& error) {
            EXPECT_EQ(error.why, c.why);
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.found, c.found);
        }
    }
}
