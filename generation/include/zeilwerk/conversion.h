#pragma once

// One conversion of a text file into the procedure text through a conversion file, for a
// program that holds the text afterwards (the window): a plain call that takes the file, the
// name and the options and gives back the text, or says in a ConversionError why it cannot.

#include "zeilwerk/encoding.h"
#include "zeilwerk/extraction.h"
#include "zeilwerk/input_file.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/platform/files.h"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string_view>

namespace zeilwerk {

// Told between the slices of a long conversion, on the conversion's thread: the caller may
// let its window answer there, and may end the conversion.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` runs from 0 to 1; false ends the conversion as Cancelled.
    virtual bool carryOn(double done) = 0;
};

// Thrown when Progress ended a conversion: nothing changed, and there is nothing to say.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

struct ConversionOptions {
    // No line of the text longer than this without its CR LF; 0 for no limit (see
    // ProcedureWriter).
    std::size_t maxLineLength = 0;
    // How the file's bytes are read; Encoding::automatic is for streams, a file is looked at
    // first (checkFileEncoding).
    Encoding encoding = Encoding::windows1252;
    // Receives the conversion file; empty means the system's temporary folder.
    std::filesystem::path tempFolder;
};

// Reads the whole file `Datei` to see what it is (see EncodingCheck), reporting to
// `progress` as convertFile does. Throws ConversionError for a file it cannot read, or
// Cancelled.
EncodingCheck checkFileEncoding(const std::filesystem::path& Datei, Progress* progress = nullptr);

// Writes the procedure `name` (Windows-1252, taken as it is) for the text file `Datei` into
// a conversion file and gives back its whole text, held without a copy where the system
// allows (see platform::HeldBytes). The file is gone when the conversion ends, however it
// ends (see platform::ScratchFile for the name it has meanwhile). Throws
// ConversionError with the message for the user (NotUtf8Input for a file read as UTF-8 that
// is not), or Cancelled when `progress` said so.
platform::HeldBytes convertFile(const std::filesystem::path& Datei, std::string_view name,
    const ConversionOptions& options = {}, Progress* progress = nullptr);

// Reads the procedure from `input` (see Extractor) and hands its text to `write`, piece by
// piece, only once the source has been read whole: meanwhile it waits in a scratch file in
// `tempFolder` (empty: the system's temporary folder), so that nothing is written for a
// source that is refused. Throws ExtractionError, or ConversionError for the input and the
// scratch file; what `write` throws passes through.
void extractText(Input& input, const ExtractionOptions& options,
    const std::function<void(std::string_view)>& write,
    const std::filesystem::path& tempFolder = {});

} // namespace zeilwerk
