#pragma once

// The procedure's name as it goes into the header line "Private Sub NAME ()".

#include <string>
#include <string_view>

namespace zeilwerk {

// The procedure name for a typed answer that Windows-1252 can hold (see
// firstOutsideWindows1252, which the programs ask first): its bytes, with every CR or LF
// made a blank so that the name stays on the header line. Other blanks are kept as typed.
std::string procedureName(std::string_view typedUtf8);

// True when `name` holds nothing but blanks (code 32).
bool isBlankName(std::string_view name);

} // namespace zeilwerk
