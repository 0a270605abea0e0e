#pragma once

// Reads input in one code page for a procedure written in another: each byte's character
// goes on as its byte in the procedure's page, or as a call where that page lacks it.

#include "input_reader.h"
#include "line_writers.h"
#include "zeilwerk/code_page.h"

#include <array>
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
    const CodePage& input_;
    const std::array<std::int16_t, 128> byte_; // for each byte above 7F (see bytesIn)
    std::string bytes_; // for the writer, collected between calls
};

} // namespace zeilwerk
