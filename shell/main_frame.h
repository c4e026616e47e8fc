// The main window: the menu bar, the status pane, the MDI area of the
// construction windows, the one path every command takes, the tool change,
// the idle-time animation clock and the main window's side of start-up and
// close.
#pragma once

#include "shell/animation_clock.h"
#include "shell/app.h"
#include "view/commands.h"
#include "view/view_frame.h"
#include "shell/menus.h"
#include "shell/tool_modes.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CConstructionListBar;
class FrameQuestion;
class WindowFrameWatch;
class CSplashDlg;
class CToolBarEx;
class ConstructionWindow;
class HelpViewer;
class QAction;
class QLabel;
class QMenu;
class QMdiArea;
class QMdiSubWindow;

// Dialogs the tool commands open; an empty one keeps its command disabled.
struct ToolDialogs {
    std::function<void()> macroDialog;            // 5300
    std::function<bool()> iterationDialog;        // 5400: true when it ends with OK
    std::function<void()> pointCoordinatesDialog;  // 5011, a new point
    // 5960 with one selected element: its editor.
    std::function<void(CConstructionDoc*, CElement*)> editElement;
};

// The smallest stored window that is restored.
inline constexpr int kMinPlacementWidth = 200;
inline constexpr int kMinPlacementHeight = 150;

// The rectangle a stored placement gives on screens with these available
// areas (the primary first): the stored one when it is no larger than a
// screen and its top-left corner with at least the smallest window lies on
// that screen; else the factory rectangle (cut to a smaller screen). Where
// window positions are not known (positionsKnown false), the stored position
// is no reason to refuse it: its size alone must fit a screen.
QRect PlacementOnScreens(const WindowPlacement& placement, const std::vector<QRect>& screens,
                         bool positionsKnown = true);

class CMainFrame : public QMainWindow, public FrameHost, public ViewFrame, private AnimationTargets {
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CGeometryApp& App() const { return *app_; }

    // ---- ViewFrame
    AppState& State() const override { return *app_; }
    QWidget* FrameWidget() override { return this; }
    bool ConfirmClose(CConstructionDoc* construction) override;
    QCursor ToolCursorFor(const CConstructionDoc* construction, bool elementDrag) const override;
    QCursor NumberedCursor(int number) const override;

    // ---- FrameHost
    bool CreateMainFrame(CGeometryApp& app) override;
    QWidget* MainWindow() override { return this; }
    void BuildMenus() override;
    void BuildFrameMenu();
    void SetFrameTitle() override;
    void SetWindowPlacement(const WindowPlacement& placement) override;
    WindowPlacement GetWindowPlacement() override;
    void ShowMainWindow() override;
    void UpdateMainWindow() override;
    void SetMainWindowEnabled(bool enabled) override;
    QByteArray SaveBarState() override;
    bool RestoreBarState(const QByteArray& state) override;
    void ApplyBarSettings() override;
    void ApplyListBarSettings() override;
    bool IsListBarVisible() override;
    void RebuildList() override;
    void ApplyLanguageToMenus() override;
    void SetMenuText(int command, const QString& text) override;
    void SetPopupText(int position, const QString& text) override;
    void SetOwnerDrawnText(int popup, int item, const QString& text) override;
    void RebuildRecentFilesMenu() override { UpdateRecentMenus(); }
    void CreateChildWindow(CConstructionDoc* construction) override;
    void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro) override;
    bool IsAnimationPaused() override { return clock_.Paused(); }
    void AnimationTick() override;
    void OnFileNew() override;
    int OpenConstructionFile(const QString& path) override;
    int OpenMacroFile(const QString& path, int* failed) override;
    // ---- Splash window (splash.cpp)
    void ShowSplash() override;
    bool IsSplashVisible() override;
    bool SplashTimerFired() override;
    void CloseSplash() override;
    CSplashDlg* Splash() const;

    // ---- Help (help.cpp): the contents (-1) or a numbered topic.
    void Help(int topic);
    HelpViewer* HelpService() const { return help_.get(); }

    // ---- Commands
    // Every command passes here first; the low 16 bits are the command id,
    // the high 16 bits of the run-macro command a global macro number.
    bool OnCommand(std::uint32_t wParam);
    // The state the chain gives a command now (disabled without a handler).
    CommandState CommandStateOf(int command);
    // Refreshes every menu item and the status pane.
    void UpdateCommandStates();
    CommandMap& FrameCommands() { return frameCommands_; }
    CommandMap& AppCommands() { return appCommands_; }
    MenuSet& Menus() { return menus_; }
    ToolDialogs& Dialogs() { return toolDialogs_; }
    // The modeless dialogs (null until they exist).
    void SetModelessDialogs(ModelessDialog* calculator, ModelessDialog* animation);

    // ---- Tool modes
    void OnToolCommand(int command);
    // The iteration command for the tool-click dispatcher.
    void RunIterationCommand() { OnToolCommand(kCmdIteration); }
    void ClearPendingPoints();
    // Toolbar buttons of the tools (the toolbars fill these in).
    void SelectToolButton(int command, bool keepCheck);
    int CheckMainToolbarButton(int command, bool check) override;
    int CheckPaletteButton(int command, bool check);
    int CheckViewerButton(int command, bool check);
    // The toolbars: main 132, construction 133, palette 204, viewer 197.
    CToolBarEx* MainBar() const { return m_wndMainBar; }
    CToolBarEx* ToolsBar() const { return m_wndToolsBar; }
    CToolBarEx* PaletteBar() const { return m_wndPaletteBar; }
    CToolBarEx* ViewerBar() const { return m_wndViewerBar; }

    // ---- Bars, full screen and viewer mode (bars.cpp)
    void ShowToolsToolbar(bool flyoutMode);
    void ShowMainToolbar(bool show);
    void ShowStatusBar(bool show);
    void ShowListBar(bool show);
    void ToggleListBar();
    CConstructionListBar* ListBar() const { return m_wndListBar; }
    void ToggleMainToolbar();
    void ToggleToolsToolbar();
    void ToggleStatusBar();
    void ToggleFlyoutMode();
    void ToggleViewerMode();
    void ToggleFullScreen();
    bool IsFullScreen() const { return m_bFullScreen; }
    bool IsViewerMode() const { return m_bViewerMode; }
    void SetViewerMode(bool on);
    void PlaceViewerToolbar();
    void EnterViewerMode(CConstructionDoc* construction) override;
    bool IsToolsToolbarVisible() const;

    // ---- Animation clock
    void StartAnimationClock() override;
    void StopAnimationClock() override;
    AnimationClock& Clock() { return clock_; }
    bool IdleTimerActive() const { return idleTimer_.isActive(); }

    // ---- Off-screen bitmap: screen-sized, made again when the screen
    // changes; the OpenGL set-up releases its context through the hook.
    void RebuildOffscreenBitmap();
    // The picture of the off-screen target, the one screen-sized bitmap.
    const QImage& OffscreenBitmap();
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    std::function<void()> releaseContext;

    // ---- Construction windows
    QMdiArea* MdiArea() const { return mdi_; }
    ConstructionWindow* WindowOf(const CConstructionDoc* construction) const;
    ConstructionWindow* ActiveWindow() const override;
    void ActivateWindow(ConstructionWindow* window);
    // Called by a construction window's close once its construction is gone.
    void OnConstructionWindowClosed(ConstructionWindow* window) override;

    // ---- Status pane, recent files, show hidden, Esc
    QString StatusPaneText() const;
    // Sets the pane to StatusPaneText when it differs; after every hover change.
    void RefreshStatusPane() override;
    QLabel* StatusPane() const { return statusPane_; }
    void UpdateRecentMenus();
    // The recent-files submenu: the files numbered from 0, or the one disabled item.
    void FillRecentMenu(QMenu* menu);
    void OnShowHidden();
    void ToggleShowHidden() { OnCommand(32800); }
    void OnEscape();
    void OnClearRecentFiles();
    // The texts of the nine tool groups of the construction toolbar.
    const std::vector<std::vector<QString>>& GroupTexts() const { return groupTexts_; }

    // Hides the calculator and the animation dialog when shown.
    void HideModelessDialogs() override;
    ModelessDialog* Calculator() const { return calculator_; }
    ModelessDialog* AnimationDialog() const override { return animation_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Placement: the normal rectangle is the outer one, frame included.
    // `cut`: the rectangle is a screen's part too small for the factory
    // window; it grows to the main window's least size where it is smaller.
    void PlaceFrame(const QRect& frame, bool cut = false);
    void FrameMoved();
    // The rectangle grown to the main window's least size, frame included,
    // and moved into its screen as far as it goes.
    QRect WithLeastSize(const QRect& frame, const QMargins& margins) const;
    // After a change of the screen: a word on standard error when the main
    // window cannot fit it.
    void QueueScreenWord();
    void SayIfScreenUnusable();
    bool ShownNormal() const;
    void SettleLayout();

    // ---- Creation steps that later parts fill in.
    void CreateToolbars();
    void CreateStatusBar();
    void CreateListBar();
    void CreateModelessDialogs();
    void CreateHelp();
    void CloseHelp();

    void RegisterFrameCommands();
    void RegisterAppCommands();
    void RegisterBarCommands();
    void SaveBarVisibility();
    const CommandEntry* FindHandler(int command) const;
    void UpdateMenuStates(QMenu* menu);
    void ScheduleCommandUpdate();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void ActivateConstruction(ConstructionWindow* window, bool replacedOther);
    void OnLastWindowGone();
    void OnIdleTimer();
    void RebuildMacrosMenu();
    // The Window menu ends with the open construction windows, numbered in
    // the order they were opened; choosing one activates it.
    std::vector<ConstructionWindow*> ConstructionWindows() const;
    void RegisterWindowListCommands();
    void CascadeWindows();
    void RebuildWindowMenu();

    // ---- AnimationTargets
    bool HasActiveConstruction() override;
    bool RotatesAutomatically() override;
    void StepAutoRotation(std::uint32_t elapsed) override;
    bool AnimationRuns() override;
    void StepAnimation(std::uint32_t elapsed) override;
    void Redraw() override;

    CGeometryApp* app_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    std::vector<QAction*> windowListActions_;
    QLabel* statusPane_ = nullptr;
    MenuSet menus_;
    CommandMap frameCommands_;
    CommandMap appCommands_;
    ToolDialogs toolDialogs_;
    ModelessDialog* calculator_ = nullptr;
    ModelessDialog* animation_ = nullptr;
    AnimationClock clock_;
    QTimer idleTimer_;
    QTimer updateTimer_;
    int placementState_ = 3;
    QRect normalFrame_;
    bool frameFitPending_ = false;
    std::unique_ptr<FrameQuestion> frameQuestion_;
    std::unique_ptr<WindowFrameWatch> frameWatch_;
    bool frameFitQueued_ = false;
    bool screenWordQueued_ = false;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::vector<std::vector<QString>> groupTexts_;
    std::vector<QMenu*> macroMenus_;
    std::vector<QAction*> dynamicMacroActions_;
    CToolBarEx* m_wndMainBar = nullptr;
    CToolBarEx* m_wndToolsBar = nullptr;
    CToolBarEx* m_wndPaletteBar = nullptr;
    CToolBarEx* m_wndViewerBar = nullptr;
    CConstructionListBar* m_wndListBar = nullptr;
    bool m_bFullScreen = false;
    bool m_bViewerMode = false;
    bool m_savedMainBar = false;
    bool m_savedToolsBar = false;
    bool m_savedStatusBar = false;
    bool m_savedMaximized = false;
    QByteArray m_savedPlacement;
    bool viewerBarFloats_ = false;
    std::shared_ptr<HelpViewer> help_;
    QPointer<CSplashDlg> splash_;
};
