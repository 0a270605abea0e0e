#include "byte_scan.h"
#include "utf8.h"
#include "zeilwerk/encoding.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

namespace {
constexpr std::string_view bomBytes = "\xEF\xBB\xBF";
constexpr std::size_t charactersBefore = 20;
constexpr std::size_t charactersAfter = 40;
// However the bytes after the first one read, the sample stays small.
constexpr std::size_t largestSample = charactersBefore + 4 * charactersAfter;
} // namespace

void EncodingCheck::look(std::string_view piece)
{
    for (std::size_t i = seen_; i < bomBytes.size() && i - seen_ < piece.size(); ++i)
        bomSoFar_ = bomSoFar_ && piece[i - seen_] == bomBytes[i];
    seen_ += piece.size();
    bom_ = bomSoFar_ && seen_ >= bomBytes.size();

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
    if (valid_) {
        const auto* in = reinterpret_cast<const unsigned char*>(piece.data());
        validate(in, in + piece.size());
    }
}

void EncodingCheck::finish()
{
    if (!cut_.empty())
        valid_ = false; // cut off by the end of the input
    cut_.clear();
    if (!beyondAscii_)
        sample_ = {}; // nothing to show
}

void EncodingCheck::validate(const unsigned char* in, const unsigned char* end)
{
    char32_t cp;
    std::size_t length;
    if (!cut_.empty()) {
        switch (cut_.complete(in, end, cp)) {
        case Utf8Step::cutOff:
            return;
        case Utf8Step::malformed:
            valid_ = false;
            return;
        case Utf8Step::character:
            break;
        }
    }
    while (in < end) {
        in += findAboveAscii(reinterpret_cast<const char*>(in), end - in);
        if (in == end)
            return;
        switch (readUtf8(in, end - in, cp, length)) {
        case Utf8Step::cutOff:
            cut_.keep(in, end - in);
            return;
        case Utf8Step::malformed:
            valid_ = false;
            return;
        case Utf8Step::character:
            in += length;
        }
    }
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
