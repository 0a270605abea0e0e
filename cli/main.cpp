// zeilwerk-cli: the conversion of the window program for scripts and builds, streamed from
// a file or the standard input to the standard output or a file.
#include "arguments.h"
#include "background_writer.h"
#include "conversion.h"
#include "error_text.h"
#include "input_file.h"
#include "platform/files.h"
#include "platform/process.h"
#include "procedure_text.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Reads and converts on this thread while `write` takes the text on another.
void writeInBackground(const std::string& name, zeilwerk::platform::InputFile& input,
    std::string_view source, BackgroundWriter::Write write)
{
    BackgroundWriter background(std::move(write));
    zeilwerk::ProcedureWriter writer(
        name, [&](std::string_view bytes) { background.submit(bytes); }, 1024 * 1024);
    zeilwerk::readInto(input, source, writer);
    writer.finish();
    background.finish();
}

// Writes the procedure for `input`, where the arguments say; throws ConversionError.
void writeProcedure(
    const Arguments& arguments, zeilwerk::platform::InputFile& input, std::string_view source)
{
    const std::string name = zeilwerk::procedureName(arguments.name);
    if (!arguments.output) {
        zeilwerk::withFailureText("Die Standardausgabe kann nicht geschrieben werden", [&] {
            writeInBackground(name, input, source, zeilwerk::platform::writeStandardOutput);
        });
        return;
    }

    // The text goes to a new file beside the target, which replaces it only when complete.
    const fs::path target = pathOf(*arguments.output);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    zeilwerk::platform::TempFile out = zeilwerk::withFailureText(
        "Neben " + zeilwerk::quotedPath(target) + " kann keine neue Datei angelegt werden",
        [&] { return zeilwerk::platform::TempFile(folder); });
    zeilwerk::withFailureText(zeilwerk::theFile(target) + " kann nicht geschrieben werden", [&] {
        writeInBackground(name, input, source, [&](std::string_view bytes) { out.write(bytes); });
        out.replace(target);
    });
}

void convert(const Arguments& arguments)
{
    if (arguments.input) {
        const fs::path path = pathOf(*arguments.input);
        zeilwerk::platform::InputFile input = zeilwerk::openInputFile(path);
        writeProcedure(arguments, input, zeilwerk::theFile(path));
    } else {
        zeilwerk::platform::InputFile input = zeilwerk::platform::InputFile::standardInput();
        writeProcedure(arguments, input, "Die Standardeingabe");
    }
}

} // namespace

int main(int argc, char** argv)
{
    zeilwerk::platform::useUtf8Console();
    const ParsedArguments parsed = parseArguments(zeilwerk::platform::commandLineUtf8(argc, argv));
    if (!parsed.arguments) {
        std::fprintf(
            stderr, "zeilwerk-cli: %s\nHilfe: zeilwerk-cli --help\n", parsed.error.c_str());
        return 2;
    }
    switch (parsed.arguments->action) {
    case Arguments::Action::help:
        std::fputs(usageText, stdout);
        return 0;
    case Arguments::Action::version:
        std::printf("zeilwerk-cli %s\n", ZEILWERK_VERSION);
        return 0;
    case Arguments::Action::convert:
        break;
    }
    try {
        convert(*parsed.arguments);
    } catch (const zeilwerk::ConversionError& error) {
        std::fprintf(stderr, "zeilwerk-cli: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeilwerk-cli: Die Umwandlung ist gescheitert (%s).\n", error.what());
        return 1;
    }
    return 0;
}
