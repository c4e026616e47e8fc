// The program's file dialogs never read the files they list or the path
// typed into them: icons and type names come from the kind of entry and the
// name alone. Reading to guess a type could block the interface for good (a
// FIFO, /proc/kmsg, a device behind a regular-looking name).
#pragma once

#include <QFileIconProvider>

class QFileDialog;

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

// Makes a dialog that would come out larger than its screen's free area, its
// frame included, as large as that area.
void FitDialogToScreen(QFileDialog& dialog);
