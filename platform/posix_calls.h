#pragma once

// What the POSIX files of the platform library share: the error, the retry of a call that a
// signal interrupted, whole writes, and new files beside others.

#include "zeilwerk/platform/files.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zeilwerk::platform::posix {

[[noreturn]] void throwErrno(int error = errno);

inline int fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// Calls `call` until it is not interrupted by a signal (EINTR); gives its last result.
template <typename Call> auto retryInterrupted(Call&& call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}

// Writes all of `bytes`, however many calls that takes.
void writeAll(int to, std::string_view bytes);

FileId idOf(int descriptor);

// Where O_TMPFILE cannot make a nameless file, the file gets a name from the start.
bool namelessUnsupported(int error);

// A new file with a name of its own in `folder` (new_names.h), made exclusively, never
// through a symbolic link, with `flags` (O_WRONLY or O_RDWR) and `mode`; `name` is set.
FileHandle createNew(
    const std::filesystem::path& folder, int flags, mode_t mode, std::filesystem::path& name);

} // namespace zeilwerk::platform::posix
