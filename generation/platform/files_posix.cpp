// POSIX implementation of the file seam (Linux, macOS).
#include "files.h"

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
} // namespace

InputFile::InputFile(const std::filesystem::path& path)
{
    // O_NONBLOCK keeps the open of a pipe without writer from waiting; it is refused below.
    const int opened = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0)
        throwErrno();
    struct stat info { };
    if (::fstat(opened, &info) != 0) {
        const int error = errno;
        ::close(opened);
        throw std::system_error(error, std::generic_category());
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(opened);
        throw NotRegularFile();
    }
    handle_ = opened;
}

InputFile::InputFile()
    : handle_(STDIN_FILENO)
    , owned_(false)
{ }

InputFile::~InputFile()
{
    if (owned_)
        ::close(fd(handle_));
}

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
    const int created = ::mkstemp(name.data());
    if (created < 0)
        throwErrno();
    ::fcntl(created, F_SETFD, FD_CLOEXEC);
    path_ = name;
    handle_ = created;
}

namespace {
// The mode a new file would get: read and write for all, less the process's umask.
mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}
} // namespace

TempFile::~TempFile()
{
    if (!removed_) {
        close();
        ::unlink(path_.c_str());
    }
}

void TempFile::write(std::string_view bytes)
{
    writeAll(fd(handle_), bytes);
}

std::string TempFile::readAll()
{
    struct stat info { };
    if (::fstat(fd(handle_), &info) != 0)
        throwErrno();
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::pread(
            fd(handle_), bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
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

void TempFile::close()
{
    if (handle_ >= 0)
        ::close(fd(handle_));
    handle_ = -1;
}

void TempFile::remove()
{
    close();
    removed_ = true;
    if (::unlink(path_.c_str()) != 0)
        throwErrno();
}

void TempFile::replace(const std::filesystem::path& target)
{
    struct stat existing { };
    const mode_t mode
        = ::stat(target.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode();
    if (::fchmod(fd(handle_), mode) != 0)
        throwErrno();
    if (::close(fd(handle_)) != 0) {
        handle_ = -1;
        throwErrno();
    }
    handle_ = -1;
    if (::rename(path_.c_str(), target.c_str()) != 0)
        throwErrno();
    removed_ = true;
}

} // namespace zeilwerk::platform
