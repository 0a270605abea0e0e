/*
 * Collects generated text in one string, handing it to a receiver piece by piece or growing it
 * until take() moves it out. Writers get room through makeRoom() or append(); with a receiver both
 * may call flush(), which passes the string and its used length, restarts from the bytes the
 * receiver kept through keep(), and sets limit_, the end writers fill up to, from the length it
 * asked for.
 */
#include "text_buffer.h"

#include "pieces.h"

#include <algorithm>

namespace zeilwerk {

TextBuffer::TextBuffer(Receiver receiver, std::size_t flushSize)
    : receiver_(std::move(receiver))
    , flushSize_(flushSize)
    , storage_(flushSize, '\0')
    , limit_(flushSize)
{ }

TextBuffer::TextBuffer(std::string reused)
    : flushSize_(0)
    , storage_(std::move(reused))
{
    // At least 4096 bytes, or the whole capacity of the reused string, are usable at once.
    storage_.resize(std::max<std::size_t>(storage_.capacity(), 4096));
    limit_ = storage_.size();
}

void TextBuffer::makeRoom(std::size_t bytes)
{
    if (limit_ - used_ >= bytes)
        return;
    if (receiver_) {
        flush();
        if (limit_ - used_ >= bytes)
            return;
    }
    // Grows to double or just enough: 4000 used, 200 asked and 4096 held give 8192.
    if (storage_.size() - used_ < bytes)
        storage_.resize(std::max(storage_.size() * 2, used_ + bytes));
    limit_ = receiver_ ? std::max(limit_, used_ + bytes) : storage_.size();
}

void TextBuffer::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // With a receiver, long runs pass through the buffer in pieces.
    while (receiver_ && bytes.size() > limit_ - used_) {
        // Fills the piece to its limit and hands it on: with 96 bytes free and 300 to add, 96 go
        // now and the rest after the flush.
        const std::size_t part = limit_ - used_;
        std::memcpy(storage_.data() + used_, bytes.data(), part);
        used_ += part;
        bytes.remove_prefix(part);
        flush();
    }
    makeRoom(bytes.size());
    std::memcpy(storage_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void TextBuffer::flush()
{
    if (receiver_ && used_ > 0) {
        // Reset before the call, so only a keep() from within this call counts; left at zero,
        // nothing is kept and the next piece runs to a full buffer.
        kept_ = 0;
        next_ = 0;
        receiver_(storage_, used_);
        // A buffer handed back is as large as this one; a new one is made so once.
        if (storage_.size() < std::max(flushSize_, kept_))
            storage_.resize(std::max(flushSize_, kept_));
        used_ = kept_;
        // Room for one byte at least, so that every piece makes progress.
        limit_ = next_ == 0
            ? storage_.size()
            : std::clamp(next_, std::min(used_ + 1, storage_.size()), storage_.size());
    }
}

char* putCall(char* out, unsigned unit)
{
    out = put(out, pieces::callStart);
    // For unit 233, three digits are written from the last one back: '2', '3', '3'.
    const std::size_t digits = callSize(unit) - pieces::callStart.size() - 1;
    for (std::size_t i = digits; i > 0; --i) {
        out[i - 1] = static_cast<char>('0' + unit % 10);
        unit /= 10;
    }
    out[digits] = pieces::callEnd;
    return out + digits + 1;
}

std::size_t callSize(unsigned unit)
{
    const std::size_t digits = unit < 10 ? 1
        : unit < 100                     ? 2
        : unit < 1000                    ? 3
        : unit < 10000                   ? 4
                                         : 5;
    return pieces::callStart.size() + digits + 1;
}

std::string TextBuffer::take()
{
    storage_.resize(used_);
    used_ = 0;
    limit_ = 0;
    return std::move(storage_);
}

} // namespace zeilwerk
