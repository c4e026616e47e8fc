#include "view/file_dialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScreen>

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

void FitDialogToScreen(QFileDialog& dialog)
{
    const QWidget* owner = dialog.parentWidget() != nullptr ? dialog.parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // The dialog's frame is not known before it shows: room for a title bar
    // and borders, at least the owner's.
    QSize frame(8, 32);
    if (owner != nullptr && owner->isVisible())
        frame = frame.expandedTo(owner->frameGeometry().size() - owner->geometry().size());
    const QSize room = screen->availableGeometry().size() - frame;
    const QSize wanted = dialog.sizeHint();
    if (wanted.width() > room.width() || wanted.height() > room.height())
        dialog.resize(wanted.boundedTo(room).expandedTo(dialog.minimumSizeHint()));
}
