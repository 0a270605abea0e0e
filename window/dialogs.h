#pragma once

// The modal dialogs of the window. The program shows Qt's; tests put answers in their place.

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

struct OpenFileRequest {
    QString title;
    QStringList nameFilters; // "Textdateien (*.txt)", in the order offered
    QString folder;
    bool mustExist = true;
};

// A prompt with an empty entry field and check boxes under it.
struct CheckBox {
    QString caption;
    bool checked = false;
};
struct TextRequest {
    QString title;
    QString message;
    QList<CheckBox> checks;
};
struct TextAnswer {
    QString text; // empty on cancel
    QList<bool> checked; // each box as it was left
};

// A question with two answers and "Abbrechen": the first answer is the default (Return);
// Escape and the close box cancel.
struct Question {
    QString title;
    QString message;
    QString first;
    QString second;
    QString cancel;
};
enum class Answer { first, second, cancel };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The chosen file's full path, or an empty text when the dialog was cancelled.
    virtual QString openFile(QWidget* parent, const OpenFileRequest& request) = 0;

    virtual TextAnswer askText(QWidget* parent, const TextRequest& request) = 0;

    virtual Answer ask(QWidget* parent, const Question& question) = 0;

    virtual void showError(QWidget* parent, const QString& title, const QString& message) = 0;
};

// The dialogs of Qt: native where the platform has them.
class QtDialogs : public Dialogs {
public:
    QString openFile(QWidget* parent, const OpenFileRequest& request) override;
    TextAnswer askText(QWidget* parent, const TextRequest& request) override;
    Answer ask(QWidget* parent, const Question& question) override;
    void showError(QWidget* parent, const QString& title, const QString& message) override;
};
