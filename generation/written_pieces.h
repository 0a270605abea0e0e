#pragma once

// The pieces as the writer puts them, with the quotes that close and open the literals
// around them; shared by the writer with and without a line-length limit.

#include "zeilwerk/procedure_text.h"

#include <string_view>

namespace zeilwerk::written {

inline constexpr char quote = '"';
inline constexpr std::string_view openingAfterQuote = "Chr$(34) + \"";
inline constexpr std::string_view quoteBetweenLiterals = "\" + Chr$(34) + \"";

static_assert(openingAfterQuote.substr(0, 11) == piece::quoteAtLineStart);
static_assert(quoteBetweenLiterals.substr(1, 14) == piece::quoteInsideLine);

} // namespace zeilwerk::written
