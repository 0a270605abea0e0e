// Windows implementation of the files that the conversion reads and writes.
#include "windows_calls.h"
#include "zeilwerk/platform/files.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

namespace zeilwerk::platform {

using namespace windows;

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

bool InputFile::markPlace()
{
    const auto handle = reinterpret_cast<HANDLE>(handle_);
    LARGE_INTEGER place {};
    if (::GetFileType(handle) != FILE_TYPE_DISK
        || !::SetFilePointerEx(handle, LARGE_INTEGER {}, &place, FILE_CURRENT))
        return false;
    place_ = place.QuadPart;
    return true;
}

void InputFile::rewind()
{
    LARGE_INTEGER place {};
    place.QuadPart = place_;
    if (!::SetFilePointerEx(reinterpret_cast<HANDLE>(handle_), place, nullptr, FILE_BEGIN))
        throwLastError();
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
    file_ = createNew(folder, GENERIC_READ | GENERIC_WRITE,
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

void ScratchFile::truncate(std::uint64_t size)
{
    LARGE_INTEGER place {};
    place.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(h(file_), place, nullptr, FILE_BEGIN) || !::SetEndOfFile(h(file_)))
        throwLastError();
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

} // namespace zeilwerk::platform
