#include "dialogs.h"
#include "name_only_icons.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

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

QString QtDialogs::askText(QWidget* parent, const QString& title, const QString& message)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(message);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.textValue();
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox::warning(parent, title, message);
}
