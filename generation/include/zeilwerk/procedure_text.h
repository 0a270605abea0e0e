#pragma once

// The Visual Basic procedure that rebuilds a text file in its string variable `msg`:
//
//   Private Sub NAME ()
//     Dim msg As String
//     msg = msg + "first line" + vbCrLf
//     msg = msg + "last line"
//   End Sub
//
// All text here is bytes of the Windows-1252 code page: one byte is one character.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zeilwerk {

namespace piece {
inline constexpr std::string_view headerStart = "Private Sub ";
inline constexpr std::string_view headerEnd = " ()";
inline constexpr std::string_view declaration = "  Dim msg As String";
inline constexpr std::string_view statementStart = "  msg = msg + ";
inline constexpr std::string_view continuation = " + vbCrLf";
inline constexpr std::string_view quoteAtLineStart = "Chr$(34) + ";
inline constexpr std::string_view quoteInsideLine = " + Chr$(34) + ";
inline constexpr std::string_view closingLine = "End Sub";
inline constexpr std::string_view lineEnd = "\r\n";
} // namespace piece

// Writes the procedure text while the input arrives in pieces of any size.
//
// A line of the input ends at CR, LF or CR LF; a last line without a line end is a line too,
// and a final line end does not start an empty line. Memory stays bounded by the flush size
// whatever the length of a line, and the work is linear in input and output.
class ProcedureWriter {
public:
    // Receives the text in order. It may throw; the writer then must not be used further.
    using Sink = std::function<void(std::string_view)>;

    // Takes the first `size` bytes of `buffer`, the writer's whole buffer, and leaves in
    // `buffer` another one for the writer to go on with: the text is handed on without a copy.
    using Handover = std::function<void(std::string& buffer, std::size_t size)>;

    // A smaller flush size is raised to this: the fixed pieces around a line must fit.
    static constexpr std::size_t minimumFlushSize = 102;

    // Writes the header for `name` (taken as it is) and the declaration. With a sink, text
    // is handed over whenever about `flushSize` bytes are ready and at finish(); without
    // one, the whole text is kept and taken with takeText().
    //
    // With `maxLineLength` (0: none), no line of the text is longer than that many characters
    // without its CR LF: a line of the input whose statement would be longer is written as
    // several statements that each append the next piece of it, every one short enough to
    // take the continuation too. The header must fit (see headerFits); the least length is
    // leastMaxLineLength.
    explicit ProcedureWriter(std::string_view name, Sink sink = {},
        std::size_t flushSize = 256 * 1024, std::size_t maxLineLength = 0);

    // The least line length that every input can be kept within: the statement for a single
    // quote, "  msg = msg + Chr$(34) + \"\"", with room for the continuation.
    static constexpr std::size_t leastMaxLineLength = 36;

    // The same, handing its full buffers over instead of showing them to a sink.
    ProcedureWriter(std::string_view name, Handover handover, std::size_t flushSize,
        std::size_t maxLineLength = 0);

    // True when the header line for `name` is at most `maxLineLength` characters long.
    static bool headerFits(std::string_view name, std::size_t maxLineLength);

    // Without a sink, building in the memory of `reused` (a text taken earlier), so that
    // converting again needs no fresh memory.
    ProcedureWriter(std::string_view name, std::string reused);

    void write(std::string_view input);

    // Where the processor has AVX2, the input is scanned 32 bytes at a time, else 16 (or 8);
    // the text is the same either way. Tests and measurements turn the wide scan off.
    void setWideScan(bool allowed);

    // Ends the last statement (or writes the empty line of an input without lines) and the
    // closing line, and hands everything left to the sink.
    void finish();

    // The whole text, when there is no sink.
    std::string takeText();

private:
    ProcedureWriter(std::string_view name, Sink sink, Handover handover, std::size_t flushSize,
        std::string storage, std::size_t maxLineLength);
    friend struct WriterLoop;
    void beginStatement(char firstByte);
    void append(std::string_view bytes);
    void makeRoom(std::size_t bytes);
    void flush();

    Sink sink_;
    Handover handover_;
    bool streaming_; // the text goes to a sink or is handed over, in pieces
    bool wideScan_ = false;
    std::size_t flushSize_;
    std::string storage_; // written up to used_; with a sink, a buffer of flushSize_ bytes
    std::size_t used_ = 0;
    bool inLine_ = false;
    bool afterCR_ = false;
    bool anyStatement_ = false;

    // With a line-length limit (procedure_text_limited.cpp): each line is held back, at most
    // one statement's worth, until it is known whether it fits as one statement.
    void writeLimited(std::string_view input);
    void finishLimited();
    void startLine();
    void endLine();
    void addCharacters(std::string_view run);
    const char* writeInPieces(const char* in, const char* end);
    void closePiece(bool anotherFollows);
    void releaseHeldLine(bool anotherFollows);
    std::size_t maxLineLength_ = 0;
    std::string piece_; // characters of the present line held back
    std::size_t pieceLength_ = 0; // the length of their, or the open piece's, expression
    bool splitting_ = false; // the present line is written in pieces
    bool pieceOpen_ = false; // a piece statement is being written
    std::size_t room_ = 0; // the longest that the piece statement may become
    std::string heldLine_; // a whole line that fits one statement, waiting to be written
    std::size_t heldLength_ = 0;
    bool haveHeldLine_ = false;
};

} // namespace zeilwerk
