#pragma once

// Reads input in one code page for a procedure written in another: each byte's character
// goes on as its byte in the procedure's page, or as a call where that page lacks it.

#include "input_reader.h"
#include "line_writers.h"
#include "zeilwerk/code_page.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zeilwerk {

class CodePageReader final : public InputReader {
public:
    CodePageReader(LineWriter& lines, const CodePage& input, const CodePage& output);
    void write(std::string_view input) override;
    void finish() override { passBytes(); }

private:
    void passBytes();

    LineWriter& lines_;
    // For each byte above 7F: its byte in the output's page, or -1 and its character's unit.
    std::int16_t byte_[128];
    char16_t unit_[128];
    std::string bytes_; // for the writer, collected between calls
};

} // namespace zeilwerk
