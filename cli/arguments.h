#pragma once

// The command line of zeilwerk-cli:
//   --name NAME [--output FILE] [--max-line-length N] [--max-procedure-size N]
//     [--keep-line-ends] [--encoding ENCODING] [FILE]
//   --extract [--name NAME] [--encoding ENCODING] [--output FILE] [FILE]

#include "zeilwerk/procedure_text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct Arguments {
    enum class Action { convert, extract, help, version };
    Action action = Action::convert;
    std::string name; // as given (UTF-8)
    std::optional<std::string> input; // none: the standard input
    std::optional<std::string> output; // none: the standard output
    // What shapes the procedure; with --extract, its encoding is the text's.
    zeilwerk::ConversionOptions conversion;
};

// The call, or a German message saying what is wrong with it.
struct ParsedArguments {
    std::optional<Arguments> arguments;
    std::string error;
};

ParsedArguments parseArguments(const std::vector<std::string>& args);

// The text of --help.
std::string usageText();
