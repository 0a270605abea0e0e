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

    // A smaller flush size is raised to this: the fixed pieces around a line must fit.
    static constexpr std::size_t minimumFlushSize = 102;

    // Writes the header for `name` (taken as it is) and the declaration. With a sink, text
    // is handed over whenever about `flushSize` bytes are ready and at finish(); without
    // one, the whole text is kept and taken with takeText().
    explicit ProcedureWriter(
        std::string_view name, Sink sink = {}, std::size_t flushSize = 256 * 1024);

    // Without a sink, building in the memory of `reused` (a text taken earlier), so that
    // converting again needs no fresh memory.
    ProcedureWriter(std::string_view name, std::string reused);

    void write(std::string_view input);

    // Ends the last statement (or writes the empty line of an input without lines) and the
    // closing line, and hands everything left to the sink.
    void finish();

    // The whole text, when there is no sink.
    std::string takeText();

private:
    ProcedureWriter(std::string_view name, Sink sink, std::size_t flushSize, std::string storage);
    void beginStatement(char firstByte);
    void append(std::string_view bytes);
    void makeRoom(std::size_t bytes);
    void flush();

    Sink sink_;
    std::size_t flushSize_;
    std::string storage_; // written up to used_; with a sink, a buffer of flushSize_ bytes
    std::size_t used_ = 0;
    bool inLine_ = false;
    bool afterCR_ = false;
    bool anyStatement_ = false;
};

} // namespace zeilwerk
