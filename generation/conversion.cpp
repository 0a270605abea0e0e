#include "conversion.h"

#include "input_file.h"
#include "platform/files.h"
#include "procedure_text.h"
#include "windows1252.h"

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

std::string procedureName(std::string_view typedUtf8)
{
    std::string name = utf8ToWindows1252(typedUtf8);
    for (char& c : name) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return name;
}

bool isBlankName(std::string_view name)
{
    return name.find_first_not_of(' ') == name.npos;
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
        throw ConversionError(theFile(Datei)
            + " ist zu groß: Der Arbeitsspeicher reicht für den Text der Prozedur nicht aus.");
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
    platform::InputFile input = openInputFile(Datei);

    const std::filesystem::path folder = tempFolder_.empty()
        ? withFailureText("Der Ordner für temporäre Dateien ist nicht zu finden",
            [] { return std::filesystem::temp_directory_path(); })
        : tempFolder_;
    platform::TempFile temp = withFailureText(
        "Im Ordner " + quotedPath(folder) + " kann keine temporäre Datei angelegt werden",
        [&] { return platform::TempFile(folder); });
    const std::string tempName = "Die temporäre Datei " + quotedPath(temp.path()) + " kann nicht ";

    withFailureText(tempName + "geschrieben werden", [&] {
        ProcedureWriter writer(name, [&](std::string_view bytes) { temp.write(bytes); });
        readInto(input, theFile(Datei), writer);
        writer.finish();
    });
    std::string text = withFailureText(tempName + "gelesen werden", [&] { return temp.readAll(); });
    withFailureText(tempName + "gelöscht werden", [&] { temp.remove(); });
    return text;
}

} // namespace zeilwerk
