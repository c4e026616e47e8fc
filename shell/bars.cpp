// Which bars show when, the commands that show and hide them, full screen,
// viewer mode with its small floating toolbar, and the saved visibility that
// brings the bars back.
#include "shell/bars.h"

#include "dialogs/construction_list_bar.h"
#include "model/document.h"
#include "view/construction_window.h"
#include "view/render_targets.h"
#include "shell/main_frame.h"
#include "shell/toolbars.h"

#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>

namespace {

// Gap in pixels between the viewer toolbar and the right and bottom edges of the area it stands
// over.
constexpr int kEdge = 2;

// isHidden looks at the widget's own state, so a bar still counts as shown while the frame itself
// is off the screen, where isVisible would say no. A bar that does not exist counts as hidden.
bool Shown(const QWidget* w) { return w != nullptr && !w->isHidden(); }

void ShowBar(QWidget* w, bool show)
{
    if (w != nullptr)
        w->setVisible(show);
}

}  // namespace

bool CMainFrame::IsToolsToolbarVisible() const { return Shown(m_wndToolsBar) || Shown(m_wndPaletteBar); }

// The flyout bar and the palette bar stand in for each other; the one not wanted is hidden first,
// so both are not shown together.
void CMainFrame::ShowToolsToolbar(bool flyoutMode)
{
    ShowBar(m_wndPaletteBar, !flyoutMode);
    ShowBar(m_wndToolsBar, flyoutMode);
}

void CMainFrame::ShowMainToolbar(bool show) { ShowBar(m_wndMainBar, show); }

void CMainFrame::ShowStatusBar(bool show) { ShowBar(statusBar(), show); }

void CMainFrame::ShowListBar(bool show) { ShowBar(m_wndListBar, show); }

bool CMainFrame::IsListBarVisible() { return Shown(m_wndListBar); }

void CMainFrame::RebuildList()
{
    if (m_wndListBar != nullptr)
        m_wndListBar->RebuildList();
}

void CMainFrame::ToggleListBar()
{
    // The state before the change decides what follows: a list that has just appeared is rebuilt,
    // while hiding it during automatic rotation gives the focus back to the construction window.
    const bool visible = Shown(m_wndListBar);
    ShowListBar(!visible);
    if (!visible) {
        RebuildList();
    } else if (CConstructionDoc* doc = app_->ActiveConstruction; doc != nullptr && doc->autoRotation) {
        if (ConstructionWindow* w = ActiveWindow())
            w->setFocus();
    }
}

void CMainFrame::ToggleMainToolbar() { ShowMainToolbar(!Shown(m_wndMainBar)); }

void CMainFrame::ToggleStatusBar() { ShowStatusBar(!Shown(statusBar())); }

// Acts on the bar that belongs to the current flyout mode and hides the other one in any case.
void CMainFrame::ToggleToolsToolbar()
{
    const bool flyout = app_->bt_emerg.current != 0;
    CToolBarEx* current = flyout ? m_wndToolsBar : m_wndPaletteBar;
    ShowBar(flyout ? m_wndPaletteBar : m_wndToolsBar, false);
    ShowBar(current, !Shown(current));
}

// After the flip the toggle sees the other bar as current. With the palette shown and bt_emerg at
// 0, the mode becomes 1, the palette is hidden, and the tools bar, hidden until now, is shown. The
// new bar also appears if neither was showing.
void CMainFrame::ToggleFlyoutMode()
{
    app_->bt_emerg.current = app_->bt_emerg.current != 0 ? 0 : 1;
    ToggleToolsToolbar();
}

// One flag stands for both tools bars. Which of them comes back is decided by bt_emerg when viewer
// mode ends.
void CMainFrame::SaveBarVisibility()
{
    m_savedMainBar = Shown(m_wndMainBar);
    m_savedToolsBar = IsToolsToolbarVisible();
}

void CMainFrame::SetViewerMode(bool on)
{
    if (on) {
        SaveBarVisibility();
        ShowBar(m_wndMainBar, false);
        ShowBar(m_wndToolsBar, false);
        ShowBar(m_wndPaletteBar, false);
        // Full screen and viewer mode share m_savedStatusBar, and whichever starts first fills it.
        // Under full screen the status bar is already hidden, so saving again would overwrite the
        // user's choice with false.
        if (!m_bFullScreen) {
            m_savedStatusBar = Shown(statusBar());
            ShowStatusBar(false);
        }
        m_bViewerMode = true;
        ShowBar(m_wndViewerBar, true);
        PlaceViewerToolbar();
    } else {
        ShowMainToolbar(m_savedMainBar);
        const bool flyout = app_->bt_emerg.current != 0;
        ShowBar(flyout ? m_wndPaletteBar : m_wndToolsBar, false);
        ShowBar(flyout ? m_wndToolsBar : m_wndPaletteBar, m_savedToolsBar);
        // If full screen is still on, the status bar stays hidden and ToggleFullScreen brings it
        // back later from the same flag.
        if (!m_bFullScreen)
            ShowStatusBar(m_savedStatusBar);
        ShowBar(m_wndViewerBar, false);
    }
    m_bViewerMode = on;
    if (ActiveWindow() != nullptr)
        SetToolMode(0, 1, 1, 0);
}

void CMainFrame::ToggleViewerMode() { SetViewerMode(!m_bViewerMode); }

void CMainFrame::EnterViewerMode(CConstructionDoc*)
{
    PlaceViewerToolbar();
    SetViewerMode(true);
}

// The viewer toolbar floats over the frame at the bottom-right corner of the
// active window's client area, without caption or system menu.
void CMainFrame::PlaceViewerToolbar()
{
    CToolBarEx* bar = m_wndViewerBar;
    if (bar == nullptr || mdi_ == nullptr)
        return;
    // Done once: the bar leaves the frame's toolbar layout and becomes a plain child of the frame.
    // removeToolBar and setParent both hide it, so its visibility is noted before and restored
    // after.
    if (!viewerBarFloats_) {
        const bool visible = Shown(bar);
        removeToolBar(bar);
        bar->setParent(this);
        StandOverTheView(bar);
        bar->setMovable(false);
        bar->setOrientation(Qt::Horizontal);
        bar->setVisible(visible);
        viewerBarFloats_ = true;
    }
    // Falls back in steps: the active window's inner widget, the window itself if it has none, or
    // the whole MDI viewport when no window is active.
    QWidget* client = mdi_->viewport();
    if (ConstructionWindow* w = ActiveWindow())
        client = w->widget() != nullptr ? w->widget() : w;
    const QSize b = bar->sizeHint();
    const QRect c = client->rect();
    // QRect::right() is left + width - 1, hence the + 1. For an 800 x 600 client and a 100 x 30
    // bar the corner is (800 - 100 - 2, 600 - 30 - 2) = (698, 568), which mapTo then turns into
    // frame coordinates.
    const QPoint at = client->mapTo(this, QPoint(c.right() + 1 - b.width() - kEdge, c.bottom() + 1 - b.height() - kEdge));
    bar->setGeometry(QRect(at, b));
    // The bar is a sibling of the frame's other children, which could otherwise cover it.
    bar->raise();
    bar->update();
}

void CMainFrame::ToggleFullScreen()
{
    ConstructionWindow* child = ActiveWindow();
    // Noted before the frame changes state, so that the child can be maximised again at the end if
    // the change undid it.
    const bool maximised = child != nullptr && child->isMaximized();
    if (!m_bFullScreen) {
        if (!m_bViewerMode) {
            m_savedStatusBar = Shown(statusBar());
            ShowStatusBar(false);
        }
        // Geometry and maximised state must be taken before setWindowState, while they still
        // describe the frame to return to.
        m_savedPlacement = saveGeometry();
        m_savedMaximized = isMaximized();
        m_bFullScreen = true;
        // A maximised window stays maximised under full screen and comes back
        // to it straight: laid out at its normal size between, the list bar
        // would keep the width it had there.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    } else {
        m_bFullScreen = false;
        // In viewer mode the flag is left for SetViewerMode. With the status bar shown, turning
        // full screen on, viewer mode on, full screen off and viewer mode off saves true at the
        // first step and shows the bar at the last.
        if (m_savedStatusBar && !m_bViewerMode)
            ShowStatusBar(true);
        const Qt::WindowStates others = windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized);
        setWindowState(others | (m_savedMaximized ? Qt::WindowMaximized : Qt::WindowNoState));
        // A maximised frame skips this, as the saved geometry applies to a frame that returns to
        // its normal state.
        if (!m_savedMaximized)
            restoreGeometry(m_savedPlacement);
    }
    if (maximised && !child->isMaximized())
        child->showMaximized();
    // The client area has changed size, so the floating bar has to find its corner again.
    if (m_bViewerMode)
        PlaceViewerToolbar();
}

void CMainFrame::RegisterBarCommands()
{
    CommandMap& m = frameCommands_;
    // Disables a command during viewer mode, when the bars' visibility is held in the saved flags
    // and a toggle would be undone on leaving. The predicates below capture it by value because
    // they outlive this method's locals.
    const auto notViewer = [this](CommandState& s, bool checked) {
        s.enabled = !m_bViewerMode;
        s.checked = checked ? 1 : 0;
    };
    m.Add(kCmdToggleMainBar, [this](std::uint32_t) { ToggleMainToolbar(); },
          [this, notViewer](CommandState& s) { notViewer(s, Shown(m_wndMainBar)); });
    m.Add(kCmdToggleToolsBar, [this](std::uint32_t) { ToggleToolsToolbar(); },
          [this, notViewer](CommandState& s) { notViewer(s, IsToolsToolbarVisible()); });
    m.Add(kCmdToggleFlyoutMode, [this](std::uint32_t) { ToggleFlyoutMode(); },
          [this, notViewer](CommandState& s) { notViewer(s, app_->bt_emerg.current != 0); });
    m.Add(kCmdToggleStatusBar, [this](std::uint32_t) { ToggleStatusBar(); }, [this, notViewer](CommandState& s) {
        notViewer(s, Shown(statusBar()));
        // Full screen hides the status bar and keeps its state in the saved flag as well, so the
        // command is off there too.
        s.enabled = s.enabled && !m_bFullScreen;
    });
    m.Add(kCmdToggleViewerMode, [this](std::uint32_t) { ToggleViewerMode(); },
          [this](CommandState& s) { s.checked = m_bViewerMode ? 1 : 0; });
    m.Add(kCmdViewerBarLeave, [this](std::uint32_t) { ToggleViewerMode(); });
    m.Add(kCmdToggleListBar, [this](std::uint32_t) { ToggleListBar(); },
          [this](CommandState& s) { s.checked = Shown(m_wndListBar) ? 1 : 0; });
    m.Add(kCmdToggleFullScreen, [this](std::uint32_t) { ToggleFullScreen(); },
          [this](CommandState& s) { s.checked = m_bFullScreen ? 1 : 0; });
}
