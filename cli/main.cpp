// zeilwerk-cli: the window's conversion for scripts and builds, and the way back from a
// procedure to its text (--extract), from a file or the standard input to the standard
// output or a file. The engine's session does the work; this program words its call and
// writes its outputs.
#include "arguments.h"
#include "background_writer.h"
#include "cli_messages.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/platform/output_target.h"
#include "zeilwerk/platform/process.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/session.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

// Reads and converts on this thread while `write` takes the text on another.
void convertInBackground(zeilwerk::Session& session, const std::string& name,
    const zeilwerk::ConversionOptions& options, BackgroundWriter::Write write)
{
    BackgroundWriter background(std::move(write));
    try {
        session.convert(name, options,
            [&](std::string& buffer, std::size_t size) { background.handOver(buffer, size); });
    } catch (const zeilwerk::ConversionError&) {
        // A stream keeps the text written so far: up to the line that is not UTF-8, the parts
        // of a text too large for them.
        background.finish();
        throw;
    }
    background.finish();
}

std::string_view refusalMessage(zeilwerk::platform::OutputTarget::Refusal why)
{
    using Refusal = zeilwerk::platform::OutputTarget::Refusal;
    namespace message = cli::message;
    switch (why) {
    case Refusal::folder:
        return message::outputIsFolder;
    case Refusal::writeProtected:
        return message::outputWriteProtected;
    case Refusal::foreignOwner:
        return message::outputForeignOwner;
    case Refusal::hardLinks:
        return message::outputHardLinks;
    case Refusal::attributes:
        return message::outputAttributes;
    case Refusal::danglingLink:
        break;
    }
    return message::outputDanglingLink;
}

// Makes the output from the input and hands it to `write`, piece by piece.
using Produce = std::function<void(const BackgroundWriter::Write& write)>;

// Writes the output for the session's input into a descriptor the program was started with, as a
// shell's redirection does: the standard output, or one that `output` names (/dev/stderr,
// /dev/fd/N).
void writeToDescriptor(
    const Produce& produce, zeilwerk::Session& session, int descriptor, const std::string& output)
{
    namespace message = cli::message;
    namespace platform = zeilwerk::platform;
    const bool standardOutput = descriptor == 1;
    const platform::FileId id
        = standardOutput ? platform::standardOutputId() : platform::descriptorId(descriptor);
    if (session.isReadFrom(id))
        throw zeilwerk::ConversionError(std::string(message::inputIsOutput));
    zeilwerk::withFailure(
        standardOutput ? message::standardOutputCannotBeWritten : message::cannotWrite,
        standardOutput ? std::string() : zeilwerk::nameText(output), [&] {
            if (standardOutput) {
                produce(platform::writeStandardOutput);
            } else {
                produce(
                    [&](std::string_view bytes) { platform::writeDescriptor(descriptor, bytes); });
            }
        });
}

// Writes the output for the session's input to the file `output` names; see OutputTarget.
void writeToFile(const Produce& produce, zeilwerk::Session& session, const std::string& output)
{
    namespace message = cli::message;
    using zeilwerk::platform::OutputTarget;
    std::optional<OutputTarget> target;
    const std::string shown = zeilwerk::nameText(output);
    try {
        zeilwerk::withFailure(
            message::cannotCreateBeside, shown, [&] { target.emplace(pathOf(output)); });
    } catch (const OutputTarget::Refused& refused) {
        throw zeilwerk::ConversionError(zeilwerk::fill(refusalMessage(refused.why), { shown }));
    }
    if (target->inPlace() && session.isReadFrom(target->id()))
        throw zeilwerk::ConversionError(std::string(message::inputIsOutput));
    zeilwerk::withFailure(message::cannotWrite, shown, [&] {
        produce([&](std::string_view bytes) { target->write(bytes); });
        target->commit();
    });
}

void run(const Arguments& arguments, const zeilwerk::platform::ClosedStreams& closed)
{
    if (!arguments.input && closed.input)
        throw zeilwerk::ConversionError(std::string(cli::message::standardInputClosed));
    // A target that names a descriptor the program was started with (/dev/stdout) is that
    // descriptor: decided before the input takes a descriptor of its own.
    const int descriptor
        = arguments.output ? zeilwerk::platform::namedDescriptor(pathOf(*arguments.output)) : 1;
    if (descriptor > 2 && !zeilwerk::platform::descriptorOpen(descriptor)) {
        throw zeilwerk::ConversionError(zeilwerk::fill(cli::message::cannotWrite,
            { zeilwerk::nameText(*arguments.output),
                zeilwerk::germanCause(std::make_error_code(std::errc::bad_file_descriptor)) }));
    }
    zeilwerk::Session session = arguments.input ? zeilwerk::Session::file(pathOf(*arguments.input))
                                                : zeilwerk::Session::standardInput();
    Produce produce;
    if (arguments.action == Arguments::Action::extract) {
        produce = [&](const BackgroundWriter::Write& write) {
            const zeilwerk::ConversionOptions& pages = arguments.conversion;
            session.extract(
                { pages.encoding, arguments.name, pages.inputPage, pages.codePage }, write);
        };
    } else {
        produce = [&](const BackgroundWriter::Write& write) {
            convertInBackground(session,
                zeilwerk::procedureName(arguments.name, *arguments.conversion.codePage),
                arguments.conversion, write);
        };
    }
    if (descriptor >= 0)
        writeToDescriptor(produce, session, descriptor, arguments.output.value_or(""));
    else
        writeToFile(produce, session, *arguments.output);
}

// Like coreutils' close_stdout: what was printed must have arrived, or the exit status says
// it did not.
int finishStandardOutput(int status)
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return status;
    const std::error_code cause(errno, std::generic_category());
    std::fprintf(stderr, "zeilwerk-cli: %s\n",
        zeilwerk::fill(
            cli::message::standardOutputCannotBeWritten, { {}, zeilwerk::germanCause(cause) })
            .c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const zeilwerk::platform::ClosedStreams closed
        = zeilwerk::platform::occupyClosedStandardStreams();
    zeilwerk::platform::useUtf8Console();
    const ParsedArguments parsed = parseArguments(zeilwerk::platform::commandLineUtf8(argc, argv));
    if (!parsed.arguments) {
        std::fprintf(
            stderr, "zeilwerk-cli: %s\nHilfe: zeilwerk-cli --help\n", parsed.error.c_str());
        return 2;
    }
    switch (parsed.arguments->action) {
    case Arguments::Action::help:
        std::fputs(usageText().c_str(), stdout);
        return finishStandardOutput(0);
    case Arguments::Action::version:
        std::printf("zeilwerk-cli %s\n", ZEILWERK_VERSION);
        return finishStandardOutput(0);
    case Arguments::Action::convert:
    case Arguments::Action::extract:
        break;
    }
    try {
        run(*parsed.arguments, closed);
    } catch (const zeilwerk::ExtractionError& error) {
        using Why = zeilwerk::ExtractionError::Why;
        const bool outside
            = error.why == Why::outsideCodePage || error.why == Why::characterOutsideCodePage;
        std::fprintf(stderr, "zeilwerk-cli: %s%s\n", error.what(),
            outside ? cli::message::writeUtf8Instead.data() : "");
        return 1;
    } catch (const zeilwerk::NotUtf8Input& error) {
        const std::string_view why = error.reason == zeilwerk::Utf8Reason::wellFormedSoFar
            ? cli::message::automaticChoiceBroken
            : error.reason == zeilwerk::Utf8Reason::byteOrderMark
            ? cli::message::byteOrderMarkChoiceBroken
            : std::string_view();
        // The other reading is the input's code page.
        const zeilwerk::CodePage& page = *parsed.arguments->conversion.inputPage;
        std::string pageOption(page.name());
        std::transform(pageOption.begin(), pageOption.end(), pageOption.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::fprintf(stderr, "zeilwerk-cli: %s%s\n", error.what(),
            zeilwerk::fill(why, { pageOption, page.name() }).c_str());
        return 1;
    } catch (const zeilwerk::ConversionError& error) {
        std::fprintf(stderr, "zeilwerk-cli: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zeilwerk-cli: %s\n",
            zeilwerk::fill(cli::message::unexpectedFailure, { error.what() }).c_str());
        return 1;
    }
    return finishStandardOutput(0);
}
