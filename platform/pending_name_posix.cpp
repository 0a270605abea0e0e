/*
 * Keeps the path of the one pending named file in a fixed buffer that a signal handler can read
 * without allocating. holdPending copies the path in, sets the flag and installs the handler for
 * SIGINT, SIGTERM and SIGHUP. dropPending only clears the flag, so a later signal unlinks nothing
 * and ends the program as before.
 */
#include "pending_name_posix.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace zeilwerk::platform::posix {

namespace {
char pendingName[PATH_MAX];
volatile std::sig_atomic_t havePending = 0;

// After the unlink, it restores the default action and raises the same signal again. The process
// then ends as that signal would have ended it, and its parent sees that status rather than a
// normal exit.
extern "C" void removePendingAndEnd(int signal)
{
    if (havePending)
        ::unlink(pendingName);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}
} // namespace

void holdPending(const std::filesystem::path& path)
{
    const std::string& name = path.native();
    // A path as long as the buffer or longer is not held, and the flag stays as it was.
    if (name.size() >= sizeof pendingName)
        return;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    havePending = 1;
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        struct sigaction previous { };
        ::sigaction(signal, nullptr, &previous);
        // A signal ignored when the program started stays ignored, so the file survives such a
        // signal.
        if (previous.sa_handler == SIG_IGN) // as under nohup: stays ignored
            continue;
        struct sigaction action { };
        action.sa_handler = removePendingAndEnd;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

void dropPending()
{
    havePending = 0;
}

} // namespace zeilwerk::platform::posix
