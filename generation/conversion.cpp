/*
 * Converts a file into a procedure's text through a scratch file, extracts text back out of a
 * procedure source, and checks a file's encoding. Progress goes out as a fraction from 0 to 1, and
 * a false answer from carryOn stops the work by throwing Cancelled. Work on the scratch file goes
 * through withFailure with a message that names its folder. Running out of memory during a
 * conversion becomes a ConversionError naming the file.
 */
#include "zeilwerk/conversion.h"

#include "zeilwerk/input_file.h"
#include "zeilwerk/platform/files.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <functional>
#include <new>
#include <utility>

namespace zeilwerk {

namespace {
void report(Progress* progress, double done)
{
    if (progress && !progress->carryOn(done))
        throw Cancelled();
}

// Tells `progress` how much of `input` is read, after each piece.
std::function<void(std::uint64_t)> reportReading(const Input& input, Progress* progress)
{
    // The size is at least 1, so an empty input never divides by zero. The fraction is capped at 1
    // in case more is read than the size said.
    const double inputSize = static_cast<double>(std::max<std::uint64_t>(input.size(), 1));
    return [progress, inputSize](std::uint64_t read) {
        report(progress, std::min(1.0, static_cast<double>(read) / inputSize));
    };
}

// The conversion's file, and the folder it is in.
std::pair<platform::ScratchFile, std::filesystem::path> createScratchFile(
    const std::filesystem::path& tempFolder)
{
    // A folder given in the options is used as it is, and a failure there names that folder.
    if (!tempFolder.empty()) {
        return { withFailure(message::cannotCreateTempFile, pathText(tempFolder),
                     [&] { return platform::ScratchFile(tempFolder); }),
            tempFolder };
    }
    // The system's folder: where it is missing, say where its name came from.
    const platform::TempFolder system = platform::temporaryFolder();
    // For the system's folder, only a missing folder or a path that is no directory gets its own
    // message, naming system.variable when it is set. Any other system error gets the general
    // message.
    try {
        return { platform::ScratchFile(system.path), system.path };
    } catch (const std::system_error& error) {
        const std::string folder = pathText(system.path);
        const std::string cause = germanCause(error.code());
        if (error.code() != std::errc::no_such_file_or_directory
            && error.code() != std::errc::not_a_directory)
            throw ConversionError(fill(message::cannotCreateTempFile, { folder, cause }));
        if (system.variable.empty())
            throw ConversionError(fill(message::noTempFolder, { folder, cause }));
        throw ConversionError(fill(message::noTempFolderFrom, { folder, cause, system.variable }));
    }
}

// The extraction's text, kept in a scratch file.
class ScratchStore : public TextStore {
public:
    // The file is held by reference, so the ScratchFile must outlive the store.
    ScratchStore(platform::ScratchFile& file, std::string folder)
        : file_(file)
        , folder_(std::move(folder))
    { }
    void append(std::string_view bytes) override
    {
        withFailure(message::cannotWriteTempFile, folder_, [&] { file_.write(bytes); });
    }
    void dropFrom(std::uint64_t size) override
    {
        withFailure(message::cannotWriteTempFile, folder_, [&] { file_.truncate(size); });
    }
    std::size_t readAt(char* buffer, std::size_t size, std::uint64_t offset) override
    {
        return withFailure(message::cannotReadTempFile, folder_,
            [&] { return file_.readAt(buffer, size, offset); });
    }

private:
    // Not owned: createScratchFile's caller keeps it.
    platform::ScratchFile& file_;
    std::string folder_;
};

// The writer hands each filled buffer to the scratch file. Afterwards the whole file is held as
// HeldBytes, and only then is the scratch file closed.
platform::HeldBytes convertThroughScratchFile(const std::filesystem::path& Datei,
    std::string_view name, const ConversionOptions& options, Progress* progress)
{
    Input input = Input::file(Datei);

    auto [scratch, folderPath] = createScratchFile(options.tempFolder);
    const std::string folder = pathText(folderPath);
    // Reports 0 before reading, and 1 only once the text is held and the file closed, so
    // completion is announced only when the result is ready.
    report(progress, 0);
    withFailure(message::cannotWriteTempFile, folder, [&] {
        ProcedureWriter writer(
            name,
            [&](std::string& buffer, std::size_t size) {
                scratch.write(std::string_view(buffer.data(), size));
            },
            pieceSize, options.maxLineLength, options.encoding);
        input.readInto(writer, reportReading(input, progress));
    });
    platform::HeldBytes text
        = withFailure(message::cannotReadTempFile, folder, [&] { return scratch.hold(); });
    withFailure(message::cannotCloseTempFile, folder, [&] { scratch.close(); });
    report(progress, 1);
    return text;
}
} // namespace

EncodingCheck checkFileEncoding(const std::filesystem::path& Datei, Progress* progress)
{
    Input input = Input::file(Datei);
    EncodingCheck check;
    report(progress, 0);
    input.checkEncoding(check, reportReading(input, progress));
    return check;
}

void extractText(Input& input, const ExtractionOptions& options,
    const std::function<void(std::string_view)>& write, const std::filesystem::path& tempFolder)
{
    // The scratch file lives only for this call; the extractor writes everything out through
    // `write` in finish, before it goes.
    auto [scratch, folder] = createScratchFile(tempFolder);
    ScratchStore store(scratch, pathText(folder));
    Extractor extractor(options, store);
    input.readPieces([&](std::string_view piece) {
        extractor.write(piece);
        // Returning false tells readPieces that the extractor needs no more input.
        return !extractor.done();
    });
    extractor.finish(write);
}

platform::HeldBytes convertFile(const std::filesystem::path& Datei, std::string_view name,
    const ConversionOptions& options, Progress* progress)
{
    try {
        return convertThroughScratchFile(Datei, name, options, progress);
    } catch (const std::bad_alloc&) {
        throw ConversionError(fill(message::outOfMemory, { pathText(Datei) }));
    }
}

} // namespace zeilwerk
