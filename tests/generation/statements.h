#pragma once

// Reading a procedure text back as Visual Basic runs it, for the tests of the writers.

#include "zeilwerk/code_page.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// The statements between the declaration and "End Sub", each line without its CR LF.
inline std::vector<std::string> statements(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return std::vector<std::string>(lines.begin() + 2, lines.end() - 1);
}

// The UTF-8 bytes of one character.
inline std::string utf8(char32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// One character as UTF-16: two units above U+FFFF.
inline void appendUtf16(std::u16string& text, char32_t cp)
{
    if (cp < 0x10000) {
        text += static_cast<char16_t>(cp);
    } else {
        text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
}

// The text of a code page's bytes.
inline std::u16string characters(
    std::string_view bytes, const zeilwerk::CodePage& page = zeilwerk::CodePage::windows1252())
{
    std::u16string text;
    for (const char c : bytes)
        text += page.character(static_cast<unsigned char>(c));
    return text;
}

// The lines of the input joined by CR LF, as the procedure builds them.
inline std::string joinedLines(const std::string& input)
{
    std::string joined;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (input[i] == '\r' || input[i] == '\n') {
            if (input[i] == '\r' && i + 1 < input.size() && input[i + 1] == '\n')
                ++i;
            if (i + 1 < input.size())
                joined += "\r\n";
        } else {
            joined += input[i];
        }
    }
    return joined;
}

// What the statements build in msg, as Visual Basic would run them on a system whose code
// page is `page`, with the texts that the functions of `functions` give back for their calls.
inline std::u16string evaluate(const std::vector<std::string>& lines,
    const std::map<std::string, std::u16string>& functions = {},
    const zeilwerk::CodePage& page = zeilwerk::CodePage::windows1252())
{
    std::u16string msg;
    const std::string start = "  msg = msg + ";
    for (const std::string& line : lines) {
        if (line.empty())
            continue;
        EXPECT_TRUE(line.starts_with(start)) << line;
        std::string_view rest = std::string_view(line).substr(start.size());
        while (!rest.empty()) {
            if (rest.starts_with("Chr$(34)")) {
                msg += u'"';
                rest.remove_prefix(8);
            } else if (rest.starts_with("ChrW$(")) {
                const std::size_t close = rest.find(')');
                const unsigned long unit = std::stoul(std::string(rest.substr(6, close - 6)));
                EXPECT_LE(unit, 0xFFFFu) << line;
                msg += static_cast<char16_t>(unit);
                rest.remove_prefix(close + 1);
            } else if (rest.starts_with("vbCrLf")) {
                msg += u"\r\n";
                rest.remove_prefix(6);
            } else if (rest.starts_with("vbLf") || rest.starts_with("vbCr")) {
                msg += rest.starts_with("vbLf") ? u"\n" : u"\r";
                rest.remove_prefix(4);
            } else if (const std::size_t call = rest.find("()");
                       rest.front() != '"' && call != rest.npos && call < rest.find(' ')) {
                const auto function = functions.find(std::string(rest.substr(0, call)));
                EXPECT_NE(function, functions.end()) << line;
                if (function != functions.end())
                    msg += function->second;
                rest.remove_prefix(call + 2);
            } else {
                EXPECT_EQ(rest.front(), '"') << line;
                const std::size_t close = rest.find('"', 1);
                msg += characters(rest.substr(1, close - 1), page);
                rest.remove_prefix(close + 1);
            }
            if (rest.starts_with(" + "))
                rest.remove_prefix(3);
            else
                EXPECT_TRUE(rest.empty()) << line;
        }
    }
    return msg;
}

// One procedure of a text: its header line, the lines between it and its closing line, and
// its size from its header through the CR LF after its closing line.
struct Procedure {
    std::string header;
    std::vector<std::string> body;
    std::size_t size = 0;
};

// The procedures of a text, in order; between two of them stands one empty line.
inline std::vector<Procedure> procedures(const std::string& text)
{
    std::vector<Procedure> found;
    std::size_t at = 0;
    while (at < text.size()) {
        Procedure procedure;
        const std::size_t start = at;
        std::size_t end = text.find("\r\n", at);
        procedure.header = text.substr(at, end - at);
        at = end + 2;
        while (true) {
            end = text.find("\r\n", at);
            EXPECT_NE(end, text.npos);
            if (end == text.npos)
                return found;
            const std::string line = text.substr(at, end - at);
            at = end + 2;
            if (line == "End Sub" || line == "End Function")
                break;
            procedure.body.push_back(line);
        }
        procedure.size = at - start;
        found.push_back(procedure);
        if (at < text.size()) {
            EXPECT_EQ(text.compare(at, 2, "\r\n"), 0) << "no empty line between procedures";
            at += 2;
        }
    }
    return found;
}

// What the Sub at the end of a text builds, with the functions before it, as Visual Basic
// would run them: each function declares msg, builds its text and gives it back.
inline std::u16string evaluateText(
    const std::string& text, const zeilwerk::CodePage& page = zeilwerk::CodePage::windows1252())
{
    std::map<std::string, std::u16string> functions;
    const std::vector<Procedure> all = procedures(text);
    for (const Procedure& procedure : all) {
        EXPECT_EQ(procedure.body.front(), "  Dim msg As String");
        std::vector<std::string> statements(procedure.body.begin() + 1, procedure.body.end());
        if (procedure.header.starts_with("Private Sub "))
            return evaluate(statements, functions, page);
        const std::string start = "Private Function ";
        const std::string name
            = procedure.header.substr(start.size(), procedure.header.size() - start.size() - 13);
        EXPECT_EQ(procedure.header, start + name + " () As String");
        EXPECT_EQ(statements.back(), "  " + name + " = msg");
        statements.pop_back();
        functions[name] = evaluate(statements, functions, page);
    }
    ADD_FAILURE() << "no Sub";
    return {};
}

} // namespace test
