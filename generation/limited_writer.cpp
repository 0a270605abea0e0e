// The procedure text with a limit on the length of its lines. A line of the input is held
// back while it may still fit one statement; once it cannot, it is written in pieces as it
// arrives, each piece as long as the limit allows with room for the continuation. Memory
// stays within a few times the limit, and runs without quotes are copied whole.
#include "byte_scan.h"
#include "line_writers.h"
#include "pieces.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zeilwerk {

namespace {
using namespace pieces;
constexpr std::size_t emptyExpression = 2; // ""

constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max() / 2;

// How much a line's string expression grows by a quote: one that opens the line is written
// "Chr$(34) + " before the first literal, any other between two literals.
std::size_t quoteGrowth(bool opensLine)
{
    return opensLine ? openingAfterQuote.size() - 1 : quoteBetweenLiterals.size();
}
} // namespace

LimitedWriter::LimitedWriter(TextBuffer& buffer, std::size_t maxLineLength)
    : buffer_(buffer)
    , maxLineLength_(maxLineLength)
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
                ++in;
                continue;
            }
        }
        if (c == '\r' || c == '\n') {
            if (!inLine_)
                startLine(); // an empty line
            endLine();
            afterCR_ = c == '\r';
            ++in;
            continue;
        }
        if (!inLine_)
            startLine();
        if (splitting_) {
            in = writeInPieces(in, end);
            continue;
        }
        const std::size_t run
            = c == quote ? 1 : findLineEndOrQuote(in, static_cast<std::size_t>(end - in));
        addCharacters(std::string_view(in, run));
        in += run;
    }
}

void LimitedWriter::finish()
{
    if (inLine_)
        endLine();
    if (haveHeldLine_)
        releaseHeldLine(false);
}

void LimitedWriter::startLine()
{
    if (haveHeldLine_)
        releaseHeldLine(true);
    if (anyStatement_) {
        buffer_.append(continuation);
        buffer_.append(lineEnd);
    }
    inLine_ = true;
    splitting_ = false;
    piece_.clear();
    pieceLength_ = emptyExpression;
}

void LimitedWriter::endLine()
{
    inLine_ = false;
    if (splitting_) {
        closePiece(false);
        return;
    }
    heldLine_.swap(piece_);
    heldLength_ = pieceLength_;
    haveHeldLine_ = true;
}

// `run` is one quote or characters without any quote or line end.
void LimitedWriter::addCharacters(std::string_view run)
{
    const std::size_t longer
        = pieceLength_ + (run[0] == quote ? quoteGrowth(piece_.empty()) : run.size());
    if (statementStart.size() + longer <= maxLineLength_) {
        piece_.append(run);
        pieceLength_ = longer;
        return;
    }
    // Too long for one statement even as the last line: into pieces from its start.
    splitting_ = true;
    room_ = maxLineLength_ - continuation.size();
    pieceOpen_ = false;
    std::string line;
    line.swap(piece_);
    line.append(run);
    writeInPieces(line.data(), line.data() + line.size());
}

// Writes the line from `in` on, up to its end or `end`, into piece statements of at most
// room_ characters, straight into the buffer; returns where it stopped.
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
    const auto closePiece = [&] {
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
            const std::size_t run = findLineEndOrQuote(in, static_cast<std::size_t>(end - in));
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
            closePiece(); // no room for it in this piece: it opens the next one
            continue;
        }
        // A run longer than the piece or the buffer has room for: as much as the piece
        // takes, through append(), which flushes as it goes.
        const std::size_t found = findLineEndOrQuote(in, static_cast<std::size_t>(end - in));
        const std::size_t part = std::min(found, room);
        buffer_.advanceTo(out);
        buffer_.append(std::string_view(in, part));
        buffer_.makeRoom(stepRoom);
        out = buffer_.cursor();
        outEnd = buffer_.end();
        in += part;
        room -= part;
        if (part < found)
            closePiece(); // the piece is full
    }
    buffer_.advanceTo(out);
    pieceLength_ = open ? limit - room : emptyExpression;
    pieceOpen_ = open;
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

// A whole line held back is written once it is known whether another follows: as one
// statement where that fits, with the continuation it then gets, else in pieces.
void LimitedWriter::releaseHeldLine(bool anotherFollows)
{
    haveHeldLine_ = false;
    const std::size_t fits
        = maxLineLength_ - (anotherFollows ? continuation.size() : std::size_t(0));
    room_ = statementStart.size() + heldLength_ <= fits ? noLimit
                                                        : maxLineLength_ - continuation.size();
    pieceOpen_ = false;
    writeInPieces(heldLine_.data(), heldLine_.data() + heldLine_.size());
    closePiece(false);
}

} // namespace zeilwerk
