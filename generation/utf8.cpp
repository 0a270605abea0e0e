/*
 * Holds the start of a UTF-8 sequence cut off at the end of one piece until the next piece
 * completes it.
 */
#include "utf8.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

std::size_t CutSequence::missing() const
{
    return size_ == 0 ? 0 : sequenceLength(bytes_[0]) - size_;
}

void CutSequence::keep(const unsigned char* at, std::size_t size)
{
    std::memcpy(bytes_, at, size);
    size_ = size;
}

Utf8Step CutSequence::complete(const unsigned char*& in, const unsigned char* end, char32_t& cp)
{
    unsigned char joined[4];
    std::memcpy(joined, bytes_, size_);
    const std::size_t taken = std::min<std::size_t>(4 - size_, end - in);
    std::memcpy(joined + size_, in, taken);
    std::size_t length = 0;
    const Utf8Step step = readUtf8(joined, size_ + taken, cp, length);
    if (step == Utf8Step::cutOff) {
        std::memcpy(bytes_ + size_, in, taken);
        size_ += taken;
        in += taken;
        return step;
    }
    // Only the bytes of this piece that the sequence took are passed; a malformed sequence passes
    // none, and either way the kept start is dropped.
    if (step == Utf8Step::character)
        in += length - size_;
    size_ = 0;
    return step;
}

} // namespace zeilwerk
