// The program's file dialogs never read the files they list or the path
// typed into them: icons and type names come from the kind of entry and the
// name alone. Reading to guess a type could block the interface for good (a
// FIFO, /proc/kmsg, a device behind a regular-looking name).
#pragma once

#include <QFileIconProvider>
#include <QString>

#include <functional>

class QFileDialog;
class QWidget;

class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider();
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// Gives the dialog the icon provider above and the options that keep it from
// reading folders' settings files and link files.
void KeepFileDialogFromReading(QFileDialog& dialog);

// Qt's texts of the dialog in the program's language (the default locale
// and Qt's translation): the view's sizes and dates in that locale, and its
// column titles whole within the view.
void SpeakTheProgramLanguage(QFileDialog& dialog);

// Makes a dialog that would come out larger than its screen's free area, its
// frame included, as large as that area.
void FitDialogToScreen(QFileDialog& dialog);

// A file dialog as a command asks for it.
struct FileDialogRequest {
    enum Kind { Open, Save } kind = Open;
    QWidget* parent = nullptr;
    QString caption;
    QString filter;          // "name|*.z3d|name|*.*|", as the commands build it
    QString defaultSuffix;   // appended when the user types none
    QString initialName;
    QString directory;       // empty: the current directory
    bool overwritePrompt = false;
};
// The chosen path, or empty when cancelled.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;

// Every file dialog of the program: the hook's answer (a test's script), or
// without one Qt's own widget dialog, whose file view matches the filter's
// patterns in any letter case ("*.z3d" lists "FIGURE.Z3D"), as on Windows.
// After a choice the current directory becomes the chosen file's folder.
QString RunFileDialog(const FileDialogRequest& request, const FileDialogHook& hook);
