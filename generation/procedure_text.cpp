#include "zeilwerk/procedure_text.h"

#include "byte_scan.h"
#include "written_pieces.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

namespace {
using written::openingAfterQuote;
using written::put;
using written::quote;
using written::quoteBetweenLiterals;
constexpr std::string_view statementSeparator = " + vbCrLf\r\n";

static_assert(statementSeparator == " + vbCrLf\r\n"
    && statementSeparator.substr(0, 9) == piece::continuation);

// Room for the fixed pieces around one line: separator, statement start, opening, closing.
constexpr std::size_t lineFrame
    = statementSeparator.size() + piece::statementStart.size() + openingAfterQuote.size() + 1;

static_assert(ProcedureWriter::minimumFlushSize == lineFrame + 64);

// Room the fast path needs beyond a run: a quote's piece, or eight bytes of a short run.
constexpr std::size_t roomPerRun = 8 + quoteBetweenLiterals.size();

} // namespace

ProcedureWriter::ProcedureWriter(
    std::string_view name, Sink sink, std::size_t flushSize, std::size_t maxLineLength)
    : ProcedureWriter(name, std::move(sink), {}, flushSize, std::string(), maxLineLength)
{ }

ProcedureWriter::ProcedureWriter(
    std::string_view name, Handover handover, std::size_t flushSize, std::size_t maxLineLength)
    : ProcedureWriter(name, {}, std::move(handover), flushSize, std::string(), maxLineLength)
{ }

ProcedureWriter::ProcedureWriter(std::string_view name, std::string reused)
    : ProcedureWriter(name, {}, {}, 0, std::move(reused), 0)
{ }

ProcedureWriter::ProcedureWriter(std::string_view name, Sink sink, Handover handover,
    std::size_t flushSize, std::string storage, std::size_t maxLineLength)
    : sink_(std::move(sink))
    , handover_(std::move(handover))
    , streaming_(sink_ || handover_)
    , flushSize_(std::max(flushSize, minimumFlushSize))
    , storage_(std::move(storage))
    , maxLineLength_(maxLineLength == 0 ? 0 : std::max(maxLineLength, leastMaxLineLength))
{
    setWideScan(true);
    storage_.resize(streaming_ ? flushSize_ : std::max<std::size_t>(storage_.capacity(), 4096));
    append(piece::headerStart);
    append(name);
    append(piece::headerEnd);
    append(piece::lineEnd);
    append(piece::declaration);
    append(piece::lineEnd);
}

void ProcedureWriter::makeRoom(std::size_t bytes)
{
    if (storage_.size() - used_ >= bytes)
        return;
    if (streaming_) {
        flush();
        if (storage_.size() >= bytes)
            return;
    }
    storage_.resize(std::max(storage_.size() * 2, used_ + bytes));
}

void ProcedureWriter::flush()
{
    if (used_ > 0) {
        if (handover_) {
            handover_(storage_, used_);
            // A buffer handed back is as large as this one; a new one is made so once.
            if (storage_.size() < flushSize_)
                storage_.resize(flushSize_);
        } else {
            sink_(std::string_view(storage_.data(), used_));
        }
    }
    used_ = 0;
}

void ProcedureWriter::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // With a sink, long runs pass through the fixed buffer in pieces.
    while (streaming_ && bytes.size() > storage_.size() - used_) {
        const std::size_t part = storage_.size() - used_;
        std::memcpy(storage_.data() + used_, bytes.data(), part);
        used_ += part;
        bytes.remove_prefix(part);
        flush();
    }
    makeRoom(bytes.size());
    std::memcpy(storage_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void ProcedureWriter::beginStatement(char firstByte)
{
    makeRoom(lineFrame);
    char* out = storage_.data() + used_;
    if (anyStatement_)
        out = put(out, statementSeparator);
    out = put(out, piece::statementStart);
    // A quote that opens the line is written before the first literal; the caller skips it.
    if (firstByte == quote)
        out = put(out, openingAfterQuote);
    else
        *out++ = quote;
    used_ = static_cast<std::size_t>(out - storage_.data());
    anyStatement_ = true;
    inLine_ = true;
}

// The write loop, compiled once for each way of scanning: each copy is flattened into the
// function that picks the scan, so that the scan is inlined into the loop and the code for
// AVX2 stays inside a function compiled for it.
struct WriterLoop {
    template <std::size_t (*find)(const char*, std::size_t)>
    static void run(ProcedureWriter& w, std::string_view input)
    {
        const char* in = input.data();
        const char* const inEnd = in + input.size();
        while (in < inEnd) {
            if (w.afterCR_) {
                w.afterCR_ = false;
                if (*in == '\n') {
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
            char* out = w.storage_.data() + w.used_;
            char* const outEnd = w.storage_.data() + w.storage_.size();
            std::size_t run;
            bool lineEnded = false;
            while (true) {
                run = find(in, static_cast<std::size_t>(inEnd - in));
                if (run == static_cast<std::size_t>(inEnd - in)
                    || static_cast<std::size_t>(outEnd - out) < run + roomPerRun)
                    break;
                out = written::copyRun(out, in, run, inEnd);
                in += run;
                if (*in++ == quote) {
                    out = put(out, quoteBetweenLiterals);
                    continue;
                }
                *out++ = quote;
                lineEnded = true;
                break;
            }
            w.used_ = static_cast<std::size_t>(out - w.storage_.data());
            if (lineEnded) {
                w.inLine_ = false;
                w.afterCR_ = in[-1] == '\r';
                continue;
            }
            // The run reaches the end of this input, or the buffer is too full for it:
            // append() copies it, flushing as it goes, and the quote or line end after it is
            // handled by the loop above once there is room for its piece.
            w.append(std::string_view(in, run));
            in += run;
            w.makeRoom(roomPerRun);
        }
    }
};

#if defined(__GNUC__) || defined(__clang__)
#define ZEILWERK_FLATTEN [[gnu::flatten]]
#else
#define ZEILWERK_FLATTEN
#endif

namespace {
ZEILWERK_FLATTEN void writeNarrow(ProcedureWriter& writer, std::string_view input)
{
    WriterLoop::run<findLineEndOrQuote>(writer, input);
}

#ifdef ZEILWERK_SCAN_AVX2
[[gnu::target("avx2")]] ZEILWERK_FLATTEN void writeWide(
    ProcedureWriter& writer, std::string_view input)
{
    WriterLoop::run<findLineEndOrQuoteAvx2>(writer, input);
}
#endif
} // namespace

void ProcedureWriter::setWideScan(bool allowed)
{
#ifdef ZEILWERK_SCAN_AVX2
    wideScan_ = allowed && processorHasAvx2();
#else
    (void)allowed;
    wideScan_ = false;
#endif
}

void ProcedureWriter::write(std::string_view input)
{
    if (maxLineLength_ != 0)
        return writeLimited(input);
#ifdef ZEILWERK_SCAN_AVX2
    if (wideScan_)
        return writeWide(*this, input);
#endif
    writeNarrow(*this, input);
}

void ProcedureWriter::finish()
{
    if (maxLineLength_ != 0)
        finishLimited();
    if (inLine_)
        append(std::string_view(&quote, 1));
    inLine_ = false;
    append(piece::lineEnd);
    append(piece::closingLine);
    append(piece::lineEnd);
    if (streaming_)
        flush();
}

std::string ProcedureWriter::takeText()
{
    storage_.resize(used_);
    used_ = 0;
    return std::move(storage_);
}

} // namespace zeilwerk
