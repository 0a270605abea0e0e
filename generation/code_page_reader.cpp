/*
 * Passes input bytes of one code page on to a LineWriter as the output page's bytes. It collects
 * them in bytes_ up to collectedSize, and each character the output page lacks goes out as
 * writeCall of that character, after the bytes collected before it are passed on.
 */
#include "code_page_reader.h"

#include "byte_scan.h"

namespace zeilwerk {

namespace {
constexpr std::size_t collectedSize = 64 * 1024;
} // namespace

CodePageReader::CodePageReader(LineWriter& lines, const CodePage& input, const CodePage& output)
    : lines_(lines)
    , input_(input)
    , byte_(bytesIn(output, input))
{
    // Reserved once, so collecting up to collectedSize never reallocates.
    bytes_.reserve(collectedSize);
}

void CodePageReader::write(std::string_view input)
{
    while (!input.empty()) {
        const std::size_t ascii = findAboveAscii(input.data(), input.size());
        // An ASCII run is appended while it fits; otherwise what is collected goes first, to keep
        // the order, and the run goes straight to the writer without a copy.
        if (bytes_.size() + ascii <= collectedSize) {
            bytes_.append(input.substr(0, ascii));
        } else {
            passBytes();
            lines_.write(input.substr(0, ascii));
        }
        input.remove_prefix(ascii);
        for (; !input.empty() && static_cast<unsigned char>(input.front()) >= 0x80;
             input.remove_prefix(1)) {
            const auto byte = static_cast<unsigned char>(input.front());
            if (byte_[byte - 0x80] >= 0) {
                bytes_.push_back(static_cast<char>(byte_[byte - 0x80]));
            } else {
                // Passed first so the call lands after the bytes that precede it.
                passBytes();
                lines_.writeCall(input_.character(byte));
            }
        }
        if (bytes_.size() >= collectedSize)
            passBytes();
    }
    // Each write ends with nothing collected, so no bytes stay held between writes.
    passBytes();
}

void CodePageReader::passBytes()
{
    if (!bytes_.empty())
        lines_.write(bytes_);
    bytes_.clear();
}

} // namespace zeilwerk
