#pragma once

// The modal dialogs of the window. The program shows Qt's; tests put answers in their place.

#include <QString>
#include <QStringList>

class QWidget;

struct OpenFileRequest {
    QString title;
    QStringList nameFilters; // "Textdateien (*.txt)", in the order offered
    QString folder;
    bool mustExist = true;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen file's full path, or an empty text when the dialog was cancelled.
    virtual QString openFile(QWidget* parent, const OpenFileRequest& request) = 0;

    // A prompt with an empty entry field; the typed text, or an empty text on cancel.
    virtual QString askText(QWidget* parent, const QString& title, const QString& message) = 0;

    virtual void showError(QWidget* parent, const QString& title, const QString& message) = 0;
};

// The dialogs of Qt: native where the platform has them.
class QtDialogs : public Dialogs {
public:
    QString openFile(QWidget* parent, const OpenFileRequest& request) override;
    QString askText(QWidget* parent, const QString& title, const QString& message) override;
    void showError(QWidget* parent, const QString& title, const QString& message) override;
};
