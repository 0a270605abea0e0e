#pragma once

// The procedure's name as it goes into the header line "Private Sub NAME ()", and the rules
// a name is checked by: the window takes any name a person types that has more than blanks,
// the command line only a Visual Basic name.

#include "zeilwerk/code_page.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zeilwerk {

// The longest name Visual Basic takes, in characters.
inline constexpr std::size_t longestVisualBasicName = 255;

// What is wrong with a name, in a German sentence for the user.
struct NameCheck {
    enum class Problem {
        none,
        outsideCodePage, // a character the code page lacks, or bytes that are not UTF-8
        blank, // nothing but blanks
        notVisualBasic, // not a letter, then letters, digits and "_", at most 255 of them
    };
    Problem problem = Problem::none;
    std::string message; // empty with none
    explicit operator bool() const { return problem != Problem::none; }
};

// The window's rule for a typed name (UTF-8): every character one the code page holds, and
// more than blanks. The name is taken as typed otherwise.
NameCheck checkTypedName(std::string_view typedUtf8, const CodePage& page);

// The command line's rule (UTF-8): a Visual Basic name, a letter (a character of Unicode
// category L that the code page holds) followed by letters, digits 0 to 9 and "_", at most
// longestVisualBasicName characters.
NameCheck checkVisualBasicName(std::string_view utf8, const CodePage& page);

// The procedure name of a typed answer that the code page holds (checkTypedName): its bytes
// in the page, with every CR or LF made a blank so that the name stays on the header line.
// Other blanks are kept as typed.
std::string procedureName(std::string_view typedUtf8, const CodePage& page);

// True when `name` holds nothing but blanks (code 32).
bool isBlankName(std::string_view name);

} // namespace zeilwerk
