#pragma once

// One conversion, or one extraction, of one input, for both programs: the input is opened
// once, and everything done with it happens on that one open file: the check that it can be
// converted at all, the look at its encoding, the conversion or the way back. A file that
// changes or is replaced meanwhile cannot mix two files.

#include "zeilwerk/encoding.h"
#include "zeilwerk/extraction.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/procedure_text.h"
#include "zeilwerk/text_receiver.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace zeilwerk {

namespace platform {
class HeldBytes;
struct FileId;
} // namespace platform

// Told between the slices of long work, on its thread: the caller may let its window answer
// there, and may end the work.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` runs from 0 to 1; false ends the work as Cancelled.
    virtual bool carryOn(double done) = 0;
};

// Thrown when Progress ended the work: nothing changed, and there is nothing to say.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// The whole procedure text, held in its conversion file's pages where the system allows, so
// that it is read back without a copy; freed when the owner ends.
class HeldText {
public:
    HeldText();
    HeldText(HeldText&&) noexcept;
    HeldText& operator=(HeldText&&) noexcept;
    ~HeldText();

    std::string_view view() const;
    // Lets the system take back the pages read so far; they are read again when needed.
    void releasePages() noexcept;

private:
    friend class Session;
    explicit HeldText(platform::HeldBytes bytes);
    std::unique_ptr<platform::HeldBytes> bytes_;
};

class Session {
public:
    // Opens the file. A missing or unreadable file, and anything that is not a regular file
    // (a folder, a pipe, a device), are refused with a ConversionError that says so.
    static Session file(const std::filesystem::path& path);
    static Session standardInput();

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    ~Session();

    // Where the conversion file and the way back's scratch file go; the system's temporary
    // folder unless set.
    void setScratchFolder(const std::filesystem::path& folder);

    // Reads the input as far as its answer needs to see what it is (EncodingCheck), then goes
    // back to where it began. None where the input cannot be read twice (a pipe).
    std::optional<EncodingCheck> lookAtEncoding(Progress* progress = nullptr);

    // Writes the procedure `name` (taken as it is) for the input into `receiver`, piece by
    // piece. Encoding::automatic looks at an input that can be read twice first
    // (lookAtEncoding), and decides while it streams in elsewhere. Throws ConversionError for the
    // input, NotUtf8Input for input read as UTF-8 that is not (after the text up into its line has
    // gone to the receiver), Cancelled where `progress` said so; what the receiver throws passes
    // through.
    void convert(std::string_view name, const ConversionOptions& options,
        const TextReceiver& receiver, Progress* progress = nullptr);

    // The same into a conversion file, whose whole text comes back held. The file is gone
    // when the conversion ends, however it ends; a failure of its own is a ConversionError.
    HeldText convertToHeld(
        std::string_view name, const ConversionOptions& options, Progress* progress = nullptr);

    // Reads the procedure from the input (see Extractor) and hands its text to `write`, piece
    // by piece, only once the source has been read whole: meanwhile it waits in a scratch
    // file, so that nothing is written for a source that is refused. Throws ExtractionError,
    // or ConversionError for the input and the scratch file; what `write` throws passes
    // through.
    void extract(
        const ExtractionOptions& options, const std::function<void(std::string_view)>& write);

    // True when writing to `output` would write into the input as it is being read.
    bool isReadFrom(const platform::FileId& output) const;

private:
    class Open;
    explicit Session(std::unique_ptr<Open> open);
    std::unique_ptr<Open> open_;
};

} // namespace zeilwerk
