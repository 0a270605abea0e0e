#pragma once

// The window's open-file dialog, set up through the properties Visual Basic programmers know
// from the common dialog control: Filter, Flags, InitDir, FileName and ShowOpen.

#include "dialogs.h"

#include <QString>

class CommonDialog {
public:
    static constexpr int cdlOFNHideReadOnly = 0x4;
    static constexpr int cdlOFNFileMustExist = 0x1000;

    CommonDialog(Dialogs& dialogs, QWidget* parent, QString dialogTitle);

    // "Description | pattern | Description | pattern", blanks around the bars allowed.
    QString Filter;
    int Flags = 0;
    QString InitDir;
    QString FileName;

    // Shows the modal open-file dialog; true with FileName set when a file was chosen.
    bool ShowOpen();

    // The dialog's file types in Qt's form, "Textdateien (*.txt)"; "*.*" means every file.
    static QStringList nameFilters(const QString& filter);

private:
    Dialogs& dialogs_;
    QWidget* parent_;
    QString dialogTitle_;
};
