/*
 * Gives the Windows side the same helpers as the POSIX side. Windows errors become errno values in
 * the generic category where one fits, so the messages can treat both systems alike; the rest keep
 * their Windows code in the system category. Writes are split into calls of at most 1 GiB. A
 * file's identity comes from its volume serial and file index. createNew makes files that others
 * may open only to delete.
 */
#include "windows_calls.h"

#include "new_names.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace zeilwerk::platform::windows {

namespace {
// The error numbers that the messages know, for the Windows errors that file work meets.
int errnoFor(DWORD error)
{
    // Any error not listed gives 0, which throwError takes to mean that no errno fits.
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
        return EBUSY;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_IO_DEVICE:
        return EIO;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return ENXIO;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_SUPPORTED:
        return EOPNOTSUPP;
    default:
        return 0;
    }
}

} // namespace

[[noreturn]] void throwError(DWORD error)
{
    // For example, ERROR_DISK_FULL becomes ENOSPC and is thrown exactly as throwErrno(ENOSPC)
    // would be, so one message table serves both systems.
    if (const int number = errnoFor(error))
        throw std::system_error(number, std::generic_category());
    // An unmapped error keeps its Windows number, and the system category supplies its text.
    throw std::system_error(static_cast<int>(error), std::system_category());
}

[[noreturn]] void throwLastError()
{
    throwError(::GetLastError());
}

DWORD callSize(std::size_t bytes)
{
    // Caps a request at 1 << 30 bytes, well inside a DWORD. A 3 GiB view thus takes three calls of
    // 1 GiB each.
    return static_cast<DWORD>(std::min<std::size_t>(bytes, 1u << 30));
}

void writeAll(HANDLE to, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(to, bytes.data(), callSize(bytes.size()), &written, nullptr))
            throwLastError();
        // WriteFile may write fewer bytes than asked, so the loop goes on from where it stopped.
        bytes.remove_prefix(written);
    }
}

FileId idOf(HANDLE handle)
{
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info {};
    // Pipes, consoles and NUL are not disk files, so they have no identity here. A failed query
    // also gives the default FileId.
    if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info))
        return {};
    // The two 32-bit halves of the file index are joined into one 64-bit number. A folder counts
    // as not regular, and any other disk file counts as regular.
    return { true, info.dwVolumeSerialNumber,
        (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 };
}

FileHandle createNew(
    const std::filesystem::path& folder, DWORD access, DWORD flags, std::filesystem::path& created)
{
    FileHandle file;
    created = makeUnderNewName(folder, [&](const std::filesystem::path& candidate) {
        // With FILE_SHARE_DELETE as the only share mode, no one else can open the file to read or
        // write it, but it can still be deleted while open. CREATE_NEW fails with
        // ERROR_FILE_EXISTS on a name in use, which asks for another name.
        file = own(::CreateFileW(
            candidate.c_str(), access, FILE_SHARE_DELETE, nullptr, CREATE_NEW, flags, nullptr));
        if (file.valid())
            return true;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            throwLastError();
        return false;
    });
    return file;
}

} // namespace zeilwerk::platform::windows
