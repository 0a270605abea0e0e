#include "utf8_reader.h"

#include "byte_scan.h"
#include "utf8.h"
#include "zeilwerk/encoding.h"
#include "zeilwerk/windows1252.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace zeilwerk {

namespace {
constexpr std::size_t collectedSize = 64 * 1024;
constexpr char32_t byteOrderMark = 0xFEFF;

std::size_t sequenceLength(unsigned char lead)
{
    return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Whether `bytes` read as UTF-8 throughout; for a well-formed start cut off at the end,
// `missing` says how many more bytes end that sequence.
Utf8Step verdict(std::string_view bytes, std::size_t& missing)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = in + bytes.size();
    while (in < end) {
        in += findAboveAscii(reinterpret_cast<const char*>(in), end - in);
        if (in == end)
            break;
        char32_t cp;
        std::size_t length;
        const Utf8Step step = readUtf8(in, end - in, cp, length);
        if (step == Utf8Step::cutOff)
            missing = sequenceLength(*in) - (end - in);
        if (step != Utf8Step::character)
            return step;
        in += length;
    }
    return Utf8Step::character;
}
} // namespace

Utf8Reader::Utf8Reader(LineWriter& lines, bool automatic)
    : lines_(lines)
    , reason_(automatic ? Utf8Reason::wellFormedSoFar : Utf8Reason::asked)
    , reading_(automatic ? Reading::undecided : Reading::utf8)
    , bytes_(std::make_unique_for_overwrite<char[]>(collectedSize))
{ }

void Utf8Reader::write(std::string_view input)
{
    switch (reading_) {
    case Reading::undecided:
        choose(input);
        return;
    case Reading::windows1252:
        lines_.write(input);
        offset_ += input.size();
        return;
    case Reading::utf8:
        break;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(input.data());
    decode(in, in + input.size());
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
    const bool byteOrderMark = offset_ == 0 && undecided_.starts_with("\xEF\xBB\xBF");
    const Utf8Step found = byteOrderMark ? Utf8Step::character : verdict(undecided_, missing_);
    if (found == Utf8Step::cutOff)
        return;
    reading_ = found == Utf8Step::character ? Reading::utf8 : Reading::windows1252;
    if (byteOrderMark)
        reason_ = Utf8Reason::byteOrderMark;
    const std::string decided = std::exchange(undecided_, {});
    write(decided);
    write(input);
}

void Utf8Reader::decode(const unsigned char* in, const unsigned char* end)
{
    char32_t cp;
    std::size_t length;
    if (!cut_.empty()) {
        const std::uint64_t at = offset_ - cut_.size();
        const unsigned char* const from = in;
        const Utf8Step step = cut_.complete(in, end, cp);
        offset_ += in - from;
        if (step == Utf8Step::cutOff)
            return;
        if (step == Utf8Step::malformed)
            fail(at);
        character(cp, at);
    }
    // Bytes below 80 and the code page's characters go straight into the collected bytes,
    // through a pointer held in a register; room for a 16-byte copy is kept at their end.
    const unsigned char* const begin = in;
    const std::uint64_t base = offset_;
    char* const bytes = bytes_.get();
    char* out = bytes + used_;
    char* const outLimit = bytes + collectedSize - 16;
    while (in < end) {
        if (out >= outLimit) {
            used_ = static_cast<std::size_t>(out - bytes);
            passBytes();
            out = bytes;
        }
        if (end - in >= 16) {
            const std::size_t ascii = copyAscii16(reinterpret_cast<const char*>(in), out);
            in += ascii;
            out += ascii;
            if (ascii == 16)
                continue;
        } else if (*in < 0x80) {
            *out++ = static_cast<char>(*in++);
            continue;
        }
        // Latin-1 above 9F, two bytes, is the code page's byte of the same value.
        if ((in[0] == 0xC2 || in[0] == 0xC3) && end - in >= 2 && (in[1] & 0xC0) == 0x80
            && (in[0] == 0xC3 || in[1] >= 0xA0)) {
            *out++ = static_cast<char>(((in[0] & 0x1F) << 6) | (in[1] & 0x3F));
            in += 2;
            continue;
        }
        used_ = static_cast<std::size_t>(out - bytes);
        const std::uint64_t at = base + (in - begin);
        switch (readUtf8(in, end - in, cp, length)) {
        case Utf8Step::cutOff:
            cut_.keep(in, end - in);
            in = end;
            break;
        case Utf8Step::malformed:
            fail(at);
        case Utf8Step::character:
            character(cp, at);
            in += length;
        }
        out = bytes + used_;
    }
    used_ = static_cast<std::size_t>(out - bytes);
    offset_ = base + (end - begin);
}

void Utf8Reader::character(char32_t cp, std::uint64_t at)
{
    if (cp == byteOrderMark && at == 0)
        return;
    if (const int byte = windows1252Byte(cp); byte >= 0) {
        if (used_ == collectedSize)
            passBytes();
        bytes_[used_++] = static_cast<char>(byte);
        return;
    }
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
        reading_ = Reading::windows1252;
        write(std::exchange(undecided_, {}));
    }
    if (reading_ == Reading::utf8 && !cut_.empty())
        fail(offset_ - cut_.size());
    passBytes();
}

} // namespace zeilwerk
