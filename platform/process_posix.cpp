// POSIX: arguments arrive as bytes, in UTF-8 on every current system, and terminals read
// UTF-8; nothing needs converting.
#include "zeilwerk/platform/process.h"

#include <fcntl.h>
#include <unistd.h>

namespace zeilwerk::platform {

std::vector<std::string> commandLineUtf8(int argc, char** argv)
{
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

int systemCodePage()
{
    return 1252;
}

void useUtf8Console() { }

ClosedStreams occupyClosedStandardStreams()
{
    ClosedStreams closed;
    bool* const flags[] = { &closed.input, &closed.output, &closed.error };
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1)
            continue;
        *flags[stream] = true;
        // open() takes the lowest free number, which is this one: the lower ones are taken.
        ::open("/dev/null", stream == 0 ? O_WRONLY : O_RDONLY);
    }
    return closed;
}

} // namespace zeilwerk::platform
