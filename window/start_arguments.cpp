/*
 * Turns the command line into one absolute file path or a German message for a wrong call: "--"
 * ends the options, any other argument starting with a dash is refused, and so is more than one
 * file. systemArguments supplies the list in each platform's own form.
 */
#include "start_arguments.h"

#include "window_messages.h"
#include "zeilwerk/messages.h"

#include <QCoreApplication>
#include <QStringList>

StartArguments startArguments(const std::vector<std::filesystem::path>& arguments)
{
    std::vector<std::filesystem::path> files;
    bool optionsEnded = false;
    for (const std::filesystem::path& argument : arguments) {
        const auto& text = argument.native();
        // A lone "-" is not an option and counts as a file name.
        const bool option = text.size() > 1 && text[0] == '-';
        if (!optionsEnded && option && text.size() == 2 && text[1] == '-') {
            optionsEnded = true;
        } else if (!optionsEnded && option) {
            return { {},
                zeilwerk::fill(
                    text::message::startUnknownOption, { zeilwerk::pathText(argument) }) };
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() > 1)
        return { {}, std::string(text::message::startWithOneFile) };
    if (files.empty())
        return {};
    // Where the current folder cannot be read, the name is kept as given instead of failing.
    std::error_code noCurrentFolder;
    const std::filesystem::path absolute
        = std::filesystem::absolute(files.front(), noCurrentFolder);
    return { noCurrentFolder ? files.front() : absolute, {} };
}

std::vector<std::filesystem::path> systemArguments(
    [[maybe_unused]] int argc, [[maybe_unused]] char** argv)
{
    std::vector<std::filesystem::path> arguments;
#ifdef Q_OS_WIN
    QStringList all = QCoreApplication::arguments();
    // Index 0 is the program itself.
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.emplace_back(all[i].toStdU16String());
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(std::string(argv[i]));
#endif
    return arguments;
}
