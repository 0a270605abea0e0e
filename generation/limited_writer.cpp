// The procedure text with a limit on the length of its lines. A line too long for one
// statement is written in pieces as it arrives, each piece as long as the limit allows with
// room for the continuation. Its one statement and its first piece are the same bytes up to
// the first piece's end, so every line is written as it arrives; only what comes after a
// full first piece, a few characters, is held back until it is known whether the line is one
// statement (it fits, as the last line even without the continuation) or several. Memory is
// the same for every limit, the work linear: no scan looks further than a piece can take.
#include "byte_scan.h"
#include "line_writers.h"
#include "pieces.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zeilwerk {

namespace {
using namespace pieces;
constexpr std::size_t emptyExpression = 2; // ""

constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max() / 2;

// The least line lengths: the statement for one piece that cannot be cut, a quote or a call,
// as the only term of a line, with the continuation after it.
static_assert(ProcedureWriter::leastMaxLineLength
    == statementStart.size() + openingAfterQuote.size() + 1 + continuation.size());
static_assert(ProcedureWriter::leastMaxLineLengthWithCalls
    == statementStart.size() + longestCall + literalOpened.size() + 1 + continuation.size());

// How much a line's string expression grows by a quote: one that opens the line is written
// "Chr$(34) + " before the first literal, any other between two literals.
std::size_t quoteGrowth(bool opensLine)
{
    return opensLine ? openingAfterQuote.size() - 1 : quoteBetweenLiterals.size();
}
} // namespace

LimitedWriter::LimitedWriter(TextBuffer& buffer, std::size_t maxLineLength, bool keepLineEnds)
    : buffer_(buffer)
    , maxLineLength_(maxLineLength)
    , keepLineEnds_(keepLineEnds)
{ }

void LimitedWriter::write(std::string_view input)
{
    const char* in = input.data();
    const char* const end = in + input.size();
    while (in < end) {
        const char c = *in;
        if (afterCR_) {
            afterCR_ = false;
            if (c == '\n') {
                ended_ = LineEndKind::crLf;
                ++in;
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            if (!inLine_)
                startLine(); // an empty line
            endLine();
            afterCR_ = c == '\r';
            ended_ = afterCR_ ? LineEndKind::cr : LineEndKind::lf;
            ++in;
            continue;
        }
        if (!inLine_)
            startLine();
        in = holding_ ? holdTail(in, end) : writeInPieces(in, end);
    }
}

void LimitedWriter::finish()
{
    // Where line ends are kept, a final one is kept too: the last statement takes it, and
    // needs the room for it.
    const bool endsWithLineEnd = keepLineEnds_ && !inLine_ && anyStatement_;
    if (inLine_)
        endLine();
    if (holding_)
        releaseTail(endsWithLineEnd);
    if (endsWithLineEnd)
        buffer_.append(continuationFor(ended_));
}

void LimitedWriter::startLine()
{
    if (holding_)
        releaseTail(true);
    if (anyStatement_)
        buffer_.append(keepLineEnds_ ? separatorFor(ended_) : statementSeparator);
    inLine_ = true;
    ++lines_;
    splitting_ = false;
    pieceOpen_ = false;
    room_ = maxLineLength_ - continuation.size();
}

void LimitedWriter::endLine()
{
    inLine_ = false;
    if (!holding_)
        closePiece(false);
}

// Takes characters after a full first piece, `in` being none of CR and LF, for as long as
// the line may still be one statement; once it cannot, the line goes on in pieces.
const char* LimitedWriter::holdTail(const char* in, const char* end)
{
    const std::size_t left = maxLineLength_ - statementStart.size() - lineLength_;
    const std::size_t run = *in == quote
        ? 1
        : findLineEndOrQuote(in, std::min(static_cast<std::size_t>(end - in), left + 1));
    const std::size_t growth = *in == quote ? quoteGrowth(false) : run;
    if (growth <= left) {
        tail_.append(in, run);
        lineLength_ += growth;
        return in + run;
    }
    holding_ = false;
    splitting_ = true;
    closePiece(true);
    writeTail();
    return in;
}

// What was held after a full first piece, once it is known whether another line follows:
// the rest of the line's one statement where that fits, with the continuation it then
// gets, else the pieces after the first.
void LimitedWriter::releaseTail(bool anotherFollows)
{
    holding_ = false;
    const std::size_t fits
        = maxLineLength_ - (anotherFollows ? continuation.size() : std::size_t(0));
    if (statementStart.size() + lineLength_ <= fits) {
        room_ = noLimit;
    } else {
        splitting_ = true;
        closePiece(true);
    }
    writeTail();
    closePiece(false);
}

// Writes what was held, in pieces from the open one on, now that the line's form is known.
void LimitedWriter::writeTail()
{
    std::size_t from = 0;
    for (const auto& [at, unit] : tailCalls_) {
        writeInPieces(tail_.data() + from, tail_.data() + at);
        placeCall(unit);
        from = at;
    }
    writeInPieces(tail_.data() + from, tail_.data() + tail_.size());
    tail_.clear();
    tailCalls_.clear();
}

void LimitedWriter::writeCall(unsigned unit)
{
    afterCR_ = false; // a character, so no LF of a CR LF
    if (!inLine_)
        startLine();
    if (holding_) {
        const std::size_t left = maxLineLength_ - statementStart.size() - lineLength_;
        const std::size_t growth = literalClosed.size() + callSize(unit) + literalOpened.size();
        if (growth <= left) {
            tailCalls_.emplace_back(tail_.size(), unit);
            lineLength_ += growth;
            return;
        }
        holding_ = false;
        splitting_ = true;
        closePiece(true);
        writeTail();
    }
    placeCall(unit);
}

// Writes a call into the open piece where it has room, else into the next one. A first piece
// without room for it is full: the call is held, or the line goes on in pieces.
void LimitedWriter::placeCall(unsigned unit)
{
    const std::size_t size = callSize(unit);
    const std::size_t limit = room_ - statementStart.size();
    if (pieceOpen_ && pieceLength_ + literalClosed.size() + size + literalOpened.size() > limit) {
        if (!splitting_) {
            holding_ = true;
            lineLength_ = pieceLength_;
            writeCall(unit);
            return;
        }
        closePiece(true);
    }
    buffer_.makeRoom(
        statementStart.size() + literalClosed.size() + longestCall + literalOpened.size());
    char* out = buffer_.cursor();
    if (pieceOpen_) {
        out = put(out, literalClosed);
        pieceLength_ += literalClosed.size() + size + literalOpened.size();
    } else {
        // The call opens the piece: its expression is the call and an empty literal.
        out = put(out, statementStart);
        pieceLength_ = size + literalOpened.size() + 1;
        pieceOpen_ = true;
        anyStatement_ = true;
    }
    out = putCall(out, unit);
    out = put(out, literalOpened);
    buffer_.advanceTo(out);
}

// Writes the line from `in` on, up to its end or `end`, into piece statements of at most
// room_ characters, straight into the buffer; returns where it stopped. Until the line is
// known to be split, it stops at the end of the first piece instead, and holds what follows.
const char* LimitedWriter::writeInPieces(const char* in, const char* end)
{
    constexpr std::size_t start = statementStart.size();
    constexpr std::size_t quoteSize = quoteBetweenLiterals.size();
    // The most one step writes besides a long run: the end of a full piece, the start of the
    // next one and a quote's piece, or eight bytes of a short run and a quote's piece.
    constexpr std::size_t stepRoom = 1 + lineEnd.size() + start + quoteSize + 8;
    // The state lives in locals while the loop writes through a char pointer, which could
    // otherwise point at the members and make the compiler reload them at every byte. `room`
    // is what the open piece's expression may still grow by.
    const std::size_t limit = room_ - start;
    char* out = buffer_.cursor();
    char* outEnd = buffer_.end();
    bool open = pieceOpen_;
    std::size_t room = open ? limit - pieceLength_ : 0;
    // Where a scan may stop looking: one past what the piece can still take.
    const auto scanned = [&](const char* from) {
        return std::min(static_cast<std::size_t>(end - from), room + 1);
    };
    bool full = false;
    // The open piece can take no more: the next one opens, or the first one is full.
    const auto pieceEnds = [&] {
        if (!splitting_) {
            full = true;
            return;
        }
        *out++ = quote;
        out = put(out, lineEnd);
        open = false;
    };
    while (in < end) {
        if (static_cast<std::size_t>(outEnd - out) < stepRoom) {
            buffer_.advanceTo(out);
            buffer_.makeRoom(stepRoom);
            out = buffer_.cursor();
            outEnd = buffer_.end();
        }
        if (!open) {
            const char first = *in;
            if (first == '\r' || first == '\n')
                break;
            out = put(out, statementStart);
            if (first == quote) {
                out = put(out, openingAfterQuote);
                room = limit - emptyExpression - quoteGrowth(true);
                ++in;
            } else {
                *out++ = quote;
                room = limit - emptyExpression;
            }
            open = true;
            anyStatement_ = true;
            continue;
        }
        // Runs without quotes and the quotes after them, for as long as the piece has room
        // for the run and the buffer for the run and a step.
        while (true) {
            const std::size_t run = findLineEndOrQuote(in, scanned(in));
            if (run > room || static_cast<std::size_t>(outEnd - out) < run + stepRoom)
                break;
            out = copyRun(out, in, run, end);
            in += run;
            room -= run;
            if (in == end || *in != quote || room < quoteSize)
                break;
            out = put(out, quoteBetweenLiterals);
            room -= quoteSize;
            ++in;
        }
        if (in == end || *in == '\r' || *in == '\n')
            break;
        if (static_cast<std::size_t>(outEnd - out) < stepRoom)
            continue; // the buffer first
        if (*in == quote) {
            pieceEnds(); // no room for it in this piece: it opens the next one
            if (full)
                break;
            continue;
        }
        // A run longer than the piece or the buffer has room for: as much as the piece
        // takes, through append(), which flushes as it goes.
        const std::size_t found = findLineEndOrQuote(in, scanned(in));
        const std::size_t part = std::min(found, room);
        buffer_.advanceTo(out);
        buffer_.append(std::string_view(in, part));
        buffer_.makeRoom(stepRoom);
        out = buffer_.cursor();
        outEnd = buffer_.end();
        in += part;
        room -= part;
        if (part < found) {
            pieceEnds(); // the piece is full
            if (full)
                break;
        }
    }
    buffer_.advanceTo(out);
    pieceLength_ = open ? limit - room : emptyExpression;
    pieceOpen_ = open;
    if (full) {
        holding_ = true;
        lineLength_ = pieceLength_;
    }
    return in;
}

// Ends the open piece statement, with a line end where more of the line follows.
void LimitedWriter::closePiece(bool anotherFollows)
{
    if (!pieceOpen_) { // an empty line
        buffer_.append(statementStart);
        buffer_.append(std::string_view(&quote, 1));
    }
    buffer_.append(std::string_view(&quote, 1));
    if (anotherFollows)
        buffer_.append(lineEnd);
    pieceOpen_ = false;
    anyStatement_ = true;
}

} // namespace zeilwerk
