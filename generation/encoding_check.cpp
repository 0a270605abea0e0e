#include "byte_scan.h"
#include "utf8.h"
#include "zeilwerk/encoding.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

namespace {
constexpr std::size_t charactersBefore = 20;
constexpr std::size_t charactersAfter = 40;
// However the bytes after the first one read, the sample stays small.
constexpr std::size_t largestSample = charactersBefore + 4 * charactersAfter;
} // namespace

void EncodingCheck::look(std::string_view piece)
{
    for (std::size_t i = seen_; i < utf8ByteOrderMark.size() && i - seen_ < piece.size(); ++i)
        bomSoFar_ = bomSoFar_ && piece[i - seen_] == utf8ByteOrderMark[i];
    seen_ += piece.size();
    bom_ = bomSoFar_ && seen_ >= utf8ByteOrderMark.size();

    if (!beyondAscii_) {
        const std::size_t first = findAboveAscii(piece.data(), piece.size());
        keepLineStart(piece.substr(0, first));
        if (first == piece.size())
            return;
        piece.remove_prefix(first);
        beyondAscii_ = true;
        sampling_ = true;
    }
    if (sampling_)
        takeSample(piece);
    if (valid_ && scanner_.read(piece, skipAscii, [](char32_t, std::ptrdiff_t) {}))
        valid_ = false;
}

void EncodingCheck::finish()
{
    if (scanner_.waiting() > 0)
        valid_ = false; // cut off by the end of the input
    scanner_.clear();
    if (!beyondAscii_)
        sample_ = {}; // nothing to show
}

// Keeps the end of the line so far, without a byte above 7F, for the sample.
void EncodingCheck::keepLineStart(std::string_view ascii)
{
    const std::size_t lineEnd = ascii.find_last_of("\r\n");
    if (lineEnd != ascii.npos) {
        ascii.remove_prefix(lineEnd + 1);
        sample_.bytes.clear();
        sample_.cutBefore = false;
    }
    if (ascii.size() > charactersBefore) {
        ascii.remove_prefix(ascii.size() - charactersBefore);
        sample_.cutBefore = true;
    }
    sample_.bytes.append(ascii);
    if (sample_.bytes.size() > charactersBefore) {
        sample_.bytes.erase(0, sample_.bytes.size() - charactersBefore);
        sample_.cutBefore = true;
    }
}

// Takes bytes from the first byte above 7F on, up to the line's end or a character's end
// past the sample's length.
void EncodingCheck::takeSample(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n') {
            sampling_ = false;
            return;
        }
        const bool characterStarts = (byte & 0xC0) != 0x80;
        if ((characterStarts && sampleCharacters_++ == charactersAfter)
            || sample_.bytes.size() == largestSample) {
            sample_.cutAfter = true;
            sampling_ = false;
            return;
        }
        sample_.bytes.push_back(c);
    }
}

} // namespace zeilwerk
