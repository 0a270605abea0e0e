#include "zeilwerk/procedure_text.h"

#include "line_writers.h"
#include "pieces.h"
#include "text_buffer.h"
#include "utf8_reader.h"

#include <algorithm>

namespace zeilwerk {

namespace {
// Runs `step`; where the input is not UTF-8, what was written so far is handed on first, so
// that a stream shows how far the text got.
void handingOnAtFailure(TextBuffer& buffer, const auto& step)
{
    try {
        step();
    } catch (const NotUtf8&) {
        buffer.flush();
        throw;
    }
}
} // namespace

ProcedureWriter::ProcedureWriter(std::string_view name, Receiver receiver, std::size_t flushSize,
    std::size_t maxLineLength, Encoding encoding)
    : buffer_(
        std::make_unique<TextBuffer>(std::move(receiver), std::max(flushSize, minimumFlushSize)))
{
    start(name, maxLineLength, encoding);
}

ProcedureWriter::ProcedureWriter(std::string_view name, std::string reused)
    : buffer_(std::make_unique<TextBuffer>(std::move(reused)))
{
    start(name, 0, Encoding::windows1252);
}

ProcedureWriter::~ProcedureWriter() = default;

void ProcedureWriter::start(std::string_view name, std::size_t maxLineLength, Encoding encoding)
{
    buffer_->append(pieces::headerStart);
    buffer_->append(name);
    buffer_->append(pieces::headerEnd);
    buffer_->append(pieces::lineEnd);
    buffer_->append(pieces::declaration);
    buffer_->append(pieces::lineEnd);
    if (maxLineLength == 0)
        lines_ = std::make_unique<PlainWriter>(*buffer_);
    else
        lines_ = std::make_unique<LimitedWriter>(
            *buffer_, std::max(maxLineLength, leastMaxLineLengthFor(encoding)));
    if (encoding != Encoding::windows1252)
        reader_ = std::make_unique<Utf8Reader>(*lines_, encoding == Encoding::automatic);
}

bool ProcedureWriter::headerFits(std::string_view name, std::size_t maxLineLength)
{
    return pieces::headerStart.size() + name.size() + pieces::headerEnd.size() <= maxLineLength;
}

void ProcedureWriter::write(std::string_view input)
{
    if (!reader_)
        return lines_->write(input);
    handingOnAtFailure(*buffer_, [&] { reader_->write(input); });
}

void ProcedureWriter::setWideScan(bool allowed)
{
    lines_->setWideScan(allowed);
}

void ProcedureWriter::finish()
{
    if (reader_)
        handingOnAtFailure(*buffer_, [&] { reader_->finish(); });
    lines_->finish();
    buffer_->append(pieces::lineEnd);
    buffer_->append(pieces::closingLine);
    buffer_->append(pieces::lineEnd);
    buffer_->flush();
}

std::string ProcedureWriter::takeText()
{
    return buffer_->take();
}

} // namespace zeilwerk
