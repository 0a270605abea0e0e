/*
 * Reads the extended attributes that a file carries and gives them, with owner, group and mode, to
 * the file that replaces it. attributesOf runs on the old path. carryOver then takes the open new
 * file, the old file's stat and that list, and changes only what differs, so nothing is set where
 * nothing needs setting. Outside Linux no attributes are read, and hasAttribute reports each one
 * as present.
 */
#include "carry_over_posix.h"

#include "posix_calls.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace zeilwerk::platform::posix {

namespace {
constexpr const char* accessAcl = "system.posix_acl_access";

// Whether the open file has the attribute `name` with `value` already.
bool hasAttribute([[maybe_unused]] int file, [[maybe_unused]] const Attribute& attribute)
{
#ifdef __linux__
    // One byte larger than the wanted value, so a longer stored value reads past it and fails the
    // size check; a value longer still fails the call and counts as absent.
    std::string value(attribute.value.size() + 1, '\0');
    const ssize_t got = ::fgetxattr(file, attribute.name.c_str(), value.data(), value.size());
    return got >= 0 && value.compare(0, static_cast<std::size_t>(got), attribute.value) == 0
        && static_cast<std::size_t>(got) == attribute.value.size();
#else
    return true;
#endif
}
} // namespace

std::vector<Attribute> attributesOf(const std::filesystem::path& path)
{
    std::vector<Attribute> attributes;
#ifdef __linux__
    // The first call asks only for the length of the name list, and the buffer is sized by it.
    std::string names(::listxattr(path.c_str(), nullptr, 0) + 1, '\0');
    const ssize_t length = ::listxattr(path.c_str(), names.data(), names.size());
    if (length < 0) {
        if (errno == ENOTSUP || errno == EOPNOTSUPP)
            return {};
        throwErrno();
    }
    // Names follow each other, each ended by a NUL: for "user.a\0user.bb\0", at goes to 7, then to
    // 15, which equals length.
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        // Only the access ACL and the user., trusted. and security. names are kept; other system.*
        // names, such as the default ACL, are skipped.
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
        // The value may have shrunk between the two calls, so it keeps only the bytes read.
        value.resize(static_cast<std::size_t>(got));
        attributes.push_back({ name, value });
    }
#else
    (void)path;
#endif
    return attributes;
}

void carryOver(int file, const struct stat& old, const std::vector<Attribute>& attributes)
{
    struct stat now { };
    if (::fstat(file, &now) != 0)
        throwErrno();
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid)
        && ::fchown(file, old.st_uid, old.st_gid) != 0) {
        // EPERM, where the process may not give the file the old owner, becomes the foreignOwner
        // refusal.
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
    // Stat again because the steps above can change the mode: a chown clears the set-user-ID and
    // set-group-ID bits.
    if (::fstat(file, &now) != 0)
        throwErrno();
    // 07777 compares the permission, set-ID and sticky bits and leaves out the file type.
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
        // A trusted.* or security.* attribute that cannot be set is skipped; only the access ACL
        // and user.* attributes refuse the output.
        if (attribute.name == accessAcl || attribute.name.starts_with("user."))
            throw OutputTarget::Refused(OutputTarget::Refusal::attributes);
    }
#endif
}

} // namespace zeilwerk::platform::posix
