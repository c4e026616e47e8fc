// New, Open, Save, Save as, Close all, the two openers of a path (macro file
// or construction) and the recent-files list.
#pragma once

#include <QString>

class CConstructionDoc;
class CMainFrame;

void FileNew(CMainFrame& frame);
void FileOpen(CMainFrame& frame);
// 1 opened or already open; 0 not opened (a message was shown).
int OpenConstructionFile(CMainFrame& frame, const QString& path);
// 1 when the file is not a macro file (no message); 0 otherwise, with
// *failed 1 when a message was shown, 0 when the macro was added.
int OpenMacroFile(CMainFrame& frame, const QString& path, int* failed);
// 1 saved; 0 when the user cancelled Save as or the write failed (the
// construction then stays modified).
int SaveConstruction(CMainFrame& frame, CConstructionDoc* construction);
// 1 saved under the chosen path, 2 cancelled, 0 chosen but the write failed.
int SaveConstructionAs(CMainFrame& frame, CConstructionDoc* construction);
// True when no construction window is left.
bool CloseAllConstructions(CMainFrame& frame);
// The close prompt of a construction window: true when it may close (saved,
// unmodified or discarded), false when the user keeps it.
bool ConfirmCloseConstruction(CMainFrame& frame, CConstructionDoc* construction);

void AddRecentFile(CMainFrame& frame, const QString& path);
void UpdateRecentFiles(CMainFrame& frame, const QString& path);
void ClearRecentFiles(CMainFrame& frame);
