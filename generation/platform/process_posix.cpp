// POSIX: arguments arrive as bytes, in UTF-8 on every current system, and terminals read
// UTF-8; nothing needs converting.
#include "zeilwerk/platform/process.h"

namespace zeilwerk::platform {

std::vector<std::string> commandLineUtf8(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void useUtf8Console() { }

} // namespace zeilwerk::platform
