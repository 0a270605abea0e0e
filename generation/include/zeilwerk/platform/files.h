#pragma once

// The only place where the conversion touches the operating system. One implementation per
// system: files_posix.cpp and files_windows.cpp. Failures are thrown as std::system_error,
// whose code the caller turns into a message.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zeilwerk::platform {

// Owns an open file: a descriptor on POSIX, a HANDLE on Windows. Movable, closed when the
// owner ends; -1 (INVALID_HANDLE_VALUE on Windows) means none.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(std::intptr_t native)
        : native_(native)
    { }
    FileHandle(FileHandle&& other) noexcept
        : native_(other.release())
    { }
    FileHandle& operator=(FileHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            native_ = other.release();
        }
        return *this;
    }
    ~FileHandle() { reset(); }

    std::intptr_t get() const { return native_; }
    bool valid() const { return native_ != -1; }
    std::intptr_t release()
    {
        const std::intptr_t native = native_;
        native_ = -1;
        return native;
    }
    // Closes the file, ignoring a failure: for paths that are already failing.
    void reset() noexcept;
    // Closes the file and reports a failure, which on some file systems is the first news
    // of a failed write.
    void close();

private:
    std::intptr_t native_ = -1;
};

// Thrown for a path that names a folder, a device, a pipe or anything else that is not a
// regular file: reading those could block or never end.
class NotRegularFile : public std::runtime_error {
public:
    NotRegularFile()
        : std::runtime_error("not a regular file")
    { }
};

// A regular file open for reading, or the standard input. Opening never blocks.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    static InputFile standardInput() { return InputFile(); }

    // Reads up to `size` bytes; returns 0 at the end of the input.
    std::size_t read(char* buffer, std::size_t size);

private:
    InputFile(); // the standard input, which stays open

    FileHandle owned_; // none for the standard input
    std::intptr_t handle_;
};

// Writes all of `bytes` to the standard output, unchanged (no line-end translation).
void writeStandardOutput(std::string_view bytes);

// A new file with a name of its own in `folder`, created exclusively (never an existing
// file or link) and readable by the user alone. It is removed when the object ends.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& folder);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

    void write(std::string_view bytes);

    // Everything written so far, read back from the file.
    std::string readAll();

    // Closes and removes the file now, reporting a failure.
    void remove();

    // Closes the file and puts it in the place of `target`, replacing a file there in one
    // step. It gets the permissions of the file it replaces, or those of a new file.
    void replace(const std::filesystem::path& target);

private:
    std::filesystem::path path_;
    FileHandle file_;
    bool removed_ = false;
};

} // namespace zeilwerk::platform
