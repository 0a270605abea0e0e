#include "zeilwerk/conversion.h"

#include "zeilwerk/input_file.h"
#include "zeilwerk/platform/files.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <limits>
#include <new>

namespace zeilwerk {

std::string displayForm(std::string_view heldText)
{
    if (heldText.size() <= displayLimit)
        return std::string(heldText);
    std::string shown;
    shown.reserve(displayLimit + 2 + cutNotice.size());
    shown.append(heldText.substr(0, displayLimit)).append("\r\n").append(cutNotice);
    return shown;
}

namespace {
// The text goes to the conversion file in pieces this large: few calls, little memory.
constexpr std::size_t scratchPieceSize = 1024 * 1024;
} // namespace

Conversion::Conversion(NamePrompt& prompt, TextPane& pane, std::filesystem::path tempFolder)
    : prompt_(prompt)
    , pane_(pane)
    , tempFolder_(std::move(tempFolder))
{ }

void Conversion::FileinString(const std::filesystem::path& Datei)
{
    const std::string name = askName();
    platform::HeldBytes text;
    try {
        text = convertThroughTempFile(Datei, name);
    } catch (const std::bad_alloc&) {
        throw ConversionError(fill(message::outOfMemory, { pathText(Datei) }));
    }
    pane_.show(displayForm(text.view()));
    Inhalt_ = std::move(text);
}

void Conversion::report(double done)
{
    if (progress_ && !progress_->carryOn(done))
        throw Cancelled();
}

std::string Conversion::askName()
{
    std::string name;
    while (isBlankName(name))
        name = procedureName(prompt_.ask(namePromptMessage));
    return name;
}

platform::HeldBytes Conversion::convertThroughTempFile(
    const std::filesystem::path& Datei, std::string_view name)
{
    // The name is asked for before the file is opened.
    Input input = Input::file(Datei);

    auto [scratch, folderPath] = createScratchFile();
    const std::string folder = pathText(folderPath);
    const double inputSize = static_cast<double>(std::max<std::uint64_t>(input.size(), 1));
    report(0);
    withFailure(message::cannotWriteTempFile, folder, [&] {
        ProcedureWriter writer(
            name, [&](std::string_view bytes) { scratch.write(bytes); }, scratchPieceSize);
        input.readInto(writer, [&](std::uint64_t read) {
            report(std::min(1.0, static_cast<double>(read) / inputSize));
        });
        writer.finish();
    });
    platform::HeldBytes text
        = withFailure(message::cannotReadTempFile, folder, [&] { return scratch.hold(); });
    withFailure(message::cannotCloseTempFile, folder, [&] { scratch.close(); });
    report(1);
    return text;
}

std::pair<platform::ScratchFile, std::filesystem::path> Conversion::createScratchFile()
{
    if (!tempFolder_.empty()) {
        return { withFailure(message::cannotCreateTempFile, pathText(tempFolder_),
                     [&] { return platform::ScratchFile(tempFolder_); }),
            tempFolder_ };
    }
    // The system's folder: where it is missing, say where its name came from.
    const platform::TempFolder system = platform::temporaryFolder();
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

} // namespace zeilwerk
