#pragma once

// The code pages' tables, as scripts/make-code-pages.py generates them into
// code_page_tables.cpp.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeilwerk {

struct CodePageTable {
    int number; // 1252; 0 for ASCII
    std::string_view name; // "Windows-1252"
    char16_t upper[128]; // the characters of the bytes 80 to FF; none for ASCII
    std::uint32_t letters[8]; // one bit a byte: its character is a letter (Unicode category L)
};

inline constexpr std::size_t codePageCount = 11;
extern const CodePageTable codePageTables[codePageCount];

// A capital that a page holds and its small form, by the capital's value.
struct SmallForm {
    char16_t capital;
    char16_t small;
};
extern const std::size_t smallFormCount;
extern const SmallForm smallForms[];

} // namespace zeilwerk
