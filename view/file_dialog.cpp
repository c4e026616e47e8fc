#include "view/file_dialog.h"

#include <QFileDialog>
#include <QMimeDatabase>

NameOnlyIconProvider::NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    // Only a regular file's type is looked for in its contents otherwise.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

void KeepFileDialogFromReading(QFileDialog& dialog)
{
    // Shared by every dialog and never destroyed, so that no dialog's model
    // or its gatherer thread outlives it.
    static NameOnlyIconProvider* const provider = new NameOnlyIconProvider;
    dialog.setIconProvider(provider);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
}
