#pragma once

// What a command-line program needs of its process, the same way on every system.

#include <string>
#include <vector>

namespace zeilwerk::platform {

// The program's arguments (without its own name) as UTF-8, whatever the system's code page.
std::vector<std::string> commandLineUtf8(int argc, char** argv);

// Makes the console show UTF-8 text written to it as such.
void useUtf8Console();

} // namespace zeilwerk::platform
