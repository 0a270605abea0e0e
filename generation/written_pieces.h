#pragma once

// The pieces as the writer puts them, with the quotes that close and open the literals
// around them; shared by the writer with and without a line-length limit.

#include "zeilwerk/procedure_text.h"

#include <cstddef>
#include <cstring>
#include <string_view>

namespace zeilwerk::written {

inline constexpr char quote = '"';
inline constexpr std::string_view openingAfterQuote = "Chr$(34) + \"";
inline constexpr std::string_view quoteBetweenLiterals = "\" + Chr$(34) + \"";

static_assert(openingAfterQuote.substr(0, 11) == piece::quoteAtLineStart);
static_assert(quoteBetweenLiterals.substr(1, 14) == piece::quoteInsideLine);

// Writes `piece` at `out`, which has room for it; returns the end of it.
inline char* put(char* out, std::string_view piece)
{
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

// Copies a run of `size` bytes that the caller has room for, and 8 more, at `out`; returns
// the end of the copy. A short run goes in one 8-byte move where the input has 8 bytes left:
// what lies past the run is written over afterwards.
inline char* copyRun(char* out, const char* in, std::size_t size, const char* inEnd)
{
    if (size <= 8 && inEnd - in >= 8)
        std::memcpy(out, in, 8);
    else
        std::memcpy(out, in, size);
    return out + size;
}

} // namespace zeilwerk::written
