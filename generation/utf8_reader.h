#pragma once

// Reads the input as UTF-8 for a line writer: a character that the procedure's code page
// holds goes on as its byte, any other as calls with its UTF-16 code units; a byte order
// mark at the start is dropped. With the automatic choice, bytes go on unread until the
// first byte above 7F decides (see Encoding::automatic); read in the input's code page then,
// they go on as they are where that is the procedure's page.

#include "code_page_reader.h"
#include "input_reader.h"
#include "line_writers.h"
#include "zeilwerk/code_page.h"
#include "zeilwerk/encoding.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zeilwerk {

class Utf8Reader final : public InputReader {
public:
    // `inputPage` is the automatic choice's other reading; `output` the procedure's page.
    Utf8Reader(
        LineWriter& lines, bool automatic, const CodePage& output, const CodePage& inputPage);
    void write(std::string_view input) override;
    void finish() override;

private:
    void choose(std::string_view input);
    void decode(std::string_view input);
    void character(char32_t cp, std::uint64_t at);
    void passBytes();
    [[noreturn]] void fail(std::uint64_t at);

    enum class Reading { undecided, utf8, codePage };
    LineWriter& lines_;
    Utf8Reason reason_; // asked for, or how the automatic choice fell
    Reading reading_;
    std::uint64_t offset_ = 0; // of the next byte of the input
    const CodePage& page_; // the procedure's
    std::unique_ptr<CodePageReader> otherPage_; // the input's code page where it is another
    Utf8Scanner scanner_;
    std::string undecided_; // from the first byte above 7F, until the choice falls
    std::size_t missing_ = 0; // bytes that end the sequence undecided_ ends in
    // Bytes of the procedure's page for the writer, collected between calls.
    std::unique_ptr<char[]> bytes_;
    std::size_t used_ = 0;
};

} // namespace zeilwerk
