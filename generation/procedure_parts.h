#pragma once

// Keeps every procedure of the text within a size, as the Visual Basic editor needs it: the
// text as one Sub is held until it is known to fit; where it grows beyond, its statements go,
// in order, into functions NAME_1, NAME_2, ... that each build a part of the text, followed by
// the Sub NAME that joins them:
//
//   Private Function NAME_1 () As String
//     Dim msg As String
//     msg = msg + "Zeile 1" + vbCrLf
//     NAME_1 = msg
//   End Function
//
//   Private Sub NAME ()
//     Dim msg As String
//     msg = msg + NAME_1()
//   End Sub
//
// A procedure's size counts its bytes from the first of its header through the CR LF after
// its closing line; the empty line between two belongs to neither. A statement goes whole
// into a part where it fits there, else into the next; one too long for any part is cut
// into several, the first filling the part it begins in. A part is written as soon as it is
// full, so that memory stays bounded by the size.

#include "zeilwerk/text_receiver.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zeilwerk {

class ProcedureParts {
public:
    // The sizes of the fixed lines, with their CR LF, for a name of `name` bytes and part
    // numbers of `digits` digits: the one Sub's header, declaration and closing line; a
    // part's header, declaration, return and closing line; the joining Sub's call of part k.
    static std::size_t subFixed(std::size_t name);
    static std::size_t partFixed(std::size_t name, std::size_t digits);
    static std::size_t callLine(std::size_t name, std::size_t k);

    // The most parts that a joining Sub of at most `size` bytes can call.
    static std::size_t mostParts(std::size_t name, std::size_t size);
    static std::size_t digits(std::size_t number);

    // The least size that every text can be kept within: a part holds the statement of one
    // piece that cannot be cut (`leastStatement`, with its continuation), with part numbers
    // as wide as that size allows, and the joining Sub calls two parts.
    static std::size_t leastSize(std::size_t name, std::size_t leastStatement);

    // `maxSize` at least leastSize. The text goes to `receiver` in pieces of about
    // `flushSize` bytes.
    ProcedureParts(
        std::string_view name, std::size_t maxSize, std::size_t flushSize, TextReceiver receiver);

    // The text of the one Sub, as it is made, in `buffer`'s first `size` bytes. Whole
    // statements that go into the open part of a large part (a quarter of the flush size or
    // more) are handed on in that buffer, without a copy:
    // the start of a statement that has not ended is left at the start of the buffer that
    // `buffer` is afterwards, to come again with what follows it. Says how much is left so,
    // and how much the next piece should hold (0: as much as it likes), so that it ends
    // where the part does. Throws ConversionError once it is certain that the joining Sub
    // cannot call parts enough, after handing on the parts made so far.
    struct Taken {
        std::size_t kept = 0;
        std::size_t next = 0;
    };
    Taken take(std::string& buffer, std::size_t size);
    // After the closing line.
    void finish();
    // Hands on the parts made so far, for a text that ends early; nothing while the text is
    // still held.
    void handOnWritten() { handOn(); }

private:
    Taken keep(std::string& buffer, std::string_view tail);
    void place(std::string_view text);
    void statementEnds(std::string_view statement);
    void cutLongStatement(bool complete);
    void emit(std::string_view statement);
    void emitLines(std::string_view statements);
    void newPart();
    void closePart();
    void out(std::string_view bytes);
    void handOn();

    const std::string name_;
    const std::size_t maxSize_;
    const std::size_t flushSize_;
    TextReceiver receiver_;
    const std::size_t most_; // parts the joining Sub can call
    const std::size_t room_; // for a part's statements, with their CR LF
    std::size_t subStart_; // the one Sub's header and declaration, which parts do not keep

    bool splitting_ = false;
    std::string held_; // the one Sub, while it may still fit
    std::string pending_; // a statement not placed yet, without its CR LF where incomplete
    bool closed_ = false; // the one Sub's closing line has come
    std::size_t part_ = 0; // the part being written, from 1
    bool partOpen_ = false;
    std::size_t used_ = 0; // of the part's room
    std::uint64_t linesPlaced_ = 0; // lines of the text whole in parts
    std::string out_;
};

} // namespace zeilwerk
