/*
 * Implements the Dialogs requests with Qt widgets: a file choice, a text prompt with check boxes,
 * a question with two answers and cancel, and an error box. Each builds a modal dialog on the
 * stack, runs exec() and reads the answer from its widgets before they go out of scope. Every
 * message text goes through showPlainText, so names and file content are never rendered as rich
 * text.
 */
#include "dialogs.h"
#include "name_only_icons.h"
#include "plain_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A check box that its access key toggles at once, where Qt's own shows a press first and
// toggles it a moment later: Return right after Alt+G finds the box as the user set it.
class CheckBoxOfItsKey : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Only the shortcut event is taken over: click() toggles the box and emits its signals at
    // once, and returning true keeps QCheckBox from handling the key a second time.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return QCheckBox::event(event);
        setFocus(Qt::ShortcutFocusReason);
        click();
        return true;
    }
};
} // namespace

QString QtDialogs::openFile(QWidget* parent, const OpenFileRequest& request)
{
    NameOnlyIcons icons; // used where the dialog is Qt's own; outlives the dialog's model
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // With mustExist only existing files can be chosen; otherwise any typed name is accepted.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    // Cancel or an empty selection returns an empty QString.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TextAnswer QtDialogs::askText(QWidget* parent, const TextRequest& request)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    // Everything made with the dialog as parent is destroyed with it when the method returns.
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(&dialog);
    showPlainText(*label, request.message);
    label->setWordWrap(true);
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName(QStringLiteral("entry"));
    label->setBuddy(entry);
    layout->addWidget(label);
    layout->addWidget(entry);
    QList<QCheckBox*> boxes;
    for (const CheckBox& check : request.checks) {
        auto* box = new CheckBoxOfItsKey(check.caption, &dialog);
        // Names check1, check2 and so on follow the order of request.checks, as does
        // answer.checked.
        box->setObjectName(QStringLiteral("check%1").arg(boxes.size() + 1));
        box->setChecked(check.checked);
        layout->addWidget(box);
        boxes << box;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    entry->setFocus();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // On cancel the text is empty, but the boxes' states are still reported, so they can be kept
    // as the user left them.
    TextAnswer answer { accepted ? entry->text() : QString(), {} };
    for (const QCheckBox* box : boxes)
        answer.checked << box->isChecked();
    return answer;
}

Answer QtDialogs::ask(QWidget* parent, const Question& question)
{
    QMessageBox box(QMessageBox::Question, question.title, {}, QMessageBox::NoButton, parent);
    showPlainText(box, question.message);
    QPushButton* first = box.addButton(question.first, QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(question.second, QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(question.cancel, QMessageBox::RejectRole);
    // Return picks the first answer; Escape counts as cancel, and any way out other than the first
    // two buttons gives cancel too.
    box.setDefaultButton(first);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == first)
        return Answer::first;
    if (box.clickedButton() == second)
        return Answer::second;
    return Answer::cancel;
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox box(QMessageBox::Warning, title, {}, QMessageBox::Ok, parent);
    showPlainText(box, message);
    box.exec();
}
