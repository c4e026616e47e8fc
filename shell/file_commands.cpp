/*
 * Opens, saves and closes constructions and keeps the recent-files list. A path picked in the open
 * dialog is first probed for the macro magic number: a macro goes into the active construction,
 * any other readable file on to the construction opener. Results travel as small integers, so
 * callers compare with the exact value; Save as, for one, has 2 for a cancelled dialog. The close
 * prompt goes back through the save functions, so a failed or cancelled save keeps the window
 * open.
 */
#include "shell/file_commands.h"

#include "kernel/helpers.h"
#include "model/document.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "platform/binary_io.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "view/construction_window.h"
#include "shell/main_frame.h"
#include "shell/menus.h"

#include <QFileInfo>

#include <cstdint>
#include <limits>

namespace {

// The stored path is UTF-8, unlike the title, which is kept in Windows-1252 and needs
// Win1252ToQString.
QString PathOf(const CConstructionDoc* c) { return QString::fromStdString(c->path); }

void ErrorMessage(int textId) { ShowMessage(LangText(textId), MessageIcon::Error); }

// "name|pattern|". The dialog matches the pattern in any letter case.
QString FilterPart(int nameId, const char* pattern)
{
    return LangText(nameId) + QLatin1Char('|') + QString::fromLatin1(pattern) + QLatin1Char('|');
}

// The first four bytes of a regular file; false when it cannot be read.
enum class MacroProbe { NotOpened, NotMacro, Macro };

MacroProbe ProbeMacroFile(const QString& path)
{
    // Read as the file readers read: a regular file only, opened without
    // blocking, and no more bytes than its size (a /proc file says 0, and
    // reading /proc/kmsg waits for the kernel's next message).
    QByteArray head;
    QByteArray unused;
    const RegularFileRead read = ReadRegularFile(
        path.toStdString(), 4,
        [&head](const QByteArray& header) {
            head = header;
            return false;  // the header is all the probe wants
        },
        std::numeric_limits<std::int64_t>::max(), &unused);
    if (read == RegularFileRead::NotOpened)
        return MacroProbe::NotOpened;
    // A file with fewer than four bytes cannot hold the magic number and counts as no macro, so
    // FileOpen goes on to try it as a construction.
    if (head.size() < 4)
        return MacroProbe::NotMacro;
    // Lowest byte first, whatever the machine's byte order: 01 02 03 04 gives 0x04030201. The
    // casts to unsigned keep a byte of 0x80 or more from being sign-extended over the others, and
    // the last byte is widened before its shift so that it cannot run into the sign bit of an int.
    const std::uint32_t magic = static_cast<std::uint8_t>(head[0]) | static_cast<std::uint8_t>(head[1]) << 8 |
                                static_cast<std::uint8_t>(head[2]) << 16 |
                                static_cast<std::uint32_t>(static_cast<std::uint8_t>(head[3])) << 24;
    return magic == kMacroFileMagic ? MacroProbe::Macro : MacroProbe::NotMacro;
}

}  // namespace

// The result is dropped, so a caller that needs the new construction must test ActiveConstruction
// afterwards, as OpenMacroFile does.
void FileNew(CMainFrame& frame) { frame.App().CreateConstruction(1, QString()); }

void FileOpen(CMainFrame& frame)
{
    frame.SetToolMode(0, 1, 1, 0);
    FileDialogRequest request;
    request.kind = FileDialogRequest::Open;
    request.parent = &frame;
    request.filter = FilterPart(20009, "*.z3d") + FilterPart(20010, "*.m3d") + LangText(20008) +
                     QStringLiteral("|*|");
    request.defaultSuffix = QStringLiteral("z3d");
    const QString path = RunFileDialog(request);
    if (path.isEmpty())
        return;
    int failed = 0;
    // A damaged macro also returns 0, with its message already shown, so it is not tried as a
    // construction and failed needs no look here.
    if (OpenMacroFile(frame, path, &failed) == 1)
        OpenConstructionFile(frame, path);
}

int OpenConstructionFile(CMainFrame& frame, const QString& rawPath)
{
    CGeometryApp& app = frame.App();
    std::string trimmed = rawPath.toStdString();
    TrimQuotes(&trimmed);
    const QString path = QString::fromStdString(trimmed);

    // The search ends at the first null slot, so it relies on the used slots standing together at
    // the front. Paths match in any letter case: plan.z3d finds an open Plan.z3d, and its window
    // is activated instead of a second copy being loaded. The recent list stays as it was in that
    // case.
    for (int i = 0; i < kConstructionSlots && app.Constructions[i] != nullptr; ++i) {
        if (PathOf(app.Constructions[i]).compare(path, Qt::CaseInsensitive) == 0) {
            frame.ActivateWindow(frame.WindowOf(app.Constructions[i]));
            return 1;
        }
    }
    // A folder, a FIFO or a device is no construction file (and reading a
    // FIFO would block).
    const QFileInfo info(path);
    // A path that does not exist passes this test, and the answer for it is left to
    // CreateConstruction.
    if (info.exists() && !info.isFile()) {
        ErrorMessage(20007);
        return 0;
    }
    switch (app.CreateConstruction(0, path)) {
    case 1:
        UpdateRecentFiles(frame, path);
        return 1;
    case 2:
        ErrorMessage(20310);
        return 0;
    case 3:
        ErrorMessage(20315);
        return 0;
    default:
        ErrorMessage(20007);
        return 0;
    }
}

int OpenMacroFile(CMainFrame& frame, const QString& path, int* failed)
{
    *failed = 0;
    const MacroProbe probe = ProbeMacroFile(path);
    if (probe == MacroProbe::NotMacro)
        return 1;
    CGeometryApp& app = frame.App();
    MacroSlot slot;
    // The macro is read before a construction is made for it, so a damaged
    // file leaves no new empty construction behind.
    if (probe == MacroProbe::NotOpened || ReadMacroFile(path.toStdString(), &slot) != 1) {
        FreeMacroSlot(&slot);
        *failed = 1;
        ShowMessage(LangText(20007), MessageIcon::None);
        return 0;
    }
    if (app.ActiveConstruction == nullptr)
        FileNew(frame);
    if (app.ActiveConstruction == nullptr) {
        // No construction could be made (the limit's message was shown).
        FreeMacroSlot(&slot);
        *failed = 1;
        return 0;
    }
    // The slot is handed over here, which is why this path, unlike the two failing ones, does not
    // free it.
    AddMacro(app.ActiveConstruction, std::move(slot));
    return 0;
}

int SaveConstruction(CMainFrame& frame, CConstructionDoc* construction)
{
    if (construction == nullptr)
        return 0;
    // A new construction has no path of its own yet, so it goes through the dialog; the 2 of a
    // cancelled dialog becomes 0, as callers here ask only whether it was saved.
    if (construction->isNew)
        return SaveConstructionAs(frame, construction) == 1 ? 1 : 0;
    if (construction->WriteDocumentFile(construction->path) != 1) {
        ErrorMessage(20300);
        return 0;
    }
    return 1;
}

int SaveConstructionAs(CMainFrame& frame, CConstructionDoc* construction)
{
    if (construction == nullptr)
        return 2;
    frame.SetToolMode(0, 1, 1, 0);
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    ConstructionWindow* window = frame.WindowOf(construction);
    request.parent = window != nullptr ? static_cast<QWidget*>(window) : &frame;
    request.filter = FilterPart(20009, "*.z3d");
    request.defaultSuffix = QStringLiteral("z3d");
    request.initialName = Win1252ToQString(construction->title);
    request.overwritePrompt = true;
    const QString path = RunFileDialog(request);
    if (path.isEmpty())
        return 2;
    if (construction->WriteDocumentFile(path.toStdString()) != 1) {
        ErrorMessage(20300);
        return 0;
    }
    // Path and title change only after the write succeeded, so a failed save leaves the
    // construction under its old name. The title drops just the last suffix: part.one.z3d becomes
    // part.one.
    construction->path = path.toStdString();
    construction->title = QStringToWin1252(QFileInfo(path).completeBaseName());
    if (window != nullptr)
        window->UpdateCaption();
    UpdateRecentFiles(frame, path);
    return 1;
}

bool CloseAllConstructions(CMainFrame& frame)
{
    // The window asked to close last. If it is still the active one on the next round, it refused,
    // and the loop stops instead of prompting for ever. This needs close() to have moved the
    // activation on by the time it returns.
    ConstructionWindow* previous = nullptr;
    for (;;) {
        ConstructionWindow* window = frame.ActiveWindow();
        if (window == nullptr)
            return true;
        if (window == previous)
            return false;
        previous = window;
        window->close();
    }
}

bool ConfirmCloseConstruction(CMainFrame& frame, CConstructionDoc* construction)
{
    if (construction == nullptr || !construction->IsModified())
        return true;
    const QString text =
        LangText(20025) + QLatin1Char(' ') + Win1252ToQString(construction->title) + QStringLiteral(" ?");
    switch (ShowMessage(text, MessageIcon::Warning, MessageButtons::YesNoCancel)) {
    case MessageResult::Yes:
        return SaveConstruction(frame, construction) == 1;
    case MessageResult::No:
        return true;
    default:
        return false;
    }
}

void AddRecentFile(CMainFrame& frame, const QString& path)
{
    QStringList& recent = frame.App().RecentFiles;
    // Makes room before the insert, so the list never ends longer than kRecentFileCount.
    // Duplicates are not looked for here; UpdateRecentFiles removes them first.
    while (recent.size() >= kRecentFileCount)
        recent.removeLast();
    recent.prepend(path);
}

void UpdateRecentFiles(CMainFrame& frame, const QString& path)
{
    QStringList& recent = frame.App().RecentFiles;
    // An earlier entry for the same file is taken out so that it moves to the front: A, B, C with
    // b opened becomes b, A, C, in the new spelling.
    for (int i = 0; i < recent.size(); ++i) {
        if (recent[i].compare(path, Qt::CaseInsensitive) == 0) {
            recent.removeAt(i);
            break;
        }
    }
    AddRecentFile(frame, path);
    frame.UpdateRecentMenus();
}

void ClearRecentFiles(CMainFrame& frame)
{
    frame.App().RecentFiles.clear();
    frame.UpdateRecentMenus();
}
