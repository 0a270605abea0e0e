#pragma once

#include "platform/files.h"
#include "procedure_text.h"

#include <filesystem>

namespace zeilwerk {

// Opens the file to convert. A missing or unreadable file and anything that is not a regular
// file are refused with a ConversionError.
platform::InputFile openInputFile(const std::filesystem::path& path);

// Hands all of `input` to `writer`, piece by piece. A read failure throws a ConversionError
// that names `path`; what the writer's sink throws passes through unchanged.
void readInto(
    platform::InputFile& input, const std::filesystem::path& path, ProcedureWriter& writer);

} // namespace zeilwerk
