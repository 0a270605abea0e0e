// POSIX implementation of the file seam (Linux, macOS).
#include "zeilwerk/platform/files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zeilwerk::platform {

namespace {
[[noreturn]] void throwErrno()
{
    throw std::system_error(errno, std::generic_category());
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
    owned_ = FileHandle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!owned_.valid())
        throwErrno();
    struct stat info { };
    if (::fstat(fd(owned_.get()), &info) != 0)
        throwErrno();
    if (!S_ISREG(info.st_mode))
        throw NotRegularFile();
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
        if (errno != EINTR)
            throwErrno();
    }
}

void writeStandardOutput(std::string_view bytes)
{
    writeAll(STDOUT_FILENO, bytes);
}

TempFile::TempFile(const std::filesystem::path& folder)
{
    // mkstemp creates the file with O_EXCL and mode 0600.
    std::string name = (folder / "zeilwerk-XXXXXX").string();
    file_ = FileHandle(::mkstemp(name.data()));
    if (!file_.valid())
        throwErrno();
    ::fcntl(fd(file_.get()), F_SETFD, FD_CLOEXEC);
    path_ = name;
}

TempFile::~TempFile()
{
    if (!removed_) {
        file_.reset();
        ::unlink(path_.c_str());
    }
}

void TempFile::write(std::string_view bytes)
{
    writeAll(fd(file_.get()), bytes);
}

std::string TempFile::readAll()
{
    struct stat info { };
    if (::fstat(fd(file_.get()), &info) != 0)
        throwErrno();
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(
            fd(file_.get()), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwErrno();
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

void TempFile::remove()
{
    file_.reset();
    removed_ = true;
    if (::unlink(path_.c_str()) != 0)
        throwErrno();
}

void TempFile::replace(const std::filesystem::path& target)
{
    struct stat existing { };
    const mode_t mode
        = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    if (::fchmod(fd(file_.get()), mode) != 0)
        throwErrno();
    file_.close();
    if (::rename(path_.c_str(), target.c_str()) != 0)
        throwErrno();
    removed_ = true;
}

} // namespace zeilwerk::platform
