/*
 * Opens an input, from a file or standard input, and runs conversions and extractions on it.
 * convert may look at the encoding first, then drives a ProcedureWriter through the input;
 * convertToHeld gathers that text in a Scratch file and holds it; extract feeds the input through
 * an Extractor that also writes into a Scratch. Progress is reported after each piece read, and a
 * refusal to carry on throws Cancelled.
 */
#include "zeilwerk/session.h"

#include "input.h"
#include "scratch.h"
#include "zeilwerk/platform/files.h"
#include "zeilwerk/procedure_text.h"

#include <algorithm>
#include <new>

namespace zeilwerk {

namespace {
void report(Progress* progress, double done)
{
    // A null progress reports nothing and never cancels.
    if (progress && !progress->carryOn(done))
        throw Cancelled();
}

// Tells `progress` how much of an input of `size` bytes is read, after each piece.
std::function<void(std::uint64_t)> reportReading(std::uint64_t size, Progress* progress)
{
    // An empty input counts as 1 byte, so the division never is by zero; for 200 bytes, 250 read
    // gives min(1, 1.25) = 1.
    const double whole = static_cast<double>(std::max<std::uint64_t>(size, 1));
    return [progress, whole](std::uint64_t read) {
        report(progress, std::min(1.0, static_cast<double>(read) / whole));
    };
}
} // namespace

class Session::Open {
public:
    Open(Input input, std::string name)
        : input(std::move(input))
        , name(std::move(name))
    { }

    Input input;
    std::string name; // as messages show it; empty for the standard input
    std::filesystem::path scratchFolder; // empty: the system's temporary folder
};

Session::Session(std::unique_ptr<Open> open)
    : open_(std::move(open))
{ }

Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

Session Session::file(const std::filesystem::path& path)
{
    return Session(std::make_unique<Open>(Input::file(path), pathText(path)));
}

Session Session::standardInput()
{
    return Session(std::make_unique<Open>(Input::standardInput(), std::string()));
}

void Session::setScratchFolder(const std::filesystem::path& folder)
{
    open_->scratchFolder = folder;
}

std::optional<EncodingCheck> Session::lookAtEncoding(Progress* progress)
{
    EncodingCheck check;
    report(progress, 0);
    if (!open_->input.checkEncoding(check, reportReading(open_->input.size(), progress)))
        return std::nullopt;
    return check;
}

void Session::convert(std::string_view name, const ConversionOptions& options,
    const TextReceiver& receiver, Progress* progress)
{
    // An input that can be read twice is looked at first. Behind a byte order mark the
    // choice stays the reader's, which then names it as the reason where the rest is not
    // UTF-8.
    Encoding encoding = options.encoding;
    if (encoding == Encoding::automatic) {
        // Without a byte order mark, the check's choice replaces automatic; behind one, or where
        // the input cannot be looked at, automatic stays for the reader.
        if (const auto check = lookAtEncoding(); check && !check->byteOrderMark())
            encoding = check->choice();
    }
    // Progress starts again at 0 for the reading that converts.
    report(progress, 0);
    ConversionOptions decided = options;
    decided.encoding = encoding;
    ProcedureWriter writer(name, receiver, pieceSize, decided);
    open_->input.readInto(writer, reportReading(open_->input.size(), progress));
}

HeldText Session::convertToHeld(
    std::string_view name, const ConversionOptions& options, Progress* progress)
{
    try {
        Scratch scratch(open_->scratchFolder);
        convert(
            name, options,
            [&](std::string& buffer, std::size_t size) {
                // Only the first `size` bytes of the buffer are text; the rest is left alone.
                scratch.append(std::string_view(buffer.data(), size));
            },
            progress);
        HeldText text(scratch.holdAndClose());
        report(progress, 1);
        return text;
    } catch (const std::bad_alloc&) {
        // An allocation failure anywhere in the conversion becomes a ConversionError naming the
        // input, which is empty for the standard input.
        throw ConversionError(fill(message::outOfMemory, { open_->name }));
    }
}

void Session::extract(
    const ExtractionOptions& options, const std::function<void(std::string_view)>& write)
{
    Scratch scratch(open_->scratchFolder);
    Extractor extractor(options, scratch);
    open_->input.readPieces([&](std::string_view piece) {
        extractor.write(piece);
        // Returning false stops reading once the extractor needs no more input.
        return !extractor.done();
    });
    extractor.finish(write);
}

bool Session::isReadFrom(const platform::FileId& output) const
{
    return platform::writesIntoInput(open_->input.id(), output);
}

HeldText::HeldText() = default;
HeldText::HeldText(HeldText&&) noexcept = default;
HeldText& HeldText::operator=(HeldText&&) noexcept = default;
HeldText::~HeldText() = default;

HeldText::HeldText(platform::HeldBytes bytes)
    : bytes_(std::make_unique<platform::HeldBytes>(std::move(bytes)))
{ }

std::string_view HeldText::view() const
{
    // A default-made HeldText holds nothing and views as empty.
    return bytes_ ? bytes_->view() : std::string_view();
}

void HeldText::releasePages() noexcept
{
    if (bytes_)
        bytes_->releasePages();
}

} // namespace zeilwerk
