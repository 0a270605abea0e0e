#pragma once

#include <stdexcept>

namespace zeilwerk {

// A conversion that failed; what() is a message of the engine's table (messages.h), in UTF-8.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace zeilwerk
