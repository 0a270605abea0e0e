#pragma once

// The window's command line: zeilwerk [DATEI]

#include <filesystem>
#include <string>
#include <vector>

struct StartArguments {
    std::filesystem::path file; // absolute; empty: none
    std::string problem; // a German message for a wrong call; the window starts anyway
};

// `arguments` without the program's own name, each as the system gives it.
StartArguments startArguments(const std::vector<std::filesystem::path>& arguments);

// This run's arguments, without the program's own name, as the system gives them: on Linux
// argv's bytes as they are, so that a name that is not UTF-8 still names its file; on
// Windows as Qt reads them from the wide command line. Call once the application exists.
std::vector<std::filesystem::path> systemArguments(int argc, char** argv);
