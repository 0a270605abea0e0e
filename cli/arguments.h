#pragma once

// The command line of zeilwerk-cli:
//   --name NAME [--output FILE] [--max-line-length N] [--encoding ENCODING] [FILE]
//   --extract [--encoding ENCODING] [--output FILE] [FILE]

#include "zeilwerk/encoding.h"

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
    std::size_t maxLineLength = 0; // 0: lines as long as they come
    zeilwerk::Encoding encoding = zeilwerk::Encoding::windows1252;
};

// The call, or a German message saying what is wrong with it.
struct ParsedArguments {
    std::optional<Arguments> arguments;
    std::string error;
};

ParsedArguments parseArguments(const std::vector<std::string>& args);

// The text of --help.
std::string usageText();
