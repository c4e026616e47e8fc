#include "view/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QScreen>

namespace {

// "name|*.ext|" as a Qt filter; a part without a pattern is left out.
QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i + 1].isEmpty())
            out << QStringLiteral("%1 (%2)").arg(parts[i], parts[i + 1]);
    return out.join(QStringLiteral(";;"));
}

}  // namespace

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

QString RunFileDialog(const FileDialogRequest& request, const FileDialogHook& hook)
{
    QString path;
    if (hook) {
        path = hook(request);
    } else {
        QFileDialog dialog(request.parent, request.caption,
                           request.directory.isEmpty() ? QDir::currentPath() : request.directory,
                           QtFilter(request.filter));
        // A native dialog could match the patterns in one letter case only,
        // and read the files it lists.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(request.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                                     : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.kind == FileDialogRequest::Save ? QFileDialog::AnyFile
                                                                   : QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(request.defaultSuffix);
        KeepFileDialogFromReading(dialog);
        FitDialogToScreen(dialog);
        if (!request.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!request.initialName.isEmpty())
            dialog.selectFile(request.initialName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (!path.isEmpty())
        QDir::setCurrent(QFileInfo(path).absolutePath());
    return path;
}
