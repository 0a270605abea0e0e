// POSIX implementation of the --output target. The durable replace relies on fsync reaching
// the disk, as it does on Linux; macOS would need F_FULLFSYNC.
#include "carry_over_posix.h"
#include "new_names.h"
#include "pending_name_posix.h"
#include "posix_calls.h"
#include "zeilwerk/platform/output_target.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zeilwerk::platform {

using namespace posix;

namespace {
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
} // namespace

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
        file_ = createNew(folder, O_WRONLY, mode, pending_);
        holdPending(pending_);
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
        pending_ = makeUnderNewName(folder, [&](const std::filesystem::path& name) {
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            if (errno != EEXIST)
                throwErrno();
            return false;
        });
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
