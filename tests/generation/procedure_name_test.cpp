#include "zeilwerk/procedure_name.h"
#include "zeilwerk/windows1252.h"

#include <gtest/gtest.h>
#include <string>

using namespace zeilwerk;

TEST(ProcedureName, IsTheTypedTextInWindows1252OnOneLine)
{
    const struct {
        std::string typed;
        std::string name;
        bool blank;
    } cases[] = {
        { "Hilfe", "Hilfe", false },
        { "  Größe ",
            "  Gr\xF6\xDF"
            "e ",
            false },
        { "zwei\r\nZeilen", "zwei  Zeilen", false },
        { "\n", " ", true },
        { "\t", "\t", false },
        { "", "", true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(procedureName(c.typed), c.name) << c.typed;
        EXPECT_EQ(isBlankName(procedureName(c.typed)), c.blank) << c.typed;
    }
}

// What a name holds that the procedure text cannot: said, never replaced.
TEST(ProcedureName, FindsWhatWindows1252CannotHold)
{
    const struct {
        std::string typed;
        std::string outside;
    } cases[] = {
        { "Größe €", "" },
        { "\xC2\x81", "" }, // one of the five bytes Windows-1252 leaves free
        { "Ä€名x", "名" },
        { "Ł", "Ł" },
        { "a\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80" },
        { "kein\xE4UTF-8", "\xE4" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(firstOutsideWindows1252(c.typed), c.outside) << c.typed;
}
