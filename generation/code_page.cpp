/*
 * Builds every code page once from its generated table and answers, for each byte, its character,
 * whether it is a letter and its UTF-8 form, converting text both ways between a page's bytes and
 * UTF-8. For each byte the page has, the constructor precomputes its UTF-8 bytes. It also fills a
 * reverse map from character to byte, grouped by the character's high byte. Pages are found by
 * number, or by a name that is "ascii" or a number with an optional "windows-" prefix, in any
 * case. bytesIn joins two pages into the byte-to-byte map that the readers use, and smallForm
 * looks up a capital's small form in a sorted table.
 */
#include "zeilwerk/code_page.h"

#include "code_page_tables.h"
#include "utf8.h"
#include "zeilwerk/platform/process.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>

namespace zeilwerk {

namespace {
// The pack expands to one CodePage per table index, so the whole array is built in one brace
// initialisation with no default-constructed elements.
template <std::size_t... index>
std::array<CodePage, codePageCount> makePages(std::index_sequence<index...>)
{
    return { CodePage(codePageTables[index])... };
}

const std::array<CodePage, codePageCount>& pages()
{
    // A function-local static is initialised once, on the first call, as the language guarantees;
    // index 0 is the page that ascii() returns.
    static const std::array<CodePage, codePageCount> made
        = makePages(std::make_index_sequence<codePageCount>());
    return made;
}

// Only A to Z are folded; every other byte, including those above 7F, must match exactly.
bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}
} // namespace

CodePage::CodePage(const CodePageTable& table)
    : table_(&table)
    , latin1Above9F_(!isAscii())
{
    // latin1Above9F_ starts true only for a non-ASCII page and is cleared below as soon as any
    // byte from A0 up has another character than its own value.
    std::size_t blocks = 0;
    for (unsigned byte = 0; byte < 0x100; ++byte) {
        // Cleared first, so a byte the page lacks has an empty UTF-8 form.
        utf8Size_[byte] = 0;
        if (!hasByte(static_cast<unsigned char>(byte)))
            continue;
        const char16_t unit = character(static_cast<unsigned char>(byte));
        // Only characters from 80 up get a reverse entry. Each new high byte gets the next block
        // number, counted from 1, so 0 in blockOf_ means no block. For example, character 20AC on
        // byte 80 stores 80 at blocks_[n - 1][AC], where n is the number given to high byte 20.
        if (unit >= 0x80) {
            unsigned char& block = blockOf_[unit >> 8];
            if (block == 0) {
                // More distinct high bytes than mostBlocks is a table error; it is thrown while
                // the static pages are built.
                if (blocks == mostBlocks)
                    throw std::logic_error("a code page with characters in too many blocks");
                block = static_cast<unsigned char>(++blocks);
            }
            blocks_[block - 1][unit & 0xFF] = static_cast<unsigned char>(byte);
        }
        // Only bytes A0 to FF decide this flag; bytes 80 to 9F are never compared.
        if (byte >= 0xA0 && unit != byte)
            latin1Above9F_ = false;
        // putUtf8 writes the character's bytes and returns their end; four bytes hold any UTF-8
        // character.
        char bytes[4];
        const char* end = putUtf8(unit, bytes);
        std::copy(static_cast<const char*>(bytes), end, utf8_[byte]);
        utf8Size_[byte] = static_cast<unsigned char>(end - bytes);
    }
}

const CodePage& CodePage::ascii()
{
    return pages()[0];
}

const CodePage& CodePage::windows1252()
{
    // Looked up once and cached, then dereferenced without a check, so the tables must hold page
    // 1252.
    static const CodePage& page = *numbered(1252);
    return page;
}

std::span<const CodePage> CodePage::all()
{
    return pages();
}

const CodePage* CodePage::named(std::string_view name)
{
    if (sameLetters(name, "ascii"))
        return &ascii();
    // The prefix is stripped only when something follows it; "windows-" alone stays as it is and
    // then fails to parse.
    if (name.size() > 8 && sameLetters(name.substr(0, 8), "windows-"))
        name.remove_prefix(8);
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    // Partial parses, an empty name and a leading zero are refused, so "1252x", "" and "01252"
    // find nothing, and "0" never reaches numbered.
    if (error != std::errc() || end != name.data() + name.size() || name.empty() || name[0] == '0')
        return nullptr;
    return numbered(number);
}

const CodePage* CodePage::numbered(int number)
{
    for (const CodePage& page : pages()) {
        // Number 0 is skipped because the ASCII table carries 0, so that page is reached only by
        // the name "ascii".
        if (number != 0 && page.number() == number)
            return &page;
    }
    return nullptr;
}

int CodePage::number() const
{
    return table_->number;
}

std::string_view CodePage::name() const
{
    return table_->name;
}

char16_t CodePage::character(unsigned char byte) const
{
    // Bytes below 80 are their own characters. An ASCII page reads no upper table and returns
    // every byte as its own value.
    return byte < 0x80 || isAscii() ? char16_t(byte) : table_->upper[byte - 0x80];
}

bool CodePage::isLetter(unsigned char byte) const
{
    // letters holds one bit per byte in eight 32-bit words; byte C9 (201) is bit 9 of word 6.
    return hasByte(byte) && (table_->letters[byte / 32] >> (byte % 32) & 1) != 0;
}

std::string_view CodePage::utf8(unsigned char byte) const
{
    return { utf8_[byte], utf8Size_[byte] };
}

std::size_t CodePage::utf8Size(std::string_view bytes) const
{
    std::size_t size = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Other bytes count their precomputed length, which is 0 for a byte the page lacks, so
        // such a byte adds nothing.
        size += byte < 0x80 ? 1 : utf8Size_[byte];
    }
    return size;
}

char* CodePage::writeUtf8(std::string_view bytes, char* out) const
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *out++ = c;
        } else {
            const std::string_view utf8 = this->utf8(byte);
            out = std::copy(utf8.begin(), utf8.end(), out);
        }
    }
    return out;
}

std::string CodePage::toUtf8(std::string_view bytes) const
{
    // Sized exactly by utf8Size, so writeUtf8 fills the string in place; the two must agree byte
    // for byte.
    std::string out(utf8Size(bytes), '\0');
    writeUtf8(bytes, out.data());
    return out;
}

std::string CodePage::fromUtf8(std::string_view utf8) const
{
    std::string out;
    // Each loop pass adds one byte, so the UTF-8 length is an upper bound.
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // Invalid UTF-8, or a character for which byteOf answers negatively, becomes '?'.
        const int byte = decodeUtf8(utf8, pos, cp) ? byteOf(cp) : -1;
        out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return out;
}

std::array<std::int16_t, 128> bytesIn(const CodePage& to, const CodePage& from)
{
    // Entry i answers for byte 80 + i of `from`. It holds the byte in `to` with the same
    // character, or -1 when `from` lacks the byte or `to` lacks the character; int16 holds both
    // 0–255 and -1.
    std::array<std::int16_t, 128> bytes;
    for (unsigned byte = 0x80; byte < 0x100; ++byte) {
        const auto b = static_cast<unsigned char>(byte);
        bytes[byte - 0x80]
            = static_cast<std::int16_t>(from.hasByte(b) ? to.byteOf(from.character(b)) : -1);
    }
    return bytes;
}

int systemCodePage()
{
    return platform::systemCodePage();
}

char32_t smallForm(char32_t cp)
{
    const SmallForm* end = smallForms + smallFormCount;
    // smallForms must be sorted by capital for lower_bound. A character with no entry comes back
    // unchanged.
    const SmallForm* found = std::lower_bound(smallForms, end, cp,
        [](const SmallForm& form, char32_t value) { return form.capital < value; });
    return found != end && found->capital == cp ? found->small : cp;
}

} // namespace zeilwerk
