// The macro dialog: the active construction's macro table (start, add from a
// file or from another open construction, delete, rename, reorder, describe,
// save to a file) and the definition of a new macro from chosen initial and
// final objects.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CConstructionDoc;
class CElement;
class CElementList;
class CStyledButton;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
struct MacroSlot;

inline constexpr int kMaxMacros = 100;

// What the dialog needs of the application and its main window.
struct MacroDialogHost {
    // The open constructions in the application's order.
    std::function<std::vector<CConstructionDoc*>()> constructions;
    // Macros of all open constructions are numbered 1, 2, ... in that order.
    std::function<int(int constructionIndex, int macroIndex)> globalNumber;
    std::function<MacroSlot*(int number)> macroByNumber;
    // Sends a command to the main window (the run-macro command).
    std::function<void(std::uint32_t wParam)> sendCommand;
    // The macro file dialogs; the chosen path or empty.
    std::function<QString(const QString& proposedName)> chooseSavePath;
    std::function<QString()> chooseOpenPath;
    std::function<void()> help;
};

// The body of a new macro: the part of list between the initial objects
// (null-ended, k entries) and the final objects (null-ended), each parent
// index below k naming an initial object. Renumbers the list's own elements.
CElementList* ExtractMacro(CElementList* list, CElement* const* initial, CElement* const* final);

// Removes from a null-ended pick list every entry that is not an element of
// list (the picks of another construction or of a list taken back by Undo).
void KeepElementsOf(const CElementList* list, CElement** picks);

// Adds the macro of a macro file to the construction: 1 added; 0 refused
// (not opened, not a macro file, a newer version, a damaged record, a full
// table): nothing changes.
int LoadMacroFileInto(CConstructionDoc* construction, const QString& path);

class CMacroDlg : public QDialog {
    Q_OBJECT
public:
    CMacroDlg(CConstructionDoc* construction, MacroDialogHost host, QWidget* parent = nullptr);
    ~CMacroDlg() override;

    void RefreshMacroList(int selectionMode);
    void UpdateMacroButtons();
    void UpdateObjectButtons();
    void StartMacro();
    void RenameMacro();
    void DeleteMacro();
    void MoveMacro(int step);
    void SaveMacroFile();
    void LoadMacroFile();
    void CopyMacro(int globalNumber);
    void ShowAddMenu();
    void PickInitialObjects();
    void PickFinalObjects();
    void CreateMacro();

    QListWidget* List() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int Selected() const;
    void Finish();

    CConstructionDoc* doc_;
    MacroDialogHost host_;
    QListWidget* list_;
    QPlainTextEdit* description_;
    QLabel* label_;
    CStyledButton* start_;
    CStyledButton* add_;
    CStyledButton* up_;
    CStyledButton* down_;
    QPushButton* help_;
    QPushButton* ok_;
    QPushButton* delete_;
    QPushButton* rename_;
    QPushButton* save_;
    QPushButton* initial_;
    QPushButton* final_;
    QPushButton* create_;
    bool started_ = false;
};

// Runs the dialog modally for the active construction (nothing without one).
void RunMacroDialog(MacroDialogHost host, QWidget* parent);
