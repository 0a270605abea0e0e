#pragma once

// The window's command line: zeilwerk [DATEI]

#include <QString>
#include <QStringList>
#include <string>

struct StartArguments {
    QString file; // absolute; empty: none
    std::string problem; // a German message for a wrong call; the window starts anyway
};

// `arguments` as QCoreApplication::arguments() gives them, the program first.
StartArguments startArguments(QStringList arguments);
