#pragma once

// The procedure text built whole in memory, for tests and measurements; the program itself
// streams it with ProcedureWriter.

#include <string>
#include <string_view>

namespace zeilwerk {

// The whole procedure text for an input held in memory.
std::string procedureText(std::string_view name, std::string_view input);

// The same, built in the memory of `text`, whose content it replaces.
void procedureText(std::string_view name, std::string_view input, std::string& text);

// The string expression that stands for one input line (given without its line end): the
// line as a literal, each double quote written as Chr$(34) between two literals.
std::string stringExpression(std::string_view line);

} // namespace zeilwerk
