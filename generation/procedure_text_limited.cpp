// The procedure text with a limit on the length of its lines. A line of the input is held
// back while it may still fit one statement; once it cannot, it is written in pieces as it
// arrives, each piece as long as the limit allows with room for the continuation. Memory
// stays within a few times the limit, and runs without quotes are copied whole.
#include "byte_scan.h"
#include "written_pieces.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <limits>

namespace zeilwerk {

namespace {
using written::openingAfterQuote;
using written::quote;
using written::quoteBetweenLiterals;
constexpr std::string_view pieceEnd = "\r\n";
constexpr std::size_t emptyExpression = 2; // ""
constexpr std::size_t noLimit = std::numeric_limits<std::size_t>::max() / 2;

// How much a line's string expression grows by a quote: one that opens the line is written
// "Chr$(34) + " before the first literal, any other between two literals.
std::size_t quoteGrowth(bool opensLine)
{
    return opensLine ? openingAfterQuote.size() - 1 : quoteBetweenLiterals.size();
}
} // namespace

bool ProcedureWriter::headerFits(std::string_view name, std::size_t maxLineLength)
{
    return piece::headerStart.size() + name.size() + piece::headerEnd.size() <= maxLineLength;
}

void ProcedureWriter::writeLimited(std::string_view input)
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
        const std::size_t run
            = c == quote ? 1 : findLineEndOrQuote(in, static_cast<std::size_t>(end - in));
        addCharacters(std::string_view(in, run));
        in += run;
    }
}

void ProcedureWriter::finishLimited()
{
    if (inLine_)
        endLine();
    if (haveHeldLine_)
        releaseHeldLine(false);
}

void ProcedureWriter::startLine()
{
    if (haveHeldLine_)
        releaseHeldLine(true);
    if (anyStatement_) {
        append(piece::continuation);
        append(piece::lineEnd);
    }
    inLine_ = true;
    splitting_ = false;
    piece_.clear();
    pieceLength_ = emptyExpression;
}

void ProcedureWriter::endLine()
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
void ProcedureWriter::addCharacters(std::string_view run)
{
    if (splitting_)
        return writeInPieces(run);
    const std::size_t longer
        = pieceLength_ + (run[0] == quote ? quoteGrowth(piece_.empty()) : run.size());
    if (piece::statementStart.size() + longer <= maxLineLength_) {
        piece_.append(run);
        pieceLength_ = longer;
        return;
    }
    // Too long for one statement even as the last line: into pieces from its start.
    splitting_ = true;
    room_ = maxLineLength_ - piece::continuation.size();
    pieceOpen_ = false;
    std::string line;
    line.swap(piece_);
    replay(line);
    writeInPieces(run);
}

void ProcedureWriter::replay(std::string_view line)
{
    while (!line.empty()) {
        const std::size_t run = line[0] == quote ? 1 : std::min(line.find(quote), line.size());
        writeInPieces(line.substr(0, run));
        line.remove_prefix(run);
    }
}

// Writes `run` (one quote, or characters without one) into the open piece statement, and
// opens the next one where it does not fit within room_.
void ProcedureWriter::writeInPieces(std::string_view run)
{
    const std::size_t start = piece::statementStart.size();
    if (run[0] == quote) {
        if (pieceOpen_ && start + pieceLength_ + quoteGrowth(false) > room_)
            closePiece(true);
        if (!pieceOpen_) {
            append(piece::statementStart);
            append(openingAfterQuote);
            pieceLength_ = emptyExpression + quoteGrowth(true);
            pieceOpen_ = true;
        } else {
            append(quoteBetweenLiterals);
            pieceLength_ += quoteGrowth(false);
        }
        return;
    }
    while (!run.empty()) {
        if (pieceOpen_ && start + pieceLength_ >= room_)
            closePiece(true);
        if (!pieceOpen_) {
            append(piece::statementStart);
            append(std::string_view(&quote, 1));
            pieceLength_ = emptyExpression;
            pieceOpen_ = true;
        }
        const std::size_t part = std::min(run.size(), room_ - start - pieceLength_);
        append(run.substr(0, part));
        pieceLength_ += part;
        run.remove_prefix(part);
    }
}

// Ends the open piece statement, with a line end where more of the line follows.
void ProcedureWriter::closePiece(bool anotherFollows)
{
    if (!pieceOpen_) { // an empty line
        append(piece::statementStart);
        append(std::string_view(&quote, 1));
    }
    append(std::string_view(&quote, 1));
    if (anotherFollows)
        append(pieceEnd);
    pieceOpen_ = false;
    anyStatement_ = true;
}

// A whole line held back is written once it is known whether another follows: as one
// statement where that fits, with the continuation it then gets, else in pieces.
void ProcedureWriter::releaseHeldLine(bool anotherFollows)
{
    haveHeldLine_ = false;
    const std::size_t fits
        = maxLineLength_ - (anotherFollows ? piece::continuation.size() : std::size_t(0));
    room_ = piece::statementStart.size() + heldLength_ <= fits
        ? noLimit
        : maxLineLength_ - piece::continuation.size();
    pieceOpen_ = false;
    replay(heldLine_);
    closePiece(false);
}

} // namespace zeilwerk
