#include "zeilwerk/procedure_name.h"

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
        { "Zeichen\u4E2D", "Zeichen?", false },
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
