#pragma once

// Why the way back from a procedure to its text is refused (see extraction.h).

#include "zeilwerk/conversion_error.h"

#include <cstdint>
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
        byteOutsideSourcePage, // a literal's byte (`found`, hexadecimal) that the source's
                               // code page lacks: one above 7F where it is ASCII
        chrOutsideSourcePage, // Chr(`found`) where the source's page lacks that byte
        loneSurrogate, // ChrW(`found`) is half of a surrogate pair without the other half
        notUtf8, // a literal of a source marked as UTF-8 is not
        unknownFunction, // a call of `found`, which is no function of the source
    };
    // `codePage` names the page that lacks the character, where the message says one.
    ExtractionError(Why why, std::uint64_t line, std::string found, std::string_view codePage = {});

    Why why;
    std::uint64_t line; // from 1
    std::string found; // UTF-8, as it stands in the source (shortened when long)
};

} // namespace zeilwerk
