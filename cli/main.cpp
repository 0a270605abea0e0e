// zeilwerk-cli: the conversion of the window program for scripts and builds, streamed from
// a file or the standard input to the standard output or a file.
#include "arguments.h"
#include "background_writer.h"
#include "zeilwerk/input_file.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/platform/files.h"
#include "zeilwerk/platform/process.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"

#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Reads and converts on this thread while `write` takes the text on another.
void writeInBackground(
    const std::string& name, zeilwerk::Input& input, BackgroundWriter::Write write)
{
    BackgroundWriter background(std::move(write));
    zeilwerk::ProcedureWriter writer(
        name, [&](std::string_view bytes) { background.submit(bytes); }, 1024 * 1024);
    input.readInto(writer);
    writer.finish();
    background.finish();
}

// Writes the procedure for `input`, where the arguments say; throws ConversionError.
void writeProcedure(const Arguments& arguments, zeilwerk::Input& input)
{
    namespace message = zeilwerk::message;
    const std::string name = zeilwerk::procedureName(arguments.name);
    if (!arguments.output) {
        zeilwerk::withFailure(message::standardOutputCannotBeWritten, {},
            [&] { writeInBackground(name, input, zeilwerk::platform::writeStandardOutput); });
        return;
    }

    // The text goes to a new file beside the target, which replaces it only when complete.
    const fs::path target = pathOf(*arguments.output);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    zeilwerk::platform::TempFile out = zeilwerk::withFailure(message::cannotCreateBeside,
        *arguments.output, [&] { return zeilwerk::platform::TempFile(folder); });
    zeilwerk::withFailure(message::cannotWrite, *arguments.output, [&] {
        writeInBackground(name, input, [&](std::string_view bytes) { out.write(bytes); });
        out.replace(target);
    });
}

void convert(const Arguments& arguments)
{
    zeilwerk::Input input = arguments.input ? zeilwerk::Input::file(pathOf(*arguments.input))
                                            : zeilwerk::Input::standardInput();
    writeProcedure(arguments, input);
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
        std::fprintf(stderr, "zeilwerk-cli: %s\n",
            zeilwerk::fill(zeilwerk::message::unexpectedFailure, { error.what() }).c_str());
        return 1;
    }
    return 0;
}
