// POSIX implementation of the file seam (Linux, macOS).
#include "zeilwerk/platform/files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <random>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zeilwerk::platform {

namespace {
[[noreturn]] void throwErrno(int error = errno)
{
    throw std::system_error(error, std::generic_category());
}

int fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// Writes all of `bytes`, however many calls that takes.
void writeAll(int to, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(to, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The mode a new file would get: read and write for all, less the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

FileKind kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return FileKind::folder;
    if (S_ISFIFO(mode))
        return FileKind::pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::device;
    if (S_ISSOCK(mode))
        return FileKind::socket;
    return FileKind::other;
}

FileId idOf(int descriptor)
{
    struct stat info { };
    if (::fstat(descriptor, &info) != 0)
        return {};
    return { true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
        ::isatty(descriptor) == 1 };
}

std::filesystem::path realPath(const std::filesystem::path& path)
{
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        throwErrno();
    return resolved;
}

// A folder sync that the file system does not offer is no failure.
void syncFolder(const std::filesystem::path& folder)
{
    FileHandle handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.valid())
        throwErrno();
    if (::fsync(fd(handle.get())) != 0 && errno != EINVAL)
        throwErrno();
}

// Where O_TMPFILE cannot make a nameless file, the file gets a name from the start.
[[maybe_unused]] bool namelessUnsupported(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// A new file with a name of its own in `folder`, created exclusively and for the user alone.
FileHandle createNamed(const std::filesystem::path& folder, std::string& name)
{
    name = (folder / ".zeilwerk-XXXXXX").string();
    FileHandle file(::mkstemp(name.data()));
    if (!file.valid())
        throwErrno();
    ::fcntl(fd(file.get()), F_SETFD, FD_CLOEXEC);
    return file;
}

// The one named new file that exists while zeilwerk-cli writes without O_TMPFILE: removed
// when the program is ended by SIGINT, SIGTERM or SIGHUP, which then ends it as usual.
char pendingName[PATH_MAX];
volatile std::sig_atomic_t havePending = 0;

extern "C" void removePendingAndEnd(int signal)
{
    if (havePending)
        ::unlink(pendingName);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void holdPending(const std::string& name)
{
    if (name.size() >= sizeof pendingName)
        return;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    havePending = 1;
    for (const int signal : { SIGINT, SIGTERM, SIGHUP }) {
        struct sigaction previous { };
        ::sigaction(signal, nullptr, &previous);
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
} // namespace

void FileHandle::reset() noexcept
{
    if (valid())
        ::close(fd(release()));
}

void FileHandle::close()
{
    if (valid() && ::close(fd(release())) != 0)
        throwErrno();
}

InputFile::InputFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open of a pipe without writer from waiting; it is refused below.
    owned_ = FileHandle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info { };
    if (!owned_.valid()) {
        // A socket cannot be opened at all; say what it is instead of why opening failed.
        const int error = errno;
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            throw NotRegularFile(kindOf(info.st_mode));
        throwErrno(error);
    }
    if (::fstat(fd(owned_.get()), &info) != 0)
        throwErrno();
    if (!S_ISREG(info.st_mode))
        throw NotRegularFile(kindOf(info.st_mode));
    handle_ = owned_.get();
}

InputFile::InputFile()
    : handle_(STDIN_FILENO)
{ }

std::size_t InputFile::read(char* buffer, std::size_t size)
{
    while (true) {
        const ssize_t got = ::read(fd(handle_), buffer, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A non-blocking input (the shell's standard input, a kernel file) has no data
            // yet: wait for it. O_NONBLOCK stays, since others may share the descriptor.
            pollfd waiting { fd(handle_), POLLIN, 0 };
            ::poll(&waiting, 1, -1);
        } else if (errno != EINTR) {
            throwErrno();
        }
    }
}

FileId InputFile::id() const
{
    return idOf(fd(handle_));
}

std::uint64_t InputFile::size() const
{
    struct stat info { };
    if (!owned_.valid() || ::fstat(fd(handle_), &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void writeStandardOutput(std::string_view bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

FileId standardOutputId()
{
    return idOf(STDOUT_FILENO);
}

TempFolder temporaryFolder()
{
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (fromEnvironment && *fromEnvironment)
        return { fromEnvironment, "TMPDIR" };
    return { "/tmp", "" };
}

ScratchFile::ScratchFile(const std::filesystem::path& folder)
{
#ifdef O_TMPFILE
    // O_EXCL: the file can never be given a name.
    file_ = FileHandle(::open(folder.c_str(), O_TMPFILE | O_EXCL | O_RDWR | O_CLOEXEC, 0600));
    if (file_.valid())
        return;
    if (!namelessUnsupported(errno))
        throwErrno();
#endif
    // Elsewhere the file loses its name as soon as it has one.
    std::string name;
    file_ = createNamed(folder, name);
    if (::unlink(name.c_str()) != 0)
        throwErrno();
}

void ScratchFile::write(std::string_view bytes)
{
    writeAll(fd(file_.get()), bytes);
}

std::uint64_t ScratchFile::size()
{
    struct stat info { };
    if (::fstat(fd(file_.get()), &info) != 0)
        throwErrno();
    return static_cast<std::uint64_t>(info.st_size);
}

std::size_t ScratchFile::readAt(char* buffer, std::size_t size, std::uint64_t offset)
{
    while (true) {
        const ssize_t got = ::pread(fd(file_.get()), buffer, size, static_cast<off_t>(offset));
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            throwErrno();
    }
}

void HeldBytes::unmap() noexcept
{
    if (data_ && !copy_)
        ::munmap(const_cast<char*>(data_), size_);
    copy_.reset();
    data_ = nullptr;
    size_ = 0;
}

void HeldBytes::releasePages() noexcept
{
    if (data_ && !copy_)
        ::madvise(const_cast<char*>(data_), size_, MADV_DONTNEED);
}

HeldBytes ScratchFile::hold()
{
    const std::uint64_t bytes = size();
    if (bytes == 0)
        return {};
    if (bytes > std::numeric_limits<std::size_t>::max())
        throwErrno(EFBIG);
    void* data = ::mmap(
        nullptr, static_cast<std::size_t>(bytes), PROT_READ, MAP_SHARED, fd(file_.get()), 0);
    if (data == MAP_FAILED)
        throwErrno();
    return HeldBytes(static_cast<const char*>(data), static_cast<std::size_t>(bytes));
}

void ScratchFile::close()
{
    file_.close();
}

OutputTarget::OutputTarget(const std::filesystem::path& target)
{
    // What the path finally names, following symbolic links.
    struct stat info { };
    if (::stat(target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            throw Refused(Refusal::folder);
        if (!S_ISREG(info.st_mode)) {
            // A device or pipe cannot be replaced; it is written as `>` would write it.
            file_ = FileHandle(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
            if (!file_.valid())
                throwErrno();
            inPlace_ = true;
            return;
        }
        if (info.st_nlink > 1)
            throw Refused(Refusal::hardLinks);
        if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
            if (errno == EACCES)
                throw Refused(Refusal::writeProtected);
            throwErrno();
        }
        target_ = realPath(target);
        existed_ = true;
    } else {
        const int error = errno;
        struct stat link { };
        if (error == ENOENT && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            throw Refused(Refusal::danglingLink);
        const std::filesystem::path name = target.filename();
        if (error != ENOENT || name.empty() || name == "." || name == "..")
            throwErrno(error);
        target_ = realPath(target.has_parent_path() ? target.parent_path() : ".") / name;
    }

    // The new file, in the folder of the file it replaces so that the rename stays on one
    // file system. Without a name where the system can give it one later (Linux).
    const std::filesystem::path folder = target_.parent_path();
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        file_ = FileHandle(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        if (!file_.valid() && !namelessUnsupported(errno))
            throwErrno();
    }
#endif
    if (!file_.valid()) {
        std::string name;
        file_ = createNamed(folder, name);
        pending_ = name;
        holdPending(name);
    }
    try {
        // The new file is what the old one was to its owner, its group and everyone else.
        if (existed_ && (info.st_uid != ::geteuid() || info.st_gid != ::getegid())
            && ::fchown(fd(file_.get()), info.st_uid, info.st_gid) != 0) {
            if (errno == EPERM)
                throw Refused(Refusal::foreignOwner);
            throwErrno();
        }
        if (::fchmod(fd(file_.get()), existed_ ? (info.st_mode & 07777) : newFileMode()) != 0)
            throwErrno();
    } catch (...) {
        if (!pending_.empty()) {
            ::unlink(pending_.c_str());
            dropPending();
        }
        throw;
    }
}

OutputTarget::~OutputTarget()
{
    if (!committed_ && !pending_.empty()) {
        file_.reset();
        ::unlink(pending_.c_str());
        dropPending();
    }
}

FileId OutputTarget::id() const
{
    return idOf(fd(file_.get()));
}

void OutputTarget::write(std::string_view bytes)
{
    writeAll(fd(file_.get()), bytes);
}

void OutputTarget::commit()
{
    if (inPlace_) {
        committed_ = true;
        file_.close();
        return;
    }
    if (::fsync(fd(file_.get())) != 0)
        throwErrno();
    const std::filesystem::path folder = target_.parent_path();
    if (pending_.empty()) {
        // The nameless file gets a name of its own beside the target only now.
        const std::string self = "/proc/self/fd/" + std::to_string(file_.get());
        std::random_device random;
        for (int attempt = 0; pending_.empty(); ++attempt) {
            const std::filesystem::path name
                = folder / (".zeilwerk-" + std::to_string(random()) + std::to_string(random()));
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                pending_ = name;
            else if (errno != EEXIST || attempt == 100)
                throwErrno();
        }
    }
    try {
        file_.close();
        if (::rename(pending_.c_str(), target_.c_str()) != 0)
            throwErrno();
    } catch (...) {
        ::unlink(pending_.c_str());
        dropPending();
        throw;
    }
    committed_ = true;
    dropPending();
    syncFolder(folder);
}

} // namespace zeilwerk::platform
