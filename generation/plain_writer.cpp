// One statement for each line of the input, however long: runs without quotes are found by
// a block scan and copied whole, straight into the buffer.
#include "byte_scan.h"
#include "line_writers.h"
#include "pieces.h"
#include "zeilwerk/procedure_text.h"

namespace zeilwerk {

namespace {
using namespace pieces;

// Room for the fixed pieces around one line: separator, statement start, opening, closing.
constexpr std::size_t lineFrame
    = statementSeparator.size() + statementStart.size() + openingAfterQuote.size() + 1;

static_assert(ProcedureWriter::minimumFlushSize == lineFrame + 64);

// Room the fast path needs beyond a run: a quote's piece, or eight bytes of a short run.
constexpr std::size_t roomPerRun = 8 + quoteBetweenLiterals.size();
} // namespace

PlainWriter::PlainWriter(TextBuffer& buffer, bool keepLineEnds)
    : buffer_(buffer)
    , keepLineEnds_(keepLineEnds)
{
    setWideScan(true);
}

void PlainWriter::beginStatement(char firstByte)
{
    buffer_.makeRoom(lineFrame);
    char* out = buffer_.cursor();
    if (anyStatement_)
        out = put(out, keepLineEnds_ ? separatorFor(ended_) : statementSeparator);
    out = put(out, statementStart);
    // A quote that opens the line is written before the first literal; the caller skips it.
    if (firstByte == quote)
        out = put(out, openingAfterQuote);
    else
        *out++ = quote;
    buffer_.advanceTo(out);
    anyStatement_ = true;
    inLine_ = true;
    ++lines_;
}

void PlainWriter::writeCall(unsigned unit)
{
    afterCR_ = false; // a character, so no LF of a CR LF
    buffer_.makeRoom(lineFrame + longestCall + literalClosed.size());
    char* out = buffer_.cursor();
    if (inLine_) {
        out = put(out, literalClosed);
    } else {
        if (anyStatement_)
            out = put(out, keepLineEnds_ ? separatorFor(ended_) : statementSeparator);
        out = put(out, statementStart);
        anyStatement_ = true;
        inLine_ = true;
        ++lines_;
    }
    out = putCall(out, unit);
    out = put(out, literalOpened);
    buffer_.advanceTo(out);
}

// The write loop, compiled once for each way of scanning: each copy is flattened into the
// function that picks the scan, so that the scan is inlined into the loop and the code for
// AVX2 stays inside a function compiled for it.
struct PlainLoop {
    template <std::size_t (*find)(const char*, std::size_t)>
    static void run(PlainWriter& w, std::string_view input)
    {
        TextBuffer& buffer = w.buffer_;
        const char* in = input.data();
        const char* const inEnd = in + input.size();
        while (in < inEnd) {
            if (w.afterCR_) {
                w.afterCR_ = false;
                if (*in == '\n') {
                    w.ended_ = LineEndKind::crLf;
                    ++in;
                    continue;
                }
            }
            if (!w.inLine_) {
                w.beginStatement(*in);
                if (*in == quote)
                    ++in;
                continue;
            }
            // Inside a line: runs and quotes go straight into the buffer, through pointers
            // held in registers, for as long as the buffer has room.
            char* out = buffer.cursor();
            char* const outEnd = buffer.end();
            std::size_t run;
            bool lineEnded = false;
            while (true) {
                run = find(in, static_cast<std::size_t>(inEnd - in));
                if (run == static_cast<std::size_t>(inEnd - in)
                    || static_cast<std::size_t>(outEnd - out) < run + roomPerRun)
                    break;
                out = copyRun(out, in, run, inEnd);
                in += run;
                if (*in++ == quote) {
                    out = put(out, quoteBetweenLiterals);
                    continue;
                }
                *out++ = quote;
                lineEnded = true;
                break;
            }
            buffer.advanceTo(out);
            if (lineEnded) {
                w.inLine_ = false;
                w.afterCR_ = in[-1] == '\r';
                w.ended_ = w.afterCR_ ? LineEndKind::cr : LineEndKind::lf;
                continue;
            }
            // The run reaches the end of this input, or the buffer is too full for it:
            // append() copies it, flushing as it goes, and the quote or line end after it is
            // handled by the loop above once there is room for its piece.
            buffer.append(std::string_view(in, run));
            in += run;
            buffer.makeRoom(roomPerRun);
        }
    }
};

#if defined(__GNUC__) || defined(__clang__)
#define ZEILWERK_FLATTEN [[gnu::flatten]]
#else
#define ZEILWERK_FLATTEN
#endif

namespace {
ZEILWERK_FLATTEN void writeNarrow(PlainWriter& writer, std::string_view input)
{
    PlainLoop::run<findLineEndOrQuote>(writer, input);
}

#ifdef ZEILWERK_SCAN_AVX2
[[gnu::target("avx2")]] ZEILWERK_FLATTEN void writeWide(PlainWriter& writer, std::string_view input)
{
    PlainLoop::run<findLineEndOrQuoteAvx2>(writer, input);
}
#endif
} // namespace

void PlainWriter::setWideScan(bool allowed)
{
#ifdef ZEILWERK_SCAN_AVX2
    wideScan_ = allowed && processorHasAvx2();
#else
    (void)allowed;
    wideScan_ = false;
#endif
}

void PlainWriter::write(std::string_view input)
{
#ifdef ZEILWERK_SCAN_AVX2
    if (wideScan_)
        return writeWide(*this, input);
#endif
    writeNarrow(*this, input);
}

void PlainWriter::finish()
{
    if (inLine_)
        buffer_.append(std::string_view(&quote, 1));
    else if (keepLineEnds_ && anyStatement_)
        buffer_.append(continuationFor(ended_)); // the input ends with a line end
    inLine_ = false;
}

} // namespace zeilwerk
