/*
 * Turns POSIX calls into what the platform library needs: failures become std::system_error in the
 * generic category, writes repeat until every byte is out, fstat gives a file's identity, and
 * createNew makes exclusive new files through makeUnderNewName. OutputTarget and the other POSIX
 * files call these.
 */
#include "posix_calls.h"

#include "new_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zeilwerk::platform::posix {

[[noreturn]] void throwErrno(int error)
{
    throw std::system_error(error, std::generic_category());
}

void writeAll(int to, std::string_view bytes)
{
    while (!bytes.empty()) {
        // EINTR is retried. Any other failure throws with errno, and a short write moves the view
        // past the bytes already written, so the loop goes on from there.
        const ssize_t written
            = retryInterrupted([&] { return ::write(to, bytes.data(), bytes.size()); });
        if (written < 0)
            throwErrno();
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

FileId idOf(int descriptor)
{
    struct stat info { };
    // When fstat fails, as on a closed descriptor, the result is a default FileId rather than an
    // exception.
    if (::fstat(descriptor, &info) != 0)
        return {};
    return { true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        S_ISREG(info.st_mode) };
}

bool namelessUnsupported(int error)
{
    // Only these errors make OutputTarget fall back to a named file. Any other error from the
    // O_TMPFILE open is thrown.
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

FileHandle createNew(
    const std::filesystem::path& folder, int flags, mode_t mode, std::filesystem::path& name)
{
    FileHandle file;
    name = makeUnderNewName(folder, [&](const std::filesystem::path& candidate) {
        file = FileHandle(
            ::open(candidate.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode));
        if (file.valid())
            return true;
        if (errno != EEXIST)
            throwErrno();
        return false;
    });
    return file;
}

} // namespace zeilwerk::platform::posix
