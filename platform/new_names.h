#pragma once

// Names for the new files that the programs make beside others, the same on every system.

#include <filesystem>
#include <functional>
#include <string_view>

namespace zeilwerk::platform {

// Every such file starts so, so that whoever finds one left can tell whose it is.
inline constexpr std::string_view newFilePrefix = ".zeilwerk-";

// Tries random names in `folder` until `make` has made its file under one and returns true;
// false from `make` means the name is taken. Gives the name made; throws std::system_error
// (file_exists) when every name tried was taken. What `make` throws passes through.
std::filesystem::path makeUnderNewName(const std::filesystem::path& folder,
    const std::function<bool(const std::filesystem::path& name)>& make);

} // namespace zeilwerk::platform
