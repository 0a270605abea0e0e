// Windows implementation of the file seam.
#include "zeilwerk/platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <system_error>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zeilwerk::platform {

namespace {
// The error numbers that the messages know, for the Windows errors that file work meets.
int errnoFor(DWORD error)
{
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

[[noreturn]] void throwError(DWORD error)
{
    if (const int number = errnoFor(error))
        throw std::system_error(number, std::generic_category());
    throw std::system_error(static_cast<int>(error), std::system_category());
}

[[noreturn]] void throwLastError()
{
    throwError(::GetLastError());
}

HANDLE h(const FileHandle& file)
{
    return reinterpret_cast<HANDLE>(file.get());
}
FileHandle own(HANDLE handle)
{
    return FileHandle(reinterpret_cast<std::intptr_t>(handle));
}

// ReadFile and WriteFile count in 32 bits: at most this much per call.
DWORD callSize(std::size_t bytes)
{
    return static_cast<DWORD>(std::min<std::size_t>(bytes, 1u << 30));
}

// Writes all of `bytes`, however many calls that takes.
void writeAll(HANDLE to, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(to, bytes.data(), callSize(bytes.size()), &written, nullptr))
            throwLastError();
        bytes.remove_prefix(written);
    }
}

FileId idOf(HANDLE handle)
{
    const DWORD type = ::GetFileType(handle);
    BY_HANDLE_FILE_INFORMATION info {};
    if (type != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info))
        return { false, 0, 0, type == FILE_TYPE_CHAR };
    return { true, info.dwVolumeSerialNumber,
        (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow, false };
}

// A new file with a random name in `folder`, that no one else may open meanwhile.
FileHandle createNew(const std::filesystem::path& folder, const wchar_t* prefix, DWORD access,
    DWORD flags, std::filesystem::path& created)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[48];
        swprintf(name, 48, L"%ls%08x%08x.tmp", prefix, random(), random());
        const std::filesystem::path candidate = folder / name;
        FileHandle file = own(::CreateFileW(
            candidate.c_str(), access, FILE_SHARE_DELETE, nullptr, CREATE_NEW, flags, nullptr));
        if (file.valid()) {
            created = candidate;
            return file;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            throwLastError();
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists));
}

// The one new file that exists while zeilwerk-cli writes: deleted when the console asks the
// program to end (Ctrl+C, Ctrl+Break, the window closed), which then ends as usual. It is
// open with FILE_SHARE_DELETE, so it can be deleted while open.
wchar_t pendingName[32768];
volatile LONG havePending = 0;

BOOL WINAPI removePending(DWORD)
{
    if (havePending)
        ::DeleteFileW(pendingName);
    return FALSE;
}

void holdPending(const std::filesystem::path& name)
{
    const std::wstring& text = name.native();
    if (text.size() >= std::size(pendingName))
        return;
    std::copy(text.begin(), text.end(), pendingName);
    pendingName[text.size()] = L'\0';
    havePending = 1;
    ::SetConsoleCtrlHandler(removePending, TRUE);
}

void dropPending()
{
    havePending = 0;
}

// The path an open file finally has, after links.
std::filesystem::path finalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(),
            static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            throwLastError();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}
} // namespace

void FileHandle::reset() noexcept
{
    if (valid())
        ::CloseHandle(reinterpret_cast<HANDLE>(release()));
}

void FileHandle::close()
{
    if (valid() && !::CloseHandle(reinterpret_cast<HANDLE>(release())))
        throwLastError();
}

InputFile::InputFile(const std::filesystem::path& path)
{
    // A folder cannot be opened as a file at all; say what it is instead of "access denied".
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw NotRegularFile(FileKind::folder);
    owned_ = own(::CreateFileW(path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!owned_.valid())
        throwLastError();
    switch (::GetFileType(h(owned_))) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        throw NotRegularFile(FileKind::pipe);
    case FILE_TYPE_CHAR:
        throw NotRegularFile(FileKind::device);
    default:
        throw NotRegularFile(FileKind::other);
    }
    handle_ = owned_.get();
}

InputFile::InputFile()
    : handle_(reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_INPUT_HANDLE)))
{ }

std::size_t InputFile::read(char* buffer, std::size_t size)
{
    DWORD got = 0;
    if (!::ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, callSize(size), &got, nullptr)) {
        // A pipe whose writer has finished ends like a file.
        if (::GetLastError() == ERROR_BROKEN_PIPE)
            return 0;
        throwLastError();
    }
    return got;
}

FileId InputFile::id() const
{
    return idOf(reinterpret_cast<HANDLE>(handle_));
}

std::uint64_t InputFile::size() const
{
    LARGE_INTEGER size {};
    if (!owned_.valid() || !::GetFileSizeEx(h(owned_), &size))
        return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

void writeStandardOutput(std::string_view bytes)
{
    // WriteFile on the handle bypasses the C runtime's text mode, which would add CRs.
    writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

FileId standardOutputId()
{
    return idOf(::GetStdHandle(STD_OUTPUT_HANDLE));
}

TempFolder temporaryFolder()
{
    wchar_t folder[MAX_PATH + 2];
    const DWORD length = ::GetTempPathW(MAX_PATH + 2, folder);
    // GetTempPath takes TMP, then TEMP, then USERPROFILE, then the Windows folder.
    std::string variable;
    for (const wchar_t* name : { L"TMP", L"TEMP", L"USERPROFILE" }) {
        if (::GetEnvironmentVariableW(name, nullptr, 0) > 0) {
            variable = name == std::wstring_view(L"TMP") ? "TMP"
                : name == std::wstring_view(L"TEMP")     ? "TEMP"
                                                         : "USERPROFILE";
            break;
        }
    }
    // Without the final backslash that GetTempPath adds, as the variable names it.
    std::wstring path(folder, length);
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return { std::filesystem::path(path), variable };
}

ScratchFile::ScratchFile(const std::filesystem::path& folder)
{
    // Deleted by the system when the last handle closes, also when the program is ended.
    std::filesystem::path created;
    file_ = createNew(folder, L"zeilwerk-", GENERIC_READ | GENERIC_WRITE,
        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, created);
}

void ScratchFile::write(std::string_view bytes)
{
    writeAll(h(file_), bytes);
}

std::uint64_t ScratchFile::size()
{
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(h(file_), &size))
        throwLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t ScratchFile::readAt(char* buffer, std::size_t size, std::uint64_t offset)
{
    OVERLAPPED at {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!::ReadFile(h(file_), buffer, callSize(size), &got, &at)) {
        if (::GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        throwLastError();
    }
    return got;
}

void HeldBytes::unmap() noexcept
{
    copy_.reset();
    data_ = nullptr;
    size_ = 0;
}

void HeldBytes::releasePages() noexcept { }

HeldBytes ScratchFile::hold()
{
    // A mapping would keep the file, and its name in the temporary folder, for as long as
    // the text is held: read into memory that is not filled first.
    const std::uint64_t bytes = size();
    if (bytes > std::numeric_limits<std::size_t>::max())
        throw std::bad_alloc();
    const auto size = static_cast<std::size_t>(bytes);
    auto copy = std::make_unique_for_overwrite<char[]>(size);
    std::size_t done = 0;
    while (done < size) {
        const std::size_t got = readAt(copy.get() + done, size - done, done);
        if (got == 0)
            break;
        done += got;
    }
    return HeldBytes(std::move(copy), done);
}

void ScratchFile::close()
{
    file_.close();
}

OutputTarget::OutputTarget(const std::filesystem::path& target)
{
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw Refused(Refusal::folder);
    // Opened only to see what the path names, through its links.
    FileHandle existing = own(::CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
        nullptr));
    if (existing.valid()) {
        if (::GetFileType(h(existing)) != FILE_TYPE_DISK) {
            // NUL, CON or a pipe: written as `>` would write it.
            existing.reset();
            file_ = own(::CreateFileW(target.c_str(), GENERIC_WRITE,
                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!file_.valid())
                throwLastError();
            inPlace_ = true;
            return;
        }
        BY_HANDLE_FILE_INFORMATION info {};
        if (!::GetFileInformationByHandle(h(existing), &info))
            throwLastError();
        if (info.nNumberOfLinks > 1)
            throw Refused(Refusal::hardLinks);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            throw Refused(Refusal::writeProtected);
        target_ = finalPath(h(existing));
        existed_ = true;
    } else {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            throwError(error);
        if (attributes != INVALID_FILE_ATTRIBUTES) // a link that leads nowhere
            throw Refused(Refusal::danglingLink);
        target_ = std::filesystem::absolute(target);
    }
    file_ = createNew(
        target_.parent_path(), L".zeilwerk-", GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, pending_);
    holdPending(pending_);
}

OutputTarget::~OutputTarget()
{
    if (!committed_ && !pending_.empty()) {
        file_.reset();
        ::DeleteFileW(pending_.c_str());
        dropPending();
    }
}

FileId OutputTarget::id() const
{
    return idOf(h(file_));
}

void OutputTarget::write(std::string_view bytes)
{
    writeAll(h(file_), bytes);
}

void OutputTarget::commit()
{
    if (inPlace_) {
        committed_ = true;
        file_.close();
        return;
    }
    if (!::FlushFileBuffers(h(file_)))
        throwLastError();
    file_.close();
    // ReplaceFileW keeps the replaced file's security settings and attributes; the
    // attributes are set again after it, for systems whose ReplaceFileW drops them (Wine).
    const DWORD attributes = existed_ ? ::GetFileAttributesW(target_.c_str()) : 0;
    const bool done = existed_
        ? ::ReplaceFileW(target_.c_str(), pending_.c_str(), nullptr,
            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
        : ::MoveFileExW(pending_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH);
    if (done && existed_ && attributes != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(target_.c_str(), attributes);
    if (!done) {
        const DWORD error = ::GetLastError();
        ::DeleteFileW(pending_.c_str());
        dropPending();
        throwError(error);
    }
    committed_ = true;
    dropPending();
}

} // namespace zeilwerk::platform
