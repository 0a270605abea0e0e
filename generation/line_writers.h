#pragma once

// The two ways of writing the statements for the lines of the input into the text buffer:
// one statement a line (plain_writer.cpp), or, with a limit on the length of the lines,
// several statements for a line that would be longer (limited_writer.cpp). Each keeps its
// own state; the header and the closing line are ProcedureWriter's.

#include "pieces.h"
#include "text_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zeilwerk {

class LineWriter {
public:
    virtual ~LineWriter() = default;
    // The statements for `input`, a piece of any size; a line may go on in the next piece.
    virtual void write(std::string_view input) = 0;
    // Ends the last statement, or writes the empty line of an input without lines, without
    // its line end.
    virtual void finish() = 0;
    // The character with the UTF-16 code unit `unit` written as a call, in the line's
    // expression as a quote is: the input has a character here that the code page lacks.
    virtual void writeCall(unsigned unit) = 0;
    // The number of the line that the next byte of the input belongs to, from 1.
    virtual std::size_t lineNumber() const = 0;
    virtual void setWideScan(bool) { }
};

class PlainWriter final : public LineWriter {
public:
    // With `keepLineEnds`, each line is joined to the next by the line end it had, and a
    // final line end is kept too; else by vbCrLf, and none after the last line.
    PlainWriter(TextBuffer& buffer, bool keepLineEnds);
    void write(std::string_view input) override;
    void finish() override;
    void writeCall(unsigned unit) override;
    std::size_t lineNumber() const override { return lines_ + (inLine_ ? 0 : 1); }
    void setWideScan(bool allowed) override;

private:
    friend struct PlainLoop;
    void beginStatement(char firstByte);

    TextBuffer& buffer_;
    const bool keepLineEnds_;
    bool wideScan_ = false;
    std::size_t lines_ = 0; // begun so far
    bool inLine_ = false;
    bool afterCR_ = false;
    pieces::LineEndKind ended_ = pieces::LineEndKind::crLf; // the last line's end
    bool anyStatement_ = false;
};

// Lines too long for one statement in several; what follows a full first piece is held back
// until it is known whether the line is one statement.
class LimitedWriter final : public LineWriter {
public:
    LimitedWriter(TextBuffer& buffer, std::size_t maxLineLength, bool keepLineEnds);
    void write(std::string_view input) override;
    void finish() override;
    void writeCall(unsigned unit) override;
    std::size_t lineNumber() const override { return lines_ + (inLine_ ? 0 : 1); }

private:
    void startLine();
    void placeCall(unsigned unit);
    void writeTail();
    void endLine();
    const char* writeInPieces(const char* in, const char* end);
    const char* holdTail(const char* in, const char* end);
    void releaseTail(bool anotherFollows);
    void closePiece(bool anotherFollows);

    TextBuffer& buffer_;
    std::size_t maxLineLength_;
    const bool keepLineEnds_;
    bool inLine_ = false;
    bool afterCR_ = false;
    pieces::LineEndKind ended_ = pieces::LineEndKind::crLf; // the last line's end
    bool anyStatement_ = false;
    bool splitting_ = false; // the present line is known to be written in pieces
    bool pieceOpen_ = false; // a piece statement is being written
    std::size_t pieceLength_ = 0; // the length of the open piece's expression
    std::size_t room_ = 0; // the longest that a piece statement may become
    bool holding_ = false; // the first piece is full; tail_ holds what followed
    std::string tail_; // at most a few characters
    std::vector<std::pair<std::size_t, unsigned>> tailCalls_; // where in tail_, which unit
    std::size_t lineLength_ = 0; // the length of the line's one-statement expression so far
    std::size_t lines_ = 0; // begun so far
};

} // namespace zeilwerk
