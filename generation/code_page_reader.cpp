#include "code_page_reader.h"

#include "byte_scan.h"

namespace zeilwerk {

namespace {
constexpr std::size_t collectedSize = 64 * 1024;
} // namespace

CodePageReader::CodePageReader(LineWriter& lines, const CodePage& input, const CodePage& output)
    : lines_(lines)
{
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        unit_[byte - 0x80] = input.character(static_cast<unsigned char>(byte));
        byte_[byte - 0x80] = static_cast<std::int16_t>(output.byteOf(unit_[byte - 0x80]));
    }
    bytes_.reserve(collectedSize);
}

void CodePageReader::write(std::string_view input)
{
    while (!input.empty()) {
        const std::size_t ascii = findAboveAscii(input.data(), input.size());
        if (bytes_.size() + ascii <= collectedSize) {
            bytes_.append(input.substr(0, ascii));
        } else {
            passBytes();
            lines_.write(input.substr(0, ascii));
        }
        input.remove_prefix(ascii);
        for (; !input.empty() && static_cast<unsigned char>(input.front()) >= 0x80;
             input.remove_prefix(1)) {
            const unsigned index = static_cast<unsigned char>(input.front()) - 0x80;
            if (byte_[index] >= 0) {
                bytes_.push_back(static_cast<char>(byte_[index]));
            } else {
                passBytes();
                lines_.writeCall(unit_[index]);
            }
        }
        if (bytes_.size() >= collectedSize)
            passBytes();
    }
    passBytes();
}

void CodePageReader::passBytes()
{
    if (!bytes_.empty())
        lines_.write(bytes_);
    bytes_.clear();
}

} // namespace zeilwerk
