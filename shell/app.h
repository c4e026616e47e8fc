// The one application object: the open constructions and the active one, the
// tool mode with its pick state, the settings with their factory values, the
// language table, the recent files. It lives beside the QApplication; the
// main frame's own steps (windows, menus, bars, splash, file commands) are
// reached through the FrameHost it holds, which the main frame implements and
// tests fake.
#pragma once

#include "kernel/types.h"
#include "model/document.h"
#include "model/element.h"
#include "model/services.h"
#include "shell/language.h"
#include "shell/settings.h"
#include "view/app_state.h"
#include "view/file_dialog.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CElementList;
class CGeometryApp;
class CMainFrame;
class CSplashDlg;
class QTranslator;
class QWidget;

inline constexpr int kConstructionSlots = 100;      // 99 usable and the end mark
inline constexpr int kMaxConstructions = 99;
inline constexpr int kRecentFileCount = 10;
inline constexpr int kToolCursorCount = 16;
inline constexpr int kMacroDirectoryLength = 260;
inline constexpr int kLanguageNameValueLength = 260;

// 0, or 1 when no language file could be loaded at start-up.
extern int StartupFailure;

// ---- Hooks that tests script.

struct ShellHooks {
    // The folder of the executable, ending with '/'.
    std::function<QString()> programDirectory;
    // Seconds since the epoch.
    std::function<std::int64_t()> currentTime;
    // The chosen path, or empty when cancelled. After a choice the current
    // directory becomes the chosen file's folder.
    FileDialogHook fileDialog;
    // Starts the splash's timer of periodMs; the hook's owner then calls
    // CSplashDlg::OnTimer for each tick. Empty: a timer of the window's own.
    std::function<void(CSplashDlg& splash, int periodMs)> splashTimer;
};
// The installed hooks; an empty one gives the real behaviour.
ShellHooks& Hooks();
QString DefaultProgramDirectory();
// The file dialogs of the shell: RunFileDialog with the hook above.
QString RunFileDialog(const FileDialogRequest& request);
// Message boxes of the platform library shown as QMessageBox (owned by the
// main window when there is one).
void InstallWidgetMessageBoxes();

// ---- The main frame's side of start-up and of the application's commands.

class FrameHost {
public:
    virtual ~FrameHost() = default;

    // The main frame with its bars, list bar, OpenGL window and modeless
    // dialogs; false ends start-up without a message.
    virtual bool CreateMainFrame(CGeometryApp& app) = 0;
    virtual QWidget* MainWindow() { return nullptr; }
    // The two menus (frame menu and the menu given to construction windows).
    virtual void BuildMenus() {}
    virtual void SetFrameTitle() {}

    // Splash window.
    virtual void ShowSplash() {}
    virtual bool IsSplashVisible() { return false; }
    virtual bool SplashTimerFired() { return true; }
    virtual void CloseSplash() {}

    // Main window placement and state.
    virtual void SetWindowPlacement(const WindowPlacement&) {}
    virtual WindowPlacement GetWindowPlacement() { return {}; }
    virtual void ShowMainWindow() {}
    virtual void UpdateMainWindow() {}
    virtual void SetMainWindowEnabled(bool) {}
    // Saved control-bar state (docking, visibility, list-bar sizes).
    virtual QByteArray SaveBarState() { return {}; }
    virtual bool RestoreBarState(const QByteArray&) { return false; }
    // Start-up step after the settings: the bars after bar_constr,
    // bt_emerg, bar_princ, bar_est and v_listcon.
    virtual void ApplyBarSettings() {}
    // The list bar takes its colours and font from the settings.
    virtual void ApplyListBarSettings() {}
    virtual bool IsListBarVisible() { return false; }
    virtual void RebuildList() {}

    // Texts after a language load: menus, tool names, group texts, list bar,
    // recent-files submenu. KindNames are already filled when it runs.
    virtual void ApplyLanguageToMenus() {}
    // One item in both menus: by command, by top-level position, by
    // (top-level position, item position).
    virtual void SetMenuText(int /*command*/, const QString& /*text*/) {}
    virtual void SetPopupText(int /*position*/, const QString& /*text*/) {}
    virtual void SetOwnerDrawnText(int /*popup*/, int /*item*/, const QString& /*text*/) {}
    virtual void RebuildRecentFilesMenu() {}

    // A construction window for the construction just added last to
    // Constructions; it is redrawn at once.
    virtual void CreateChildWindow(CConstructionDoc* construction) = 0;
    // Viewer mode of a construction whose file asks for it.
    virtual void EnterViewerMode(CConstructionDoc*) {}

    // The only change of the tool mode. The default does the model's part.
    virtual void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro);
    // Animation clock.
    virtual bool IsAnimationPaused() { return true; }
    virtual void AnimationTick() {}

    // File commands.
    virtual void OnFileNew() = 0;
    // 1 opened or already open; 0 not opened (a message was shown).
    virtual int OpenConstructionFile(const QString& path) = 0;
    // 1 not a macro file; 0 otherwise, *failed 1 when a message was shown.
    virtual int OpenMacroFile(const QString& path, int* failed) = 0;
};

// ---- The application object.

class CGeometryApp : public QObject, public AppSettings, public AppState {
public:
    // The instance becomes the one global application object and installs
    // itself as the model's services.
    explicit CGeometryApp(FrameHost* host = nullptr);
    ~CGeometryApp() override;
    CGeometryApp(const CGeometryApp&) = delete;
    CGeometryApp& operator=(const CGeometryApp&) = delete;

    void SetFrameHost(FrameHost* host) { frameHost = host; }

    // Start-up with the raw command-line text; false ends the program.
    bool InitInstance(const QString& commandLine);
    void InitApplicationState();
    // Idle step: true asks for more idle time (the animation clock runs).
    bool OnIdle(int count, bool frameworkResult = false);
    int ExitInstance(int frameworkResult = 0);

    // ---- Open constructions.
    // 1 created and shown; 0 refused at the limit or not opened; 2 newer
    // major version; 3 not a construction file.
    int CreateConstruction(int isNew, const QString& path);
    void DeleteConstruction(CConstructionDoc* construction) override;
    void EditElementOnDoubleClick(CConstructionDoc& construction, CElement* element) override;
    int ConstructionIndex(const CConstructionDoc* construction) const;
    int CountConstructions() const;
    int GlobalMacroNumber(int constructionIndex, int macroIndex) const;
    MacroSlot* MacroByGlobalNumber(int n) const;

    // ---- Settings.
    void SetDefaultSettings();
    int LoadSettings();
    int SaveSettings();
    QString GetProgramDirectory() const;
    // Copies the settings the model reads into its application record;
    // called after loading and after an option page changed them.
    void PublishModelSettings();

    // ---- Language.
    QString GetLangText(int number) const override { return LanguageTable.GetLangText(number); }
    QString LanguageFolder() const;
    int LoadLanguageFile(const QString& name);
    int ListLanguageFiles(std::vector<LanguageFileRecord>* records) const;
    QString FirstLanguageFile() const;
    // KindNames from the language table, then the frame's texts.
    void ApplyLanguageToMenus();
    void FillKindNames();
    void SetMenuItemText(int command, int textId);
    void SetMenuItemTextTab(int command, int textId, const QString& suffix);
    void SetMenuItemTextSuffix(int command, int textId, const QString& suffix);
    void SetMenuItemTextAt(int position, int textId);
    void SetOwnerDrawnItemText(int popup, int item, int textId);

    // ---- Construction descriptions (current language).
    QString ConstructionDescription(int code) const override;

    // ---- Settings the view reads.
    COLORREF MeasureMarkColour() const override { return ESCol.current; }
    const CFont& CaptionFont() const override { return FontMC.current; }
    COLORREF CaptionColour() const override { return FontMC.colour; }
    bool CaptionTakesElementColour() const override { return adapMC.current == 1; }
    int ExportScale() const override { return esc_expdib.current; }
    int NumberDecimals() const override { return ndec_nn.current; }
    double ParameterStep() const override { return inc_pard.current; }

    // ---- Members.
    FrameHost* frameHost = nullptr;
    CMainFrame* MainFrame = nullptr;     // set by the main frame when it exists
    ModelApplication& model;             // the record the model reads

    // Per-kind appearance of new elements and of elements read from files,
    // current fonts of new text elements: kept in the model's record.
    KindDefaultStyle (&currentKindDefaults)[kKindCount];
    KindDefaultStyle (&factoryKindDefaults)[kKindCount];
    ApplicationFonts& currentFonts;
    TextFontDefaults textFontDefaults;

    int VersionNumber = 0;
    QString VersionText;
    class LanguageTable LanguageTable;
    QString MacroDirectory;
    int UntitledCounter = 0;
    CConstructionDoc* Constructions[kConstructionSlots] = {};
    QStringList RecentFiles;
    // The window placement read by LoadSettings and written by SaveSettings.
    WindowPlacement placement;

private:
    class Services;
    std::unique_ptr<Services> services_;
    // Qt's own texts in the language of the loaded language file.
    std::unique_ptr<QTranslator> qtTexts_;
};

// The live application object (null before one exists).
CGeometryApp* GeometryApp();

// Descriptions from a table and kind names (CGeometryApp uses its own).
QString ConstructionDescription(int code, const LanguageTable& table, const QString* kindNames);
// The language text that names an element kind (0 for none).
int KindNameTextId(int kind);
// Every language text number a description can ask for.
std::vector<int> DescriptionTextIds();
