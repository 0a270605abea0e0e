#pragma once

// The buffer that collects the procedure text and hands it on in full pieces. With a
// receiver it holds one piece at a time, of the flush size; without one it grows, and the
// whole text is taken at the end. The writers fill it through a pointer of their own in
// their loops (cursor(), end(), advanceTo()) and through append() elsewhere.
//
// A receiver may take less than it is given (keep()), and say how much the next piece may
// hold: so that procedures in parts can hand on whole statements without a copy.

#include "zeilwerk/text_receiver.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace zeilwerk {

class TextBuffer {
public:
    using Receiver = TextReceiver;

    TextBuffer(Receiver receiver, std::size_t flushSize);
    // In memory, reusing the memory of `reused`.
    explicit TextBuffer(std::string reused);

    char* cursor() { return storage_.data() + used_; }
    char* end() { return storage_.data() + limit_; }
    void advanceTo(char* at) { used_ = static_cast<std::size_t>(at - storage_.data()); }

    // Makes room for `bytes` at the cursor: hands the text on, or grows.
    void makeRoom(std::size_t bytes);
    void append(std::string_view bytes);
    // Hands everything on (with a receiver).
    void flush();
    // From within the receiver: the first `kept` bytes of the buffer it leaves are text not
    // taken, to come again with the next piece, and that piece is handed on once the buffer
    // holds `next` bytes (0: once it is full).
    void keep(std::size_t kept, std::size_t next)
    {
        kept_ = kept;
        next_ = next;
    }
    std::string take();

private:
    Receiver receiver_;
    std::size_t flushSize_;
    std::string storage_; // written up to used_
    std::size_t used_ = 0;
    std::size_t limit_ = 0; // what end() gives: the storage's size, or less as asked
    std::size_t kept_ = 0;
    std::size_t next_ = 0;
};

// Writes `piece` at `out`, which has room for it; returns the end of it.
inline char* put(char* out, std::string_view piece)
{
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

// Writes the call for the UTF-16 code unit `unit` at `out`, which has room for
// pieces::longestCall bytes; returns the end of it. callSize: how long it is.
char* putCall(char* out, unsigned unit);
std::size_t callSize(unsigned unit);

// Copies a run of `size` bytes that the caller has room for, and 8 more, at `out`; returns
// the end of the copy. A short run goes in one 8-byte move where the input has 8 bytes left:
// what lies past the run is written over afterwards.
inline char* copyRun(char* out, const char* in, std::size_t size, const char* inEnd)
{
    if (size <= 8 && inEnd - in >= 8)
        std::memcpy(out, in, 8);
    else
        std::memcpy(out, in, size);
    return out + size;
}

} // namespace zeilwerk
