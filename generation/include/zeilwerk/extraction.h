#pragma once

// The way back: the text that a Visual Basic procedure builds in its string variable, read
// from its source, as the procedure stands when it reaches "End Sub". The source is in a
// code page (Windows-1252 unless the options say otherwise), or UTF-8 where it starts with
// the byte order mark; its lines end in CR LF, LF or CR.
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

#include "zeilwerk/code_page.h"
#include "zeilwerk/encoding.h"
#include "zeilwerk/extraction_error.h"
#include "zeilwerk/text_store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zeilwerk {

struct ExtractionOptions {
    Encoding output = Encoding::codePage; // of the text: outputPage's bytes or UTF-8
    std::string name; // of the Sub (UTF-8); empty: the first Sub that qualifies
    const CodePage* outputPage = &CodePage::windows1252(); // a Windows page, not ASCII
    // The source's, for its literals and Chr(n): the code page it was written in.
    const CodePage* sourcePage = &CodePage::windows1252();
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
