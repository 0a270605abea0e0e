// Windows implementation of the file seam.
#include "zeilwerk/platform/files.h"

#include <algorithm>
#include <cwchar>
#include <random>
#include <system_error>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zeilwerk::platform {

namespace {
[[noreturn]] void throwLastError()
{
    throw std::system_error(static_cast<int>(::GetLastError()), std::system_category());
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
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw NotRegularFile();
    owned_ = own(::CreateFileW(path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!owned_.valid())
        throwLastError();
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileType(h(owned_)) != FILE_TYPE_DISK
        || !::GetFileInformationByHandle(h(owned_), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw NotRegularFile();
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

void writeStandardOutput(std::string_view bytes)
{
    // WriteFile on the handle bypasses the C runtime's text mode, which would add CRs.
    writeAll(::GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

TempFile::TempFile(const std::filesystem::path& folder)
{
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[32];
        swprintf(name, 32, L"zeilwerk-%08x%08x.tmp", random(), random());
        const std::filesystem::path candidate = folder / name;
        // CREATE_NEW never opens an existing file; the user's temporary folder is private
        // to the user, and no other process may open the file while it is in use.
        file_ = own(::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (file_.valid()) {
            path_ = candidate;
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            throwLastError();
    }
    throw std::system_error(std::make_error_code(std::errc::file_exists));
}

TempFile::~TempFile()
{
    if (!removed_) {
        file_.reset();
        ::DeleteFileW(path_.c_str());
    }
}

void TempFile::write(std::string_view bytes)
{
    writeAll(h(file_), bytes);
}

std::string TempFile::readAll()
{
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(h(file_), &size))
        throwLastError();
    LARGE_INTEGER start {};
    if (!::SetFilePointerEx(h(file_), start, nullptr, FILE_BEGIN))
        throwLastError();
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        if (!::ReadFile(
                h(file_), bytes.data() + done, callSize(bytes.size() - done), &got, nullptr))
            throwLastError();
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

void TempFile::remove()
{
    file_.reset();
    removed_ = true;
    if (!::DeleteFileW(path_.c_str()))
        throwLastError();
}

void TempFile::replace(const std::filesystem::path& target)
{
    // The new file takes the default permissions of its folder, as any new file does there.
    file_.close();
    if (!::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        throwLastError();
    removed_ = true;
}

} // namespace zeilwerk::platform
