#pragma once

// How the procedure text is handed on while it is made.

#include <cstddef>
#include <functional>
#include <string>

namespace zeilwerk {

// Takes the first `size` bytes of `buffer`, the writer's whole buffer, and may keep the
// buffer, leaving another (or an empty one) in its place for the writer to go on with: the
// text is handed on without a copy.
using TextReceiver = std::function<void(std::string& buffer, std::size_t size)>;

} // namespace zeilwerk
