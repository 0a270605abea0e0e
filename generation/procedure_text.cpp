#include "procedure_text.h"

#include <algorithm>
#include <cstring>

namespace zeilwerk {

namespace {
constexpr char quote = '"';
constexpr std::string_view openingAfterQuote = "Chr$(34) + \"";
constexpr std::string_view quoteBetweenLiterals = "\" + Chr$(34) + \"";
constexpr std::string_view statementSeparator = " + vbCrLf\r\n";

// Room for the fixed pieces around one line: separator, statement start, opening, closing.
constexpr std::size_t lineFrame
    = statementSeparator.size() + piece::statementStart.size() + openingAfterQuote.size() + 1;

char* put(char* out, std::string_view piece)
{
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

// An upper bound of the text that `input` adds, so that it is allocated once: each line
// adds its separator, statement start and two quotes, each quote inside a line 15 bytes
// (and one opening a line fewer). One pass that the compiler vectorises.
std::size_t outputBound(std::string_view input)
{
    std::size_t quotes = 0, lineEnds = 0;
    for (const char c : input) {
        quotes += c == quote;
        lineEnds += (c == '\r') | (c == '\n');
    }
    constexpr std::size_t perLine = statementSeparator.size() + piece::statementStart.size() + 2;
    return input.size() + (lineEnds + 1) * perLine + quotes * (quoteBetweenLiterals.size() - 1);
}
} // namespace

std::string stringExpression(std::string_view line)
{
    // The one statement of a procedure made of this line alone, without its start. The line
    // end makes an empty line a line too.
    ProcedureWriter writer({});
    writer.write(line);
    writer.write(piece::lineEnd);
    writer.finish();
    const std::string text = writer.takeText();
    const std::size_t header = piece::headerStart.size() + piece::headerEnd.size()
        + piece::declaration.size() + 2 * piece::lineEnd.size();
    const std::size_t start = header + piece::statementStart.size();
    const std::size_t end = text.size() - 2 * piece::lineEnd.size() - piece::closingLine.size();
    return text.substr(start, end - start);
}

ProcedureWriter::ProcedureWriter(std::string_view name, Sink sink, std::size_t flushSize)
    : sink_(std::move(sink))
    , flushSize_(std::max(flushSize, lineFrame + 64))
{
    storage_.resize(sink_ ? flushSize_ : 4096);
    used_ = 0;
    append(piece::headerStart);
    append(name);
    append(piece::headerEnd);
    append(piece::lineEnd);
    append(piece::declaration);
    append(piece::lineEnd);
}

void ProcedureWriter::makeRoom(std::size_t bytes)
{
    if (storage_.size() - used_ >= bytes)
        return;
    if (sink_) {
        flush();
        if (storage_.size() >= bytes)
            return;
    }
    storage_.resize(std::max(storage_.size() * 2, used_ + bytes));
}

void ProcedureWriter::flush()
{
    if (used_ > 0)
        sink_(std::string_view(storage_.data(), used_));
    used_ = 0;
}

void ProcedureWriter::append(std::string_view bytes)
{
    if (bytes.empty())
        return;
    // With a sink, long runs pass through the fixed buffer in pieces.
    while (sink_ && bytes.size() > storage_.size() - used_) {
        const std::size_t part = storage_.size() - used_;
        std::memcpy(storage_.data() + used_, bytes.data(), part);
        used_ += part;
        bytes.remove_prefix(part);
        flush();
    }
    makeRoom(bytes.size());
    std::memcpy(storage_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void ProcedureWriter::appendLiteralBody(
    std::string_view input, std::size_t pos, std::size_t stop, std::size_t& nextQuote)
{
    while (true) {
        if (nextQuote < pos)
            nextQuote = input.find(quote, pos);
        if (nextQuote >= stop)
            break;
        const std::size_t run = nextQuote - pos;
        if (storage_.size() - used_ < run + quoteBetweenLiterals.size()) {
            append(input.substr(pos, run));
            append(quoteBetweenLiterals);
        } else {
            char* out = storage_.data() + used_;
            std::memcpy(out, input.data() + pos, run);
            used_ = put(out + run, quoteBetweenLiterals) - storage_.data();
        }
        pos = nextQuote + 1;
    }
    append(input.substr(pos, stop - pos));
}

void ProcedureWriter::beginStatement(char firstByte)
{
    makeRoom(lineFrame);
    char* out = storage_.data() + used_;
    if (anyStatement_)
        out = put(out, statementSeparator);
    out = put(out, piece::statementStart);
    // A quote that opens the line is written before the first literal; the caller skips it.
    if (firstByte == quote)
        out = put(out, openingAfterQuote);
    else
        *out++ = quote;
    used_ = out - storage_.data();
    anyStatement_ = true;
    inLine_ = true;
}

void ProcedureWriter::write(std::string_view input)
{
    if (!sink_)
        makeRoom(outputBound(input));
    const std::size_t size = input.size();
    // The next CR, LF and quote are searched once each and remembered, so every byte is
    // scanned a bounded number of times however the three are mixed.
    std::size_t nextCR = input.find('\r');
    std::size_t nextLF = input.find('\n');
    std::size_t nextQuote = input.find(quote);
    std::size_t pos = 0;
    while (pos < size) {
        if (afterCR_) {
            afterCR_ = false;
            if (input[pos] == '\n') {
                ++pos;
                continue;
            }
        }
        if (!inLine_) {
            beginStatement(input[pos]);
            if (input[pos] == quote)
                ++pos;
        }
        if (nextCR < pos)
            nextCR = input.find('\r', pos);
        if (nextLF < pos)
            nextLF = input.find('\n', pos);
        const std::size_t end = std::min(nextCR, nextLF);
        appendLiteralBody(input, pos, std::min(end, size), nextQuote);
        if (end == std::string_view::npos)
            break;
        append(std::string_view(&quote, 1));
        inLine_ = false;
        afterCR_ = input[end] == '\r';
        pos = end + 1;
    }
}

void ProcedureWriter::finish()
{
    if (inLine_)
        append(std::string_view(&quote, 1));
    inLine_ = false;
    append(piece::lineEnd);
    append(piece::closingLine);
    append(piece::lineEnd);
    if (sink_)
        flush();
}

std::string ProcedureWriter::takeText()
{
    storage_.resize(used_);
    used_ = 0;
    return std::move(storage_);
}

std::string procedureText(std::string_view name, std::string_view input)
{
    ProcedureWriter writer(name);
    writer.write(input);
    writer.finish();
    return writer.takeText();
}

} // namespace zeilwerk
