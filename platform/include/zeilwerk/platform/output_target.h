#pragma once

// zeilwerk-cli's outputs: the standard output, and the file that --output names. One
// implementation per system: output_target_posix.cpp and output_target_windows.cpp.

#include "zeilwerk/platform/files.h"

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace zeilwerk::platform {

// Writes all of `bytes` to the standard output, unchanged (no line-end translation).
void writeStandardOutput(std::string_view bytes);
FileId standardOutputId();

// The descriptor of this process that `path` names, as /dev/stdout, /dev/stderr, /dev/fd/N
// and /proc/self/fd/N do, or -1 when it names none. Decided by the path, following its
// symbolic links one at a time until one leads into /proc/self/fd or /proc/thread-self/fd,
// not by the file the descriptor reaches: a file named by its own name is a file. Linux
// only; -1 elsewhere. Call it before the program opens files of its own.
int namedDescriptor(const std::filesystem::path& path);

// Whether the process has descriptor `fd` open; writing into it, as a shell's redirection
// does (at its end where it was opened for appending); which file it is.
bool descriptorOpen(int fd);
void writeDescriptor(int fd, std::string_view bytes);
FileId descriptorId(int fd);

// The file that zeilwerk-cli's --output names, written as careful tools do. Where the path
// finally names a regular file, or nothing yet, the text goes to a new file beside that
// file, which takes its place in one step when commit() is called; until then nothing the
// path names changes, and nothing is left behind when the program ends before, even when it
// is killed. Where the path names a device or a pipe, the text is written straight into it,
// as a shell's redirection does.
class OutputTarget {
public:
    enum class Refusal {
        folder, // the path names a folder
        writeProtected, // the caller may not write the file
        foreignOwner, // its owner or group cannot be given to the new file
        hardLinks, // other names would keep the old text
        danglingLink, // a symbolic link to nothing
        attributes, // its ACL or its user's attributes cannot be given to the new file
    };
    class Refused : public std::runtime_error {
    public:
        explicit Refused(Refusal why)
            : std::runtime_error("output refused")
            , why(why)
        { }
        Refusal why;
    };

    // Prepares the target; throws Refused, or std::system_error when the new file cannot be
    // made beside it or a device cannot be opened.
    explicit OutputTarget(const std::filesystem::path& target);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    // True when the text goes straight into a device or pipe.
    bool inPlace() const { return inPlace_; }
    FileId id() const;

    void write(std::string_view bytes);

    // Makes the text the target's, durably: the new file is flushed to the disk, put in the
    // target's place, and the folder flushed too.
    void commit();

private:
    std::filesystem::path target_; // the file the path finally names
    std::filesystem::path pending_; // a named new file, where it must have a name early
    FileHandle file_;
    bool inPlace_ = false;
    bool committed_ = false;
    bool existed_ = false;
};

} // namespace zeilwerk::platform
