#include "zeilwerk/conversion.h"

#include "zeilwerk/input_file.h"
#include "zeilwerk/platform/files.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"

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

Conversion::Conversion(NamePrompt& prompt, TextPane& pane, std::filesystem::path tempFolder)
    : prompt_(prompt)
    , pane_(pane)
    , tempFolder_(std::move(tempFolder))
{ }

void Conversion::FileinString(const std::filesystem::path& Datei)
{
    const std::string name = askName();
    std::string text;
    try {
        text = convertThroughTempFile(Datei, name);
    } catch (const std::bad_alloc&) {
        throw ConversionError(fill(message::outOfMemory, { pathText(Datei) }));
    }
    pane_.show(displayForm(text));
    Inhalt_ = std::move(text);
}

std::string Conversion::askName()
{
    std::string name;
    while (isBlankName(name))
        name = procedureName(prompt_.ask(namePromptMessage));
    return name;
}

std::string Conversion::convertThroughTempFile(
    const std::filesystem::path& Datei, std::string_view name)
{
    // The name is asked for before the file is opened.
    Input input = Input::file(Datei);

    const std::filesystem::path folder = tempFolder_.empty()
        ? withFailure(
            message::noTempFolder, {}, [] { return std::filesystem::temp_directory_path(); })
        : tempFolder_;
    platform::TempFile temp = withFailure(message::cannotCreateTempFile, pathText(folder),
        [&] { return platform::TempFile(folder); });
    const std::string tempName = pathText(temp.path());

    withFailure(message::cannotWriteTempFile, tempName, [&] {
        ProcedureWriter writer(name, [&](std::string_view bytes) { temp.write(bytes); });
        input.readInto(writer);
        writer.finish();
    });
    std::string text
        = withFailure(message::cannotReadTempFile, tempName, [&] { return temp.readAll(); });
    withFailure(message::cannotRemoveTempFile, tempName, [&] { temp.remove(); });
    return text;
}

} // namespace zeilwerk
