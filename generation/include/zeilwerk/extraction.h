#pragma once

// The way back: the text that a Visual Basic procedure builds in its string variable, read
// from its source (Windows-1252 bytes; lines end in CR LF, LF or CR), as the procedure
// stands when it reaches "End Sub".
//
// The procedure is the first Sub whose body declares one string variable (Dim NAME As String)
// and then only appends to it: NAME = NAME + ..., NAME = NAME & ..., and a first NAME = ...,
// with terms joined by + or &: string literals ("" for a quote), Chr(n), Chr$(n), ChrW(n),
// ChrW$(n) (decimal or &H hexadecimal n), vbCrLf, vbNewLine, vbCr, vbLf, vbTab,
// vbNullString and vbNullChar; lines continued with " _", comments (' and Rem) and blank
// lines. Keywords in any case. Anything else inside it is refused.

#include "zeilwerk/encoding.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zeilwerk {

// Source that does not hold such a procedure, or holds something else inside it.
class ExtractionError : public std::exception {
public:
    enum class Why {
        noProcedure, // no Sub declares a string variable and appends to it
        noEnd, // the source ends inside the procedure
        unexpected, // `found` stands where the procedure may only append text
        unclosedLiteral, // a string literal without its closing quote
        numberOutOfRange, // Chr(`found`) above 255, ChrW(`found`) above 65535
        outsideCodePage, // ChrW(`found`) has no byte in Windows-1252
        loneSurrogate, // ChrW(`found`) is half of a surrogate pair without the other half
    };
    ExtractionError(Why why, std::uint64_t line, std::string found)
        : why(why)
        , line(line)
        , found(std::move(found))
    { }
    const char* what() const noexcept override { return "not an appending procedure"; }

    Why why;
    std::uint64_t line; // from 1
    std::string found; // UTF-8, as it stands in the source (shortened when long)
};

// Reads the source piece by piece and hands the text on as it goes, in Windows-1252 or as
// UTF-8 (`output`), to `receiver`. Memory stays bounded however long the source and its
// lines are. write() and finish() throw ExtractionError; what was handed on before is to be
// dropped then.
class Extractor {
public:
    using Receiver = std::function<void(std::string_view)>;
    Extractor(Encoding output, Receiver receiver);
    ~Extractor();
    Extractor(const Extractor&) = delete;
    Extractor& operator=(const Extractor&) = delete;

    void write(std::string_view source);
    void finish();

private:
    class Reading;
    std::unique_ptr<Reading> reading_;
};

// The text of a whole source in memory, for tests.
std::string extractedText(std::string_view source, Encoding output = Encoding::windows1252);

} // namespace zeilwerk
