/*
 * Implements --extract. An Extractor turns the pieces that the input delivers into the text in the
 * chosen encoding. For a stream, that text first goes to a scratch file in the temporary folder
 * and is copied out only once the whole procedure has been read. extractionMessage turns each
 * ExtractionError reason into its filled German message, with the line number as %1.
 */
#include "extract.h"

#include "cli_messages.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/platform/files.h"

#include <memory>

void extractText(zeilwerk::Encoding output, zeilwerk::Input& input, bool stream,
    const std::function<void(std::string_view)>& write)
{
    // Shared by both paths: every piece goes to the Extractor, then finish() runs once, after the
    // last piece.
    const auto readAll = [&](const std::function<void(std::string_view)>& take) {
        zeilwerk::Extractor extractor(output, take);
        input.readPieces([&](std::string_view piece) {
            extractor.write(piece);
            return true;
        });
        extractor.finish();
    };
    if (!stream)
        return readAll(write);

    namespace message = zeilwerk::message;
    const std::filesystem::path folderPath = zeilwerk::platform::temporaryFolder().path;
    const std::string folder = zeilwerk::pathText(folderPath);
    // Failures here name the temporary folder, where the scratch file lives.
    auto scratch = zeilwerk::withFailure(message::cannotCreateTempFile, folder,
        [&] { return zeilwerk::platform::ScratchFile(folderPath); });
    readAll([&](std::string_view piece) {
        zeilwerk::withFailure(message::cannotWriteTempFile, folder, [&] { scratch.write(piece); });
    });
    // Left uninitialised: only the `got` bytes that readAt fills are passed on.
    const auto buffer = std::make_unique_for_overwrite<char[]>(zeilwerk::pieceSize);
    for (std::uint64_t at = 0;;) {
        const std::size_t got = zeilwerk::withFailure(message::cannotReadTempFile, folder,
            [&] { return scratch.readAt(buffer.get(), zeilwerk::pieceSize, at); });
        // A read of zero bytes ends the copy; `at` advances by each piece read.
        if (got == 0)
            break;
        write(std::string_view(buffer.get(), got));
        at += got;
    }
}

std::string extractionMessage(const zeilwerk::ExtractionError& error)
{
    using Why = zeilwerk::ExtractionError::Why;
    namespace message = cli::message;
    const std::string line = std::to_string(error.line);
    switch (error.why) {
    case Why::noProcedure:
        return std::string(message::extractNoProcedure);
    case Why::noEnd:
        return zeilwerk::fill(message::extractNoEnd, { line });
    case Why::unexpected: {
        // An empty `found` gets extractLineEnd, a lone double quote gets extractLiteral, and
        // anything else is quoted as a name through nameText.
        const std::string found = error.found.empty() ? std::string(message::extractLineEnd)
            : error.found == "\""
            ? std::string(message::extractLiteral)
            : zeilwerk::fill(message::extractQuoted, { zeilwerk::nameText(error.found) });
        return zeilwerk::fill(message::extractUnexpected, { line, found });
    }
    case Why::unclosedLiteral:
        return zeilwerk::fill(message::extractUnclosedLiteral, { line });
    case Why::numberOutOfRange:
        return zeilwerk::fill(message::extractNumberOutOfRange, { line, error.found });
    case Why::outsideCodePage:
        return zeilwerk::fill(message::extractOutsideCodePage, { line, error.found });
    // loneSurrogate leaves the switch, so the function ends in a return on every path.
    case Why::loneSurrogate:
        break;
    }
    return zeilwerk::fill(message::extractLoneSurrogate, { line, error.found });
}
