/*
 * Checks how ProcedureWriter writes text read as UTF-8, and how EncodingCheck picks a reading.
 * Each test feeds input through `converted`, which collects every flushed buffer into one string.
 * Most tests also feed it through `bytewise`, so a UTF-8 sequence or a CR LF split across write
 * calls must give the same result as the input in one piece. Results are compared as the statement
 * lines test::statements finds, or as the UTF-16 text test::evaluate builds from them, and
 * failures surface as NotUtf8 with a line, a byte offset and a reason.
 */
#include "statements.h"
#include "zeilwerk/encoding.h"
#include "zeilwerk/procedure_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using test::evaluate;
using test::statements;
using zeilwerk::Encoding;
using zeilwerk::EncodingCheck;
using zeilwerk::NotUtf8;
using zeilwerk::ProcedureWriter;
using zeilwerk::Utf8Reason;

namespace {

// The procedure for `pieces`, written one after another.
std::string converted(const std::vector<std::string>& pieces, Encoding encoding,
    std::size_t limit = 0, std::string* written = nullptr)
{
    std::string text;
    // The sink is given a buffer and a count and keeps only the first n bytes. A limit of 0 is
    // passed on as maxLineLength, which the random test below treats as no limit.
    ProcedureWriter writer("P", [&](std::string& b, std::size_t n) { text.append(b, 0, n); },
        ProcedureWriter::minimumFlushSize, { .maxLineLength = limit, .encoding = encoding });
    // On any exception the text flushed so far is handed out through `written` before rethrowing,
    // so a caller can check how much of the procedure came out before the failure; without
    // `written` that partial text is dropped.
    try {
        for (const std::string& piece : pieces)
            writer.write(piece);
        // Reached only when every piece was accepted; a test below checks that text written before
        // a failure holds no "End Sub".
        writer.finish();
    } catch (...) {
        if (written)
            *written = text;
        throw;
    }
    return text;
}

// Passes the whole input in one write call, the counterpart of `bytewise`.
std::string converted(const std::string& input, Encoding encoding, std::size_t limit = 0)
{
    return converted(std::vector<std::string> { input }, encoding, limit);
}

// One piece per byte, so every multibyte sequence and every CR LF is split across calls; an empty
// input gives no pieces at all.
std::vector<std::string> bytewise(const std::string& input)
{
    std::vector<std::string> pieces;
    for (const char c : input)
        pieces.emplace_back(1, c);
    return pieces;
}

// The start that every expected statement shares, placed before each line's expression.
const std::string s = "  msg = msg + ";

} // namespace

// In the expected statements each character the code page has appears as its byte inside a
// literal, each other one as a ChrW$ call with a decimal number followed by + "", and a quote as
// Chr$(34). With limit 40, the prefix (14) plus six a's in quotes (8) plus " + ChrW$(321) + """
// (18) is exactly 40 and stays. Twelve a's give 46 and move the call to a new statement, and so
// does a following " + vbCrLf" (9) after six a's.
TEST(Utf8Input, WritesTheCodePagesBytesAndCallsForTheRest)
{
    // A limit of 0 means no line limit. Above U+FFFF the two expected calls form a UTF-16 pair:
    // 55357 lies in the high surrogate range D800–DBFF and 56832 in the low range DC00–DFFF.
    const struct {
        const char* what;
        std::string input;
        std::size_t limit;
        std::vector<std::string> statements;
    } cases[] = {
        { "calls inside and at the start of a line",
            "\xC5\x81\xC3\xB3"
            "d\xC5\xBA",
            0,
            { s
                + "ChrW$(321) + \"\xF3"
                  "d\" + ChrW$(378) + \"\"" } },
        { "the code page's characters as its bytes",
            "Gr\xC3\xB6\xC3\x9F"
            "e \xE2\x82\xAC",
            0,
            { s
                + "\"Gr\xF6\xDF"
                  "e \x80\"" } },
        { "its five gaps too", "\xC2\x81\xC2\x9D", 0, { s + "\"\x81\x9D\"" } },
        { "a character above U+FFFF as two calls", "\xF0\x9F\x98\x80", 0,
            { s + "ChrW$(55357) + \"\" + ChrW$(56832) + \"\"" } },
        { "the byte order mark at the start is no character",
            "\xEF\xBB\xBF"
            "a",
            0, { s + "\"a\"" } },
        { "elsewhere it is one", "a\xEF\xBB\xBF", 0, { s + "\"a\" + ChrW$(65279) + \"\"" } },
        { "nothing but the byte order mark: no lines", "\xEF\xBB\xBF", 0, { "" } },
        { "a quote before a call", "\"\xC5\x81", 0, { s + "Chr$(34) + \"\" + ChrW$(321) + \"\"" } },
        { "a call after a line end", "x\r\n\xC5\x81", 0,
            { s + "\"x\" + vbCrLf", s + "ChrW$(321) + \"\"" } },
        { "a call that does not fit opens the next piece", "aaaaaaaaaaaa\xC5\x81", 40,
            { s + "\"aaaaaaaaaaaa\"", s + "ChrW$(321) + \"\"" } },
        { "one that fits the last line stays", "aaaaaa\xC5\x81", 40,
            { s + "\"aaaaaa\" + ChrW$(321) + \"\"" } },
        { "one that does not stay with a line after it", "aaaaaa\xC5\x81\nb", 40,
            { s + "\"aaaaaa\"", s + "ChrW$(321) + \"\" + vbCrLf", s + "\"b\"" } },
    };
    // Whole or one byte per write, each case must give the same statements, so the result cannot
    // depend on where the input is cut.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(statements(converted(c.input, Encoding::utf8, c.limit)), c.statements);
        EXPECT_EQ(statements(converted(bytewise(c.input), Encoding::utf8, c.limit)), c.statements);
    }
}

// Fuzzes the utf8 reading with a fixed seed, so every run sees the same 400 inputs. Each input is
// built from random code points and line ends alongside `expected`, the UTF-16 text that
// evaluating the statements must give back.
TEST(Utf8Input, BuildsTheDecodedTextWhateverTheLimitAndThePieces)
{
    std::mt19937 random(1252);
    const auto pick = [&](char32_t from, char32_t to) {
        return static_cast<char32_t>(from + random() % (to - from + 1));
    };
    for (int round = 0; round < 400; ++round) {
        // Every seventh round starts with the byte order mark, which must add nothing to the text.
        std::string input = round % 7 == 0 ? "\xEF\xBB\xBF" : "";
        std::u16string expected;
        // Defers each line end until more follows: a run of n line ends adds n CR LFs when a
        // character comes after it and n−1 at the end of the input, just as "abc\r\n" reads as
        // "abc" in the automatic test.
        bool lineEnded = false;
        // Every fifth round may run to 2999 code points, the others to 199.
        const int length = static_cast<int>(random() % (round % 5 == 0 ? 3000 : 200));
        for (int i = 0; i < length; ++i) {
            // Thirteen kinds: 0–1 draw a line end, 2–10 a range or list, and 11–12 fall through to
            // printable ASCII, which so gets twice the weight.
            const unsigned kind = random() % 13;
            if (kind < 2) { // a line end: CR, LF or CR LF, never an LF that ends a CR LF
                static const char* const ends[] = { "\r", "\r\n", "\n" };
                // Any of the three line ends counts as one and reads back as CR LF. After a CR
                // only "\r" or "\r\n" are drawn, since a bare LF there would join that CR into one
                // CR LF while `expected` counts two.
                input += ends[random() % (input.ends_with('\r') ? 2 : 3)];
                if (lineEnded)
                    expected += u"\r\n";
                lineEnded = true;
                continue;
            }
            // Values singled out by the cases above, such as the byte order mark and the quote,
            // drawn more often than their ranges would give them.
            static const char32_t gaps[] = { 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xFEFF, 0x20AC, '"' };
            const char32_t cp = kind == 2 ? pick(0x20, 0x7E)
                : kind == 3               ? pick(0x80, 0x9F) // C1 controls
                : kind == 4               ? gaps[random() % 8]
                : kind == 5               ? pick(0xA0, 0xFF)
                : kind == 6               ? pick(0x300, 0x36F) // combining marks
                : kind == 7               ? pick(0x4E00, 0x9FFF) // CJK
                : kind == 8               ? pick(0x10000, 0x10FFFF)
                : kind == 9               ? pick(0xE000, 0xFFFD)
                : kind == 10              ? pick(0x100, 0x2FF)
                                          : pick(0x20, 0x7E);
            if (lineEnded)
                expected += u"\r\n";
            lineEnded = false;
            // U+FEFF first is the byte order mark, not a character of the text.
            if (!(input.empty() && cp == 0xFEFF))
                test::appendUtf16(expected, cp);
            input += test::utf8(cp);
        }
        // No limit every third round, otherwise 40 to 119.
        const std::size_t limit = round % 3 == 0 ? 0 : 40 + random() % 80;
        const std::string whole = converted(input, Encoding::utf8, limit);
        // The statements must evaluate to exactly the UTF-16 text built alongside the input.
        ASSERT_EQ(evaluate(statements(whole)), expected) << input;
        // With a limit every statement line must fit it; with 0 the bound is the line's own size,
        // so the check always passes.
        for (const std::string& line : statements(whole))
            ASSERT_LE(line.size(), limit == 0 ? line.size() : limit) << line;
        // In pieces of any size, down to one byte, a sequence split between two of them.
        std::vector<std::string> pieces;
        // Every fourth round cuts one byte per piece, the others 1 to 40; the last piece may be
        // shorter, as substr stops at the end.
        for (std::size_t at = 0; at < input.size();) {
            const std::size_t size = round % 4 == 0 ? 1 : 1 + random() % 40;
            pieces.push_back(input.substr(at, size));
            at += size;
        }
        // Cutting must not change the output, and automatic must give the same output as utf8 for
        // these inputs.
        ASSERT_EQ(converted(pieces, Encoding::utf8, limit), whole) << input;
        ASSERT_EQ(converted(pieces, Encoding::automatic, limit), whole) << input;
        // A line that fits stays one statement.
        if (limit == 0) {
            // With no limit, a limit of a million that no statement reaches must split nothing.
            ASSERT_EQ(converted(input, Encoding::utf8, 1000000), whole) << input;
        }
    }
}

TEST(Utf8Input, NamesTheLineAndTheOffsetOfWhatIsNotUtf8)
{
    const struct {
        const char* what;
        std::string input;
        std::uint64_t line;
        std::uint64_t offset;
    } cases[] = {
        { "a stray continuation byte", "a\x80", 1, 1 },
        { "a Windows-1252 umlaut",
            "ok\r\nGr\xF6\xDF"
            "e",
            2, 6 },
        { "an overlong form", "ab\ncd\xC0\xAF", 2, 5 },
        { "an encoded surrogate", "\r\n\r\nx\xED\xA0\x80", 3, 5 },
        { "above U+10FFFF", "\xF4\x90\x80\x80", 1, 0 },
        { "a sequence cut off by the end", "x\r\ny\xE2\x82", 2, 4 },
        { "the byte order mark counts in the offset",
            "\xEF\xBB\xBF"
            "a\nb\xFF",
            2, 6 },
        { "two CRs are two line ends", "a\r\r\xFE", 3, 3 },
        { "a sequence broken by a line end", "a\xC3\nb", 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The error must be the same with no limit and with 40, whole and byte by byte.
        for (const std::size_t limit : { 0, 40 }) {
            for (const auto& pieces : { std::vector<std::string> { c.input }, bytewise(c.input) }) {
                std::string written;
                try {
                    // Encoding::utf8 was asked for, so every error here must report
                    // Utf8Reason::asked.
                    converted(pieces, Encoding::utf8, limit, &written);
                    ADD_FAILURE() << "no error";
                } catch (const NotUtf8& error) {
                    EXPECT_EQ(error.line, c.line);
                    EXPECT_EQ(error.offset, c.offset);
                    EXPECT_EQ(error.reason, Utf8Reason::asked);
                }
                // What was written ends in the line's statement, or before it where the
                // byte begins the line.
                EXPECT_EQ(written.find("End Sub"), written.npos);
                // An End Sub is appended so test::statements can read the partial text; its
                // statement count must equal the error's line, or be one less when the bad byte
                // begins that line.
                const std::size_t lines = statements(written + "\r\nEnd Sub\r\n").size();
                EXPECT_TRUE(lines == c.line || lines + 1 == c.line) << written;
            }
        }
    }
}

// The choice falls at the first byte above 0x7F. If the bytes read so far, the rest of that piece
// included, are well-formed UTF-8, it is UTF-8; otherwise every byte is taken as a code page byte.
// A sequence cut by a piece boundary waits for the next piece, while one cut by the end of the
// input gives the code page reading. Once UTF-8 is chosen, a later byte that does not fit throws
// NotUtf8 and the choice stays.
TEST(AutomaticChoice, FallsAtTheFirstByteAbove7FByTheBytesReadSoFar)
{
    const std::string umlaut = "\xC3\xA4";
    const struct {
        const char* what;
        std::vector<std::string> pieces;
        std::u16string text; // empty: NotUtf8 at `offset`
        std::uint64_t offset = 0;
        // A byte order mark at the start gives byteOrderMark instead, and its three bytes count in
        // the offset, as with 0xE4 at 4 after the mark and "a".
        Utf8Reason reason = Utf8Reason::wellFormedSoFar;
    } cases[] = {
        { "UTF-8", { "abc ", umlaut }, u"abc ä" },
        { "Windows-1252", { "abc \xE4" }, u"abc ä" },
        { "ASCII alone", { "abc", "\r\n" }, u"abc" },
        { "the piece decides, not its first character", { umlaut + "\xFF" }, u"Ã¤ÿ" },
        { "a sequence cut off is completed first", { "ab\xC3", "\xA4x" }, u"abäx" },
        { "one byte at a time", { "\xE2", "\x82", "\xAC" }, u"€" },
        { "cut off by the end of the input", { "ab\xC3" }, u"abÃ" },
        { "Windows-1252 chosen takes every byte", { "\xE4", umlaut }, u"äÃ¤" },
        { "UTF-8 chosen, then a byte that does not fit", { umlaut, "x\xFF" }, u"", 3 },
        { "the byte order mark chooses UTF-8", { "\xEF\xBB\xBF", "a\xE4" }, u"", 4,
            Utf8Reason::byteOrderMark },
        { "whatever follows it in its piece",
            { "\xEF\xBB\xBF"
              "Gr\xC3\xB6\xC3\x9F"
              "e \xFF" },
            u"", 11, Utf8Reason::byteOrderMark },
        { "also when it comes in pieces", { "\xEF", "\xBB", "\xBF\xFF" }, u"", 3,
            Utf8Reason::byteOrderMark },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const std::string text = converted(c.pieces, Encoding::automatic);
            EXPECT_EQ(evaluate(statements(text)), c.text);
        } catch (const NotUtf8& error) {
            // A case that expects text must not throw; one that expects an error but returns is
            // compared with the empty text.
            EXPECT_TRUE(c.text.empty());
            EXPECT_EQ(error.offset, c.offset);
            EXPECT_EQ(error.reason, c.reason);
        }
    }
}

// EncodingCheck takes the pieces through look, then finish, and only then are choice,
// byteOrderMark, sample and settled read. Nothing, or plain ASCII, gives codePage with an empty
// sample. The sample is the line of the first byte above 0x7F without its line end, kept to 20
// bytes before that sequence and 39 after it, with cutBefore and cutAfter telling which side was
// cut: 30 x's, a two-byte sequence and 50 y's give 20 x's, the sequence and 39 y's.
TEST(EncodingCheck, ChoosesAsTheAutomaticReadingAndShowsWhereTheReadingsDiffer)
{
    const std::string x30(30, 'x');
    // `settled` holds where a byte that is not UTF-8, a sequence cut off at the end or the byte
    // order mark decided the choice, and not where well-formed UTF-8 or ASCII alone left it.
    const struct {
        const char* what;
        std::string input;
        Encoding choice;
        bool bom;
        std::string sample;
        bool cutBefore = false;
        bool cutAfter = false;
        bool settled = false; // the end of the input changes nothing
    } cases[] = {
        { "nothing", "", Encoding::codePage, false, "" },
        { "ASCII", "plain\r\ntext\r\n", Encoding::codePage, false, "" },
        { "UTF-8",
            "Zeile 1\r\nGr\xC3\xB6\xC3\x9F"
            "e\r\nmehr",
            Encoding::utf8, false,
            "Gr\xC3\xB6\xC3\x9F"
            "e" },
        { "Windows-1252",
            "Gr\xF6\xDF"
            "e",
            Encoding::codePage, false,
            "Gr\xF6\xDF"
            "e",
            false, false, true },
        { "a sequence cut off by the end", "a\xC3", Encoding::codePage, false, "a\xC3", false,
            false, true },
        { "not UTF-8 far behind the sample", "\xC3\xA4" + x30 + x30 + "\n\xFF", Encoding::codePage,
            false, "\xC3\xA4" + std::string(39, 'x'), false, true, true },
        { "not UTF-8 at once", "\xFF" + x30, Encoding::codePage, false, "\xFF" + x30, false, false,
            true },
        { "the byte order mark",
            "\xEF\xBB\xBF"
            "abc",
            Encoding::utf8, true,
            "\xEF\xBB\xBF"
            "abc",
            false, false, true },
        { "a long line", x30 + "\xC3\xA4" + std::string(50, 'y'), Encoding::utf8, false,
            std::string(20, 'x') + "\xC3\xA4" + std::string(39, 'y'), true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole and byte by byte, every reading must be the same.
        for (const auto& pieces : { std::vector<std::string> { c.input }, bytewise(c.input) }) {
            EncodingCheck check;
            for (const std::string& piece : pieces)
                check.look(piece);
            check.finish();
            EXPECT_EQ(check.choice(), c.choice);
            EXPECT_EQ(check.byteOrderMark(), c.bom);
            EXPECT_EQ(check.sample().bytes, c.sample);
            EXPECT_EQ(check.sample().cutBefore, c.cutBefore);
            EXPECT_EQ(check.sample().cutAfter, c.cutAfter);
            EXPECT_EQ(check.settled(), c.settled);
        }
    }
}
