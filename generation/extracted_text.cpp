/*
 * Collects the text that a procedure's terms build, converts it into the output's encoding and
 * passes it to the TextStore in pieces of about handOnSize. Every term goes through put, which
 * first refuses a high surrogate still waiting and then buffers into out_. size() counts stored
 * and buffered bytes together, so offsets stay valid across flushes and dropFrom can cut in either
 * part. Literals in UTF-8 go through a scanner, code-page bytes through outputByte_ or the page's
 * UTF-8, and ChrW units are paired into characters, with halves at a segment's edges kept for the
 * caller to join across calls.
 */
#include "extracted_text.h"

#include "byte_scan.h"
#include "utf8.h"

namespace zeilwerk {

namespace {
using Why = ExtractionError::Why;

// The text goes into the store in pieces about this large.
constexpr std::size_t handOnSize = 256 * 1024;

bool isHighSurrogate(unsigned unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(unsigned unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// putUtf8 returns the end, so the string gets exactly the character's bytes.
std::string utf8Of(char32_t cp)
{
    char bytes[4];
    return std::string(bytes, putUtf8(cp, bytes));
}

// Two uppercase hex digits for a message: byte C9 gives "C9".
std::string hexByte(unsigned char byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    return { digits[byte >> 4], digits[byte & 0xF] };
}
} // namespace

// For UTF-8 output the table stays all zeros; every path that reads it checks output_ first.
ExtractedText::ExtractedText(const CodePage& source, const CodePage* output, TextStore& store)
    : source_(source)
    , output_(output)
    , outputByte_(output ? bytesIn(*output, source) : std::array<std::int16_t, 128> {})
    , store_(store)
{ }

void ExtractedText::put(std::string_view bytes)
{
    // Any text after a waiting high half breaks the pair, so it is refused before the new bytes go
    // in.
    if (highSurrogate_ != 0)
        loneHalf();
    out_.append(bytes);
    if (out_.size() >= handOnSize)
        flush();
}

void ExtractedText::literal(std::string_view bytes, std::uint64_t line)
{
    if (utf8Source_)
        return utf8Literal(bytes, line);
    // When the output page is the source page and not ASCII, the literal's bytes pass through
    // untouched.
    if (output_ == &source_ && !source_.isAscii())
        return put(bytes);
    while (!bytes.empty()) {
        // ASCII runs go through whole; each byte above 7F is checked against the source page and
        // converted on its own.
        const std::size_t ascii = findAboveAscii(bytes.data(), bytes.size());
        put(bytes.substr(0, ascii));
        bytes.remove_prefix(ascii);
        if (!bytes.empty()) {
            const auto byte = static_cast<unsigned char>(bytes.front());
            if (!source_.hasByte(byte))
                throw ExtractionError(
                    Why::byteOutsideSourcePage, line, hexByte(byte), source_.name());
            putSourceByte(byte, line);
            bytes.remove_prefix(1);
        }
    }
}

// A byte above 7F of the source's page, which has it.
void ExtractedText::putSourceByte(unsigned char byte, std::uint64_t line)
{
    // For UTF-8 output the page's precomputed UTF-8 is used.
    if (!output_)
        return put(source_.utf8(byte));
    const std::int16_t out = outputByte_[byte - 0x80];
    // -1 from bytesIn means the output page has no byte for this character.
    if (out < 0)
        throw ExtractionError(
            Why::characterOutsideCodePage, line, std::string(source_.utf8(byte)), output_->name());
    const char c = static_cast<char>(out);
    put(std::string_view(&c, 1));
}

void ExtractedText::utf8Literal(std::string_view bytes, std::uint64_t line)
{
    // ASCII runs found by skipAscii are put in one piece; only other characters are decoded and
    // converted one by one.
    const auto ascii = [&](const unsigned char* from, const unsigned char* end) {
        const unsigned char* const stop = skipAscii(from, end);
        put(std::string_view(reinterpret_cast<const char*>(from), stop - from));
        return stop;
    };
    const auto character = [&](char32_t cp, std::ptrdiff_t) { putCharacter(cp, line); };
    // scanner_ keeps a character cut between two runs of the same literal, so runs may split
    // anywhere; literalEnds checks that nothing is left waiting.
    if (scanner_.read(bytes, ascii, character))
        throw ExtractionError(Why::notUtf8, line, {});
}

void ExtractedText::literalEnds(std::uint64_t line)
{
    // Leftover bytes at the literal's end are an incomplete character; the scanner is cleared
    // before throwing, so the next literal starts fresh.
    if (scanner_.waiting() > 0) {
        scanner_.clear();
        throw ExtractionError(Why::notUtf8, line, {});
    }
}

void ExtractedText::putCharacter(char32_t cp, std::uint64_t line)
{
    if (!output_)
        return put(utf8Of(cp));
    const int byte = output_->byteOf(cp);
    if (byte < 0)
        throw ExtractionError(Why::characterOutsideCodePage, line, utf8Of(cp), output_->name());
    const char c = static_cast<char>(byte);
    put(std::string_view(&c, 1));
}

void ExtractedText::codePageByte(unsigned char byte, std::uint64_t line)
{
    // Chr's value is a byte of the source page, so a byte above 7F that the page lacks is refused
    // with its decimal value. Bytes below 80, and any byte when the output is the source page, go
    // out unchanged.
    if (byte >= 0x80 && !source_.hasByte(byte))
        throw ExtractionError(
            Why::chrOutsideSourcePage, line, std::to_string(byte), source_.name());
    if (byte >= 0x80 && output_ != &source_)
        return putSourceByte(byte, line);
    const char c = static_cast<char>(byte);
    put(std::string_view(&c, 1));
}

void ExtractedText::ascii(std::string_view bytes, std::uint64_t)
{
    put(bytes);
}

void ExtractedText::unit(unsigned unit, std::uint64_t line)
{
    const bool high = isHighSurrogate(unit);
    const bool low = isLowSurrogate(unit);
    // A code-page output takes each unit as a whole character, so surrogate halves are never
    // paired there and either half is refused.
    if (output_) {
        const int byte = high || low ? -1 : output_->byteOf(unit);
        if (byte < 0)
            throw ExtractionError(
                Why::outsideCodePage, line, std::to_string(unit), output_->name());
        const char c = static_cast<char>(byte);
        return put(std::string_view(&c, 1));
    }
    if (high) {
        // A second high half before any low half leaves the first one alone, which is refused.
        if (highSurrogate_ != 0)
            loneHalf();
        highSurrogate_ = unit;
        highSurrogateLine_ = line;
        return;
    }
    char32_t cp = unit;
    if (low) {
        // A low half with no high half waiting is allowed only as the segment's first text. It is
        // kept as its own three bytes, with its line in lowAtStart_, to be joined across the call.
        if (highSurrogate_ == 0) {
            // The first of a segment: its high half may end the one before the call.
            if (size() != segmentStart_)
                throw ExtractionError(Why::loneSurrogate, line, std::to_string(unit));
            lowAtStart_ = line;
            return put(utf8Of(unit));
        }
        // Joins the halves: D83D and DE00 give 10000 + (3D << 10) + 200 = 1F600.
        cp = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00);
        highSurrogate_ = 0;
    }
    put(utf8Of(cp));
}

void ExtractedText::beginSegment()
{
    // Marks where the segment begins, so unit() can tell whether a low half stands first.
    segmentStart_ = size();
    lowAtStart_ = 0;
}

ExtractedText::Halves ExtractedText::endSegment()
{
    Halves halves { lowAtStart_, 0 };
    if (highSurrogate_ != 0) {
        halves.highAtEnd = highSurrogateLine_;
        // Appended to out_ directly rather than through put, which would refuse the waiting half;
        // it is kept as its own three bytes.
        out_ += utf8Of(highSurrogate_);
        highSurrogate_ = 0;
    }
    return halves;
}

void ExtractedText::loneHalf()
{
    // Cleared before throwing, so the refused half does not fire again on the next put.
    const unsigned unit = highSurrogate_;
    highSurrogate_ = 0;
    throw ExtractionError(Why::loneSurrogate, highSurrogateLine_, std::to_string(unit));
}

void ExtractedText::dropFrom(std::uint64_t size)
{
    // A cut at or after what is stored only shrinks the buffer; an earlier cut truncates the store
    // and drops the whole buffer. Either way, a waiting high half and any partial UTF-8 in the
    // scanner are forgotten.
    if (size >= stored_) {
        out_.resize(static_cast<std::size_t>(size - stored_));
    } else {
        store_.dropFrom(size);
        stored_ = size;
        out_.clear();
    }
    highSurrogate_ = 0;
    scanner_.clear();
}

void ExtractedText::flush()
{
    if (out_.empty())
        return;
    store_.append(out_);
    // stored_ advances by what was handed on, so size() is unchanged by a flush.
    stored_ += out_.size();
    out_.clear();
}

std::string ExtractedText::shown(std::string_view bytes) const
{
    // A UTF-8 source is shown as it is; otherwise bytes above 7F go through the source page, and a
    // byte it lacks becomes U+FFFD.
    if (utf8Source_)
        return std::string(bytes);
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += byte < 0x80         ? std::string_view(&c, 1)
            : source_.hasByte(byte) ? source_.utf8(byte)
                                    : std::string_view("\uFFFD");
    }
    return text;
}

} // namespace zeilwerk
