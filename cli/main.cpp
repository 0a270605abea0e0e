// zeilwerk-cli: the conversion of the window program for scripts and builds, streamed from
// a file or the standard input to the standard output or a file.
#include "arguments.h"
#include "background_writer.h"
#include "cli_messages.h"
#include "zeilwerk/conversion.h"
#include "zeilwerk/input_file.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/platform/output_target.h"
#include "zeilwerk/platform/process.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"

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

// What the procedure is made of besides the input.
struct Job {
    std::string name;
    std::size_t maxLineLength;
    zeilwerk::Encoding encoding;
};

// Reads and converts on this thread while `write` takes the text on another.
void writeInBackground(const Job& job, zeilwerk::Input& input, BackgroundWriter::Write write)
{
    BackgroundWriter background(std::move(write));
    zeilwerk::ProcedureWriter writer(
        job.name, [&](std::string& buffer, std::size_t size) { background.handOver(buffer, size); },
        zeilwerk::pieceSize, job.maxLineLength, job.encoding);
    try {
        input.readInto(writer);
    } catch (const zeilwerk::NotUtf8Input&) {
        // A stream keeps the text up to the line that is not UTF-8.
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

// Makes the output from the input and hands it to `write`, piece by piece; `stream` says
// that `write` goes into a stream, which cannot take back what it was given.
using Produce = std::function<void(const BackgroundWriter::Write& write, bool stream)>;

// Writes the output for `input` into a descriptor the program was started with, as a
// shell's redirection does: the standard output, or one that `output` names (/dev/stderr,
// /dev/fd/N).
void writeToDescriptor(
    const Produce& produce, zeilwerk::Input& input, int descriptor, const std::string& output)
{
    namespace message = cli::message;
    namespace platform = zeilwerk::platform;
    const bool standardOutput = descriptor == 1;
    const platform::FileId id
        = standardOutput ? platform::standardOutputId() : platform::descriptorId(descriptor);
    if (platform::writesIntoInput(input.id(), id))
        throw zeilwerk::ConversionError(std::string(message::inputIsOutput));
    zeilwerk::withFailure(
        standardOutput ? message::standardOutputCannotBeWritten : message::cannotWrite,
        standardOutput ? std::string() : zeilwerk::nameText(output), [&] {
            if (standardOutput) {
                produce(platform::writeStandardOutput, true);
            } else {
                produce(
                    [&](std::string_view bytes) { platform::writeDescriptor(descriptor, bytes); },
                    true);
            }
        });
}

// Writes the output for `input` to the file `output` names; see OutputTarget.
void writeToFile(const Produce& produce, zeilwerk::Input& input, const std::string& output)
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
    if (target->inPlace() && zeilwerk::platform::writesIntoInput(input.id(), target->id()))
        throw zeilwerk::ConversionError(std::string(message::inputIsOutput));
    zeilwerk::withFailure(message::cannotWrite, shown, [&] {
        produce([&](std::string_view bytes) { target->write(bytes); }, false);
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
    zeilwerk::Input input = arguments.input ? zeilwerk::Input::file(pathOf(*arguments.input))
                                            : zeilwerk::Input::standardInput();
    Produce produce;
    if (arguments.action == Arguments::Action::extract) {
        produce = [&](const BackgroundWriter::Write& write, bool) {
            zeilwerk::extractText(input, { arguments.encoding, arguments.name }, write);
        };
    } else {
        Job job { zeilwerk::procedureName(arguments.name, zeilwerk::CodePage::windows1252()),
            arguments.maxLineLength, arguments.encoding };
        // A file is looked at whole before anything is written; a pipe, which cannot be
        // read twice, is read as its first bytes above 7F decide.
        // Behind a byte order mark the choice stays the reader's, which then names it as
        // the reason where the rest is not UTF-8.
        if (job.encoding == zeilwerk::Encoding::automatic) {
            zeilwerk::EncodingCheck check;
            if (input.checkEncoding(check) && !check.byteOrderMark())
                job.encoding = check.choice();
        }
        produce = [&, job](const BackgroundWriter::Write& write, bool) {
            writeInBackground(job, input, write);
        };
    }
    if (descriptor >= 0)
        writeToDescriptor(produce, input, descriptor, arguments.output.value_or(""));
    else
        writeToFile(produce, input, *arguments.output);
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
        std::fputs(usageText, stdout);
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
    } catch (const zeilwerk::NotUtf8Input& error) {
        const std::string_view why = error.reason == zeilwerk::Utf8Reason::wellFormedSoFar
            ? cli::message::automaticChoiceBroken
            : error.reason == zeilwerk::Utf8Reason::byteOrderMark
            ? cli::message::byteOrderMarkChoiceBroken
            : std::string_view();
        std::fprintf(stderr, "zeilwerk-cli: %s%s\n", error.what(), std::string(why).c_str());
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
