#pragma once

// The input of a session: a file or the standard input, read in pieces, with the messages
// that name it.

#include "zeilwerk/encoding.h"
#include "zeilwerk/platform/files.h"
#include "zeilwerk/procedure_text.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zeilwerk {

// The input is read, and the text handed on, in pieces this large: few calls, little memory.
inline constexpr std::size_t pieceSize = 1024 * 1024;

class Input {
public:
    // Opens the file. A missing or unreadable file and anything that is not a regular file
    // are refused with a ConversionError.
    static Input file(const std::filesystem::path& path);
    static Input standardInput();

    // Hands the input to `take`, piece by piece, until its end or until `take` returns
    // false; tells `afterPiece` how many bytes are read so far after each piece. A read
    // failure throws a ConversionError naming the input; what `take` or `afterPiece` throw
    // passes through.
    void readPieces(const std::function<bool(std::string_view)>& take,
        const std::function<void(std::uint64_t)>& afterPiece = {});

    // Hands all of the input to `writer` and finishes it; as readPieces. Input that is not
    // UTF-8 where it is read as such throws a NotUtf8Input.
    void readInto(
        ProcedureWriter& writer, const std::function<void(std::uint64_t)>& afterPiece = {});

    // Where the input can be read twice (a regular file, also as the standard input): shows
    // it to `check` until the answer is settled or the input ends, goes back to where it
    // began, also when `afterPiece` throws, and returns true. Elsewhere (a pipe) reads
    // nothing and returns false.
    bool checkEncoding(
        EncodingCheck& check, const std::function<void(std::uint64_t)>& afterPiece = {});

    // The size of the file as opened; 0 for the standard input.
    std::uint64_t size() const { return file_.size(); }

    platform::FileId id() const { return file_.id(); }

private:
    Input(platform::InputFile file, std::string_view readFailure, std::string name);

    platform::InputFile file_;
    std::string_view readFailure_;
    std::string name_;
};

} // namespace zeilwerk
