/*
 * Checks and converts a name typed in UTF-8 for the procedure against a code page. Each character
 * must have a byte in the page, and the name, once converted, must not be all spaces. A Visual
 * Basic name must also begin with a letter of the page, go on with letters, digits or underscores,
 * and be at most longestVisualBasicName characters long. procedureName gives the page's bytes,
 * with CR and LF as spaces and any other unmappable input as '?'.
 */
#include "zeilwerk/procedure_name.h"

#include "utf8.h"
#include "zeilwerk/messages.h"

namespace zeilwerk {

namespace {
NameCheck problem(NameCheck::Problem what, std::string_view pattern,
    std::initializer_list<std::string_view> values = {})
{
    return { what, fill(pattern, values) };
}

// The first character that the page lacks (its bytes), or the first byte that is not UTF-8;
// empty when every character has its byte.
std::string_view firstOutside(std::string_view utf8, const CodePage& page)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        char32_t cp = 0;
        // The view returned runs from the character's first byte to where decoding stopped, so the
        // message can show just that character.
        if (!decodeUtf8(utf8, pos, cp) || page.byteOf(cp) < 0)
            return utf8.substr(start, pos - start);
    }
    return {};
}

NameCheck outsideCodePage(std::string_view utf8, const CodePage& page)
{
    if (const std::string_view outside = firstOutside(utf8, page); !outside.empty())
        return problem(NameCheck::Problem::outsideCodePage, message::nameOutsideCodePage,
            { nameText(outside), page.name() });
    return {};
}
} // namespace

NameCheck checkTypedName(std::string_view typedUtf8, const CodePage& page)
{
    if (NameCheck outside = outsideCodePage(typedUtf8, page))
        return outside;
    // Checked on the converted bytes: a name of only CR LF becomes two spaces and counts as blank.
    if (isBlankName(procedureName(typedUtf8, page)))
        return problem(NameCheck::Problem::blank, message::blankName);
    return {};
}

NameCheck checkVisualBasicName(std::string_view utf8, const CodePage& page)
{
    if (NameCheck typed = checkTypedName(utf8, page))
        return typed;
    std::size_t characters = 0;
    bool valid = true;
    for (std::size_t pos = 0; pos < utf8.size() && valid;) {
        char32_t cp = 0;
        decodeUtf8(utf8, pos, cp); // every character is one the page holds
        const auto byte = static_cast<unsigned char>(page.byteOf(cp));
        const bool letter = page.isLetter(byte);
        // A letter is judged by the page's byte, so letters outside ASCII count; "1a" fails at its
        // first character, "a_1" passes.
        valid = characters == 0 ? letter : letter || (cp >= '0' && cp <= '9') || cp == '_';
        ++characters;
    }
    // Counts characters, not bytes, so a two-byte UTF-8 letter counts once.
    if (!valid || characters > longestVisualBasicName)
        return problem(NameCheck::Problem::notVisualBasic, message::notVisualBasicName,
            { nameText(utf8), std::to_string(longestVisualBasicName) });
    return {};
}

std::string procedureName(std::string_view typedUtf8, const CodePage& page)
{
    std::string name;
    name.reserve(typedUtf8.size());
    std::size_t pos = 0;
    while (pos < typedUtf8.size()) {
        char32_t cp = 0;
        const int byte = decodeUtf8(typedUtf8, pos, cp) ? page.byteOf(cp) : -1;
        name.push_back(byte == '\r' || byte == '\n' ? ' ' : byte < 0 ? '?' : char(byte));
    }
    return name;
}

bool isBlankName(std::string_view name)
{
    // An empty name is blank as well, since it holds nothing but spaces.
    return name.find_first_not_of(' ') == name.npos;
}

} // namespace zeilwerk
