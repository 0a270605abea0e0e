/*
 * Turns an extraction failure reason, a source line number and the offending text into a finished
 * message, and keeps those same facts on the error so callers need not parse the text.
 */
#include "zeilwerk/extraction_error.h"

#include "zeilwerk/messages.h"

namespace zeilwerk {

namespace {
using Why = ExtractionError::Why;

std::string messageOf(
    Why why, std::uint64_t line, const std::string& found, std::string_view codePage)
{
    // Every case except noProcedure puts the line, as decimal text, in the first slot of its
    // template.
    const std::string at = std::to_string(line);
    switch (why) {
    case Why::noProcedure:
        return std::string(message::extractNoProcedure);
    case Why::noSuchSub:
        return fill(message::extractNoSuchSub, { at, nameText(found) });
    case Why::noEnd:
        return fill(message::extractNoEnd, { at, found });
    // An empty found means the line ended early, a lone double quote means a literal started, and
    // anything else is shown quoted.
    case Why::unexpected: {
        const std::string what = found.empty() ? std::string(message::extractLineEnd)
            : found == "\""                    ? std::string(message::extractLiteral)
                                               : fill(message::extractQuoted, { nameText(found) });
        return fill(message::extractUnexpected, { at, what });
    }
    case Why::reassignment:
        return fill(message::extractReassignment, { at, nameText(found) });
    case Why::unclosedLiteral:
        return fill(message::extractUnclosedLiteral, { at });
    case Why::numberOutOfRange:
        return fill(message::extractNumberOutOfRange, { at, found });
    // Only the four code-page cases pass codePage on; the rest ignore it.
    case Why::outsideCodePage:
        return fill(message::extractOutsideCodePage, { at, found, codePage });
    case Why::characterOutsideCodePage:
        return fill(message::extractCharacterOutsideCodePage, { at, nameText(found), codePage });
    case Why::byteOutsideSourcePage:
        return fill(message::extractByteOutsideSourcePage, { at, found, codePage });
    case Why::chrOutsideSourcePage:
        return fill(message::extractChrOutsideSourcePage, { at, found, codePage });
    case Why::loneSurrogate:
        return fill(message::extractLoneSurrogate, { at, found });
    case Why::notUtf8:
        return fill(message::extractNotUtf8, { at });
    case Why::unknownFunction:
        // Break rather than return, so this case and any unlisted enum value both reach the
        // fallback message below.
        break;
    }
    return fill(message::extractUnknownFunction, { at, nameText(found) });
}
} // namespace

// The base is built first, so messageOf reads found before the member initializer moves it away.
ExtractionError::ExtractionError(
    Why why, std::uint64_t line, std::string found, std::string_view codePage)
    : ConversionError(messageOf(why, line, found, codePage))
    , why(why)
    , line(line)
    , found(std::move(found))
{ }

} // namespace zeilwerk
