// The procedure text with a limit on the length of its lines. A line of the input is held
// back while it may still fit one statement; once it cannot, it is written in pieces, each
// piece as long as the limit allows with room for the continuation, and a piece is written
// as soon as the character after it is seen. Memory stays within a few times the limit.
#include "zeilwerk/procedure_text.h"

namespace zeilwerk {

namespace {
constexpr char quote = '"';
constexpr std::string_view openingAfterQuote = "Chr$(34) + \"";
constexpr std::string_view quoteBetweenLiterals = "\" + Chr$(34) + \"";
constexpr std::string_view pieceEnd = "\r\n";

// How much the string expression of a piece grows by `c`: a quote that opens the piece is
// written "Chr$(34) + " before the first literal, any other quote between two literals.
std::size_t growth(char c, bool opensPiece)
{
    if (c != quote)
        return 1;
    return opensPiece ? openingAfterQuote.size() - 1 : quoteBetweenLiterals.size();
}

constexpr std::size_t emptyExpression = 2; // ""
} // namespace

bool ProcedureWriter::headerFits(std::string_view name, std::size_t maxLineLength)
{
    return piece::headerStart.size() + name.size() + piece::headerEnd.size() <= maxLineLength;
}

void ProcedureWriter::writeLimited(std::string_view input)
{
    for (const char c : input) {
        if (afterCR_) {
            afterCR_ = false;
            if (c == '\n')
                continue;
        }
        if (c == '\r' || c == '\n') {
            if (!inLine_)
                startLine(); // an empty line
            endLine();
            afterCR_ = c == '\r';
            continue;
        }
        if (!inLine_)
            startLine();
        addCharacter(c);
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
        writePiece(false);
        return;
    }
    heldLine_.swap(piece_);
    heldLength_ = pieceLength_;
    haveHeldLine_ = true;
}

void ProcedureWriter::addCharacter(char c)
{
    if (splitting_)
        return addToPiece(c);
    const std::size_t longer = pieceLength_ + growth(c, piece_.empty());
    if (piece::statementStart.size() + longer <= maxLineLength_) {
        piece_.push_back(c);
        pieceLength_ = longer;
        return;
    }
    // Too long for one statement even as the last: the line so far goes into pieces.
    std::string line;
    line.swap(piece_);
    line.push_back(c);
    pieceLength_ = emptyExpression;
    splitting_ = true;
    for (const char each : line)
        addToPiece(each);
}

void ProcedureWriter::addToPiece(char c)
{
    const std::size_t room = maxLineLength_ - piece::continuation.size();
    if (piece::statementStart.size() + pieceLength_ + growth(c, piece_.empty()) > room)
        writePiece(true);
    pieceLength_ += growth(c, piece_.empty());
    piece_.push_back(c);
}

// Writes the statement for the piece held, and a line end when more of the line follows.
void ProcedureWriter::writePiece(bool anotherFollows)
{
    append(piece::statementStart);
    std::string_view rest = piece_;
    if (!rest.empty() && rest.front() == quote) {
        append(openingAfterQuote);
        rest.remove_prefix(1);
    } else {
        append(std::string_view(&quote, 1));
    }
    while (!rest.empty()) {
        const std::size_t run = std::min(rest.find(quote), rest.size());
        append(rest.substr(0, run));
        rest.remove_prefix(run);
        if (!rest.empty()) {
            append(quoteBetweenLiterals);
            rest.remove_prefix(1);
        }
    }
    append(std::string_view(&quote, 1));
    if (anotherFollows)
        append(pieceEnd);
    anyStatement_ = true;
    piece_.clear();
    pieceLength_ = emptyExpression;
}

// A whole line held back is written once it is known whether another follows: as one
// statement where that fits, with the continuation it then gets, else in pieces.
void ProcedureWriter::releaseHeldLine(bool anotherFollows)
{
    haveHeldLine_ = false;
    const std::size_t room
        = maxLineLength_ - (anotherFollows ? piece::continuation.size() : std::size_t(0));
    piece_.swap(heldLine_);
    pieceLength_ = heldLength_;
    if (piece::statementStart.size() + heldLength_ <= room)
        return writePiece(false);
    std::string line;
    line.swap(piece_);
    pieceLength_ = emptyExpression;
    for (const char c : line)
        addToPiece(c);
    writePiece(false);
}

} // namespace zeilwerk
