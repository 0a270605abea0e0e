#pragma once

#include <QAbstractFileIconProvider>

// Icons and type names for Qt's own file dialog, told from names alone. Qt's default looks
// into each file to guess its type, and a file that never answers (/proc/kmsg) would hang
// the dialog while it lists a folder.
class NameOnlyIcons : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};
