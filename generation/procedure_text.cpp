#include "procedure_text.h"

#include <algorithm>

namespace zeilwerk {

namespace {
constexpr char quote = '"';
constexpr std::string_view openingAfterQuote = "Chr$(34) + \"";
constexpr std::string_view quoteBetweenLiterals = "\" + Chr$(34) + \"";

// Appends text[pos, stop) inside a literal, each quote closing the literal, adding
// Chr$(34) and opening the next one. `nextQuote` remembers the next quote at or after
// `pos` between calls, so that many short pieces of one long text are scanned only once.
void appendLiteralBody(std::string& out, std::string_view text, std::size_t pos, std::size_t stop,
    std::size_t& nextQuote)
{
    while (true) {
        if (nextQuote < pos)
            nextQuote = text.find(quote, pos);
        if (nextQuote >= stop)
            break;
        out.append(text.substr(pos, nextQuote - pos)).append(quoteBetweenLiterals);
        pos = nextQuote + 1;
    }
    out.append(text.substr(pos, stop - pos));
}
} // namespace

std::string stringExpression(std::string_view line)
{
    std::string out;
    std::size_t pos = 0;
    if (!line.empty() && line.front() == quote) {
        out.append(openingAfterQuote);
        pos = 1;
    } else {
        out.push_back(quote);
    }
    std::size_t nextQuote = line.find(quote, pos);
    appendLiteralBody(out, line, pos, line.size(), nextQuote);
    out.push_back(quote);
    return out;
}

ProcedureWriter::ProcedureWriter(std::string_view name, Sink sink, std::size_t flushSize)
    : sink_(std::move(sink))
    , flushSize_(std::max<std::size_t>(flushSize, 1))
{
    if (sink_)
        buffer_.reserve(flushSize_ + flushSize_ / 4);
    buffer_.append(piece::headerStart).append(name).append(piece::headerEnd).append(piece::lineEnd);
    buffer_.append(piece::declaration).append(piece::lineEnd);
}

void ProcedureWriter::beginStatement(char firstByte)
{
    if (anyStatement_)
        buffer_.append(piece::continuation).append(piece::lineEnd);
    anyStatement_ = true;
    inLine_ = true;
    buffer_.append(piece::statementStart);
    // A quote that opens the line is written before the first literal; the caller skips it.
    if (firstByte == quote)
        buffer_.append(openingAfterQuote);
    else
        buffer_.push_back(quote);
}

void ProcedureWriter::write(std::string_view input)
{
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
        const std::size_t lineStop = std::min(end, size);
        appendLiteralBody(buffer_, input, pos, lineStop, nextQuote);
        pos = lineStop;
        if (end != std::string_view::npos) {
            buffer_.push_back(quote);
            inLine_ = false;
            afterCR_ = input[end] == '\r';
            pos = end + 1;
        }
        flushIfFull();
    }
}

void ProcedureWriter::finish()
{
    if (inLine_)
        buffer_.push_back(quote);
    inLine_ = false;
    buffer_.append(piece::lineEnd).append(piece::closingLine).append(piece::lineEnd);
    if (sink_) {
        sink_(buffer_);
        buffer_.clear();
    }
}

void ProcedureWriter::flushIfFull()
{
    if (sink_ && buffer_.size() >= flushSize_) {
        sink_(buffer_);
        buffer_.clear();
    }
}

std::string procedureText(std::string_view name, std::string_view input)
{
    ProcedureWriter writer(name);
    writer.write(input);
    writer.finish();
    return writer.takeText();
}

} // namespace zeilwerk
