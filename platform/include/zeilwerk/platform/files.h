#pragma once

// The files that the conversion reads and writes. One implementation per system:
// files_posix.cpp and files_windows.cpp. Failures are thrown as std::system_error
// with a code of the generic category (errno values, also on Windows), or as the refusals
// below; the caller turns them into messages.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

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

// What a path names, where it is not a regular file.
enum class FileKind { folder, pipe, device, socket, other };

// Thrown for a path that names a folder, a device, a pipe or anything else that is not a
// regular file: reading those could block or never end.
class NotRegularFile : public std::runtime_error {
public:
    explicit NotRegularFile(FileKind kind)
        : std::runtime_error("not a regular file")
        , kind(kind)
    { }
    FileKind kind;
};

// Which file an open file is, to tell whether the output would overwrite the input.
struct FileId {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool regular = false; // a regular file; a device, pipe or socket may well be both ends
};

// True when writing to `output` would write into `input` as it is being read: only a
// regular file can be overwritten so, as cat says too.
inline bool writesIntoInput(const FileId& input, const FileId& output)
{
    return input.known && output.known && input.regular && input.device == output.device
        && input.file == output.file;
}

// A regular file open for reading, or the standard input. Opening never blocks; reading
// waits for data where the input has none yet.
class InputFile {
public:
    explicit InputFile(const std::filesystem::path& path);
    static InputFile standardInput() { return InputFile(); }

    // Reads up to `size` bytes; returns 0 at the end of the input.
    std::size_t read(char* buffer, std::size_t size);

    FileId id() const;

    // The size of a regular file when it was opened; 0 for the standard input.
    std::uint64_t size() const;

    // Whether the input can be read a second time from where it stands now: true for a
    // regular file, also as the standard input (which may stand inside it), whose place is
    // then marked for rewind(); false for a pipe or a terminal.
    bool markPlace();
    void rewind();

private:
    InputFile(); // the standard input, which stays open

    FileHandle owned_; // none for the standard input
    std::intptr_t handle_;
    std::int64_t place_ = 0;
};

// The folder for temporary files as the environment gives it, and the variable it came
// from ("" where none is set and the system's default is used). Not checked here.
struct TempFolder {
    std::filesystem::path path;
    std::string variable;
};
TempFolder temporaryFolder();

// The bytes of the conversion's file, held for reading; freed when the owner ends. Where the
// file can vanish while its pages are mapped (POSIX), they are the file's own pages, mapped;
// elsewhere (Windows, where a mapped file keeps its name) a copy read from it.
class HeldBytes {
public:
    HeldBytes() = default;
    HeldBytes(HeldBytes&& other) noexcept
        : data_(std::exchange(other.data_, nullptr))
        , size_(std::exchange(other.size_, 0))
        , copy_(std::move(other.copy_))
    { }
    HeldBytes& operator=(HeldBytes&& other) noexcept
    {
        if (this != &other) {
            unmap();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            copy_ = std::move(other.copy_);
        }
        return *this;
    }
    ~HeldBytes() { unmap(); }

    std::string_view view() const { return { data_, size_ }; }

    // Lets the system take back the mapped pages read so far; they are read from the file
    // again when they are next needed. Nothing for a copy.
    void releasePages() noexcept;

private:
    friend class ScratchFile;
    HeldBytes(const char* mapped, std::size_t size)
        : data_(mapped)
        , size_(size)
    { }
    HeldBytes(std::unique_ptr<char[]> copy, std::size_t size)
        : data_(copy.get())
        , size_(size)
        , copy_(std::move(copy))
    { }
    void unmap() noexcept;

    const char* data_ = nullptr;
    std::size_t size_ = 0;
    std::unique_ptr<char[]> copy_; // a copy, or none where data_ is mapped
};

// A file for the conversion's text in `folder`, readable by the user alone, that vanishes
// when it is closed, even when the program is killed. On Linux it has no name at all; on
// other POSIX systems it loses its name at once; on Windows it keeps a random name that no
// other program may open until the system deletes it at the close.
class ScratchFile {
public:
    explicit ScratchFile(const std::filesystem::path& folder);

    void write(std::string_view bytes);

    // How many bytes were written.
    std::uint64_t size();

    // Reads up to `size` bytes from `offset` on; returns 0 at the end.
    std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset);

    // Drops what was written from `size` on; what is written next follows there.
    void truncate(std::uint64_t size);

    // All that was written, to hold: mapped where that can be (see HeldBytes), so that it is
    // read back without a copy, from the pages that the system holds for the file anyway.
    HeldBytes hold();

    // Closes the file now, reporting a failure.
    void close();

private:
    FileHandle file_;
};

} // namespace zeilwerk::platform
