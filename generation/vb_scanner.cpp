/*
 * Splits source text into tokens for a VbTokens receiver; the text comes in pieces of any size
 * through write() and is ended by finish(). state_ carries a token cut by a piece's end over to
 * the next piece: a word or number keeps its text in word_, and a pending "&", "_" or closing
 * quote waits for the byte that decides it. between() starts each token and step() resumes one;
 * lineEnds() counts lines and ends statements unless a continuation joins them.
 */
#include "vb_scanner.h"

#include "byte_scan.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

namespace {
// A word longer than this matches no keyword and no name; only its start is kept.
constexpr std::size_t longestWord = 64 * 1024;
// Of a number, the digits as written are kept for messages up to this many.
constexpr std::size_t longestNumberText = 64;
// Any larger number is out of every range the reading knows.
constexpr std::uint64_t largestNumber = std::uint64_t(1) << 30;

// Any byte above 7F counts as a letter, so the bytes of a multibyte character stay inside a word.
bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// 16 stands for "not a digit" in either base, as inNumber tests it.
unsigned hexValue(unsigned char c)
{
    return isDigit(c)          ? unsigned(c - '0')
        : c >= 'A' && c <= 'F' ? unsigned(c - 'A' + 10)
        : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10)
                               : 16;
}

bool isTypeCharacter(char c)
{
    return c == '$' || c == '%' || c == '&' || c == '!' || c == '#' || c == '@';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Matches Rem in any case by setting the 0x20 bit of each byte.
bool isRem(std::string_view word)
{
    return word.size() == 3 && (word[0] | 0x20) == 'r' && (word[1] | 0x20) == 'e'
        && (word[2] | 0x20) == 'm';
}
} // namespace

VbScanner::VbScanner(VbTokens& tokens)
    : tokens_(tokens)
{ }

void VbScanner::write(std::string_view source)
{
    const char* p = source.data();
    const char* const end = p + source.size();
    while (p < end && !stopped_) {
        // Blanks between tokens, and the start of the next one, without a call.
        if (state_ == State::between) {
            // Blanks at the end of a piece leave the state between, so the next piece carries on
            // skipping.
            while (isBlank(*p)) {
                if (++p == end)
                    return;
            }
            p = between(p, end);
        } else {
            p = step(p, end);
        }
    }
}

// Reads from `p` on in the present state; returns where it stopped.
const char* VbScanner::step(const char* p, const char* end)
{
    const char c = *p;
    switch (state_) {
    case State::word:
        return inWord(p, end);
    case State::literal:
        return inLiteral(p, end);
    case State::comment:
        return inComment(p, end);
    case State::number:
    case State::hexNumber:
        return inNumber(p, end);
    case State::ampersand:
        // After "&", an H may begin a hexadecimal number; any other byte leaves "&" a symbol and
        // is read again, as p is not passed.
        if (c == 'H' || c == 'h') {
            state_ = State::hexStart;
            return p + 1;
        }
        state_ = State::between;
        tokens_.symbol('&', tokenLine_);
        took();
        return p;
    case State::hexStart:
        if (hexValue(static_cast<unsigned char>(c)) < 16) {
            // The digit is not taken here: inNumber reads it, with word_ already holding "&H" for
            // the number's text.
            startWord(State::hexNumber, "&H");
            value_ = 0;
            return p;
        }
        // "&" and a word that begins with H.
        tokens_.symbol('&', tokenLine_);
        took();
        startWord(State::word, "H");
        return p;
    case State::literalQuote:
        // Two quotes in a row inside a literal stand for one quote in its text; anything else
        // closes the literal and is read again.
        if (c == '"') {
            tokens_.literalText("\"");
            state_ = State::literal;
            return p + 1;
        }
        state_ = State::between;
        tokens_.literalEnd();
        return p;
    case State::underscore:
        // Blanks after "_" are passed; a line end after them makes a continuation, with no
        // statement end.
        if (isBlank(c))
            return p + 1;
        if (c == '\r' || c == '\n') {
            lineEnds(c, true, State::between);
            return p + 1;
        }
        state_ = State::between;
        tokens_.symbol('_', tokenLine_);
        took();
        return p;
    case State::afterCR:
        // A CR followed by LF counts as one line end: the LF is passed, then the state chosen at
        // the line end resumes.
        state_ = afterLineEnd_;
        return p + (c == '\n' ? 1 : 0);
    case State::between:
        break;
    }
    return between(p, end);
}

// Between tokens, at a byte that is not a blank.
inline const char* VbScanner::between(const char* p, const char* end)
{
    const char c = *p;
    tokenLine_ = line_;
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r' || c == '\n') {
        lineEnds(c, false, State::between);
    } else if (isLetter(u)) {
        startWord(State::word, {});
        return inWord(p, end);
    } else if (isDigit(u)) {
        startWord(State::number, {});
        value_ = 0;
        return inNumber(p, end);
    } else if (c == '"') {
        state_ = State::literal;
        tokens_.literalStart(tokenLine_);
        took();
        return inLiteral(p + 1, end);
    } else if (c == '\'') {
        state_ = State::comment;
        commentEnd_ = CommentEnd::other;
    } else if (c == '&') {
        state_ = State::ampersand;
    } else if (c == '_') {
        state_ = State::underscore;
    } else if (c == ':') {
        // ":" ends a statement without ending the line, so a Rem right after it still opens a
        // comment.
        tokens_.statementEnd(tokenLine_);
        atStatementStart_ = true;
    } else {
        tokens_.symbol(c, tokenLine_);
        took();
    }
    return p + 1;
}

void VbScanner::startWord(State kind, std::string_view start)
{
    state_ = kind;
    word_.clear();
    word_.append(start.data(), start.size());
    cut_ = false;
}

void VbScanner::keep(char c)
{
    // Only the first 64 bytes of a number's text are kept; cut_ records that more were dropped,
    // while value_ still counts them all.
    if (word_.size() < longestNumberText)
        word_.push_back(c);
    else
        cut_ = true;
}

// The word's bytes in one run; the character after them ends it, and is part of it where it
// is a type character.
const char* VbScanner::inWord(const char* p, const char* end)
{
    const char* const start = p;
    while (p < end) {
        const auto b = static_cast<unsigned char>(*p);
        if (!(isLetter(b) || isDigit(b) || b == '_'))
            break;
        ++p;
    }
    const bool typed = p < end && isTypeCharacter(*p);
    p += typed ? 1 : 0;
    const std::size_t size = static_cast<std::size_t>(p - start);
    // Appends only what fits below longestWord bytes, across pieces too, and marks the word cut
    // when bytes were dropped.
    const std::size_t kept = std::min(size, longestWord - word_.size());
    word_.append(start, kept);
    cut_ = cut_ || kept < size;
    // At the end of the piece the word may go on in the next one, so it is handed on only once a
    // byte after it is seen.
    if (p < end)
        wordEnds();
    return p;
}

// The digits of a number in one run; a type character after them belongs to it (34&, &H22&).
const char* VbScanner::inNumber(const char* p, const char* end)
{
    const bool hex = state_ == State::hexNumber;
    for (; p < end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const unsigned digit = hex ? hexValue(c) : isDigit(c) ? unsigned(c - '0') : 16;
        if (digit == 16)
            break;
        // The value stops growing at 2^30: &HFFFFFFFF gives 1073741824.
        value_ = std::min(value_ * (hex ? 16 : 10) + digit, largestNumber);
        keep(*p);
    }
    if (p == end)
        return p;
    // Only "&" and "%" join a number as its type character; any other byte ends it and is read
    // again.
    const bool typed = *p == '&' || *p == '%';
    if (typed)
        keep(*p);
    numberEnds();
    return p + (typed ? 1 : 0);
}

void VbScanner::wordEnds()
{
    state_ = State::between;
    // Rem at the start of a statement opens a comment instead of a word; a cut word never counts
    // as Rem.
    if (atStatementStart_ && !cut_ && isRem(word_)) {
        state_ = State::comment;
        commentEnd_ = CommentEnd::other;
        return;
    }
    tokens_.word(word_, cut_, tokenLine_);
    took();
}

void VbScanner::numberEnds()
{
    state_ = State::between;
    tokens_.number(value_, word_, cut_, tokenLine_);
    took();
}

const char* VbScanner::inLiteral(const char* p, const char* end)
{
    const std::size_t run = findLineEndOrQuote(p, static_cast<std::size_t>(end - p));
    if (run > 0)
        tokens_.literalText(std::string_view(p, run));
    p += run;
    if (p == end)
        return p;
    // The byte that stopped the run is a quote or, otherwise, a line end, which leaves the literal
    // unclosed.
    if (*p == '"') {
        state_ = State::literalQuote;
        return p + 1;
    }
    tokens_.literalUnclosed(tokenLine_);
    lineEnds(*p, false, State::between);
    return p + 1;
}

// To the line end, noting how the comment ends there: a blank and "_", with blanks after
// them or none, continue it on the next line.
const char* VbScanner::inComment(const char* p, const char* end)
{
    // The line ends at the first CR or LF: LF is only searched before the CR.
    const auto* stop = static_cast<const char*>(std::memchr(p, '\r', end - p));
    const auto* lf = static_cast<const char*>(std::memchr(p, '\n', (stop ? stop : end) - p));
    stop = lf ? lf : stop ? stop : end;
    const char* last = stop;
    while (last > p && isBlank(last[-1]))
        --last;
    if (last > p) {
        // Where a single byte comes before the line end in this piece, the byte before it lay in
        // the earlier piece, whose trailing blank was saved as CommentEnd::blank.
        const bool before = last - 1 > p ? isBlank(last[-2]) : commentEnd_ == CommentEnd::blank;
        // "' see _" ends in a continuation and "' a_" does not; "' a " followed by "_" in the next
        // piece does, through the saved blank.
        commentEnd_ = last[-1] == '_' && before ? CommentEnd::continuation
            : last < stop                       ? CommentEnd::blank
                                                : CommentEnd::other;
    } else if (stop > p && commentEnd_ != CommentEnd::continuation) {
        // A piece of blanks only keeps a continuation found before it; otherwise it records that
        // the text so far ends in a blank.
        commentEnd_ = CommentEnd::blank;
    }
    // Without a line end in this piece, the comment goes on in the next one with commentEnd_ kept.
    if (stop == end)
        return stop;
    const bool continued = commentEnd_ == CommentEnd::continuation;
    commentEnd_ = CommentEnd::other;
    lineEnds(*stop, continued, continued ? State::comment : State::between);
    return stop + 1;
}

// A line end at `c`; a continued one does not end the statement.
void VbScanner::lineEnds(char c, bool continued, State next)
{
    if (!continued) {
        // The statement end carries the number of the line that ends, before line_ moves on.
        tokens_.statementEnd(line_);
        atStatementStart_ = true;
    }
    ++line_;
    afterLineEnd_ = next;
    state_ = c == '\r' ? State::afterCR : next;
}

void VbScanner::finish()
{
    if (stopped_)
        return;
    switch (state_) {
    case State::word:
        wordEnds();
        break;
    case State::number:
    case State::hexNumber:
        numberEnds();
        break;
    case State::ampersand:
        tokens_.symbol('&', tokenLine_);
        break;
    case State::hexStart:
        tokens_.symbol('&', tokenLine_);
        tokens_.word("H", false, tokenLine_);
        break;
    case State::literal:
        tokens_.literalUnclosed(tokenLine_);
        break;
    case State::literalQuote:
        tokens_.literalEnd();
        break;
    case State::underscore:
        tokens_.symbol('_', tokenLine_);
        break;
    case State::between:
    case State::comment:
    case State::afterCR:
        break;
    }
    state_ = State::between;
    // The input always ends with a statement end, even right after a line end, unless scanning
    // stopped.
    if (!stopped_)
        tokens_.statementEnd(line_);
}

} // namespace zeilwerk
