#pragma once

// The text that the terms of a procedure build, in the output's encoding, on its way into
// the store: literals in the source's encoding (its code page's bytes, or UTF-8), bytes of
// the source's code page (Chr), UTF-16 units (ChrW), with the two halves of a surrogate pair
// joined. What the output cannot hold, and a byte above 7F in a source read as ASCII, throws
// ExtractionError with the line it stands on.

#include "zeilwerk/code_page.h"
#include "zeilwerk/encoding.h"
#include "zeilwerk/extraction_error.h"
#include "zeilwerk/text_store.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeilwerk {

class ExtractedText {
public:
    // `output` is the output's code page, none for UTF-8.
    ExtractedText(const CodePage& source, const CodePage* output, TextStore& store);

    // The source's literals are UTF-8 from now on, not its code page's bytes.
    void readUtf8Source() { utf8Source_ = true; }

    // How many bytes were taken so far: where the next one goes in the store.
    std::uint64_t size() const { return stored_ + out_.size(); }

    // A run of a literal, as the source has it; `literalEnds` after its last run.
    void literal(std::string_view bytes, std::uint64_t line);
    void literalEnds(std::uint64_t line);
    void codePageByte(unsigned char byte, std::uint64_t line); // Chr
    void unit(unsigned unit, std::uint64_t line); // ChrW
    void ascii(std::string_view bytes, std::uint64_t line); // a constant's text

    // Where the text of a procedure, or of a part of it between calls, begins and ends. Half
    // a surrogate pair may stand first or last there, to be joined with its other half across
    // the call, as Visual Basic joins the strings: it is kept as its own three bytes, and its
    // line said (0: none); anywhere else it is refused.
    struct Halves {
        std::uint64_t lowAtStart = 0;
        std::uint64_t highAtEnd = 0;
    };
    void beginSegment();
    Halves endSegment();

    // Forgets the text from `size` on.
    void dropFrom(std::uint64_t size);
    // Puts all that was taken into the store.
    void flush();

    // A word of the source as a message shows it: UTF-8.
    std::string shown(std::string_view bytes) const;

private:
    void put(std::string_view bytes);
    void putCharacter(char32_t cp, std::uint64_t line);
    void putSourceByte(unsigned char byte, std::uint64_t line);
    void utf8Literal(std::string_view bytes, std::uint64_t line);
    [[noreturn]] void loneHalf();

    const CodePage& source_;
    const CodePage* output_; // none for UTF-8
    // For each byte above 7F of the source's page: its byte in the output's (see bytesIn).
    std::array<std::int16_t, 128> outputByte_;
    TextStore& store_;
    bool utf8Source_ = false;
    std::string out_; // taken, not yet in the store
    std::uint64_t stored_ = 0;
    unsigned highSurrogate_ = 0; // waiting for its low half (UTF-8 output)
    std::uint64_t highSurrogateLine_ = 0;
    std::uint64_t segmentStart_ = 0;
    std::uint64_t lowAtStart_ = 0;
    Utf8Scanner scanner_; // a literal's UTF-8, also where a piece of the source cuts it
};

} // namespace zeilwerk
