#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeilwerk {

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

} // namespace zeilwerk
