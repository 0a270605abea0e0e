/*
 * Makes the text of one Visual Basic Sub from the input. The reader, where the encoding needs one,
 * converts bytes for the line writer, which writes statements into the TextBuffer between the
 * header that start writes and the closing line that finish adds. With a procedure size set, the
 * buffer's pieces pass through ProcedureParts, which tells the buffer what to keep; otherwise they
 * go straight to the caller's receiver.
 */
#include "zeilwerk/procedure_text.h"

#include "code_page_reader.h"
#include "line_writers.h"
#include "pieces.h"
#include "procedure_parts.h"
#include "text_buffer.h"
#include "utf8_reader.h"

#include <algorithm>

namespace zeilwerk {

namespace {
// Runs `step`; where the input is not UTF-8, what was written so far is handed on first, so
// that a stream shows how far the text got.
void handingOnAtFailure(TextBuffer& buffer, ProcedureParts* parts, const auto& step)
{
    try {
        step();
    } catch (const NotUtf8&) {
        // Flushing first lets the parts see every byte written before the failure; the exception
        // then goes on unchanged.
        buffer.flush();
        if (parts)
            parts->handOnWritten();
        throw;
    }
}

// The receiver of the text buffer: the caller's own, or the parts between, which may leave
// the start of a statement in the buffer (`buffer` is where the text buffer will be).
TextReceiver receiverFor(
    ProcedureParts* parts, const std::unique_ptr<TextBuffer>* buffer, TextReceiver receiver)
{
    if (!parts)
        return receiver;
    // The lambda holds a pointer to the unique_ptr rather than the TextBuffer, because it is made
    // while buffer_ is still being built.
    return [parts, buffer](std::string& storage, std::size_t size) {
        const ProcedureParts::Taken taken = parts->take(storage, size);
        (*buffer)->keep(taken.kept, taken.next);
    };
}
} // namespace

// Members are built in declaration order, so parts_ must come before buffer_: buffer_'s receiver
// reads parts_.get(), and parts_ copies `receiver` before buffer_ moves it away. A
// maxProcedureSize of 0 means no parts.
ProcedureWriter::ProcedureWriter(std::string_view name, Receiver receiver, std::size_t flushSize,
    const ConversionOptions& options)
    : parts_(options.maxProcedureSize == 0
            ? nullptr
            : std::make_unique<ProcedureParts>(name,
                std::max(options.maxProcedureSize, leastProcedureSize(name, options)),
                std::max(flushSize, minimumFlushSize), receiver))
    , buffer_(std::make_unique<TextBuffer>(receiverFor(parts_.get(), &buffer_, std::move(receiver)),
          std::max(flushSize, minimumFlushSize)))
{
    start(name, options);
}

ProcedureWriter::ProcedureWriter(std::string_view name, std::string reused)
    : buffer_(std::make_unique<TextBuffer>(std::move(reused)))
{
    start(name, {});
}

ProcedureWriter::~ProcedureWriter() = default;

void ProcedureWriter::start(std::string_view name, const ConversionOptions& options)
{
    const std::size_t maxLineLength = options.maxLineLength;
    const Encoding encoding = options.encoding;
    buffer_->append(pieces::headerStart);
    buffer_->append(name);
    buffer_->append(pieces::headerEnd);
    buffer_->append(pieces::lineEnd);
    buffer_->append(pieces::declaration);
    buffer_->append(pieces::lineEnd);
    // A max line length of 0 means lines are not limited; any other is raised to the least that
    // the options allow.
    if (maxLineLength == 0)
        lines_ = std::make_unique<PlainWriter>(*buffer_, options.keepLineEnds);
    else
        lines_ = std::make_unique<LimitedWriter>(*buffer_,
            std::max(maxLineLength, leastMaxLineLengthFor(options)), options.keepLineEnds);
    // A code page equal to the input page needs no reader, and write then passes bytes straight to
    // the line writer.
    if (encoding != Encoding::codePage)
        reader_ = std::make_unique<Utf8Reader>(
            *lines_, encoding == Encoding::automatic, *options.codePage, *options.inputPage);
    else if (options.inputPage != options.codePage)
        reader_ = std::make_unique<CodePageReader>(*lines_, *options.inputPage, *options.codePage);
}

bool ProcedureWriter::headerFits(std::string_view name, std::size_t maxLineLength)
{
    return pieces::headerStart.size() + name.size() + pieces::headerEnd.size() <= maxLineLength;
}

std::size_t ProcedureWriter::leastProcedureSize(
    std::string_view name, const ConversionOptions& options)
{
    return ProcedureParts::leastSize(name.size(), leastMaxLineLengthFor(options));
}

std::size_t ProcedureWriter::longestPartName(std::string_view name, std::size_t maxProcedureSize)
{
    // NAME, an underscore and the highest part number: a name of 5 bytes with at most 12 parts
    // gives 5 + 1 + 2 = 8.
    return name.size() + 1
        + ProcedureParts::digits(ProcedureParts::mostParts(name.size(), maxProcedureSize));
}

bool ProcedureWriter::partLinesFit(
    std::string_view name, std::size_t maxProcedureSize, std::size_t maxLineLength)
{
    using namespace pieces;
    const std::size_t partName = longestPartName(name, maxProcedureSize);
    // Each added line must fit the line length for the longest part name: a part's header, its
    // return line, the joining Sub's call line, and the Sub's own header.
    return functionHeaderStart.size() + partName + functionHeaderEnd.size() <= maxLineLength
        && returnStart.size() + partName + returnEnd.size() <= maxLineLength
        && statementStart.size() + partName + callOfPartEnd.size() <= maxLineLength
        && headerFits(name, maxLineLength);
}

void ProcedureWriter::write(std::string_view input)
{
    if (!reader_)
        return lines_->write(input);
    handingOnAtFailure(*buffer_, parts_.get(), [&] { reader_->write(input); });
}

void ProcedureWriter::setWideScan(bool allowed)
{
    lines_->setWideScan(allowed);
}

void ProcedureWriter::finish()
{
    if (reader_)
        handingOnAtFailure(*buffer_, parts_.get(), [&] { reader_->finish(); });
    lines_->finish();
    buffer_->append(pieces::lineEnd);
    buffer_->append(pieces::closingLine);
    buffer_->append(pieces::lineEnd);
    // Flushing before the parts finish passes every byte, closing line included, through take
    // first.
    buffer_->flush();
    if (parts_)
        parts_->finish();
}

std::string ProcedureWriter::takeText()
{
    return buffer_->take();
}

} // namespace zeilwerk
