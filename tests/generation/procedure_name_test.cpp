/*
 * Tests how a procedure name is taken from typed text and checked. procedureName turns typed UTF-8
 * into Windows-1252 bytes on one line, and isBlankName tells whether that holds only blanks.
 * checkTypedName applies the window's looser rule and checkVisualBasicName the command line's
 * stricter one. Each returns a NameCheck whose problem, and for the strict rule whose message, the
 * cases compare.
 */
#include "zeilwerk/procedure_name.h"

#include <gtest/gtest.h>
#include <string>

using namespace zeilwerk;
using Problem = NameCheck::Problem;

namespace {
// Bound once by reference; every case converts and checks against this same code page.
const CodePage& windows1252 = CodePage::windows1252();
}

TEST(ProcedureName, IsTheTypedTextInTheCodePageOnOneLine)
{
    const struct {
        std::string typed;
        std::string name;
        // A tab is not blank, while a lone LF becomes a space and so is.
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
        // CR and LF each become one space, so CR LF gives two. Größe becomes the code page's
        // single bytes F6 and DF.
        EXPECT_EQ(procedureName(c.typed, windows1252), c.name) << c.typed;
        EXPECT_EQ(isBlankName(procedureName(c.typed, windows1252)), c.blank) << c.typed;
    }
}

// The window takes what a person types, as long as the code page holds it and it has more
// than blanks; the command line takes Visual Basic names alone. What is wrong is said,
// never replaced.
TEST(ProcedureName, ChecksEachRuleAndSaysWhatIsWrong)
{
    // The text that follows the quoted name when a name breaks the Visual Basic rule. A name must
    // start with a letter, be followed only by letters, digits and underscores, and be at most 255
    // characters long; the 255 and 256 x cases test that bound.
    const std::string notVisualBasic
        = "ist kein Visual-Basic-Name: Ein Name beginnt mit einem Buchstaben, dem nur "
          "Buchstaben, Ziffern und „_“ folgen, und ist höchstens 255 Zeichen lang.";
    const struct {
        std::string name;
        Problem typed; // the window's rule
        Problem visualBasic; // the command line's
        std::string message; // the command line's, where it has one
    } cases[] = {
        { "Hilfe", Problem::none, Problem::none, "" },
        { "Größe_2", Problem::none, Problem::none, "" },
        { "Œuvre_ƒµªº_ˆ", Problem::none, Problem::none, "" }, // letters of the page above 7F
        { std::string(255, 'x'), Problem::none, Problem::none, "" },
        { std::string(256, 'x'), Problem::none, Problem::notVisualBasic,
            "„" + std::string(256, 'x') + "“ " + notVisualBasic },
        { "Mein Text", Problem::none, Problem::notVisualBasic, "„Mein Text“ " + notVisualBasic },
        { "X (): Kill \"*.*\": Rem", Problem::none, Problem::notVisualBasic,
            "„X (): Kill \"*.*\": Rem“ " + notVisualBasic },
        { "2Teil", Problem::none, Problem::notVisualBasic, "„2Teil“ " + notVisualBasic },
        { "_x", Problem::none, Problem::notVisualBasic, "„_x“ " + notVisualBasic },
        { "Preis€", Problem::none, Problem::notVisualBasic, "„Preis€“ " + notVisualBasic },
        { "Zeile²", Problem::none, Problem::notVisualBasic, "„Zeile²“ " + notVisualBasic },
        { "zwei\nZeilen", Problem::none, Problem::notVisualBasic,
            "„zwei\\012Zeilen“ " + notVisualBasic },
        { "  ", Problem::blank, Problem::blank,
            "Der Name der Prozedur muss ein Zeichen außer Leerzeichen enthalten." },
        { "", Problem::blank, Problem::blank,
            "Der Name der Prozedur muss ein Zeichen außer Leerzeichen enthalten." },
        { "\xC2\x81", Problem::none, Problem::notVisualBasic,
            "„\\u0081“ " + notVisualBasic }, // one of the bytes Windows-1252 leaves undefined
        { "Ä€名x", Problem::outsideCodePage, Problem::outsideCodePage,
            "Der Name der Prozedur enthält „名“, ein Zeichen, das es in Windows-1252 nicht gibt." },
        { "Łódź", Problem::outsideCodePage, Problem::outsideCodePage,
            "Der Name der Prozedur enthält „Ł“, ein Zeichen, das es in Windows-1252 nicht gibt." },
        { "a\xF0\x9F\x98\x80", Problem::outsideCodePage, Problem::outsideCodePage,
            "Der Name der Prozedur enthält „\xF0\x9F\x98\x80“, ein Zeichen, das es in "
            "Windows-1252 nicht gibt." },
        { "kein\xE4UTF-8", Problem::outsideCodePage, Problem::outsideCodePage,
            "Der Name der Prozedur enthält „\\344“, ein Zeichen, das es in Windows-1252 nicht "
            "gibt." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkTypedName(c.name, windows1252).problem, c.typed);
        const NameCheck check = checkVisualBasicName(c.name, windows1252);
        EXPECT_EQ(check.problem, c.visualBasic);
        EXPECT_EQ(check.message, c.message);
    }
    // ASCII knows the letters A to Z alone.
    EXPECT_EQ(checkVisualBasicName("Abc_1", CodePage::ascii()).problem, Problem::none);
    // In ASCII, ö and ß lie outside the code page. The code-page problem is reported rather than
    // notVisualBasic, just as with Łódź or 名 under Windows-1252.
    EXPECT_EQ(checkVisualBasicName("Größe", CodePage::ascii()).problem, Problem::outsideCodePage);
}
