#pragma once

// How the bytes of the input are read: in a single-byte code page, where one byte is one
// character, or as UTF-8, whose byte order mark at the start is not part of the text. A
// character that the procedure's code page holds becomes its byte there, and any other a
// call with its UTF-16 code unit, ChrW$(n), two for a character above U+FFFF.

#include "zeilwerk/conversion_error.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace zeilwerk {

enum class Encoding {
    codePage, // the input's code page (see ConversionOptions)
    utf8,
    // Chosen while the input streams in, for input that cannot be read twice: both readings
    // agree on bytes below 80, so the choice falls at the first byte above 7F, by the piece
    // it came in (with a sequence cut off at its end completed first): UTF-8 where the input
    // starts with the byte order mark or the piece is well-formed, else the code page.
    automatic,
};

// Why input was read as UTF-8.
enum class Utf8Reason {
    asked, // Encoding::utf8
    wellFormedSoFar, // Encoding::automatic, by the bytes up to the first one above 7F
    byteOrderMark, // Encoding::automatic, by the byte order mark at the start
};

// Input read as UTF-8 that is not: a stray byte, an overlong form, an encoded surrogate, a
// value above U+10FFFF, a sequence cut off by the end of the input.
class NotUtf8 : public std::exception {
public:
    NotUtf8(std::uint64_t line, std::uint64_t offset, Utf8Reason reason)
        : line(line)
        , offset(offset)
        , reason(reason)
    { }
    const char* what() const noexcept override { return "not UTF-8"; }

    std::uint64_t line; // from 1; CR LF is one line end
    std::uint64_t offset; // of the sequence's first byte, from 0, a byte order mark included
    Utf8Reason reason;
};

// The same as the programs say it: the message names the input, the line and the byte.
class NotUtf8Input : public ConversionError {
public:
    NotUtf8Input(const std::string& message, Utf8Reason reason)
        : ConversionError(message)
        , reason(reason)
    { }
    Utf8Reason reason;
};

// How a UTF-8 sequence reads: as a character, malformed, or as the well-formed start of one
// that needs more bytes than there are.
enum class Utf8Step { character, malformed, cutOff };

// A sequence that the end of one piece of the input cut off, completed from the next.
class CutSequence {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // How many bytes it still needs.
    std::size_t missing() const;
    void keep(const unsigned char* at, std::size_t size);
    void clear() { size_ = 0; }

    // Reads the sequence with the bytes from `in` on that it still needs, and moves `in` past
    // those; still cut off, it keeps all of them. Afterwards empty unless still cut off.
    Utf8Step complete(const unsigned char*& in, const unsigned char* end, char32_t& cp);

private:
    unsigned char bytes_[4] = {};
    std::size_t size_ = 0;
};

// Reads UTF-8 that arrives in pieces, for every reading of it: the check of a whole file, the
// automatic choice, the conversion and the way back's literals. A sequence that the end of a
// piece cut off waits for the next. read() is defined in utf8.h, inside the library.
class Utf8Scanner {
public:
    // Reads `piece`. `ascii(from, end)` is given the bytes from `from` on and returns the
    // first byte above 7F, having done what it wants with those before it (it may take some
    // well-formed sequences itself too, and return the first it leaves); every other
    // character goes to `character(cp, at)`, `at` being the place of its first byte from the
    // piece's start (negative where an earlier piece began it). Stops at a sequence that is
    // not UTF-8 and returns its place the same way; none where the piece was read whole.
    template <typename Ascii, typename Character>
    std::optional<std::ptrdiff_t> read(
        std::string_view piece, Ascii&& ascii, Character&& character);

    // A sequence cut off by the end of the last piece waits; how many bytes it holds.
    std::size_t waiting() const { return cut_.size(); }
    // How many more it needs.
    std::size_t missing() const { return cut_.missing(); }
    void clear() { cut_.clear(); }

private:
    CutSequence cut_;
};

// A look at the whole input before it is converted, piece by piece: what Encoding::automatic
// would choose for it, and the first line where the two readings differ.
class EncodingCheck {
public:
    void look(std::string_view piece);
    // After the last piece.
    void finish();

    bool byteOrderMark() const { return bom_; }
    // Well-formed UTF-8 throughout, with at least one byte above 7F.
    bool utf8() const { return valid_ && beyondAscii_; }
    // UTF-8 with the byte order mark or where utf8(); the code page otherwise.
    Encoding choice() const { return bom_ || utf8() ? Encoding::utf8 : Encoding::codePage; }
    // The rest of the input cannot change the answer any more: it starts with the byte order
    // mark, or a sequence was not UTF-8 (and the sample is wanted for UTF-8 alone).
    bool settled() const { return bom_ || !valid_; }

    // The bytes around the first byte above 7F (none without one), on its line: up to 20 characters
    // before it and about 40 from it on, ending at a character's end; and whether the line goes on
    // beyond either side.
    struct Sample {
        std::string bytes;
        bool cutBefore = false;
        bool cutAfter = false;
    };
    const Sample& sample() const { return sample_; }

private:
    void keepLineStart(std::string_view ascii);
    void takeSample(std::string_view bytes);

    std::uint64_t seen_ = 0;
    bool bomSoFar_ = true;
    bool bom_ = false;
    bool valid_ = true;
    bool beyondAscii_ = false;
    Utf8Scanner scanner_;
    Sample sample_;
    bool sampling_ = false;
    std::size_t sampleCharacters_ = 0;
};

} // namespace zeilwerk
