#pragma once

#include "platform/files.h"
#include "procedure_text.h"

#include <filesystem>
#include <string_view>

namespace zeilwerk {

// Opens the file to convert. A missing or unreadable file and anything that is not a regular
// file are refused with a ConversionError.
platform::InputFile openInputFile(const std::filesystem::path& path);

// Hands all of `input` to `writer`, piece by piece. A read failure throws a ConversionError
// that begins with `source`, such as "Die Datei „a.txt“"; what the writer's sink throws
// passes through unchanged.
void readInto(platform::InputFile& input, std::string_view source, ProcedureWriter& writer);

} // namespace zeilwerk
