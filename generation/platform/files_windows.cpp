// Windows implementation of the file seam.
#include "files.h"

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

HANDLE h(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}
std::intptr_t store(HANDLE handle)
{
    return reinterpret_cast<std::intptr_t>(handle);
}

// Writes all of `bytes`, in pieces that WriteFile's 32-bit count can take.
void writeAll(HANDLE to, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        if (!::WriteFile(to, bytes.data(), chunk, &written, nullptr))
            throwLastError();
        bytes.remove_prefix(written);
    }
}
} // namespace

InputFile::InputFile(const std::filesystem::path& path)
{
    // A folder cannot be opened as a file at all; say what it is instead of "access denied".
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        throw NotRegularFile();
    HANDLE opened = ::CreateFileW(path.c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE)
        throwLastError();
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileType(opened) != FILE_TYPE_DISK || !::GetFileInformationByHandle(opened, &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ::CloseHandle(opened);
        throw NotRegularFile();
    }
    handle_ = store(opened);
}

InputFile::InputFile()
    : handle_(store(::GetStdHandle(STD_INPUT_HANDLE)))
    , owned_(false)
{ }

InputFile::~InputFile()
{
    if (owned_)
        ::CloseHandle(h(handle_));
}

std::size_t InputFile::read(char* buffer, std::size_t size)
{
    DWORD got = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!::ReadFile(h(handle_), buffer, wanted, &got, nullptr)) {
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
        HANDLE created = ::CreateFileW(candidate.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            path_ = candidate;
            handle_ = store(created);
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
        close();
        ::DeleteFileW(path_.c_str());
    }
}

void TempFile::write(std::string_view bytes)
{
    writeAll(h(handle_), bytes);
}

std::string TempFile::readAll()
{
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(h(handle_), &size))
        throwLastError();
    LARGE_INTEGER start {};
    if (!::SetFilePointerEx(h(handle_), start, nullptr, FILE_BEGIN))
        throwLastError();
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD chunk
            = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!::ReadFile(h(handle_), bytes.data() + done, chunk, &got, nullptr))
            throwLastError();
        if (got == 0)
            break;
        done += got;
    }
    bytes.resize(done);
    return bytes;
}

void TempFile::close()
{
    if (handle_ != store(INVALID_HANDLE_VALUE))
        ::CloseHandle(h(handle_));
    handle_ = store(INVALID_HANDLE_VALUE);
}

void TempFile::remove()
{
    close();
    removed_ = true;
    if (!::DeleteFileW(path_.c_str()))
        throwLastError();
}

void TempFile::replace(const std::filesystem::path& target)
{
    // The new file takes the default permissions of its folder, as any new file does there.
    close();
    if (!::MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        throwLastError();
    removed_ = true;
}

} // namespace zeilwerk::platform
