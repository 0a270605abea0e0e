#include "dialogs.h"
#include "name_only_icons.h"
#include "plain_text.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

QString QtDialogs::openFile(QWidget* parent, const OpenFileRequest& request)
{
    NameOnlyIcons icons; // used where the dialog is Qt's own; outlives the dialog's model
    QFileDialog dialog(parent, request.title, request.folder);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilters(request.nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

TextAnswer QtDialogs::askText(QWidget* parent, const TextRequest& request)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(&dialog);
    showPlainText(*label, request.message);
    label->setWordWrap(true);
    auto* entry = new QLineEdit(&dialog);
    entry->setObjectName(QStringLiteral("entry"));
    auto* box = new QCheckBox(request.checkCaption, &dialog);
    box->setObjectName(QStringLiteral("check"));
    box->setChecked(request.checked);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    label->setBuddy(entry);
    layout->addWidget(label);
    layout->addWidget(entry);
    layout->addWidget(box);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    entry->setFocus();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return { accepted ? entry->text() : QString(), box->isChecked() };
}

Answer QtDialogs::ask(QWidget* parent, const Question& question)
{
    QMessageBox box(QMessageBox::Question, question.title, {}, QMessageBox::NoButton, parent);
    showPlainText(box, question.message);
    QPushButton* first = box.addButton(question.first, QMessageBox::AcceptRole);
    QPushButton* second = box.addButton(question.second, QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(question.cancel, QMessageBox::RejectRole);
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
