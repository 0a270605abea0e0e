#include "start_arguments.h"

#include "window_messages.h"
#include "zeilwerk/messages.h"

#include <QFileInfo>

StartArguments startArguments(QStringList arguments)
{
    if (!arguments.isEmpty())
        arguments.removeFirst();
    QStringList files;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QStringLiteral("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            return { {},
                zeilwerk::fill(text::message::startUnknownOption,
                    { zeilwerk::nameText(argument.toStdString()) }) };
        } else {
            files << argument;
        }
    }
    if (files.size() > 1)
        return { {}, std::string(text::message::startWithOneFile) };
    if (files.isEmpty())
        return {};
    return { QFileInfo(files.constFirst()).absoluteFilePath(), {} };
}
