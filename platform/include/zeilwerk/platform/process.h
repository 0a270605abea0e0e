#pragma once

// What a command-line program needs of its process, the same way on every system.

#include <string>
#include <vector>

namespace zeilwerk::platform {

// The program's arguments (without its own name) as UTF-8, whatever the system's code page.
std::vector<std::string> commandLineUtf8(int argc, char** argv);

// The code page in which the system's programs, the Visual Basic editor among them, read
// 8-bit text: GetACP() on Windows; 1252 elsewhere, where the sources are made for a Windows
// of Western Europe.
int systemCodePage();

// Makes the console show UTF-8 text written to it as such, until the program ends.
void useUtf8Console();

// Which standard streams the program was started without.
struct ClosedStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Call first thing: finds the standard streams that are closed and gives their numbers to
// the null device, opened the wrong way round, so that no file the program opens takes the
// place of one and every use of them fails.
ClosedStreams occupyClosedStandardStreams();

} // namespace zeilwerk::platform
