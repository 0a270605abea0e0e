#include "utf8_reader.h"

#include "byte_scan.h"
#include "utf8.h"
#include "zeilwerk/encoding.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zeilwerk {

namespace {
constexpr std::size_t collectedSize = 64 * 1024;

// Whether `bytes` read as UTF-8 throughout; for a well-formed start cut off at the end,
// `missing` says how many more bytes end that sequence.
Utf8Step verdict(std::string_view bytes, std::size_t& missing)
{
    Utf8Scanner scanner;
    if (scanner.read(bytes, skipAscii, [](char32_t, std::ptrdiff_t) {}))
        return Utf8Step::malformed;
    missing = scanner.missing();
    return missing > 0 ? Utf8Step::cutOff : Utf8Step::character;
}
} // namespace

Utf8Reader::Utf8Reader(
    LineWriter& lines, bool automatic, const CodePage& output, const CodePage& inputPage)
    : lines_(lines)
    , reason_(automatic ? Utf8Reason::wellFormedSoFar : Utf8Reason::asked)
    , reading_(automatic ? Reading::undecided : Reading::utf8)
    , page_(output)
    , otherPage_(automatic && &inputPage != &output
              ? std::make_unique<CodePageReader>(lines, inputPage, output)
              : nullptr)
    , bytes_(std::make_unique_for_overwrite<char[]>(collectedSize))
{ }

void Utf8Reader::write(std::string_view input)
{
    switch (reading_) {
    case Reading::undecided:
        choose(input);
        return;
    case Reading::codePage:
        if (otherPage_)
            otherPage_->write(input);
        else
            lines_.write(input);
        offset_ += input.size();
        return;
    case Reading::utf8:
        break;
    }
    decode(input);
    passBytes();
}

// Passes bytes below 80 on as they are; from the first byte above 7F on, holds the piece
// until its last sequence is complete, and reads it as its bytes decide.
void Utf8Reader::choose(std::string_view input)
{
    if (undecided_.empty()) {
        const std::size_t ascii = findAboveAscii(input.data(), input.size());
        lines_.write(input.substr(0, ascii));
        offset_ += ascii;
        input.remove_prefix(ascii);
        if (input.empty())
            return;
        undecided_.assign(input);
        input = {};
    } else {
        const std::size_t taken = std::min(missing_, input.size());
        undecided_.append(input.substr(0, taken));
        input.remove_prefix(taken);
    }
    // A byte order mark at the start settles it, whatever comes after it.
    const bool byteOrderMark = offset_ == 0 && undecided_.starts_with(utf8ByteOrderMark);
    const Utf8Step found = byteOrderMark ? Utf8Step::character : verdict(undecided_, missing_);
    if (found == Utf8Step::cutOff)
        return;
    reading_ = found == Utf8Step::character ? Reading::utf8 : Reading::codePage;
    if (byteOrderMark)
        reason_ = Utf8Reason::byteOrderMark;
    const std::string decided = std::exchange(undecided_, {});
    write(decided);
    write(input);
}

// Bytes below 80 and the code page's characters go straight into the collected bytes,
// through a pointer held in a register; room for a 16-byte copy is kept at their end.
void Utf8Reader::decode(std::string_view input)
{
    const std::uint64_t base = offset_;
    char* const bytes = bytes_.get();
    char* out = bytes + used_;
    char* const outLimit = bytes + collectedSize - 16;
    const bool latin1 = page_.latin1Above9F();
    const auto ascii = [&](const unsigned char* in, const unsigned char* end) {
        while (in < end) {
            if (out >= outLimit) {
                used_ = static_cast<std::size_t>(out - bytes);
                passBytes();
                out = bytes;
            }
            if (end - in >= 16) {
                const std::size_t run = copyAscii16(reinterpret_cast<const char*>(in), out);
                in += run;
                out += run;
                if (run == 16)
                    continue;
            } else if (*in < 0x80) {
                *out++ = static_cast<char>(*in++);
                continue;
            }
            // Latin-1 above 9F, two bytes, is the code page's byte of the same value.
            if (latin1 && (in[0] == 0xC2 || in[0] == 0xC3) && end - in >= 2
                && (in[1] & 0xC0) == 0x80 && (in[0] == 0xC3 || in[1] >= 0xA0)) {
                *out++ = static_cast<char>(((in[0] & 0x1F) << 6) | (in[1] & 0x3F));
                in += 2;
                continue;
            }
            return in;
        }
        return in;
    };
    const auto character = [&](char32_t cp, std::ptrdiff_t at) {
        if (const int byte = page_.byteOf(cp); byte >= 0) {
            *out++ = static_cast<char>(byte);
            return;
        }
        used_ = static_cast<std::size_t>(out - bytes);
        this->character(cp, base + at);
        out = bytes + used_;
    };
    const std::optional<std::ptrdiff_t> notUtf8 = scanner_.read(input, ascii, character);
    used_ = static_cast<std::size_t>(out - bytes);
    if (notUtf8)
        fail(base + *notUtf8);
    offset_ = base + input.size();
}

// A character the code page lacks, or the byte order mark at the start.
void Utf8Reader::character(char32_t cp, std::uint64_t at)
{
    if (cp == byteOrderMark && at == 0)
        return;
    passBytes();
    if (cp < 0x10000) {
        lines_.writeCall(static_cast<unsigned>(cp));
    } else {
        cp -= 0x10000;
        lines_.writeCall(static_cast<unsigned>(0xD800 + (cp >> 10)));
        lines_.writeCall(static_cast<unsigned>(0xDC00 + (cp & 0x3FF)));
    }
}

void Utf8Reader::passBytes()
{
    if (used_ > 0)
        lines_.write(std::string_view(bytes_.get(), used_));
    used_ = 0;
}

void Utf8Reader::fail(std::uint64_t at)
{
    passBytes();
    throw NotUtf8(lines_.lineNumber(), at, reason_);
}

void Utf8Reader::finish()
{
    if (reading_ == Reading::undecided && !undecided_.empty()) {
        // Cut off by the end of the input: not UTF-8.
        reading_ = Reading::codePage;
        write(std::exchange(undecided_, {}));
    }
    if (reading_ == Reading::utf8 && scanner_.waiting() > 0)
        fail(offset_ - scanner_.waiting());
    if (otherPage_)
        otherPage_->finish();
    passBytes();
}

} // namespace zeilwerk
