#include "common_dialog.h"

CommonDialog::CommonDialog(Dialogs& dialogs, QWidget* parent, QString dialogTitle)
    : dialogs_(dialogs)
    , parent_(parent)
    , dialogTitle_(std::move(dialogTitle))
{ }

bool CommonDialog::ShowOpen()
{
    // Qt's dialogs have no read-only check box, so cdlOFNHideReadOnly needs nothing.
    const OpenFileRequest request { dialogTitle_, nameFilters(Filter), InitDir,
        (Flags & cdlOFNFileMustExist) != 0 };
    const QString chosen = dialogs_.openFile(parent_, request);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

QStringList CommonDialog::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Several patterns are separated by ";" there and by blanks in Qt.
        QString pattern = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), pattern);
    }
    return filters;
}
