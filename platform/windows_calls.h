#pragma once

// What the Windows files of the platform library share: errors as error numbers, handles,
// whole writes, and new files beside others.

#include "zeilwerk/platform/files.h"

#include <cstddef>
#include <filesystem>
#include <string_view>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace zeilwerk::platform::windows {

[[noreturn]] void throwError(DWORD error);
[[noreturn]] void throwLastError();

inline HANDLE h(const FileHandle& file)
{
    return reinterpret_cast<HANDLE>(file.get());
}
inline FileHandle own(HANDLE handle)
{
    return FileHandle(reinterpret_cast<std::intptr_t>(handle));
}

// ReadFile and WriteFile count in 32 bits: at most this much per call.
DWORD callSize(std::size_t bytes);

// Writes all of `bytes`, however many calls that takes.
void writeAll(HANDLE to, std::string_view bytes);

FileId idOf(HANDLE handle);

// A new file with a name of its own in `folder` (new_names.h), that no one else may open
// meanwhile; `created` is set.
FileHandle createNew(
    const std::filesystem::path& folder, DWORD access, DWORD flags, std::filesystem::path& created);

} // namespace zeilwerk::platform::windows
