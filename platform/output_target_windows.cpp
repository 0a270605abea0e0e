// Windows implementation of zeilwerk-cli's outputs: standard output and the --output target.
#include "windows_calls.h"
#include "zeilwerk/platform/output_target.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <system_error>

namespace zeilwerk::platform {

using namespace windows;

namespace {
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

// Windows paths do not name descriptors.
int namedDescriptor(const std::filesystem::path&)
{
    return -1;
}

bool descriptorOpen(int)
{
    return false;
}

void writeDescriptor(int, std::string_view)
{
    throw std::system_error(std::make_error_code(std::errc::bad_file_descriptor));
}

FileId descriptorId(int)
{
    return {};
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
    file_ = createNew(target_.parent_path(), GENERIC_WRITE, FILE_ATTRIBUTE_NORMAL, pending_);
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
