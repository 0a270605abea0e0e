#include "procedure_parts.h"

#include "byte_scan.h"
#include "pieces.h"
#include "zeilwerk/messages.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace zeilwerk {

using namespace pieces;

namespace {
// Where a statement too long for a part may be cut: inside a literal, after at least one of
// its characters (the piece closes it, the next opens it again), or before the " + " that
// joins two terms (the next piece begins with the second term).
struct Cut {
    std::size_t at;
    bool inLiteral;
};

constexpr std::string_view join = " + ";

// The last place in `statement` (without its CR LF) where a piece of at most `limit` bytes,
// with its closing quote and CR LF, ends; none where no piece is that short.
std::optional<Cut> lastCut(std::string_view statement, std::size_t limit)
{
    std::optional<Cut> best;
    std::size_t i = statementStart.size();
    while (i < statement.size() && i + lineEnd.size() <= limit) {
        if (statement[i] == quote) {
            const std::size_t close = statement.find(quote, i + 1);
            const std::size_t contentEnd = close == statement.npos ? statement.size() : close;
            // A piece cut after k bytes is the first k, the closing quote and CR LF.
            if (limit >= lineEnd.size() + 1) {
                const std::size_t k = std::min(contentEnd - 1, limit - lineEnd.size() - 1);
                if (k >= i + 2)
                    best = Cut { k, true };
            }
            if (close == statement.npos)
                break;
            i = close + 1;
        } else {
            // A call or a constant, up to the next join.
            const std::size_t next = statement.find(join, i);
            i = next == statement.npos ? statement.size() : next;
        }
        if (statement.compare(i, join.size(), join) == 0) {
            // Not after an empty literal alone: the piece would hold no text.
            if (i + lineEnd.size() <= limit && i > statementStart.size() + 2)
                best = Cut { i, false };
            i += join.size();
        }
    }
    return best;
}

// How many of `statements`, whole, end a line of the text. Each ends in CR LF, and only
// those that end in vbCrLf, vbLf or vbCr have an f or an r before it (the others a quote or
// a bracket): one pass that the compiler makes wide, counted in blocks whose count fits a
// byte, so that it adds bytes.
#if defined(__GNUC__) || defined(__clang__)
[[gnu::always_inline]]
#endif
inline std::uint64_t
countLinesEnded(std::string_view statements)
{
    const char* const p = statements.data();
    std::uint64_t count = 0;
    // A line end counts where the byte two before it is an f or an r, so at most every
    // second byte does: a block of 480 counts less than 256.
    for (std::size_t block = 2; block < statements.size(); block += 480) {
        const std::size_t end = std::min(statements.size(), block + 480);
        unsigned char inBlock = 0;
        for (std::size_t i = block; i < end; ++i)
            inBlock += (p[i] == '\n') & ((p[i - 2] == 'f') | (p[i - 2] == 'r'));
        count += inBlock;
    }
    return count;
}

#ifdef ZEILWERK_SCAN_AVX2
[[gnu::target("avx2")]] std::uint64_t countLinesEndedAvx2(std::string_view statements)
{
    return countLinesEnded(statements);
}
#endif

std::uint64_t linesEndedIn(std::string_view statements)
{
#ifdef ZEILWERK_SCAN_AVX2
    static const bool wide = processorHasAvx2();
    if (wide)
        return countLinesEndedAvx2(statements);
#endif
    return countLinesEnded(statements);
}
} // namespace

std::size_t ProcedureParts::digits(std::size_t number)
{
    std::size_t count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

std::size_t ProcedureParts::subFixed(std::size_t name)
{
    return headerStart.size() + name + headerEnd.size() + declaration.size() + closingLine.size()
        + 3 * lineEnd.size();
}

std::size_t ProcedureParts::partFixed(std::size_t name, std::size_t digits)
{
    const std::size_t partName = name + 1 + digits;
    return functionHeaderStart.size() + partName + functionHeaderEnd.size() + declaration.size()
        + returnStart.size() + partName + returnEnd.size() + functionClosingLine.size()
        + 4 * lineEnd.size();
}

std::size_t ProcedureParts::callLine(std::size_t name, std::size_t k)
{
    return statementStart.size() + name + 1 + digits(k) + callOfPartEnd.size() + lineEnd.size();
}

// Calls of parts with numbers of the same width are as long: counted a width at a time.
std::size_t ProcedureParts::mostParts(std::size_t name, std::size_t size)
{
    std::size_t used = subFixed(name);
    std::size_t parts = 0;
    for (std::size_t first = 1; used < size; first *= 10) {
        const std::size_t line = callLine(name, first);
        const std::size_t fit = (size - used) / line;
        const std::size_t ofWidth = 9 * first;
        if (fit < ofWidth)
            return parts + fit;
        parts += ofWidth;
        used += ofWidth * line;
    }
    return parts;
}

std::size_t ProcedureParts::leastSize(std::size_t name, std::size_t leastStatement)
{
    std::size_t size = subFixed(name) + callLine(name, 1) + callLine(name, 2);
    while (mostParts(name, size) < 2
        || partFixed(name, digits(mostParts(name, size))) + leastStatement + lineEnd.size() > size)
        ++size;
    return size;
}

ProcedureParts::ProcedureParts(
    std::string_view name, std::size_t maxSize, std::size_t flushSize, TextReceiver receiver)
    : name_(name)
    , maxSize_(maxSize)
    , flushSize_(flushSize)
    , receiver_(std::move(receiver))
    , most_(mostParts(name.size(), maxSize))
    , room_(maxSize - partFixed(name.size(), digits(most_)))
    , subStart_(headerStart.size() + name.size() + headerEnd.size() + declaration.size()
          + 2 * lineEnd.size())
{ }

ProcedureParts::Taken ProcedureParts::take(std::string& buffer, std::size_t size)
{
    std::string_view text(buffer.data(), size);
    if (!splitting_) {
        held_.append(text);
        if (held_.size() <= maxSize_)
            return {};
        // Too large for one Sub: its statements go into parts, from the first on.
        splitting_ = true;
        const std::string held = std::move(held_);
        held_ = std::string();
        place(std::string_view(held).substr(subStart_));
        return {};
    }
    // Parts much smaller than a piece are written through a buffer of their own: handing
    // each on alone would cost more than copying it.
    if (room_ < flushSize_ / 4) {
        place(text);
        return {};
    }
    // A statement begun before ends first.
    std::size_t start = 0;
    if (!pending_.empty()) {
        const std::size_t end = text.find('\n');
        if (end == text.npos) {
            place(text);
            return {};
        }
        place(text.substr(0, end + 1));
        start = end + 1;
    }
    const std::size_t lastEnd = text.rfind('\n');
    const std::size_t wholeEnd = lastEnd == text.npos || lastEnd < start ? start : lastEnd + 1;
    const std::string_view whole = text.substr(start, wholeEnd - start);
    const std::string_view tail = text.substr(wholeEnd);
    // A statement too long to wait in the buffer is placed as it comes.
    if (tail.size() > std::min(flushSize_, room_) / 4 || closed_) {
        place(text.substr(start));
        return {};
    }
    if (whole.empty())
        return keep(buffer, tail);
    // Whole statements that fit into the open part, or into a new one, pass in this buffer.
    const std::size_t firstSize = whole.find('\n') + 1;
    if (firstSize <= room_ && (!partOpen_ || used_ + firstSize > room_))
        newPart();
    const std::size_t lastStart = whole.rfind('\n', whole.size() - 2) + 1; // 0 for none
    const bool closing = whole.substr(lastStart).starts_with(closingLine);
    if (start == 0 && partOpen_ && used_ + whole.size() <= room_ && !closing) {
        handOn(); // the part's header, or what went before
        used_ += whole.size();
        linesPlaced_ += linesEndedIn(whole);
        const std::string saved(tail);
        receiver_(buffer, whole.size());
        return keep(buffer, saved);
    }
    place(whole);
    return keep(buffer, tail);
}

// Leaves `tail`, a statement's start, at the start of `buffer` (another one where the text
// was handed on in it); the next piece ends where the open part does.
ProcedureParts::Taken ProcedureParts::keep(std::string& buffer, std::string_view tail)
{
    if (buffer.size() < tail.size())
        buffer.resize(tail.size());
    // Within the same buffer, the tail moves to its start: memmove.
    std::memmove(buffer.data(), tail.data(), tail.size());
    const std::size_t left = partOpen_ ? room_ - used_ : room_;
    // A statement that no longer fits goes into the next part, which it begins.
    return { tail.size(), left > tail.size() ? left : room_ };
}

void ProcedureParts::place(std::string_view text)
{
    while (!text.empty() && !closed_) {
        // The whole statements that fit into the open part go at once.
        if (partOpen_ && pending_.empty()) {
            const std::size_t end = text.substr(0, room_ - used_).rfind('\n');
            if (end != text.npos) {
                const std::string_view lines = text.substr(0, end + 1);
                const std::size_t last = lines.rfind('\n', lines.size() - 2);
                const std::string_view lastLine = lines.substr(last == lines.npos ? 0 : last + 1);
                // Only the closing line, which comes last, does not begin with a blank.
                const bool closing = lastLine.starts_with(closingLine);
                emitLines(closing ? lines.substr(0, lines.size() - lastLine.size()) : lines);
                closed_ = closing;
                text.remove_prefix(lines.size());
                continue;
            }
        }
        const std::size_t end = text.find('\n');
        if (end == text.npos) {
            pending_.append(text);
            return cutLongStatement(false);
        }
        const std::string_view line = text.substr(0, end + 1);
        text.remove_prefix(end + 1);
        if (pending_.empty()) {
            statementEnds(line);
        } else {
            pending_.append(line);
            pending_.resize(pending_.size() - lineEnd.size());
            cutLongStatement(true);
        }
    }
}

// A whole line of the one Sub: a statement, or its closing line.
void ProcedureParts::statementEnds(std::string_view statement)
{
    if (statement.starts_with(closingLine)) {
        closed_ = true;
        return;
    }
    if (statement.size() > room_) {
        pending_.assign(statement.substr(0, statement.size() - lineEnd.size()));
        return cutLongStatement(true);
    }
    if (!partOpen_ || used_ + statement.size() > room_)
        newPart();
    emit(statement);
}

// Places what can be placed of the statement in pending_ (`complete`: it has ended): pieces
// as long as it is too long for any part, then the rest, where it has ended. Each piece is
// made from a window of what is left, so that the work stays linear however long the
// statement is.
void ProcedureParts::cutLongStatement(bool complete)
{
    std::size_t from = 0; // of pending_: what is placed already
    std::string head; // what the next piece begins with, before pending_'s bytes from there
    while (head.size() + (pending_.size() - from) + lineEnd.size() > room_) {
        const std::string window = head + pending_.substr(from, room_);
        std::optional<Cut> cut;
        if (partOpen_ && room_ > used_)
            cut = lastCut(window, room_ - used_);
        if (!cut) {
            newPart();
            cut = lastCut(window, room_);
            if (!cut)
                throw std::logic_error("a part too small for any piece");
        }
        std::string piece = window.substr(0, cut->at);
        if (cut->inLiteral)
            piece += quote;
        piece += lineEnd;
        emit(piece);
        from += cut->at + (cut->inLiteral ? 0 : join.size()) - head.size();
        head = statementStart;
        if (cut->inLiteral)
            head += quote;
        newPart();
    }
    // Unchanged where nothing was cut, so that a long statement arriving in many pieces is
    // copied once.
    if (from > 0 || !head.empty())
        pending_ = head + pending_.substr(from);
    if (!complete)
        return;
    pending_ += lineEnd;
    const std::string statement = std::move(pending_);
    pending_.clear();
    statementEnds(statement);
}

void ProcedureParts::emit(std::string_view statement)
{
    out(statement);
    used_ += statement.size();
    linesPlaced_ += linesEndedIn(statement);
}

void ProcedureParts::emitLines(std::string_view statements)
{
    out(statements);
    used_ += statements.size();
    linesPlaced_ += linesEndedIn(statements);
}

void ProcedureParts::newPart()
{
    if (partOpen_)
        closePart();
    if (part_ == most_) {
        handOn();
        throw ConversionError(
            fill(linesPlaced_ == 0 ? message::tooManyPartsForOneLine : message::tooManyParts,
                { std::to_string(maxSize_), name_, std::to_string(most_),
                    std::to_string(linesPlaced_) }));
    }
    ++part_;
    const std::string partName = name_ + partNumberStart + std::to_string(part_);
    out(functionHeaderStart);
    out(partName);
    out(functionHeaderEnd);
    out(lineEnd);
    out(declaration);
    out(lineEnd);
    partOpen_ = true;
    used_ = 0;
}

void ProcedureParts::closePart()
{
    out(returnStart);
    out(name_ + partNumberStart + std::to_string(part_));
    out(returnEnd);
    out(lineEnd);
    out(functionClosingLine);
    out(lineEnd);
    out(lineEnd); // the empty line before the next procedure
    partOpen_ = false;
}

void ProcedureParts::finish()
{
    if (splitting_) {
        if (partOpen_)
            closePart();
        out(headerStart);
        out(name_);
        out(headerEnd);
        out(lineEnd);
        out(declaration);
        out(lineEnd);
        for (std::size_t k = 1; k <= part_; ++k) {
            out(statementStart);
            out(name_ + partNumberStart + std::to_string(k));
            out(callOfPartEnd);
            out(lineEnd);
        }
        out(closingLine);
        out(lineEnd);
    } else {
        out(held_);
        held_.clear();
    }
    handOn();
}

// In pieces of at most the flush size, so that the buffer keeps its size.
void ProcedureParts::out(std::string_view bytes)
{
    while (out_.size() + bytes.size() >= flushSize_) {
        const std::size_t taken = flushSize_ - std::min(out_.size(), flushSize_);
        out_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        handOn();
    }
    out_.append(bytes);
}

void ProcedureParts::handOn()
{
    if (out_.empty())
        return;
    receiver_(out_, out_.size());
    out_.clear();
}

} // namespace zeilwerk
