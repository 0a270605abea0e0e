// Windows: argv holds the arguments in the ANSI code page, which loses characters; the
// wide command line has them all.
#include "zeilwerk/platform/process.h"

#include <cstdlib>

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

int systemCodePage()
{
    return static_cast<int>(::GetACP());
}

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

namespace {
UINT startingCodePage = 0;

void restoreCodePage()
{
    ::SetConsoleOutputCP(startingCodePage);
}
} // namespace

void useUtf8Console()
{
    // The console belongs to the shell too: it gets its code page back at the end.
    startingCodePage = ::GetConsoleOutputCP();
    if (startingCodePage != 0 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreCodePage);
}

ClosedStreams occupyClosedStandardStreams()
{
    // A missing standard handle is null; reading or writing it fails by itself.
    const auto missing = [](DWORD which) {
        const HANDLE handle = ::GetStdHandle(which);
        return handle == nullptr || handle == INVALID_HANDLE_VALUE;
    };
    return { missing(STD_INPUT_HANDLE), missing(STD_OUTPUT_HANDLE), missing(STD_ERROR_HANDLE) };
}

} // namespace zeilwerk::platform
