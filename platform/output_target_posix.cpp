// POSIX implementation of zeilwerk-cli's outputs: standard output and the --output target.
// The durable replace relies on fsync reaching the disk, as it does on Linux; macOS would
// need F_FULLFSYNC.
#include "posix_calls.h"
#include "zeilwerk/platform/output_target.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace zeilwerk::platform {

using namespace posix;

namespace {
// A new file with a name of its own in `folder`, made exclusively with `mode`.
FileHandle createBeside(const std::filesystem::path& folder, mode_t mode, std::string& name)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = (folder / (".zeilwerk-" + std::to_string(random()) + std::to_string(random())))
                   .string();
        FileHandle file(
            ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, mode));
        if (file.valid())
            return file;
        if (errno != EEXIST)
            throwErrno();
    }
    throwErrno(EEXIST);
}

// An extended attribute of a file: its name and value.
struct Attribute {
    std::string name;
    std::string value;
};

constexpr const char* accessAcl = "system.posix_acl_access";

// The extended attributes that a replaced file carries over: its access ACL and the user's
// attributes, which must come along, and those of trusted.* and security.*, which come
// along where the process may set them. None where the file system keeps none.
std::vector<Attribute> attributesOf(const std::filesystem::path& path)
{
    std::vector<Attribute> attributes;
#ifdef __linux__
    std::string names(::listxattr(path.c_str(), nullptr, 0) + 1, '\0');
    const ssize_t length = ::listxattr(path.c_str(), names.data(), names.size());
    if (length < 0) {
        if (errno == ENOTSUP || errno == EOPNOTSUPP)
            return {};
        throwErrno();
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (name != accessAcl && !name.starts_with("user.") && !name.starts_with("trusted.")
            && !name.starts_with("security."))
            continue;
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            throwErrno();
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0)
            throwErrno();
        value.resize(static_cast<std::size_t>(got));
        attributes.push_back({ name, value });
    }
#else
    (void)path;
#endif
    return attributes;
}

// Whether the open file has the attribute `name` with `value` already.
bool hasAttribute([[maybe_unused]] int file, [[maybe_unused]] const Attribute& attribute)
{
#ifdef __linux__
    std::string value(attribute.value.size() + 1, '\0');
    const ssize_t got = ::fgetxattr(file, attribute.name.c_str(), value.data(), value.size());
    return got >= 0 && value.compare(0, static_cast<std::size_t>(got), attribute.value) == 0
        && static_cast<std::size_t>(got) == attribute.value.size();
#else
    return true;
#endif
}

// Gives the new file what the old one carries: owner and group, mode, ACL and attributes,
// each only where the new file does not have it already, so that a file system that keeps
// none of them still takes the text. Refuses when one that must come along cannot.
void carryOver(int file, const struct stat& old, const std::vector<Attribute>& attributes)
{
    struct stat now { };
    if (::fstat(file, &now) != 0)
        throwErrno();
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(file, old.st_uid, old.st_gid) != 0) {
        if (errno == EPERM)
            throw OutputTarget::Refused(OutputTarget::Refusal::foreignOwner);
        throwErrno();
    }
#ifdef __linux__
    // An ACL that the folder's default gave, where the old file had none, goes.
    const bool oldHasAcl = std::any_of(attributes.begin(), attributes.end(),
        [](const Attribute& a) { return a.name == accessAcl; });
    if (!oldHasAcl && ::fremovexattr(file, accessAcl) != 0 && errno != ENODATA && errno != ENOTSUP
        && errno != EOPNOTSUPP)
        throwErrno();
#endif
    if (::fstat(file, &now) != 0)
        throwErrno();
    if ((now.st_mode & 07777) != (old.st_mode & 07777) && ::fchmod(file, old.st_mode & 07777) != 0)
        throwErrno();
#ifdef __linux__
    for (const Attribute& attribute : attributes) {
        if (hasAttribute(file, attribute))
            continue;
        if (::fsetxattr(
                file, attribute.name.c_str(), attribute.value.data(), attribute.value.size(), 0)
            == 0)
            continue;
        if (attribute.name == accessAcl || attribute.name.starts_with("user."))
            throw OutputTarget::Refused(OutputTarget::Refusal::attributes);
    }
#endif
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
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos
            && name.size() < 10 && ::stat(folder.c_str(), &info) == 0
            && (sameFolder(info, self) || (haveThread && sameFolder(info, thread))))
            return std::stoi(name);
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return -1;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), target, sizeof target - 1);
        if (length < 0)
            return -1;
        const std::filesystem::path next(std::string(target, static_cast<std::size_t>(length)));
        at = next.is_absolute() ? next : folder / next;
    }
#else
    (void)path;
#endif
    return -1;
}

bool descriptorOpen(int fd)
{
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
    // Made as `>` makes a file, so that the umask or the folder's default ACL applies; never
    // with more permissions than the file it replaces.
    const mode_t mode = existed_ ? (0666 & info.st_mode) : 0666;
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        file_ = FileHandle(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (!file_.valid() && !namelessUnsupported(errno))
            throwErrno();
    }
#endif
    if (!file_.valid()) {
        std::string name;
        file_ = createBeside(folder, mode, name);
        pending_ = name;
        holdPending(name);
    }
    try {
        // The new file is what the old one was to its owner, its group and everyone else.
        if (existed_)
            carryOver(fd(file_.get()), info, attributesOf(target_));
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
        holdPending(pending_); // until the rename: removed if the program is ended meanwhile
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
