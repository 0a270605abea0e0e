/*
 * Icons and type names taken from a file's kind and name alone.
 */
#include "name_only_icons.h"

#include <QFileInfo>
#include <QMimeDatabase>

QIcon NameOnlyIcons::icon(const QFileInfo& info) const
{
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIcons::type(const QFileInfo& info) const
{
    if (!info.isFile())
        return QAbstractFileIconProvider::type(info);
    // MatchExtension keeps the lookup to the name; where the type has no comment, its MIME name
    // shows.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
