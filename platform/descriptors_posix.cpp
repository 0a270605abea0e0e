// POSIX: zeilwerk-cli's standard output, and paths that name one of its descriptors
// (/dev/stdout, /dev/fd/N), which are written as a shell's redirection writes them.
#include "posix_calls.h"
#include "zeilwerk/platform/output_target.h"

#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zeilwerk::platform {

using namespace posix;

// Follows the path's symbolic links, at most 40 steps, until it reaches a name of digits only in
// the same folder (device and inode) as /proc/self/fd or /proc/thread-self/fd. That name is the
// descriptor, so /dev/stdout, linked to /proc/self/fd/1, gives 1. Any other path gives -1.
int namedDescriptor(const std::filesystem::path& path)
{
#ifdef __linux__
    struct stat self {
    }, thread {};
    const bool haveSelf = ::stat("/proc/self/fd", &self) == 0;
    const bool haveThread = ::stat("/proc/thread-self/fd", &thread) == 0;
    const auto sameFolder = [](const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    };
    std::filesystem::path at = path;
    for (int step = 0; step < 40 && haveSelf; ++step) {
        const std::filesystem::path folder = at.has_parent_path() ? at.parent_path() : ".";
        const std::string name = at.filename().string();
        struct stat info { };
        // Fewer than 10 digits keeps std::stoi inside int: 999999999 still fits.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos
            && name.size() < 10 && ::stat(folder.c_str(), &info) == 0
            && (sameFolder(info, self) || (haveThread && sameFolder(info, thread))))
            return std::stoi(name);
        // A path that is neither a descriptor's name nor a link names no descriptor.
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return -1;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), target, sizeof target - 1);
        if (length < 0)
            return -1;
        const std::filesystem::path next(std::string(target, static_cast<std::size_t>(length)));
        // A relative link target is resolved from the link's own folder.
        at = next.is_absolute() ? next : folder / next;
    }
#else
    (void)path;
#endif
    return -1;
}

bool descriptorOpen(int fd)
{
    // F_GETFD fails for a descriptor that is not open.
    return ::fcntl(fd, F_GETFD) != -1;
}

void writeDescriptor(int fd, std::string_view bytes)
{
    writeAll(fd, bytes);
}

FileId descriptorId(int fd)
{
    return idOf(fd);
}

void writeStandardOutput(std::string_view bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

FileId standardOutputId()
{
    return idOf(STDOUT_FILENO);
}

} // namespace zeilwerk::platform
