#pragma once

// The way back: the text that a Visual Basic procedure builds in its string variable, read
// from its source, as the procedure stands when it reaches "End Sub". The source is
// Windows-1252, or UTF-8 where it starts with the byte order mark; its lines end in CR LF, LF
// or CR.
//
// The procedure is a Sub whose body declares one string variable (Dim NAME As String) and
// then only appends to it: NAME = NAME + ..., NAME = NAME & ..., and a first NAME = ..., each
// also with Let, with terms joined by + or &: string literals ("" for a quote), Chr(n),
// Chr$(n), ChrW(n), ChrW$(n) (decimal or &H hexadecimal n), vbCrLf, vbNewLine, vbCr, vbLf,
// vbTab, vbNullString, vbNullChar, and calls F() of functions of the same source that build
// a string the same way and end with F = NAME. Statements stand one a line or are separated
// by ":"; lines continued with " _", comments (' and Rem) and blank lines go with them.
// Keywords and names in any case.
//
// It is the first Sub that does so, or the one of a given name. A Sub that declares a string
// variable first but does anything else is passed by; where none qualifies, the one read
// furthest says why. Functions that are not called are never looked at closely.

#include "zeilwerk/encoding.h"
#include "zeilwerk/messages.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zeilwerk {

// Source that does not hold such a procedure, or holds something else inside it; what() is
// the message for the user.
class ExtractionError : public ConversionError {
public:
    enum class Why {
        noProcedure, // no Sub declares a string variable and appends to it
        noSuchSub, // no Sub has the name asked for (`found`)
        noEnd, // the source ends inside the procedure; `found` is its end ("End Sub")
        unexpected, // `found` stands where the procedure may only append text
        reassignment, // the variable `found` is assigned anew, dropping its text
        unclosedLiteral, // a string literal without its closing quote
        numberOutOfRange, // Chr(`found`) above 255, ChrW(`found`) above 65535
        outsideCodePage, // ChrW(`found`) has no byte in the output's code page
        characterOutsideCodePage, // the literal's character `found` has none
        loneSurrogate, // ChrW(`found`) is half of a surrogate pair without the other half
        notUtf8, // a literal of a source marked as UTF-8 is not
        unknownFunction, // a call of `found`, which is no function of the source
    };
    ExtractionError(Why why, std::uint64_t line, std::string found);

    Why why;
    std::uint64_t line; // from 1
    std::string found; // UTF-8, as it stands in the source (shortened when long)
};

struct ExtractionOptions {
    Encoding output = Encoding::windows1252; // of the text: Windows-1252 or UTF-8
    std::string name; // of the Sub (UTF-8); empty: the first Sub that qualifies
};

// Where the text is kept while the source is read, in the order it is read, so that memory
// stays small: a procedure's text is appended as it comes and dropped again where the
// procedure turns out not to be one.
class TextStore {
public:
    virtual ~TextStore() = default;
    virtual void append(std::string_view bytes) = 0;
    // Drops everything from `size` bytes on.
    virtual void dropFrom(std::uint64_t size) = 0;
    // Reads up to `size` bytes from `offset` on.
    virtual std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset) = 0;
};

// Reads the source piece by piece. Memory stays bounded however long the source and its
// lines are; the text goes to the store, and only an index of the procedures stays in memory.
// write() and finish() throw ExtractionError.
class Extractor {
public:
    Extractor(const ExtractionOptions& options, TextStore& store);
    ~Extractor();
    Extractor(const Extractor&) = delete;
    Extractor& operator=(const Extractor&) = delete;

    void write(std::string_view source);
    // True once the rest of the source can change nothing.
    bool done() const;
    // After the last piece: hands the procedure's text to `take`, piece by piece, in order.
    void finish(const std::function<void(std::string_view)>& take);

private:
    class Reading;
    std::unique_ptr<Reading> reading_;
};

// The text of a whole source in memory, for tests.
std::string extractedText(std::string_view source, const ExtractionOptions& options = {});

} // namespace zeilwerk
