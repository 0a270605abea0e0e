/*
 * Opens the session's input, a file or the standard input, and reads it in pieces of pieceSize
 * bytes through one buffer that readPieces reuses for every read. readInto and checkEncoding are
 * both built on readPieces: readInto feeds a ProcedureWriter and turns its NotUtf8 into a
 * NotUtf8Input naming the input, and checkEncoding feeds an EncodingCheck until it settles and
 * then goes back to the start. Every read failure goes through withFailure with the message chosen
 * when the input was opened.
 */
#include "input.h"

#include "zeilwerk/messages.h"

#include <memory>

namespace zeilwerk {

namespace {
// FileKind::other leaves the switch and gets the general message for anything that is not a
// regular file.
std::string_view notRegular(platform::FileKind kind)
{
    switch (kind) {
    case platform::FileKind::folder:
        return message::isFolder;
    case platform::FileKind::pipe:
        return message::isPipe;
    case platform::FileKind::device:
        return message::isDevice;
    case platform::FileKind::socket:
        return message::isSocket;
    case platform::FileKind::other:
        break;
    }
    return message::notRegularFile;
}
} // namespace

Input::Input(platform::InputFile file, std::string_view readFailure, std::string name)
    : file_(std::move(file))
    , readFailure_(readFailure)
    , name_(std::move(name))
{ }

Input Input::file(const std::filesystem::path& path)
{
    std::string name = pathText(path);
    try {
        platform::InputFile file
            = withFailure(message::cannotOpen, name, [&] { return platform::InputFile(path); });
        return Input(std::move(file), message::cannotRead, std::move(name));
    } catch (const platform::NotRegularFile& refused) {
        throw ConversionError(fill(notRegular(refused.kind), { name }));
    }
}

Input Input::standardInput()
{
    // The empty name lets readInto tell the standard input apart and choose standardInputNotUtf8.
    return Input(platform::InputFile::standardInput(), message::standardInputCannotBeRead, {});
}

void Input::readPieces(const std::function<bool(std::string_view)>& take,
    const std::function<void(std::uint64_t)>& afterPiece)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(pieceSize);
    std::uint64_t done = 0;
    while (true) {
        const std::size_t got
            = withFailure(readFailure_, name_, [&] { return file_.read(buffer.get(), pieceSize); });
        // Only the end of the input gives 0 bytes. A 1,500,000-byte file read in full pieces gives
        // afterPiece 1,048,576 and then 1,500,000.
        if (got == 0)
            break;
        const bool more = take(std::string_view(buffer.get(), got));
        done += got;
        if (afterPiece)
            afterPiece(done);
        // The piece that made take return false still counts in done and reaches afterPiece before
        // the loop stops.
        if (!more)
            break;
    }
}

void Input::readInto(ProcedureWriter& writer, const std::function<void(std::uint64_t)>& afterPiece)
{
    try {
        readPieces(
            [&](std::string_view piece) {
                writer.write(piece);
                return true;
            },
            afterPiece);
        // finish writes the closing line, so it comes only after all of the input. A NotUtf8 from
        // finish is turned into a NotUtf8Input just as one from write is.
        writer.finish();
    } catch (const NotUtf8& error) {
        const std::string line = std::to_string(error.line);
        const std::string offset = std::to_string(error.offset);
        throw NotUtf8Input(name_.empty() ? fill(message::standardInputNotUtf8, { {}, line, offset })
                                         : fill(message::notUtf8, { name_, line, offset }),
            error.reason);
    }
}

bool Input::checkEncoding(
    EncodingCheck& check, const std::function<void(std::uint64_t)>& afterPiece)
{
    // Where the place cannot be marked, as for a pipe, nothing is read.
    if (!file_.markPlace())
        return false;
    const auto rewind = [&] { withFailure(readFailure_, name_, [&] { file_.rewind(); }); };
    try {
        readPieces(
            [&](std::string_view piece) {
                check.look(piece);
                return !check.settled();
            },
            afterPiece);
    } catch (...) {
        // Goes back to the start even when reading, look or afterPiece throws, then passes the
        // exception on.
        rewind();
        throw;
    }
    check.finish();
    rewind();
    return true;
}

} // namespace zeilwerk
