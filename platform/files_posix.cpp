// POSIX implementation of the files that the conversion reads and writes (Linux and other
// POSIX systems).
#include "posix_calls.h"
#include "zeilwerk/platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeilwerk::platform {

using namespace posix;

namespace {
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
        const ssize_t got = retryInterrupted([&] { return ::read(fd(handle_), buffer, size); });
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            throwErrno();
        // A non-blocking input (the shell's standard input, a kernel file) has no data yet:
        // wait for it. O_NONBLOCK stays, since others may share the descriptor.
        pollfd waiting { fd(handle_), POLLIN, 0 };
        ::poll(&waiting, 1, -1);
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

bool InputFile::markPlace()
{
    struct stat info { };
    if (::fstat(fd(handle_), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const off_t place = ::lseek(fd(handle_), 0, SEEK_CUR);
    place_ = place;
    return place >= 0;
}

void InputFile::rewind()
{
    if (::lseek(fd(handle_), static_cast<off_t>(place_), SEEK_SET) < 0)
        throwErrno();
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
    std::filesystem::path name;
    file_ = createNew(folder, O_RDWR, 0600, name);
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
    const ssize_t got = retryInterrupted(
        [&] { return ::pread(fd(file_.get()), buffer, size, static_cast<off_t>(offset)); });
    if (got < 0)
        throwErrno();
    return static_cast<std::size_t>(got);
}

void ScratchFile::truncate(std::uint64_t size)
{
    if (::ftruncate(fd(file_.get()), static_cast<off_t>(size)) != 0
        || ::lseek(fd(file_.get()), static_cast<off_t>(size), SEEK_SET) < 0)
        throwErrno();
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

} // namespace zeilwerk::platform
