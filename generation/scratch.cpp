/*
 * Creates the temporary file a session's text waits in and turns each of its failures into a
 * ConversionError that names the folder.
 */
#include "scratch.h"

#include "zeilwerk/messages.h"

namespace zeilwerk {

namespace {
// The file in `folder`; in the system's temporary folder, a missing folder is said with the
// variable its name came from.
platform::ScratchFile create(const platform::TempFolder& folder, bool system)
{
    const std::string shown = pathText(folder.path);
    try {
        return platform::ScratchFile(folder.path);
    } catch (const std::system_error& error) {
        const std::string cause = germanCause(error.code());
        // Only a folder that does not exist, or is not a folder, gets the messages about the
        // system's temporary folder.
        const bool missing = error.code() == std::errc::no_such_file_or_directory
            || error.code() == std::errc::not_a_directory;
        if (!system || !missing)
            throw ConversionError(fill(message::cannotCreateTempFile, { shown, cause }));
        // Without a variable the folder's name came from, the message names only the folder and
        // cause.
        if (folder.variable.empty())
            throw ConversionError(fill(message::noTempFolder, { shown, cause }));
        throw ConversionError(fill(message::noTempFolderFrom, { shown, cause, folder.variable }));
    }
}
} // namespace

// An empty path means the system's temporary folder, with its variable; a given folder has no
// variable and is not treated as the system's.
Scratch::Scratch(const std::filesystem::path& folder)
    : Scratch(folder.empty() ? platform::temporaryFolder() : platform::TempFolder { folder, {} },
        folder.empty())
{ }

Scratch::Scratch(const platform::TempFolder& folder, bool system)
    : file_(create(folder, system))
    , folder_(pathText(folder.path))
{ }

void Scratch::append(std::string_view bytes)
{
    withFailure(message::cannotWriteTempFile, folder_, [&] { file_.write(bytes); });
}

void Scratch::dropFrom(std::uint64_t size)
{
    withFailure(message::cannotWriteTempFile, folder_, [&] { file_.truncate(size); });
}

std::size_t Scratch::readAt(char* buffer, std::size_t size, std::uint64_t offset)
{
    return withFailure(
        message::cannotReadTempFile, folder_, [&] { return file_.readAt(buffer, size, offset); });
}

platform::HeldBytes Scratch::holdAndClose()
{
    platform::HeldBytes held
        = withFailure(message::cannotReadTempFile, folder_, [&] { return file_.hold(); });
    // The bytes are held before the file closes, so the held bytes outlast it.
    withFailure(message::cannotCloseTempFile, folder_, [&] { file_.close(); });
    return held;
}

} // namespace zeilwerk
