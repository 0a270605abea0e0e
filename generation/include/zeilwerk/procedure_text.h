#pragma once

// The Visual Basic procedure that rebuilds a text file in its string variable `msg`:
//
//   Private Sub NAME ()
//     Dim msg As String
//     msg = msg + "first line" + vbCrLf
//     msg = msg + "last line"
//   End Sub
//
// All text here is bytes of one single-byte code page, the procedure's (Windows-1252 unless
// the options say otherwise): one byte is one character.

#include "zeilwerk/code_page.h"
#include "zeilwerk/encoding.h"
#include "zeilwerk/text_receiver.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zeilwerk {

class TextBuffer;
class LineWriter;
class InputReader;
class ProcedureParts;

// What shapes the procedure text besides the name and the input.
struct ConversionOptions {
    // No line of the text longer than this without its CR LF; 0 for no limit.
    std::size_t maxLineLength = 0;
    // How the input's bytes are read.
    Encoding encoding = Encoding::codePage;
    // Each line joined to the next by the line end it had (vbCrLf, vbLf, vbCr), and a final
    // line end kept too; else every line joined by vbCrLf, none after the last.
    bool keepLineEnds = false;
    // No procedure larger than this many bytes: a larger text goes into parts (see
    // ProcedureParts); 0 for one procedure however large.
    std::size_t maxProcedureSize = 0;
    // The code page the procedure is written in: a character it lacks becomes a call.
    const CodePage* codePage = &CodePage::windows1252();
    // The code page of input that is not read as UTF-8: a Windows page, not ASCII. Where it
    // is the procedure's, its bytes pass through as they are.
    const CodePage* inputPage = &CodePage::windows1252();
};

// Writes the procedure text while the input arrives in pieces of any size.
//
// A line of the input ends at CR, LF or CR LF; a last line without a line end is a line too,
// and a final line end does not start an empty line. Memory stays bounded by the flush size
// whatever the length of a line, and the work is linear in input and output.
class ProcedureWriter {
public:
    using Receiver = TextReceiver;

    // A smaller flush size is raised to this: the fixed pieces around a line must fit.
    // (Each of these three follows from the pieces of the text; limited_writer.cpp and
    // plain_writer.cpp check it.)
    static constexpr std::size_t minimumFlushSize = 102;

    // The least line length that every input can be kept within: the statement for a single
    // quote, "  msg = msg + Chr$(34) + \"\"", with room for the continuation.
    static constexpr std::size_t leastMaxLineLength = 36;
    // The same where characters may become calls: "  msg = msg + ChrW$(65535) + \"\"".
    static constexpr std::size_t leastMaxLineLengthWithCalls = 40;

    // The longest line that the Visual Basic editor takes ("Line too long").
    static constexpr std::size_t editorLineLength = 1023;
    // Whether characters may become calls: where the input is UTF-8 or in another code page.
    static bool callsMayOccur(const ConversionOptions& options)
    {
        return options.encoding != Encoding::codePage || options.inputPage != options.codePage;
    }
    static std::size_t leastMaxLineLengthFor(const ConversionOptions& options)
    {
        return callsMayOccur(options) ? leastMaxLineLengthWithCalls : leastMaxLineLength;
    }

    // Writes the header for `name` (taken as it is) and the declaration. The text goes to
    // `receiver` whenever about `flushSize` bytes are ready, and at finish().
    //
    // With a line limit, no line of the text is longer than that many characters without
    // its CR LF: a line of the input whose statement would be longer is written as several
    // statements that each append the next piece of it, every one short enough to take the
    // continuation too. The header must fit (see headerFits); a smaller length is raised to
    // leastMaxLineLengthFor(options). With a procedure size, at least leastProcedureSize, the
    // text goes into parts where it is larger (see ProcedureParts).
    //
    // Input read as UTF-8 that is not throws NotUtf8 from write() or finish(), after the text
    // up to the line it is in has gone to the receiver (as far as it is written, where the
    // text is held to see whether it fits one procedure). A text too large for the parts the
    // joining Sub can call throws ConversionError, after the parts made so far have gone.
    ProcedureWriter(std::string_view name, Receiver receiver, std::size_t flushSize,
        const ConversionOptions& options = {});

    // The whole text kept in memory, built in the memory of `reused` (a text taken earlier),
    // so that converting again needs no fresh memory; taken with takeText().
    ProcedureWriter(std::string_view name, std::string reused);

    ~ProcedureWriter();
    ProcedureWriter(const ProcedureWriter&) = delete;
    ProcedureWriter& operator=(const ProcedureWriter&) = delete;

    // True when the header line for `name` is at most `maxLineLength` characters long.
    static bool headerFits(std::string_view name, std::size_t maxLineLength);

    // Procedures in parts: the least size that every input can be kept within, for `name`
    // and where characters may become calls; the longest part name (NAME_k) that a size
    // leads to, in bytes; and whether the lines of the parts and of the joining Sub are at
    // most `maxLineLength` characters long.
    static std::size_t leastProcedureSize(std::string_view name, const ConversionOptions& options);
    static std::size_t longestPartName(std::string_view name, std::size_t maxProcedureSize);
    static bool partLinesFit(
        std::string_view name, std::size_t maxProcedureSize, std::size_t maxLineLength);

    void write(std::string_view input);

    // Without a line limit, where the processor has AVX2, the input is scanned 32 bytes at a
    // time, else 16 (or 8); the text is the same either way. Tests and measurements turn the
    // wide scan off to compare.
    void setWideScan(bool allowed);

    // Ends the last statement (or writes the empty line of an input without lines) and the
    // closing line, and hands everything left to the receiver.
    void finish();

    // The whole text, in memory.
    std::string takeText();

private:
    void start(std::string_view name, const ConversionOptions& options);

    std::unique_ptr<ProcedureParts> parts_; // none for one procedure however large
    std::unique_ptr<TextBuffer> buffer_;
    std::unique_ptr<LineWriter> lines_;
    std::unique_ptr<InputReader> reader_; // none where the input is in the procedure's page
};

} // namespace zeilwerk
