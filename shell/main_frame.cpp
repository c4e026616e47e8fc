#include "shell/main_frame.h"

#include "shell/bars.h"
#include "view/export_commands.h"
#include "shell/cursors.h"
#include "shell/toolbars.h"
#include "shell/wayland_menus.h"

#include "dialogs/calculator_dialog.h"
#include "dialogs/animation_dialog.h"
#include "dialogs/construction_list_bar.h"
#include "dialogs/dialog_texts.h"
#include "dialogs/iteration_dialog.h"
#include "dialogs/macro_dialog.h"
#include "dialogs/select_group_dialog.h"
#include "dialogs/point_coordinates_dialog.h"
#include "dialogs/step_by_step_dialog.h"
#include "model/document.h"
#include "model/elements/iteration.h"
#include "model/files/macro_record.h"
#include "platform/message_hook.h"
#include "platform/offscreen_target.h"
#include "platform/win1252.h"
#include "platform/window_manager.h"
#include "shell/screen_fit.h"
#include "shell/screen_scale.h"
#include "view/child_frame.h"
#include "view/construction_window.h"
#include "view/render_targets.h"
#include "shell/file_commands.h"
#include "shell/options_sheet.h"
#include "tools/interface_tools.h"
#include "tools/redefine_tool.h"
#include "tools/macro_iteration_tools.h"
#include "tools/tool_click.h"
#include "shell/tool_modes.h"

#include <QApplication>
#include <QDir>
#include <QCloseEvent>
#include <QLayout>
#include <QWindow>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QSessionManager>
#include <QStatusBar>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStatusPaneId = 107;
// How long the start waits for the window manager: to say the frame it will
// put around the main window (counted from the question, asked as the frame
// is created), and to show it.
constexpr int kFrameAnswerMs = 150;
constexpr int kShowAnswerMs = 5000;

std::uint32_t LowWord(std::uint32_t w) { return w & 0xFFFFu; }

// The macro dialog's view of the application: the open constructions, the
// macro numbers, the run-macro command and the macro folder's file dialogs.
MacroDialogHost MacroHost(CMainFrame& frame)
{
    CGeometryApp& app = frame.App();
    MacroDialogHost host;
    host.constructions = [&app] {
        std::vector<CConstructionDoc*> all;
        for (int i = 0; i < kConstructionSlots && app.Constructions[i] != nullptr; ++i)
            all.push_back(app.Constructions[i]);
        return all;
    };
    host.globalNumber = [&app](int c, int k) { return app.GlobalMacroNumber(c, k); };
    host.macroByNumber = [&app](int n) { return app.MacroByGlobalNumber(n); };
    host.sendCommand = [&frame](std::uint32_t wParam) { frame.OnCommand(wParam); };
    auto choose = [&app](FileDialogRequest::Kind kind, const QString& name) {
        FileDialogRequest r;
        r.kind = kind;
        r.parent = DialogOwner();
        r.filter = LangText(20010) + QStringLiteral("|*.m3d|");
        if (kind == FileDialogRequest::Open)
            r.filter += LangText(20008) + QStringLiteral("|*.*|");
        r.defaultSuffix = QStringLiteral("m3d");
        r.initialName = name;
        r.directory = app.MacroDirectory;
        r.overwritePrompt = kind == FileDialogRequest::Save;
        const QString path = RunFileDialog(r);
        if (!path.isEmpty())
            app.MacroDirectory = QDir::currentPath();
        return path;
    };
    host.chooseSavePath = [choose](const QString& name) { return choose(FileDialogRequest::Save, name); };
    host.chooseOpenPath = [choose] { return choose(FileDialogRequest::Open, QString()); };
    host.help = [&frame] { frame.OnCommand(kCmdHelp); };
    return host;
}

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainFrame"));
    InstallToolClickHandler(&OnToolClick);
    InstallInterfaceTools();
    InstallEditTools();
    toolDialogs_.pointCoordinatesDialog = [] {
        if (CConstructionDoc* doc = ModelApp().activeConstruction) {
            CPointCoordsDlg dialog(*doc, nullptr, DialogOwner());
            dialog.exec();
        }
    };
    toolDialogs_.editElement = [](CConstructionDoc* doc, CElement* e) { doc->EditElementProperties(e); };
    InstallMacroTools();
    InstallIterationTool([this] { RunIterationCommand(); });
    idleTimer_.setInterval(0);
    QObject::connect(&idleTimer_, &QTimer::timeout, this, [this] { OnIdleTimer(); });
    updateTimer_.setSingleShot(true);
    updateTimer_.setInterval(0);
    QObject::connect(&updateTimer_, &QTimer::timeout, this, [this] { UpdateCommandStates(); });
}

CMainFrame::~CMainFrame()
{
    qApp->removeEventFilter(this);
    // The application object may be gone already; it deletes the pending
    // points itself then.
    if (app_ != nullptr && GeometryApp() == app_) {
        ClearPendingPoints();
        if (app_->MainFrame == this)
            app_->MainFrame = nullptr;
    }
}

// ---- Creation

bool CMainFrame::CreateMainFrame(CGeometryApp& app)
{
    app_ = &app;
    app.MainFrame = this;
    app.ShowHidden = 0;
    ClearPendingPoints();
    // The window manager answers while the frame is built and the settings read.
    winId();
    frameQuestion_ = std::make_unique<FrameQuestion>(windowHandle());

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiClient"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    QObject::connect(mdi_, &QMdiArea::subWindowActivated, this,
                     [this](QMdiSubWindow* w) { OnSubWindowActivated(w); });

    CreateToolbars();
    CreateStatusBar();
    CreateListBar();
    RebuildOffscreenBitmap();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QObject::connect(screen, &QScreen::geometryChanged, this, [this] { RebuildOffscreenBitmap(); });
        QObject::connect(screen, &QScreen::geometryChanged, this, &CMainFrame::QueueScreenWord);
        QObject::connect(screen, &QScreen::availableGeometryChanged, this, &CMainFrame::QueueScreenWord);
    }
    // Every window of the program is fitted to the screen after a change.
    // The main window's least size is its own with a view: the bars'
    // arrangement, and the minimum size with it, follow the fitted size.
    new ScreenFits(this);
    WindowScreenFit* fit = WindowScreenFit::Of(this);
    fit->leastSize = [](const QMargins& frame) {
        return QSize(kMainWindowMinWidth, kMainWindowMinHeight).grownBy(frame);
    };
    // A maximised window comes back to the normal rectangle fitted to the
    // screen: its Restore and the stored placement give it.
    fit->normalFitted = [this](const QRect& frame) { normalFrame_ = frame; };
    CreateModelessDialogs();
    CreateHelp();
    toolDialogs_.macroDialog = [this] { RunMacroDialog(MacroHost(*this), this); };
    toolDialogs_.iterationDialog = [this] {
        return RunIterationDialog(ActiveWindow(), [this] { OnCommand(kCmdHelp); });
    };

    RegisterFrameCommands();
    RegisterAppCommands();
    RegisterBarCommands();
    qApp->installEventFilter(this);
    // The end of the session closes every construction first (with the save
    // prompts); a construction the user keeps cancels it.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!CloseAllConstructions(*this))
            manager.cancel();
    });
    return true;
}

void CMainFrame::RebuildOffscreenBitmap()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QSize r = BoundedScreenSize(screen->geometry().size());
    // The scale of every mouse-driven camera step.
    app_->ScreenFactor = static_cast<float>(r.height() / 600.0);
    screenWidth_ = r.width();
    screenHeight_ = r.height();
    if (releaseContext)
        releaseContext();
    if (ConstructionWindow* w = ActiveWindow())
        w->SelectRenderTarget(0);
}

const QImage& CMainFrame::OffscreenBitmap()
{
    return TargetsOf(*this).Offscreen().image();
}

void CMainFrame::CreateToolbars()
{
    // The bars take their places at once, without sliding there: the rows
    // of a sliding palette would be arranged for every height it passes.
    setAnimated(false);
    const auto send = [this](int command) { OnCommand(static_cast<std::uint32_t>(command)); };
    const auto make = [&](int id, Qt::ToolBarArea area, bool visible) {
        auto* bar = new CToolBarEx(id, this, send);
        bar->LoadToolBar(id);
        bar->LoadColorBitmap(id, 0xFF00FF, 30, 30);
        addToolBar(area, bar);
        bar->setVisible(visible);
        return bar;
    };
    m_wndMainBar = make(132, Qt::TopToolBarArea, true);
    for (int c : {5100, 5101, 5102})
        m_wndMainBar->SetCheckGroup(c, true);
    m_wndToolsBar = make(133, Qt::LeftToolBarArea, false);
    m_wndToolsBar->SetLabelSource([this](int i) {
        return i >= 0 && i < static_cast<int>(groupTexts_.size()) ? &groupTexts_[std::size_t(i)] : nullptr;
    });
    const int groups[9][2] = {{4, 185}, {5, 162}, {6, 126}, {7, 174}, {9, 129}, {10, 184}, {11, 175}, {12, 163}, {14, 159}};
    for (int g = 0; g < 9; ++g)
        m_wndToolsBar->AddFlyoutGroup(groups[g][0], groups[g][1], g);
    for (int i = 0; i < m_wndToolsBar->ButtonCount(); ++i)
        m_wndToolsBar->SetCheckGroup(m_wndToolsBar->CommandOf(i), true);
    m_wndPaletteBar = make(204, Qt::LeftToolBarArea, false);
    m_wndPaletteBar->setAllowedAreas(Qt::LeftToolBarArea | Qt::RightToolBarArea);
    m_wndPaletteBar->SetRows(21, true);
    m_wndViewerBar = make(197, Qt::TopToolBarArea, false);
    m_wndViewerBar->setAllowedAreas(Qt::NoToolBarArea);
}

void CMainFrame::CreateStatusBar()
{
    statusPane_ = new QLabel(this);
    statusPane_->setObjectName(QStringLiteral("id%1").arg(kStatusPaneId));
    statusBar()->addWidget(statusPane_, 1);
    statusBar()->setObjectName(QStringLiteral("id59393"));
}

// The construction-list bar, docked at the left and hidden until the settings
// show it.
void CMainFrame::CreateListBar()
{
    m_wndListBar = new CConstructionListBar(this);
    addDockWidget(Qt::LeftDockWidgetArea, m_wndListBar);
    m_wndListBar->hide();
}

void CMainFrame::ApplyListBarSettings()
{
    ListAppearance a;
    a.background = app_->LCBckCol.current;
    a.font = app_->FontLC.current;
    a.textColour = app_->FontLC.colour;
    a.hiddenColour = app_->EOCol.current;
    m_wndListBar->ApplyAppearance(a);
}

// The one calculator and the one animation dialog.
void CMainFrame::CreateModelessDialogs()
{
    auto* calculator = new CCalculatorDlg(this, this);
    SetCalculatorDialog(calculator);
    calculator_ = calculator;
    animation_ = new CAnimationDlg(*this, this);
}

void CMainFrame::SetModelessDialogs(ModelessDialog* calculator, ModelessDialog* animation)
{
    calculator_ = calculator;
    animation_ = animation;
}

void CMainFrame::BuildMenus() { BuildFrameMenu(); }

// The one menu bar serves the frame and every construction window alike.
void CMainFrame::BuildFrameMenu()
{
    menus_.Build(menuBar(), this, [this](std::uint32_t wParam) { OnCommand(wParam); });
    WaylandMenus::Install(menuBar());
    // The frame's keys work in its modeless dialogs too; a modal dialog,
    // being another window, keeps them out.
    for (ModelessDialog* dialog : {calculator_, animation_})
        if (auto* window = dynamic_cast<QWidget*>(dialog))
            menus_.ReachFrom(window);
    // Item states are refreshed before a menu shows; the Macros pop-up is
    // rebuilt each time it opens.
    for (QMenu* m : menus_.AllMenus()) {
        QObject::connect(m, &QMenu::aboutToShow, this, [this, m] {
            if (m == menus_.MacrosMenu())
                RebuildMacrosMenu();
            if (m == menus_.WindowMenu())
                RebuildWindowMenu();
            UpdateMenuStates(m);
            statusPane_->setText(StatusPaneText());
        });
    }
    UpdateRecentMenus();
}

// A maximised construction window adds its title to the frame's.
void CMainFrame::SetFrameTitle() { setWindowTitle(QStringLiteral("ZEFT 3D")); }

QRect PlacementOnScreens(const WindowPlacement& p, const std::vector<QRect>& screens, bool positionsKnown)
{
    const QRect stored = StoredWindowRect(p.left, p.top, p.right, p.bottom);
    const QSize size = stored.size();
    for (const QRect& s : screens) {
        const bool placed = s.contains(QRect(stored.topLeft(), QSize(kMinPlacementWidth, kMinPlacementHeight)));
        if (size.width() >= kMinPlacementWidth && size.height() >= kMinPlacementHeight &&
            size.width() <= s.width() && size.height() <= s.height() && (placed || !positionsKnown))
            return QRect(placed ? stored.topLeft() : s.topLeft(), size);
    }
    const WindowPlacement f;
    const QRect factory(f.left, f.top, f.right - f.left, f.bottom - f.top);
    if (screens.empty() || screens.front().contains(factory))
        return factory;
    // A screen smaller than the factory window: as much of it as fits.
    const QRect& s = screens.front();
    const QRect fitted = factory.intersected(s);
    return fitted.width() >= kMinPlacementWidth && fitted.height() >= kMinPlacementHeight ? fitted : s;
}

namespace {

// The placement of a normal rectangle, frame included.
WindowPlacement PlacementOf(const QRect& r, bool maximised)
{
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    WindowPlacement p;
    p.left = r.left();
    p.top = r.top();
    p.right = clamp32(std::int64_t{r.left()} + r.width());
    p.bottom = clamp32(std::int64_t{r.top()} + r.height());
    p.showState = maximised ? 3 : 1;
    return p;
}

// The available areas of the screens, the primary first.
std::vector<QRect> AvailableScreens()
{
    std::vector<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.push_back(primary->availableGeometry());
    for (QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            screens.push_back(s->availableGeometry());
    return screens;
}

// The placement's rectangle on the screens, and whether it is the factory
// window cut to a smaller screen.
QRect FittedPlacement(const WindowPlacement& p, bool* cut)
{
    const std::vector<QRect> screens = AvailableScreens();
    const QRect r = PlacementOnScreens(p, screens, WindowPositionsKnown());
    const WindowPlacement f;
    const QRect factory(f.left, f.top, f.right - f.left, f.bottom - f.top);
    *cut = !screens.empty() && !screens.front().contains(factory) &&
           (r == factory.intersected(screens.front()) || r == screens.front());
    return r;
}

}  // namespace

void CMainFrame::SetWindowPlacement(const WindowPlacement& p)
{
    placementState_ = p.showState;
    bool cut = false;
    const QRect frame = FittedPlacement(p, &cut);
    PlaceFrame(frame, cut);
    // Setting the placement shows the window in its state.
    ShowMainWindow();
}

QRect CMainFrame::WithLeastSize(const QRect& frame, const QMargins& margins) const
{
    const QSize least =
        QSize(kMainWindowMinWidth, kMainWindowMinHeight).expandedTo(minimumSizeHint()).grownBy(margins);
    const QRect r(frame.topLeft(), frame.size().expandedTo(least));
    if (r.size() == frame.size() || !WindowPositionsKnown())
        return r;
    for (const QRect& s : AvailableScreens())
        if (s.contains(frame.topLeft()))
            return FittedIntoArea(frame, s, least);
    return r;
}

void CMainFrame::QueueScreenWord()
{
    if (screenWordQueued_)
        return;
    screenWordQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { SayIfScreenUnusable(); }, Qt::QueuedConnection);
}

void CMainFrame::SayIfScreenUnusable()
{
    screenWordQueued_ = false;
    const QString unusable = UnusableScreen();
    if (!unusable.isEmpty())
        std::fprintf(stderr, "zeft3d: %s\n", unusable.toLocal8Bit().constData());
}

// The rectangle is the window's outer one, frame included. The window manager
// was asked for the frame it will put around the window when the frame was
// created, so that the window appears in its place with its title bar. Where
// no answer has come in time, the window is fitted once, when the window
// manager has framed it in the normal state.
void CMainFrame::PlaceFrame(const QRect& frame, bool cut)
{
    normalFrame_ = frame;
    winId();
    QWindow* window = windowHandle();
    if (!frameQuestion_)
        frameQuestion_ = std::make_unique<FrameQuestion>(window);
    const std::optional<QMargins> answer = frameQuestion_->Answer(kFrameAnswerMs);
    frameQuestion_.reset();
    // A frame no smaller than the window cannot be true: no answer. (The
    // optional is only read, never reset: GCC 12 at -O3 takes a reset one's
    // margins for uninitialised.)
    const bool answered = answer.has_value() && FrameFits(*answer, frame.size());
    frameFitPending_ = !answered && WindowFramesReported(window);
    // What the window manager tells later of the frame and the state reaches
    // the normal rectangle even where Qt sees no move.
    frameWatch_ = std::make_unique<WindowFrameWatch>(window, [this] { FrameMoved(); });
    // Where positions are not known the stored size is the window's own:
    // its decoration is not known before it is shown.
    QMargins margins;
    if (WindowPositionsKnown())
        margins = answered ? *answer : window->frameMargins();
    normalFrame_ = cut ? WithLeastSize(frame, margins) : frame;
    WindowScreenFit::Of(this)->SetOwnFrame(normalFrame_);
    setGeometry(normalFrame_.marginsRemoved(FrameFits(margins, normalFrame_.size()) ? margins : QMargins()));
}

bool CMainFrame::ShownNormal() const
{
    return isVisible() && windowHandle() != nullptr && windowHandle()->isExposed() &&
           (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) == 0;
}

// Events of the window: the normal rectangle follows the window in the normal
// state as the window manager and the user move and size it, as X shows it
// where it can say. The one fit still pending answers the window manager's
// first framing only.
void CMainFrame::FrameMoved()
{
    if (frameFitQueued_)
        return;
    frameFitQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            frameFitQueued_ = false;
            const std::optional<OuterPlace> place = WindowOuterPlace(windowHandle());
            if (place ? !place->normal : !ShownNormal())
                return;
            if (frameFitPending_) {
                const std::optional<QMargins> told = WindowFrameExtents(windowHandle());
                if (!told)
                    return;  // not framed yet
                frameFitPending_ = false;
                const QRect wanted =
                    normalFrame_.marginsRemoved(FrameFits(*told, normalFrame_.size()) ? *told : QMargins());
                if (geometry() != wanted) {
                    setGeometry(wanted);
                    return;
                }
            }
            // Where positions are not known, the window's own size is kept
            // with the position it was placed at.
            if (place)
                normalFrame_ = place->rect;
            else if (WindowPositionsKnown())
                normalFrame_ = frameGeometry();
            else
                normalFrame_.setSize(size());
        },
        Qt::QueuedConnection);
}

void CMainFrame::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    FrameMoved();
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FrameMoved();
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FrameMoved();
}

WindowPlacement CMainFrame::GetWindowPlacement()
{
    // Kept by the events of the normal state: a maximised or full-screen
    // window, or one that just left full screen, gives its normal rectangle.
    return PlacementOf(normalFrame_, isMaximized());
}

void CMainFrame::ShowMainWindow()
{
    if (placementState_ == 3)
        showMaximized();
    else
        showNormal();
}

// Before a construction is read and drawn the window has the size the window
// manager gives it and is laid out and painted at that size. The wait for the
// window manager to show the window sleeps until it is shown or kept hidden.
void CMainFrame::SettleLayout()
{
    QWindow* window = windowHandle();
    if (!isVisible() || window == nullptr)
        return;
    if (!window->isExposed() && !isMinimized())
        WaitUntilShown(window, kShowAnswerMs);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (layout() != nullptr)
        layout()->activate();
    repaint();
}

void CMainFrame::UpdateMainWindow() { update(); }

// The main window alone, as the system disables a window: the windows it
// owns, a message box of the start among them, still take their input.
void CMainFrame::SetMainWindowEnabled(bool enabled)
{
    setEnabled(enabled);
    if (enabled) {
        // Disabled, the view lost the keyboard; the active one takes it back.
        if (ConstructionWindow* w = ActiveWindow())
            w->TakeFocus();
        return;
    }
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isWindow() && !w->testAttribute(Qt::WA_ForceDisabled))
            w->setEnabled(true);
}

QByteArray CMainFrame::SaveBarState() { return saveState(); }

bool CMainFrame::RestoreBarState(const QByteArray& state) { return restoreState(state); }

// The toolbars and the list bar follow bar_constr, bt_emerg, bar_princ and
// v_listcon once they exist; the status bar follows bar_est. The shown window
// is then laid out at its final size before any construction opens.
void CMainFrame::ApplyBarSettings()
{
    if (app_->bar_constr.current != 0)
        ShowToolsToolbar(app_->bt_emerg.current != 0);
    ShowMainToolbar(app_->bar_princ.current != 0);
    ShowStatusBar(app_->bar_est.current != 0);
    ShowListBar(app_->v_listcon.current != 0);
    SettleLayout();
}

void CMainFrame::ApplyLanguageToMenus()
{
    menus_.ApplyLanguage();
    m_wndListBar->ApplyLanguage();
    UpdateRecentMenus();
    FillToolNames(app_->ToolNames);
    groupTexts_ = MakeGroupTexts(app_->ToolNames);
    for (CToolBarEx* bar : {m_wndMainBar, m_wndToolsBar, m_wndPaletteBar, m_wndViewerBar})
        if (bar != nullptr)
            bar->RefreshTooltips();
    statusPane_->setText(StatusPaneText());
}

void CMainFrame::SetMenuText(int command, const QString& text)
{
    if (QAction* a = menus_.Action(command))
        a->setText(text);
}

void CMainFrame::SetPopupText(int position, const QString& text)
{
    if (QMenu* m = menus_.Popup(position))
        m->setTitle(text);
}

void CMainFrame::SetOwnerDrawnText(int popup, int item, const QString& text)
{
    if (QMenu* m = menus_.SubPopup(popup, item))
        m->setTitle(text);
}

// ---- Construction windows

void CMainFrame::CreateChildWindow(CConstructionDoc* construction)
{
    ConstructionWindow* window = MakeConstructionWindow(this, construction);
    // One frame when all is set: the first paint or expose draws it.
    FrameHold hold(window);
    // A new window opens maximised exactly when the current one is.
    ConstructionWindow* current = ActiveWindow();
    const bool maximised = current == nullptr || current->isMaximized();
    mdi_->addSubWindow(window);
    // In front of the others when raised, whichever of them holds the OpenGL window.
    StandOverTheView(window);
    if (maximised) {
        window->showMaximized();
    } else {
        // Three quarters of the area, as a window of default size opens.
        const QSize area = mdi_->viewport()->size();
        window->resize(area.width() * 3 / 4, area.height() * 3 / 4);
        window->show();
    }
    ActivateWindow(window);
}

ConstructionWindow* CMainFrame::WindowOf(const CConstructionDoc* construction) const
{
    if (mdi_ == nullptr || construction == nullptr)
        return nullptr;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        auto* cw = dynamic_cast<ConstructionWindow*>(w);
        if (cw != nullptr && cw->Construction() == construction)
            return cw;
    }
    return nullptr;
}

bool CMainFrame::ConfirmClose(CConstructionDoc* construction) { return ConfirmCloseConstruction(*this, construction); }

QCursor CMainFrame::ToolCursorFor(const CConstructionDoc* construction, bool elementDrag) const
{
    return ToolCursor(ToolCursorNumber(*app_, construction, elementDrag));
}

QCursor CMainFrame::NumberedCursor(int number) const { return ToolCursor(number); }

ConstructionWindow* CMainFrame::ActiveWindow() const
{
    if (app_ == nullptr)
        return nullptr;
    if (ConstructionWindow* w = WindowOf(app_->ActiveConstruction))
        return w;
    // Between a close and the next activation: the window activated last.
    if (mdi_ != nullptr) {
        const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            auto* cw = dynamic_cast<ConstructionWindow*>(*it);
            if (cw != nullptr && cw->Construction() != nullptr && cw->isVisible())
                return cw;
        }
    }
    return nullptr;
}

void CMainFrame::ActivateWindow(ConstructionWindow* window)
{
    if (window == nullptr)
        return;
    mdi_->setActiveSubWindow(window);
    // The main window may be inactive (activeSubWindow() is then null and no
    // signal comes): the program keeps its own active construction.
    if (app_->ActiveConstruction != window->Construction())
        ActivateConstruction(window, app_->ActiveConstruction != nullptr);
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* w)
{
    auto* window = dynamic_cast<ConstructionWindow*>(w);
    if (window == nullptr || window->Construction() == nullptr)
        return;  // the main window lost the focus, or a window is closing
    if (app_->ActiveConstruction == window->Construction())
        return;
    ActivateConstruction(window, app_->ActiveConstruction != nullptr);
}

void CMainFrame::ActivateConstruction(ConstructionWindow* window, bool replacedOther)
{
    CGeometryApp& app = *app_;
    FrameHold hold(window);
    if (replacedOther) {
        HideModelessDialogs();
        StopAnimationClock();
    }
    app.ActiveConstruction = window->Construction();
    if (app.ShowHidden)
        ToggleShowHidden();
    SetToolMode(0, 1, 1, 0);
    RebuildList();
    app.ActiveConstruction->dragSnapshot = 0;
    window->OnActivated();
    window->TakeFocus();
    if (m_bViewerMode)
        PlaceViewerToolbar();
    if (RotatesAutomatically() || AnimationRuns())
        StartAnimationClock();
    ScheduleCommandUpdate();
}

void CMainFrame::OnConstructionWindowClosed(ConstructionWindow* window)
{
    StopAnimationClock();
    // Activation moves to the window activated before; with none left
    // nothing is active.
    if (ConstructionWindow* next = ActiveWindow(); next != nullptr && next != window) {
        ActivateWindow(next);
        return;
    }
    OnLastWindowGone();
}

void CMainFrame::OnLastWindowGone()
{
    app_->ActiveConstruction = nullptr;
    SelectToolButton(kCmdPointer, false);
    CheckMainToolbarButton(kCmdAutoRotation, false);
    CheckMainToolbarButton(32801, false);
    CheckMainToolbarButton(ToolModeCommand(app_->ToolMode), false);
    CheckPaletteButton(ToolModeCommand(app_->ToolMode), false);
    RebuildList();
    ScheduleCommandUpdate();
}

// ---- Command funnel

bool CMainFrame::OnCommand(std::uint32_t wParam)
{
    CGeometryApp& app = *app_;
    const int id = static_cast<int>(LowWord(wParam));

    // 1. Esc while the macro tool waits for a macro or an element's
    // properties dialog is open; the pointer while it is chosen.
    if (id == kCmdEscape) {
        const bool waitingMacro = app.ToolMode == kToolApplyMacro && app.pick.RunningMacro == nullptr;
        const bool editing = app.ActiveConstruction != nullptr && app.ActiveConstruction->editedElement != nullptr;
        if (waitingMacro || editing)
            return true;
    }
    if (id == kCmdPointer && app.ToolMode == kToolPointer)
        return true;

    // 2, 3. The modeless dialogs hide before most commands.
    if (calculator_ != nullptr && calculator_->IsShown()) {
        if (id == kCmdFrameworkHelp)
            OnCommand(kCmdHelp);
        if (id != kCmdHelp && id != kCmdShowHidden && id != kCmdFrameworkHelp)
            calculator_->HideDialog();
    }
    if (animation_ != nullptr && animation_->IsShown()) {
        animation_->FocusDialog();
        if (id == kCmdFrameworkHelp)
            OnCommand(kCmdHelp);
        if (id != kCmdAutoRotation && id != kCmdHelp && id != kCmdShowHidden && id != kCmdFrameworkHelp)
            animation_->HideDialog();
    }

    // 4. The construction toolbar's open tool-group menu takes the command
    // first.
    if (m_wndToolsBar != nullptr && m_wndToolsBar->GroupMenuOpen())
        m_wndToolsBar->SelectToolCommand(id);

    // 5. Run a macro by its global number; an unknown number or a macro
    // without inputs does nothing.
    if (id == kCmdRunMacro) {
        MacroSlot* macro = app.MacroByGlobalNumber(static_cast<int>(wParam >> 16));
        if (macro != nullptr && macro->inputCount > 0 && app.ActiveConstruction != nullptr) {
            app.pick.RunningMacro = macro;
            SetToolMode(kToolApplyMacro, 1, 1, 1);
        }
        ScheduleCommandUpdate();
        return true;
    }
    if (id == kCmdFrameworkHelp)
        return true;

    // 6. The chain: active construction window, main frame, application.
    const CommandEntry* entry = FindHandler(id);
    if (entry == nullptr || !entry->run)
        return false;
    // A disabled command does nothing, as a disabled item cannot be chosen.
    if (entry->update) {
        CommandState state;
        entry->update(state);
        if (!state.enabled)
            return false;
    }
    entry->run(wParam);
    ScheduleCommandUpdate();
    return true;
}

const CommandEntry* CMainFrame::FindHandler(int command) const
{
    if (ConstructionWindow* w = ActiveWindow())
        if (const CommandEntry* e = w->Commands().Find(command))
            return e;
    if (const CommandEntry* e = frameCommands_.Find(command))
        return e;
    return appCommands_.Find(command);
}

CommandState CMainFrame::CommandStateOf(int command)
{
    CommandState state;
    const CommandEntry* entry = FindHandler(command);
    if (entry == nullptr || !entry->run) {
        state.enabled = false;
        return state;
    }
    if (entry->update)
        entry->update(state);
    return state;
}

void CMainFrame::UpdateMenuStates(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || a->menu() != nullptr)
            continue;
        const int id = static_cast<int>(LowWord(static_cast<std::uint32_t>(a->data().toULongLong())));
        if (id == 0) {
            a->setEnabled(false);
            continue;
        }
        if (id == kCmdRunMacro)
            continue;  // enabled as built
        const CommandState s = CommandStateOf(id);
        a->setEnabled(s.enabled);
        // A mark only where one is set, as the menus of the platform show it.
        a->setCheckable(s.checked > 0);
        a->setChecked(s.checked > 0);
    }
}

void CMainFrame::UpdateCommandStates()
{
    if (app_ == nullptr)
        return;
    for (QMenu* m : menus_.AllMenus())
        UpdateMenuStates(m);
    for (CToolBarEx* bar : {m_wndMainBar, m_wndToolsBar, m_wndPaletteBar, m_wndViewerBar})
        if (bar != nullptr)
            bar->UpdateStates([this](int command, bool& enabled, int& checked) {
                const CommandState s = CommandStateOf(command);
                enabled = s.enabled;
                checked = s.checked;
            });
    statusPane_->setText(StatusPaneText());
}

void CMainFrame::ScheduleCommandUpdate()
{
    if (!updateTimer_.isActive())
        updateTimer_.start();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate:
        ScheduleCommandUpdate();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        // The viewer toolbar keeps to the active window's corner.
        if (m_bViewerMode && watched->isWidgetType()) {
            ConstructionWindow* w = ActiveWindow();
            if (watched == this || watched == mdi_->viewport() || (w != nullptr && (watched == w || watched == w->widget())))
                PlaceViewerToolbar();
        }
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Handlers of the frame and the application

void CMainFrame::RegisterFrameCommands()
{
    CommandMap& m = frameCommands_;
    auto active = [this](CommandState& s) { s.enabled = app_->ActiveConstruction != nullptr; };

    for (int i = 0; i < ToolCommandCount(); ++i) {
        const int command = ToolCommandAt(i);
        m.Add(command, [this, command](std::uint32_t) { OnToolCommand(command); },
              [this, command](CommandState& s) {
                  s.enabled = app_->ActiveConstruction != nullptr;
                  s.checked = s.enabled && command == ToolModeCommand(app_->ToolMode) ? 1 : 0;
                  // Tools whose clicks or dialog do not exist yet stay disabled.
                  s.enabled = s.enabled && ToolCommandAvailable(ToolModeOfCommand(command));
                  switch (command) {
                  case kCmdMacro: s.enabled = s.enabled && bool(toolDialogs_.macroDialog); break;
                  case kCmdIteration: s.enabled = s.enabled && bool(toolDialogs_.iterationDialog); break;
                  case kCmdPointCoordinates:
                      s.enabled = s.enabled && bool(toolDialogs_.pointCoordinatesDialog);
                      break;
                  case kCmdCalculate:
                  case kCmdParameter: s.enabled = s.enabled && calculator_ != nullptr; break;
                  case kCmdAnimationTool: s.enabled = s.enabled && animation_ != nullptr; break;
                  default: break;
                  }
                  if (!s.enabled)
                      s.checked = 0;
              });
    }
    m.Add(kCmdShowHidden, [this](std::uint32_t) { OnShowHidden(); }, [this](CommandState& s) {
        s.enabled = app_->ActiveConstruction != nullptr;
        s.checked = s.enabled && app_->ShowHidden ? 1 : 0;
    });
    m.Add(kCmdEscape, [this](std::uint32_t) { OnEscape(); });
    // Select group: the pointer first, then the dialog.
    m.Add(kCmdSelectGroup, [this](std::uint32_t) {
        if (app_->ActiveConstruction == nullptr)
            return;
        if (app_->ToolMode != 0)
            SetToolMode(0, 1, 1, 0);
        RunSelectGroupDialog();
    }, [this](CommandState& s) {
        const CConstructionDoc* doc = app_->ActiveConstruction;
        s.enabled = doc != nullptr && doc->elements != nullptr && doc->elements->HasUnselected();
    });
    // Step by step: the pointer first, then the replay dialog.
    m.Add(kCmdStepByStep, [this](std::uint32_t) {
        if (app_->ActiveConstruction == nullptr)
            return;
        SetToolMode(0, 1, 1, 0);
        RunStepByStep(app_->ActiveConstruction, app_->ife_stst.current != 0, ActiveWindow());
    }, active);
    for (int id = kCmdRecentFirst; id <= kCmdRecentLast; ++id)
        m.Add(id, [this, id](std::uint32_t) {
            const int i = id - kCmdRecentFirst;
            if (i < app_->RecentFiles.size())
                ::OpenConstructionFile(*this, app_->RecentFiles[i]);
        });
    m.Add(kCmdClearRecent, [this](std::uint32_t) { OnClearRecentFiles(); });
    // The framework's window commands.
    m.Add(kCmdCascade, [this](std::uint32_t) { CascadeWindows(); }, active);
    m.Add(kCmdTile, [this](std::uint32_t) { mdi_->tileSubWindows(); }, active);
    RegisterWindowListCommands();
    m.Add(kCmdExit, [this](std::uint32_t) { close(); });
}

void CMainFrame::RegisterAppCommands()
{
    CommandMap& m = appCommands_;
    RegisterPrintSetupCommand(*this, m);
    auto active = [this](CommandState& s) { s.enabled = app_->ActiveConstruction != nullptr; };
    m.Add(kCmdOptions, [this](std::uint32_t) { RunOptionsSheet(*app_, this); });
    m.Add(kCmdNew, [this](std::uint32_t) { FileNew(*this); });
    m.Add(kCmdOpen, [this](std::uint32_t) { FileOpen(*this); });
    m.Add(kCmdSave, [this](std::uint32_t) { SaveConstruction(*this, app_->ActiveConstruction); }, active);
    m.Add(kCmdSaveAs, [this](std::uint32_t) { SaveConstructionAs(*this, app_->ActiveConstruction); }, active);
    m.Add(kCmdCloseAll, [this](std::uint32_t) { CloseAllConstructions(*this); },
          [this](CommandState& s) { s.enabled = ActiveWindow() != nullptr; });
}

void CMainFrame::OnFileNew() { FileNew(*this); }

int CMainFrame::OpenConstructionFile(const QString& path) { return ::OpenConstructionFile(*this, path); }

int CMainFrame::OpenMacroFile(const QString& path, int* failed) { return ::OpenMacroFile(*this, path, failed); }

void CMainFrame::HideModelessDialogs()
{
    if (animation_ != nullptr && animation_->IsShown())
        animation_->HideDialog();
    if (calculator_ != nullptr && calculator_->IsShown())
        calculator_->HideDialog();
}

// ---- Tool modes

void CMainFrame::ClearPendingPoints()
{
    if (app_ != nullptr)
        app_->model.ClearTemporaryPoints();
}

void CMainFrame::SelectToolButton(int command, bool keepCheck)
{
    if (m_wndToolsBar == nullptr)
        return;
    m_wndToolsBar->SelectToolCommand(command);
    if (!keepCheck)
        m_wndToolsBar->CheckButton(command, false);
}
int CMainFrame::CheckMainToolbarButton(int command, bool check)
{
    return m_wndMainBar != nullptr && m_wndMainBar->CheckButton(command, check) ? 1 : 0;
}
int CMainFrame::CheckPaletteButton(int command, bool check)
{
    return m_wndPaletteBar != nullptr && m_wndPaletteBar->CheckButton(command, check) ? 1 : 0;
}
int CMainFrame::CheckViewerButton(int command, bool check)
{
    return m_wndViewerBar != nullptr && m_wndViewerBar->CheckButton(command, check) ? 1 : 0;
}

void CMainFrame::SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro)
{
    CGeometryApp& app = *app_;
    const int old = app.ToolMode;
    // Check groups of the toolbars: into a view tool no construction tool
    // stays checked, out of one no view tool does.
    if (old < kToolPan && mode >= kToolPan)
        SelectToolButton(kCmdPointer, false);
    else if (old >= kToolPan && mode < kToolPan) {
        // Checking pan releases zoom and rotate; then pan itself goes.
        CheckMainToolbarButton(5100, true);
        CheckMainToolbarButton(5100, false);
    }
    if (app.bt_emerg.current == 0 && (old == kToolCalculate || old == kToolParameter))
        CheckPaletteButton(ToolModeCommand(old), false);
    if (selectButton && ToolModeCommand(mode) != -1)
        SelectToolButton(ToolModeCommand(mode), true);

    ResetToolState(app, mode, resetCursorHeight != 0, keepMacro != 0);

    ConstructionWindow* window = ActiveWindow();
    if (window != nullptr)
        window->SetToolCursor();
    CConstructionDoc* doc = app.ActiveConstruction;
    if (doc != nullptr) {
        if (mode == kToolHideShowButton) {
            if (doc->elements != nullptr)
                doc->elements->CollectSelected(app.pick.toolInputs.data());
        } else if (PreselectForTransform(doc, mode) > 0) {
            app.pick.preselection = 1;
            app.pick.pickCount = 1;
            RestrictPreselectionKinds(app.pick, mode);
        } else if (doc->elements != nullptr) {
            doc->elements->SelectAll(0, 1);
        }
        doc->ClearHover();
        doc->dragSnapshot = 0;
        doc->UpdateViews();
        if (doc->autoRotation && mode != kToolPointer) {
            if (window != nullptr)
                window->ToggleAutoRotation();
            else
                doc->autoRotation = 0;
        }
    }
    ScheduleCommandUpdate();
}

void CMainFrame::OnToolCommand(int command)
{
    CGeometryApp& app = *app_;
    const int mode = ToolModeOfCommand(command);
    if (mode < 0)
        return;
    CConstructionDoc* doc = app.ActiveConstruction;
    switch (command) {
    case kCmdMacro:
        SetToolMode(mode, 1, 1, 0);
        if (toolDialogs_.macroDialog)
            toolDialogs_.macroDialog();
        return;
    case kCmdIteration:
        SetToolMode(mode, 1, 1, 0);
        if (!toolDialogs_.iterationDialog || !toolDialogs_.iterationDialog())
            SetToolMode(0, 0, 1, 0);
        if (ConstructionWindow* w = ActiveWindow())
            w->Redraw();
        return;
    case kCmdPointCoordinates:
        SetToolMode(mode, 1, 1, 0);
        UpdateCommandStates();
        if (toolDialogs_.pointCoordinatesDialog)
            toolDialogs_.pointCoordinatesDialog();
        SetToolMode(0, 1, 1, 0);
        return;
    case kCmdCalculate:
    case kCmdParameter:
        SetToolMode(mode, 1, 1, 0);
        if (calculator_ != nullptr)
            calculator_->ShowForMode(command == kCmdCalculate ? 0 : 1);
        return;
    case kCmdAnimationTool:
        SetToolMode(mode, 1, 1, 0);
        if (animation_ != nullptr)
            animation_->ShowForMode(0);
        return;
    case kCmdEditTool:
        if (doc != nullptr && doc->elements != nullptr && doc->elements->CountSelected() == 1 &&
            toolDialogs_.editElement) {
            toolDialogs_.editElement(doc, doc->elements->FirstSelected());
            return;
        }
        break;
    case kCmdHideShowTool:
        if (doc == nullptr)
            return;
        if (doc->elements != nullptr && doc->elements->CountSelected() > 0) {
            doc->ToggleSelectedVisibility();
            return;
        }
        break;
    default:
        break;
    }
    SetToolMode(mode, 1, 1, 0);
}

// ---- Show hidden, Esc, recent files

void CMainFrame::OnShowHidden()
{
    app_->ShowHidden = app_->ShowHidden ? 0 : 1;
    if (app_->ActiveConstruction != nullptr)
        app_->ActiveConstruction->UpdateViews();
}

void CMainFrame::OnEscape()
{
    CConstructionDoc* doc = app_->ActiveConstruction;
    if (doc == nullptr)
        return;
    SetToolMode(0, 1, 1, 0);
    if (doc->autoRotation) {
        if (ConstructionWindow* w = ActiveWindow())
            w->ToggleAutoRotation();
    }
}

void CMainFrame::UpdateRecentMenus()
{
    if (QMenu* menu = menus_.RecentMenu(); menu != nullptr && app_ != nullptr)
        FillRecentMenu(menu);
}

void CMainFrame::FillRecentMenu(QMenu* menu)
{
    menu->clear();
    const QStringList& recent = app_->RecentFiles;
    if (recent.isEmpty()) {
        QAction* none = menus_.MakeDynamicAction(menu, kCmdRecentNone, LangText(10004));
        none->setEnabled(false);
        return;
    }
    for (int i = 0; i < recent.size() && i < kRecentFileCount; ++i)
        menus_.MakeDynamicAction(menu, static_cast<std::uint32_t>(kCmdRecentFirst + i),
                                 QStringLiteral("&%1 ").arg(i) + recent[i]);
    menu->addSeparator();
    menus_.MakeDynamicAction(menu, kCmdClearRecent, LangText(10005));
}

void CMainFrame::OnClearRecentFiles()
{
    if (ShowMessage(LangText(20020), MessageIcon::Warning, MessageButtons::YesNoCancel) == MessageResult::Yes)
        ClearRecentFiles(*this);
}

void CMainFrame::RebuildMacrosMenu()
{
    QMenu* menu = menus_.MacrosMenu();
    CGeometryApp& app = *app_;
    QAction* first = menus_.Action(kCmdMacro);
    for (QAction* a : menu->actions())
        if (a != first)
            menu->removeAction(a);
    for (QMenu* m : macroMenus_)
        m->deleteLater();
    macroMenus_.clear();
    for (QAction* a : dynamicMacroActions_)
        a->deleteLater();
    dynamicMacroActions_.clear();
    menus_.SetMenuItemTextTab(kCmdMacro, 40005, "Ctrl+M");
    CConstructionDoc* active = app.ActiveConstruction;
    if (active == nullptr)
        return;  // the item stays disabled

    auto addMacros = [&](QMenu* into, CConstructionDoc* c) {
        const int ci = app.ConstructionIndex(c);
        const int n = CountMacros(c);
        for (int k = 0; k < n; ++k) {
            const std::uint32_t wParam =
                kCmdRunMacro | static_cast<std::uint32_t>(app.GlobalMacroNumber(ci, k)) << 16;
            dynamicMacroActions_.push_back(
                menus_.MakeDynamicAction(into, wParam, Win1252ToQString(c->macros[k].macroName)));
        }
    };
    auto header = [&](int textId) {
        dynamicMacroActions_.push_back(menu->addSeparator());
        QAction* h = menus_.MakeDynamicAction(menu, 0, LangText(textId));
        h->setEnabled(false);
        dynamicMacroActions_.push_back(h);
    };
    if (CountMacros(active) > 0) {
        header(40080);
        addMacros(menu, active);
    }
    bool first_other = true;
    for (int i = 0; i < kConstructionSlots && app.Constructions[i] != nullptr; ++i) {
        CConstructionDoc* c = app.Constructions[i];
        if (c == active || CountMacros(c) == 0)
            continue;
        if (first_other) {
            header(40085);
            first_other = false;
        }
        QMenu* sub = menu->addMenu(Win1252ToQString(c->title));
        macroMenus_.push_back(sub);
        addMacros(sub, c);
    }
}

// ---- Window list

namespace {

// The framework's first window-list command; one per possible construction.
constexpr int kCmdFirstWindow = 0xFF00;
constexpr int kWindowListSize = kConstructionSlots - 1;

}  // namespace

// The windows in the order they were opened, the active one last: each lies
// offset from the one before and in front of it, so every title bar shows.
void CMainFrame::CascadeWindows()
{
    QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::CreationOrder);
    auto* active = dynamic_cast<QMdiSubWindow*>(ActiveWindow());
    if (active != nullptr && order.removeOne(active))
        order.append(active);
    const auto stack = [&order] {
        for (QMdiSubWindow* w : order)
            w->raise();
    };
    stack();
    const QMdiArea::WindowOrder was = mdi_->activationOrder();
    mdi_->setActivationOrder(QMdiArea::StackingOrder);
    mdi_->cascadeSubWindows();
    mdi_->setActivationOrder(was);
    // Restoring a maximised window may have raised it.
    stack();
}

std::vector<ConstructionWindow*> CMainFrame::ConstructionWindows() const
{
    std::vector<ConstructionWindow*> windows;
    if (mdi_ == nullptr)
        return windows;
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* cw = dynamic_cast<ConstructionWindow*>(w);
        if (cw != nullptr && cw->Construction() != nullptr)
            windows.push_back(cw);
    }
    return windows;
}

void CMainFrame::RegisterWindowListCommands()
{
    for (int i = 0; i < kWindowListSize; ++i)
        frameCommands_.Add(kCmdFirstWindow + i, [this, i](std::uint32_t) {
            const std::vector<ConstructionWindow*> windows = ConstructionWindows();
            if (i < static_cast<int>(windows.size()))
                ActivateWindow(windows[i]);
        }, [this, i](CommandState& s) {
            const std::vector<ConstructionWindow*> windows = ConstructionWindows();
            s.enabled = i < static_cast<int>(windows.size());
            s.checked = s.enabled && windows[i] == ActiveWindow() ? 1 : 0;
        });
}

void CMainFrame::RebuildWindowMenu()
{
    QMenu* menu = menus_.WindowMenu();
    for (QAction* a : windowListActions_) {
        menu->removeAction(a);
        a->deleteLater();
    }
    windowListActions_.clear();
    const std::vector<ConstructionWindow*> windows = ConstructionWindows();
    if (windows.empty())
        return;
    windowListActions_.push_back(menu->addSeparator());
    for (int i = 0; i < static_cast<int>(windows.size()) && i < kWindowListSize; ++i) {
        QString title = windows[i]->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine are reached by their digit.
        const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title)
                                   : QStringLiteral("%1 %2").arg(i + 1).arg(title);
        windowListActions_.push_back(
            menus_.MakeDynamicAction(menu, static_cast<std::uint32_t>(kCmdFirstWindow + i), text));
    }
}

// ---- Status pane

QString CMainFrame::StatusPaneText() const
{
    const CGeometryApp& app = *app_;
    const CConstructionDoc* doc = app.ActiveConstruction;
    if (doc == nullptr)
        return LangText(20000);
    const int mode = app.ToolMode;
    QString t;
    if (mode == kToolLength && app.AssignLengthPending)
        t = LangText(30496);
    else if (mode >= 0 && mode < kToolModeCount)
        t = app.ToolNames[mode];
    if (doc->hoverValid && doc->hovered != nullptr) {
        QString d = app.ConstructionDescription(doc->hovered->code);
        if (doc->hovered->kind == kKindIteration)
            d += QStringLiteral(": n=") + QString::number(static_cast<const CIteration*>(doc->hovered)->iterationDepth);
        return t + QStringLiteral(" : [") + d + QLatin1Char(']');
    }
    const MacroSlot* macro = app.pick.RunningMacro;
    if (mode == kToolApplyMacro && macro != nullptr && macro->inputCount > app.pick.pickCount &&
        app.pick.pickCount < static_cast<int>(macro->inputKinds.size())) {
        const int kind = macro->inputKinds[app.pick.pickCount];
        const QString kindName = kind >= 0 && kind < kKindCount ? app.KindNames[kind] : QString();
        return Win1252ToQString(macro->macroName) + QStringLiteral(" -> ") + kindName + QLatin1Char('?');
    }
    return t;
}

void CMainFrame::RefreshStatusPane()
{
    if (statusPane_ == nullptr || app_ == nullptr)
        return;
    const QString text = StatusPaneText();
    if (statusPane_->text() != text)
        statusPane_->setText(text);
}

// ---- Animation clock

void CMainFrame::StartAnimationClock()
{
    clock_.Start();
    idleTimer_.setInterval(0);
    idleTimer_.start();
}

void CMainFrame::StopAnimationClock()
{
    clock_.Stop();
    idleTimer_.stop();
}

void CMainFrame::OnIdleTimer()
{
    // No tick while a modal dialog runs its own loop; look again later.
    if (QApplication::activeModalWidget() != nullptr) {
        idleTimer_.setInterval(20);
        return;
    }
    idleTimer_.setInterval(0);
    if (clock_.Paused()) {
        idleTimer_.stop();
        return;
    }
    app_->OnIdle(0, false);
}

void CMainFrame::AnimationTick()
{
    if (clock_.Tick(*this))
        UpdateCommandStates();
}

bool CMainFrame::HasActiveConstruction() { return app_ != nullptr && app_->ActiveConstruction != nullptr; }

bool CMainFrame::RotatesAutomatically()
{
    return HasActiveConstruction() && app_->ActiveConstruction->autoRotation != 0;
}

void CMainFrame::StepAutoRotation(std::uint32_t elapsed)
{
    if (ConstructionWindow* w = ActiveWindow())
        w->StepAutoRotation(elapsed);
}

bool CMainFrame::AnimationRuns()
{
    if (!HasActiveConstruction() || animation_ == nullptr || !animation_->IsShown() || animation_->IsPaused())
        return false;
    const CElementList* list = app_->ActiveConstruction->elements;
    return list != nullptr && CElementList::CountAnimations(list->animations) > 0;
}

void CMainFrame::StepAnimation(std::uint32_t elapsed)
{
    if (animation_ != nullptr)
        animation_->StepAnimation(elapsed);
}

void CMainFrame::Redraw()
{
    if (ConstructionWindow* w = ActiveWindow())
        w->Redraw();
}

// ---- Close

// Shown or hidden outside viewer mode: the bars to bring back are noted.
void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_bViewerMode && !event->spontaneous()) {
        SaveBarVisibility();
        if (!m_bFullScreen)
            m_savedStatusBar = !statusBar()->isHidden();
    }
}

void CMainFrame::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (!m_bViewerMode && !event->spontaneous()) {
        SaveBarVisibility();
        if (!m_bFullScreen)
            m_savedStatusBar = !statusBar()->isHidden();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!CloseAllConstructions(*this)) {
        event->ignore();
        return;
    }
    // Full screen and viewer mode are left first; the bar settings take the
    // bars' visibility.
    if (m_bFullScreen)
        ToggleFullScreen();
    if (m_bViewerMode)
        ToggleViewerMode();
    CGeometryApp& app = *app_;
    app.bar_constr.current = IsToolsToolbarVisible() ? 1 : 0;
    app.bar_princ.current = !m_wndMainBar->isHidden() ? 1 : 0;
    app.bar_est.current = !statusBar()->isHidden() ? 1 : 0;
    app.v_listcon.current = IsListBarVisible() ? 1 : 0;
    SetToolMode(0, 1, 1, 0);
    StopAnimationClock();
    app.SaveSettings();
    CloseHelp();
    event->accept();
}
