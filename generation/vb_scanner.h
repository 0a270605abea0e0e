#pragma once

// A scanner for Visual Basic source: it reads the source piece by piece, byte by byte where it
// must and in runs where it can, and only says what each part is, handing the tokens on as
// they end. What a token means is the business of whoever takes them (extraction.cpp).
//
// It reads as Visual Basic does: keywords and names in any case; a word directly followed by
// a type character ($ % & ! # @) carries it (Chr$, and msg& in "msg&"a"", which VB refuses);
// numbers decimal or &H hexadecimal, with a type character & or %; string literals with ""
// for a quote; comments after ' and after Rem at the start of a statement, both continued by
// " _" at the end of their line; lines continued by " _"; statements ended by a line end
// (CR, LF or CR LF) or ":". The source's bytes are those of a code page or UTF-8: both agree
// below 80, and every byte above 7F counts as a letter.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeilwerk {

class VbTokens {
public:
    virtual ~VbTokens() = default;
    // A keyword or a name, with its type character. `cut`: longer than the scanner keeps, of
    // which `text` is the start.
    virtual void word(std::string_view text, bool cut, std::uint64_t line) = 0;
    // A number: its value (at least 2^30 for any larger one) and its digits as written
    // ("&H22"), the start of them where `cut`.
    virtual void number(std::uint64_t value, std::string_view text, bool cut, std::uint64_t line)
        = 0;
    // Any other character that is not a blank: an operator, a parenthesis, a comma.
    virtual void symbol(char c, std::uint64_t line) = 0;
    // A string literal: its start, its text in runs of the source's bytes (a doubled quote
    // as one quote), its end. One that the line ends in is unclosed instead of ended.
    virtual void literalStart(std::uint64_t line) = 0;
    virtual void literalText(std::string_view bytes) = 0;
    virtual void literalEnd() = 0;
    virtual void literalUnclosed(std::uint64_t line) = 0;
    // The end of a statement: a line end or ":".
    virtual void statementEnd(std::uint64_t line) = 0;
};

class VbScanner {
public:
    explicit VbScanner(VbTokens& tokens);

    void write(std::string_view source);
    // After the last piece: ends what is open, and the last statement.
    void finish();

    // The line of the next byte, from 1.
    std::uint64_t line() const { return line_; }
    // Stops handing tokens on: the rest of the source is not read.
    void stop() { stopped_ = true; }

private:
    enum class State {
        between,
        word,
        number,
        hexNumber,
        ampersand, // "&": an operator, or with H a number
        hexStart, // "&H"
        literal,
        literalQuote, // a quote inside a literal: its end, or the first of ""
        comment,
        underscore, // "_", a continuation where only blanks follow up to the line end
        afterCR, // the LF of a CR LF may follow
    };

    const char* step(const char* p, const char* end);
    const char* between(const char* p, const char* end);
    const char* inNumber(const char* p, const char* end);
    const char* inWord(const char* p, const char* end);
    const char* inLiteral(const char* p, const char* end);
    const char* inComment(const char* p, const char* end);
    void startWord(State kind, std::string_view start);
    void keep(char c);
    void wordEnds();
    void numberEnds();
    void lineEnds(char c, bool continued, State next);
    void took() { atStatementStart_ = false; }

    VbTokens& tokens_;
    State state_ = State::between;
    bool stopped_ = false;
    std::uint64_t line_ = 1; // of the next byte
    std::uint64_t tokenLine_ = 1; // of the token being read
    bool atStatementStart_ = true; // where Rem starts a comment
    std::string word_; // the word or the digits being read, up to longestWord bytes
    bool cut_ = false; // the word is longer
    std::uint64_t value_ = 0; // of the number being read
    // The end of the comment so far: whether it ends in a blank, or in a blank and "_",
    // with blanks after it; then the next line is comment too.
    enum class CommentEnd { other, blank, continuation } commentEnd_ = CommentEnd::other;
    State afterLineEnd_ = State::between; // where afterCR goes on: a continued comment too
};

} // namespace zeilwerk
