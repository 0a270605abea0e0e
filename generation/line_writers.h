#pragma once

// The two ways of writing the statements for the lines of the input into the text buffer:
// one statement a line (plain_writer.cpp), or, with a limit on the length of the lines,
// several statements for a line that would be longer (limited_writer.cpp). Each keeps its
// own state; the header and the closing line are ProcedureWriter's.

#include "text_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zeilwerk {

class LineWriter {
public:
    virtual ~LineWriter() = default;
    // The statements for `input`, a piece of any size; a line may go on in the next piece.
    virtual void write(std::string_view input) = 0;
    // Ends the last statement, or writes the empty line of an input without lines, without
    // its line end.
    virtual void finish() = 0;
    virtual void setWideScan(bool) { }
};

class PlainWriter final : public LineWriter {
public:
    explicit PlainWriter(TextBuffer& buffer);
    void write(std::string_view input) override;
    void finish() override;
    void setWideScan(bool allowed) override;

private:
    friend struct PlainLoop;
    void beginStatement(char firstByte);

    TextBuffer& buffer_;
    bool wideScan_ = false;
    bool inLine_ = false;
    bool afterCR_ = false;
    bool anyStatement_ = false;
};

// Each line is held back, at most one statement's worth, until it is known whether it fits
// as one statement.
class LimitedWriter final : public LineWriter {
public:
    LimitedWriter(TextBuffer& buffer, std::size_t maxLineLength);
    void write(std::string_view input) override;
    void finish() override;

private:
    void startLine();
    void endLine();
    void addCharacters(std::string_view run);
    const char* writeInPieces(const char* in, const char* end);
    void closePiece(bool anotherFollows);
    void releaseHeldLine(bool anotherFollows);

    TextBuffer& buffer_;
    std::size_t maxLineLength_;
    bool inLine_ = false;
    bool afterCR_ = false;
    bool anyStatement_ = false;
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
