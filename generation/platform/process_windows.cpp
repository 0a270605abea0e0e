// Windows: argv holds the arguments in the ANSI code page, which loses characters; the
// wide command line has them all.
#include "zeilwerk/platform/process.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
// shellapi.h needs windows.h first.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace zeilwerk::platform {

namespace {
std::string toUtf8(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size - 1));
    return utf8;
}
} // namespace

std::vector<std::string> commandLineUtf8(int, char**)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void useUtf8Console()
{
    ::SetConsoleOutputCP(CP_UTF8);
}

} // namespace zeilwerk::platform
