#pragma once

// zeilwerk-cli --extract: the text that a procedure builds, out of its source.

#include "zeilwerk/encoding.h"
#include "zeilwerk/extraction.h"
#include "zeilwerk/input_file.h"

#include <functional>
#include <string>
#include <string_view>

// Reads the procedure from `input` and hands its text to `write`, in `output`'s encoding.
// Nothing is handed on unless the whole procedure can be read: into a `stream` (which cannot
// take back what it was given) the text goes only at the end, from a scratch file meanwhile;
// a file target is replaced only at the end anyway. Throws ExtractionError or
// ConversionError.
void extractText(zeilwerk::Encoding output, zeilwerk::Input& input, bool stream,
    const std::function<void(std::string_view)>& write);

// The German message for a refused source.
std::string extractionMessage(const zeilwerk::ExtractionError& error);
