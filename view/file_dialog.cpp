#include "view/file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeDatabase>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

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

// The file view's sizes and dates in the view's locale, which is the
// program's language; the model writes them in the system's.
class LocaleSizesAndDates : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
        if (model == nullptr)
            return;
        constexpr int kSize = 1, kDate = 3;
        if (index.column() == kSize && !model->isDir(index))
            option->text = option->locale.formattedDataSize(model->size(index));
        else if (index.column() == kDate)
            option->text = option->locale.toString(model->lastModified(index), QLocale::ShortFormat);
    }
};

// Qt sizes the view's columns for English titles, or as a dialog of another
// width and language left them: as the view is shown and sized, each column
// but the name's is made as wide as its title, and the name column takes the
// rest of the view's width, until the user sizes a column.
class FittedColumns : public QObject {
public:
    explicit FittedColumns(QTreeView* view) : QObject(view), view_(view)
    {
        view->viewport()->installEventFilter(this);
        connect(view->header(), &QHeaderView::sectionResized, this, [this] {
            if (!fitting_)
                userSized_ = true;
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!userSized_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
            view_->viewport()->isVisible())
            Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit()
    {
        QHeaderView* header = view_->header();
        if (header->count() == 0)
            return;
        fitting_ = true;
        int others = 0;
        for (int i = 1; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            header->resizeSection(i, std::max(header->sectionSize(i), header->sectionSizeHint(i)));
            others += header->sectionSize(i);
        }
        header->resizeSection(0, std::max(view_->viewport()->width() - others, header->sectionSizeHint(0)));
        fitting_ = false;
    }

    QTreeView* view_;
    bool fitting_ = false;
    bool userSized_ = false;
};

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
    if (!info.isFile()) {
        // Where Qt's translation has no word of the icon provider's own for
        // a folder or a drive, its file dialog has one.
        const QString word = QFileIconProvider::type(info);
        for (const char* english : {"Folder", "Drive"})
            if (word == QLatin1String(english))
                return QCoreApplication::translate("QFileDialog", english);
        return word;
    }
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

void SpeakTheProgramLanguage(QFileDialog& dialog)
{
    dialog.setItemDelegate(new LocaleSizesAndDates(&dialog));
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        new FittedColumns(view);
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
        SpeakTheProgramLanguage(dialog);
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
