// Reading the text back out of a procedure: a tokenizer that runs byte by byte across the
// pieces of the source, and a parser that follows the procedure statement by statement and
// hands on each term's text as soon as it is read. Only string literals can be long; they
// go on in runs, without being held.
#include "zeilwerk/extraction.h"

#include "byte_scan.h"
#include "utf8.h"
#include "zeilwerk/windows1252.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

namespace {
using Why = ExtractionError::Why;

// Text is handed on in pieces about this large.
constexpr std::size_t handOnSize = 256 * 1024;
// A word longer than this matches no keyword and no name; only its start is kept.
constexpr std::size_t longestWord = 64 * 1024;
// What a message shows of a long word.
constexpr std::size_t shownWord = 40;

bool isLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(unsigned char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Keywords in any case, as Visual Basic reads them.
bool sameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// The bytes of a VB constant's text, or none for a word that is not one.
const char* constantText(std::string_view word, std::size_t& size)
{
    static const struct {
        std::string_view name;
        std::string_view text;
    } constants[] = {
        { "vbCrLf", "\r\n" },
        { "vbNewLine", "\r\n" },
        { "vbCr", "\r" },
        { "vbLf", "\n" },
        { "vbTab", "\t" },
        { "vbNullString", "" },
        { "vbNullChar", std::string_view("\0", 1) },
    };
    for (const auto& constant : constants) {
        if (sameWord(word, constant.name)) {
            size = constant.text.size();
            return constant.text.data();
        }
    }
    return nullptr;
}

// The kind of character call a word names: Chr (a Windows-1252 byte) or ChrW (a UTF-16
// code unit), with or without $.
enum class Call { none, chr, chrW };

Call callOf(std::string_view word)
{
    if (sameWord(word, "Chr") || sameWord(word, "Chr$"))
        return Call::chr;
    if (sameWord(word, "ChrW") || sameWord(word, "ChrW$"))
        return Call::chrW;
    return Call::none;
}
} // namespace

class Extractor::Reading {
public:
    Reading(Encoding output, Receiver receiver)
        : utf8_(output == Encoding::utf8)
        , receiver_(std::move(receiver))
    { }

    void write(std::string_view source);
    void finish();

private:
    enum class Token { word, number, op, lineEnd, literal };
    // Where the parser stands: outside the procedure, in its header or declaration, or in
    // a statement of its body.
    enum class State {
        outside, // at the start of a statement outside any Sub
        headerWords, // Private, Public, Friend, Static seen
        subName, // "Sub" seen
        subStart, // the first statement of a Sub
        otherSub, // a statement of a Sub that is not the procedure
        otherSubEnd, // "End" seen there
        dimName,
        dimAs,
        dimType,
        dimEnd,
        body, // the start of a statement of the procedure
        bodyEnd, // "End" seen there
        endSub, // "End Sub" seen: only the line end may follow
        assignEquals, // NAME seen
        assignValue, // NAME = seen
        selfReference, // NAME = NAME seen
        term, // a term is expected
        callOpen, // Chr seen
        callNumber, // Chr( seen
        callClose, // Chr(n seen
        afterTerm, // an operator or the end of the statement is expected
        done,
    };
    enum class Lex {
        between,
        word,
        number,
        hexNumber,
        ampersand, // "&" seen: an operator, or "&H" a number
        hexPrefix, // "&H" seen
        literal,
        literalQuote, // a quote inside a literal: its end, or the first of ""
        comment,
        underscore, // "_": a continuation where only blanks follow up to the line end
        afterCR,
        afterContinuationCR,
    };

    void token(Token kind, std::string_view text, std::uint64_t line);
    void skipLine(State then);
    bool literalStarts(std::uint64_t line);
    void literalEnds();
    void wordEnds();
    void chars(const char* bytes, std::size_t size);
    void character(unsigned unit, std::uint64_t line);
    void put(const char* bytes, std::size_t size);
    void handOn();
    [[noreturn]] void refuse(
        Why why, std::uint64_t line, std::string_view found, bool cut = false) const;
    [[noreturn]] void unexpected(Token kind, std::string_view text, std::uint64_t line) const;
    bool inProcedure() const;

    const bool utf8_;
    Receiver receiver_;
    std::string out_;

    Lex lex_ = Lex::between;
    std::uint64_t line_ = 1; // of the next byte
    std::uint64_t tokenLine_ = 1; // of the token being read
    std::string word_;
    bool wordTooLong_ = false;

    State state_ = State::outside;
    bool skipping_ = false; // the rest of the line is skipped, then skipThen_
    State skipThen_ = State::outside;
    bool emitting_ = false; // the literal being read is a term of the procedure
    std::string name_; // the string variable
    bool anyStatement_ = false; // an assignment was made
    Call call_ = Call::none;
    std::uint64_t callValue_ = 0;
    std::string callText_;
    unsigned highSurrogate_ = 0; // waiting for its low half (UTF-8 output)
    std::uint64_t highSurrogateLine_ = 0;
};

void Extractor::Reading::write(std::string_view source)
{
    const char* p = source.data();
    const char* const end = p + source.size();
    while (p < end && state_ != State::done) {
        const auto c = static_cast<unsigned char>(*p);
        switch (lex_) {
        case Lex::literal: {
            const std::size_t run = findLineEndOrQuote(p, static_cast<std::size_t>(end - p));
            if (emitting_)
                chars(p, run);
            p += run;
            if (p == end)
                break;
            if (*p != '"') {
                // Outside the procedure a broken line is no business of this reading.
                if (emitting_ || inProcedure())
                    refuse(Why::unclosedLiteral, tokenLine_, {});
                lex_ = Lex::between;
                literalEnds();
                break;
            }
            lex_ = Lex::literalQuote;
            ++p;
            break;
        }
        case Lex::literalQuote:
            if (c == '"') {
                if (emitting_)
                    chars(p, 1);
                lex_ = Lex::literal;
                ++p;
            } else {
                lex_ = Lex::between;
                literalEnds();
            }
            break;
        case Lex::word: {
            // The word's bytes in one run; a $ ends it: Chr$.
            const char* const start = p;
            while (p < end) {
                const auto b = static_cast<unsigned char>(*p);
                if (!(isLetter(b) || isDigit(b) || b == '_'))
                    break;
                ++p;
            }
            const bool dollar = p < end && *p == '$';
            p += dollar ? 1 : 0;
            const std::size_t size = static_cast<std::size_t>(p - start);
            const std::size_t kept = std::min(size, longestWord - word_.size());
            word_.append(start, kept);
            wordTooLong_ = wordTooLong_ || kept < size;
            if (p < end || dollar)
                wordEnds();
            break;
        }
        case Lex::number:
        case Lex::hexNumber:
            if (lex_ == Lex::number ? isDigit(c) : isHexDigit(c)) {
                if (word_.size() < 32)
                    word_.push_back(static_cast<char>(c));
                else
                    wordTooLong_ = true;
                ++p;
            } else {
                // A type suffix (34&, &H22&) belongs to the number.
                if (c == '&' || c == '%')
                    ++p;
                wordEnds();
            }
            break;
        case Lex::ampersand:
            if (c == 'H' || c == 'h') {
                lex_ = Lex::hexPrefix;
                ++p;
            } else {
                lex_ = Lex::between;
                token(Token::op, "&", tokenLine_);
            }
            break;
        case Lex::hexPrefix:
            lex_ = isHexDigit(c) ? Lex::hexNumber : Lex::word;
            if (lex_ == Lex::word)
                token(Token::op, "&", tokenLine_);
            word_.clear();
            if (lex_ == Lex::word)
                word_.push_back('H');
            wordTooLong_ = false;
            break;
        case Lex::comment: {
            const auto* stop = static_cast<const char*>(std::memchr(p, '\r', end - p));
            const auto* lf
                = static_cast<const char*>(std::memchr(p, '\n', (stop ? stop : end) - p));
            p = lf ? lf : stop ? stop : end;
            if (p != end)
                lex_ = Lex::between;
            break;
        }
        case Lex::underscore:
            if (c == ' ' || c == '\t') {
                ++p;
            } else if (c == '\r' || c == '\n') {
                // A continuation: the statement goes on on the next line.
                ++line_;
                lex_ = c == '\r' ? Lex::afterContinuationCR : Lex::between;
                ++p;
            } else {
                lex_ = Lex::between;
                token(Token::word, "_", tokenLine_);
            }
            break;
        case Lex::afterCR:
        case Lex::afterContinuationCR:
            if (c == '\n')
                ++p;
            lex_ = Lex::between;
            break;
        case Lex::between:
            tokenLine_ = line_;
            ++p;
            if (c == ' ' || c == '\t') {
            } else if (c == '\r' || c == '\n') {
                ++line_;
                lex_ = c == '\r' ? Lex::afterCR : Lex::between;
                token(Token::lineEnd, {}, tokenLine_);
            } else if (c == '"') {
                lex_ = Lex::literal;
                emitting_ = literalStarts(tokenLine_);
            } else if (c == '\'') {
                lex_ = Lex::comment;
            } else if (isLetter(c) || isDigit(c)) {
                lex_ = isDigit(c) ? Lex::number : Lex::word;
                word_.assign(1, static_cast<char>(c));
                wordTooLong_ = false;
            } else if (c == '&') {
                lex_ = Lex::ampersand;
            } else if (c == '_') {
                lex_ = Lex::underscore;
            } else {
                token(Token::op, std::string_view(p - 1, 1), tokenLine_);
            }
            break;
        }
    }
}

void Extractor::Reading::wordEnds()
{
    const Token kind = lex_ == Lex::word ? Token::word : Token::number;
    const bool hex = lex_ == Lex::hexNumber;
    lex_ = Lex::between;
    if (kind == Token::word) {
        token(kind, wordTooLong_ ? std::string_view() : std::string_view(word_), tokenLine_);
        return;
    }
    callText_.assign(hex ? "&H" : "");
    callText_ += word_;
    if (wordTooLong_) {
        callValue_ = ~std::uint64_t(0);
    } else {
        callValue_ = 0;
        for (const char digit : word_) {
            const unsigned value
                = isDigit(digit) ? unsigned(digit - '0') : unsigned((digit | 0x20) - 'a' + 10);
            callValue_ = std::min<std::uint64_t>(callValue_ * (hex ? 16 : 10) + value, 1u << 30);
        }
    }
    token(kind, callText_, tokenLine_);
}

void Extractor::Reading::skipLine(State then)
{
    skipping_ = true;
    skipThen_ = then;
}

bool Extractor::Reading::inProcedure() const
{
    return state_ >= State::body && state_ < State::done;
}

// A literal begins: true where it is a term of the procedure, whose text goes on.
bool Extractor::Reading::literalStarts(std::uint64_t line)
{
    if (skipping_)
        return false;
    if (state_ == State::term || (state_ == State::assignValue && !anyStatement_)) {
        state_ = State::afterTerm;
        return true;
    }
    if (inProcedure() || state_ == State::dimEnd)
        unexpected(Token::literal, {}, line);
    // Elsewhere a literal is part of a statement that is no business of this reading.
    skipLine(state_ == State::outside || state_ == State::headerWords ? State::outside
            : state_ == State::subName                                ? State::subStart
                                                                      : State::otherSub);
    return false;
}

void Extractor::Reading::literalEnds()
{
    emitting_ = false;
}

void Extractor::Reading::token(Token kind, std::string_view text, std::uint64_t line)
{
    if (skipping_) {
        if (kind != Token::lineEnd)
            return;
        skipping_ = false;
        state_ = skipThen_;
        return;
    }
    const bool word = kind == Token::word;
    const bool lineEnd = kind == Token::lineEnd;
    const auto is = [&](std::string_view keyword) { return word && sameWord(text, keyword); };
    const bool isName = word && !text.empty() && sameWord(text, name_);
    switch (state_) {
    case State::outside:
    case State::headerWords:
        if (is("Private") || is("Public") || is("Friend") || is("Static"))
            state_ = State::headerWords;
        else if (is("Sub"))
            state_ = State::subName;
        else if (lineEnd)
            state_ = State::outside;
        else
            skipLine(State::outside);
        return;
    case State::subName:
        // The name and the parameters, if any: the rest of the header line.
        if (lineEnd)
            state_ = State::subStart;
        else
            skipLine(State::subStart);
        return;
    case State::subStart:
        if (lineEnd)
            return;
        if (is("Dim")) {
            state_ = State::dimName;
            return;
        }
        if (is("Rem"))
            return skipLine(State::subStart);
        state_ = State::otherSub;
        [[fallthrough]];
    case State::otherSub:
        if (is("End"))
            state_ = State::otherSubEnd;
        else if (!lineEnd)
            skipLine(State::otherSub);
        return;
    case State::otherSubEnd:
        if (is("Sub"))
            skipLine(State::outside);
        else if (lineEnd)
            state_ = State::otherSub;
        else
            skipLine(State::otherSub);
        return;
    case State::dimName:
        if (word && !text.empty() && !lineEnd) {
            name_ = text;
            state_ = State::dimAs;
        } else {
            lineEnd ? void(state_ = State::otherSub) : skipLine(State::otherSub);
        }
        return;
    case State::dimAs:
    case State::dimType:
        if (state_ == State::dimAs ? is("As") : is("String")) {
            state_ = state_ == State::dimAs ? State::dimType : State::dimEnd;
            return;
        }
        // Another declaration: not a procedure that builds a string.
        name_.clear();
        lineEnd ? void(state_ = State::otherSub) : skipLine(State::otherSub);
        return;
    case State::dimEnd:
        if (!lineEnd)
            unexpected(kind, text, line);
        state_ = State::body;
        return;
    case State::body:
        if (lineEnd)
            return;
        if (is("Rem"))
            return skipLine(State::body);
        if (is("End")) {
            state_ = State::bodyEnd;
            return;
        }
        if (isName) {
            state_ = State::assignEquals;
            return;
        }
        unexpected(kind, text, line);
    case State::bodyEnd:
        if (!is("Sub"))
            unexpected(kind, text, line);
        state_ = State::endSub;
        return;
    case State::endSub:
        if (!lineEnd)
            unexpected(kind, text, line);
        if (highSurrogate_ != 0)
            refuse(Why::loneSurrogate, highSurrogateLine_, std::to_string(highSurrogate_));
        state_ = State::done;
        return;
    case State::assignEquals:
        if (!(kind == Token::op && text == "="))
            unexpected(kind, text, line);
        state_ = State::assignValue;
        return;
    case State::assignValue:
        if (isName) {
            state_ = State::selfReference;
            return;
        }
        // A first NAME = sets what is still empty; a later one would drop the text.
        if (anyStatement_)
            unexpected(kind, text, line);
        state_ = State::term;
        return token(kind, text, line);
    case State::selfReference:
        if (!(kind == Token::op && (text == "+" || text == "&")))
            unexpected(kind, text, line);
        state_ = State::term;
        return;
    case State::term: {
        std::size_t size = 0;
        if (const char* bytes = word ? constantText(text, size) : nullptr) {
            chars(bytes, size);
            state_ = State::afterTerm;
            return;
        }
        call_ = word ? callOf(text) : Call::none;
        if (call_ == Call::none)
            unexpected(kind, text, line);
        state_ = State::callOpen;
        return;
    }
    case State::callOpen:
        if (!(kind == Token::op && text == "("))
            unexpected(kind, text, line);
        state_ = State::callNumber;
        return;
    case State::callNumber:
        if (kind != Token::number)
            unexpected(kind, text, line);
        if (callValue_ > (call_ == Call::chr ? 255u : 65535u))
            refuse(Why::numberOutOfRange, line,
                std::string(call_ == Call::chr ? "Chr(" : "ChrW(") + callText_ + ")");
        state_ = State::callClose;
        return;
    case State::callClose:
        if (!(kind == Token::op && text == ")"))
            unexpected(kind, text, line);
        if (call_ == Call::chr) {
            const char byte = static_cast<char>(callValue_);
            chars(&byte, 1);
        } else {
            character(static_cast<unsigned>(callValue_), line);
        }
        state_ = State::afterTerm;
        return;
    case State::afterTerm:
        if (kind == Token::op && (text == "+" || text == "&")) {
            state_ = State::term;
            return;
        }
        if (!lineEnd)
            unexpected(kind, text, line);
        anyStatement_ = true;
        state_ = State::body;
        return;
    case State::done:
        return;
    }
}

// Text of the source: Windows-1252 bytes.
void Extractor::Reading::chars(const char* bytes, std::size_t size)
{
    if (size == 0)
        return;
    if (highSurrogate_ != 0)
        refuse(Why::loneSurrogate, highSurrogateLine_, std::to_string(highSurrogate_));
    if (!utf8_)
        return put(bytes, size);
    const std::string_view text(bytes, size);
    const std::size_t grown = utf8Size(text);
    if (out_.size() + grown > handOnSize)
        handOn();
    const std::size_t at = out_.size();
    out_.resize(at + grown);
    writeUtf8(text, out_.data() + at);
}

// A UTF-16 code unit of ChrW.
void Extractor::Reading::character(unsigned unit, std::uint64_t line)
{
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (!utf8_) {
        const int byte = high || low ? -1 : windows1252Byte(unit);
        if (byte < 0)
            refuse(Why::outsideCodePage, line, std::to_string(unit));
        const char c = static_cast<char>(byte);
        return put(&c, 1);
    }
    char32_t cp = unit;
    if (high) {
        if (highSurrogate_ != 0)
            refuse(Why::loneSurrogate, highSurrogateLine_, std::to_string(highSurrogate_));
        highSurrogate_ = unit;
        highSurrogateLine_ = line;
        return;
    }
    if (low) {
        if (highSurrogate_ == 0)
            refuse(Why::loneSurrogate, line, std::to_string(unit));
        cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        highSurrogate_ = 0;
    } else if (highSurrogate_ != 0) {
        refuse(Why::loneSurrogate, highSurrogateLine_, std::to_string(highSurrogate_));
    }
    char bytes[4];
    put(bytes, static_cast<std::size_t>(putUtf8(cp, bytes) - bytes));
}

void Extractor::Reading::put(const char* bytes, std::size_t size)
{
    while (size > 0) {
        if (out_.size() >= handOnSize)
            handOn();
        const std::size_t part = std::min(size, handOnSize - out_.size());
        out_.append(bytes, part);
        bytes += part;
        size -= part;
    }
}

void Extractor::Reading::handOn()
{
    if (!out_.empty())
        receiver_(out_);
    out_.clear();
}

void Extractor::Reading::finish()
{
    if (state_ != State::done) {
        // The last line without its line end.
        if (lex_ == Lex::literal || lex_ == Lex::literalQuote) {
            if (lex_ == Lex::literal && (emitting_ || inProcedure()))
                refuse(Why::unclosedLiteral, tokenLine_, {});
            literalEnds();
        } else if (lex_ == Lex::word || lex_ == Lex::number || lex_ == Lex::hexNumber) {
            wordEnds();
        } else if (lex_ == Lex::ampersand || lex_ == Lex::hexPrefix) {
            token(Token::op, "&", tokenLine_);
        } else if (lex_ == Lex::underscore) {
            token(Token::word, "_", tokenLine_);
        }
        lex_ = Lex::between;
        if (state_ != State::done)
            token(Token::lineEnd, {}, line_);
    }
    if (state_ != State::done) {
        if (inProcedure() || state_ == State::dimEnd)
            refuse(Why::noEnd, line_, {});
        refuse(Why::noProcedure, line_, {});
    }
    handOn();
}

void Extractor::Reading::unexpected(Token kind, std::string_view text, std::uint64_t line) const
{
    switch (kind) {
    case Token::lineEnd:
        refuse(Why::unexpected, line, {});
    case Token::literal:
        refuse(Why::unexpected, line, "\"");
    case Token::word:
    case Token::number:
    case Token::op:
        break;
    }
    // An empty word is one too long to keep.
    refuse(Why::unexpected, line, text, text.empty());
}

void Extractor::Reading::refuse(Why why, std::uint64_t line, std::string_view found, bool cut) const
{
    std::string shown = windows1252ToUtf8(found.substr(0, shownWord));
    if (cut || found.size() > shownWord)
        shown += "…";
    throw ExtractionError(why, line, shown);
}

Extractor::Extractor(Encoding output, Receiver receiver)
    : reading_(std::make_unique<Reading>(output, std::move(receiver)))
{ }

Extractor::~Extractor() = default;

void Extractor::write(std::string_view source)
{
    reading_->write(source);
}

void Extractor::finish()
{
    reading_->finish();
}

std::string extractedText(std::string_view source, Encoding output)
{
    std::string text;
    Extractor extractor(output, [&](std::string_view piece) { text += piece; });
    extractor.write(source);
    extractor.finish();
    return text;
}

} // namespace zeilwerk
