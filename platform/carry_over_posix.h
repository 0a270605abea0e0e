#pragma once

// What a replaced file carries that its replacement gets, as cp -a carries it: owner and
// group, mode, the access ACL and extended attributes. Each is its own step, called from
// OutputTarget.

#include "zeilwerk/platform/output_target.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace zeilwerk::platform::posix {

// An extended attribute of a file: its name and value.
struct Attribute {
    std::string name;
    std::string value;
};

// The extended attributes that a replaced file carries over: its access ACL and the user's
// attributes, which must come along, and those of trusted.* and security.*, which come
// along where the process may set them. None where the file system keeps none.
std::vector<Attribute> attributesOf(const std::filesystem::path& path);

// Gives the new file what the old one carries: owner and group, mode, ACL and attributes,
// each only where the new file does not have it already, so that a file system that keeps
// none of them still takes the text. Throws OutputTarget::Refused where one that must come
// along cannot.
void carryOver(int file, const struct stat& old, const std::vector<Attribute>& attributes);

} // namespace zeilwerk::platform::posix
