/*
 * Opens the input, a file or the standard input, and hands it to a ProcedureWriter in pieces of
 * pieceSize bytes read into one buffer. readInto never calls the writer's finish, so the caller
 * must, and a NotUtf8 from the writer passes through as it is. checkInputFile opens a file only so
 * that a refused one throws, then drops it.
 */
#include "zeilwerk/input_file.h"

#include "zeilwerk/messages.h"

#include <memory>

namespace zeilwerk {

namespace {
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
        // The refusal is filled in with the path text, so the message names the file.
        throw ConversionError(fill(notRegular(refused.kind), { name }));
    }
}

Input Input::standardInput()
{
    return Input(platform::InputFile::standardInput(), message::standardInputCannotBeRead, {});
}

void Input::readInto(ProcedureWriter& writer, const std::function<void(std::uint64_t)>& afterPiece)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(pieceSize);
    std::uint64_t done = 0;
    while (true) {
        // A failed read throws through withFailure with the message chosen when the input was
        // opened.
        const std::size_t got
            = withFailure(readFailure_, name_, [&] { return file_.read(buffer.get(), pieceSize); });
        if (got == 0)
            break;
        writer.write(std::string_view(buffer.get(), got));
        done += got;
        if (afterPiece)
            afterPiece(done);
    }
}

void checkInputFile(const std::filesystem::path& path)
{
    // The Input is dropped at once; only the ConversionError of a refused file matters here.
    Input::file(path);
}

} // namespace zeilwerk
