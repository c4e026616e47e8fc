// The bars in the real main window: the View menu's bar commands, full
// screen, viewer mode with its floating toolbar, and the saved docking state.
#include "shell/frame/frame_fixture.h"
#include "shell/bars.h"
#include "shell/toolbars.h"

#include <QMdiArea>
#include <QStatusBar>
#include <QToolButton>

namespace {

// Which bars are shown: main, tools, palette, status, viewer.
struct Bars {
    // The order matters: Visible() and the expected values in the tests fill these by position,
    // without names.
    bool main, tools, palette, status, viewer;
    bool operator==(const Bars&) const = default;
};

// Must stay in the namespace of Bars, where GoogleTest finds it by argument lookup. A failure then
// prints "main 1 tools 0" and so on instead of raw bytes.
void PrintTo(const Bars& b, std::ostream* os)
{
    *os << "main " << b.main << " tools " << b.tools << " palette " << b.palette << " status " << b.status
        << " viewer " << b.viewer;
}

class BarsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        // The tests use the active child window, so one is created if the base fixture left none.
        // Pending events are then handled so that layout has settled before a test looks at it.
        if (Active() == nullptr)
            frame->OnFileNew();
        QApplication::processEvents();
    }

    // Chooses a command of the View menu with the mouse.
    void ChooseView(int command)
    {
        QAction* action = frame->Menus().Action(command);
        ASSERT_NE(action, nullptr);
        // Searches positions 0 to 11 for the pop-up holding the action, since ChooseMenuItem needs
        // the position as well as the command. Positions without a pop-up are skipped.
        for (int position = 0; position < 12; ++position) {
            QMenu* menu = frame->Menus().Popup(position);
            if (menu != nullptr && menu->actions().contains(action)) {
                ChooseMenuItem(position, command);
                return;
            }
        }
        // Also reached for an action inside a submenu, because actions() lists only a menu's
        // direct entries.
        FAIL() << "no top-level pop-up holds " << command;
    }

    Bars Visible() const
    {
        // isHidden reads each bar's own hidden flag, while isVisible would also depend on the
        // parent window being on screen.
        return {!frame->MainBar()->isHidden(), !frame->ToolsBar()->isHidden(), !frame->PaletteBar()->isHidden(),
                !frame->statusBar()->isHidden(), !frame->ViewerBar()->isHidden()};
    }
    CommandState State(int command) { return frame->CommandStateOf(command); }
};

TEST_F(BarsTest, ViewMenuTogglesEachBarAndShowsItsMark)
{
    // The value 1 selects the toolbar form of the tools and 0 the palette form. It is set before
    // ShowToolsToolbar, so the toolbar is what appears and the palette stays hidden.
    app->bt_emerg.current = 1;
    frame->ShowToolsToolbar(true);
    frame->ShowMainToolbar(true);
    frame->ShowStatusBar(true);
    ASSERT_EQ(Visible(), (Bars{true, true, false, true, false}));

    ChooseView(kCmdToggleMainBar);
    EXPECT_EQ(Visible(), (Bars{false, true, false, true, false}));
    EXPECT_EQ(State(kCmdToggleMainBar).checked, 0);
    ChooseView(kCmdToggleStatusBar);
    ChooseView(kCmdToggleToolsBar);
    EXPECT_EQ(Visible(), (Bars{false, false, false, false, false}));
    EXPECT_EQ(State(kCmdToggleToolsBar).checked, 0);

    // The form switch while the tools toolbar is hidden shows the new form.
    ChooseView(kCmdToggleFlyoutMode);
    // The tools were hidden with the toolbar form selected, so the switch does two things: it
    // changes the setting from 1 to 0 and brings up the palette.
    EXPECT_EQ(app->bt_emerg.current, 0);
    EXPECT_EQ(Visible(), (Bars{false, false, true, false, false}));
    EXPECT_EQ(State(kCmdToggleFlyoutMode).checked, 0);
    // The tools mark covers both forms: it is set here although the palette is showing and the
    // toolbar is not.
    EXPECT_EQ(State(kCmdToggleToolsBar).checked, 1);
    ChooseView(kCmdToggleFlyoutMode);
    EXPECT_EQ(Visible(), (Bars{false, true, false, false, false}));

    ChooseView(kCmdToggleMainBar);
    ChooseView(kCmdToggleStatusBar);
    EXPECT_EQ(Visible(), (Bars{true, true, false, true, false}));
    EXPECT_EQ(State(kCmdToggleMainBar).checked, 1);
    EXPECT_EQ(State(kCmdToggleStatusBar).checked, 1);
}

TEST_F(BarsTest, WithoutToolsSettingNoFormShowsUntilTheCommand)
{
    // Tools are switched off and the palette form is selected. ApplyBarSettings must then leave
    // both forms hidden, and the later command must pick the palette because bt_emerg is 0.
    app->bar_constr.current = 0;
    app->bt_emerg.current = 0;
    frame->ShowToolsToolbar(false);
    frame->PaletteBar()->hide();
    frame->ApplyBarSettings();
    EXPECT_FALSE(Visible().tools);
    EXPECT_FALSE(Visible().palette);
    ChooseView(kCmdToggleToolsBar);
    EXPECT_TRUE(Visible().palette);
    EXPECT_FALSE(Visible().tools);
}

TEST_F(BarsTest, ViewerModeHidesTheBarsShowsItsBarAtTheCornerAndRestores)
{
    app->bt_emerg.current = 1;
    frame->ShowToolsToolbar(true);
    frame->ShowMainToolbar(true);
    // The status bar is off before the mode starts, so the last check can tell a true restore from
    // simply showing every bar: main and tools return, status does not.
    frame->ShowStatusBar(false);
    ChooseView(kCmdToggleViewerMode);
    ASSERT_TRUE(frame->IsViewerMode());
    EXPECT_EQ(Visible(), (Bars{false, false, false, false, true}));
    for (int command : {kCmdToggleMainBar, kCmdToggleToolsBar, kCmdToggleFlyoutMode, kCmdToggleStatusBar})
        EXPECT_FALSE(State(command).enabled) << command;
    EXPECT_EQ(State(kCmdToggleViewerMode).checked, 1);
    // A disabled command does nothing.
    EXPECT_FALSE(frame->OnCommand(kCmdToggleMainBar));

    // Gives the distance from the viewer bar's bottom right corner to that of the active client,
    // in frame coordinates. A client corner at (799, 599) and a bar corner at (797, 597) give (2,
    // 2). The active window is looked up on each call, so the same lambda serves after another
    // window is activated.
    const auto corner = [this] {
        QWidget* client = frame->ActiveWindow()->widget();
        const QRect b = frame->ViewerBar()->geometry();
        const QPoint bottomRight = client->mapTo(frame.get(), client->rect().bottomRight());
        return bottomRight - b.bottomRight();
    };
    QApplication::processEvents();
    EXPECT_EQ(corner(), QPoint(2, 2));
    EXPECT_TRUE(frame->ViewerBar()->isVisible());
    // It keeps to the corner when the window changes size.
    frame->ActiveWindow()->showNormal();
    frame->ActiveWindow()->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(corner(), QPoint(2, 2));
    // and when another window becomes active.
    frame->OnFileNew();
    QApplication::processEvents();
    // A size other than the first window's 300 by 200, so the bar has to follow the new window's
    // own corner.
    frame->ActiveWindow()->resize(250, 180);
    QApplication::processEvents();
    EXPECT_EQ(corner(), QPoint(2, 2));

    // The viewer toolbar's last button leaves the mode.
    QToolButton* leave = frame->ViewerBar()->ButtonWidget(frame->ViewerBar()->ButtonCount() - 1);
    ASSERT_NE(leave, nullptr);
    QTest::mouseClick(leave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsViewerMode());
    EXPECT_EQ(Visible(), (Bars{true, true, false, false, false}));
}

TEST_F(BarsTest, FullScreenHidesTheStatusBarAndKeepsTheChildMaximised)
{
    frame->ShowStatusBar(true);
    frame->ActiveWindow()->showMaximized();
    ChooseView(kCmdToggleFullScreen);
    // IsFullScreen is the frame's own mode and isFullScreen is Qt's window state; the two must
    // agree.
    ASSERT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(frame->isFullScreen());
    EXPECT_FALSE(Visible().status);
    EXPECT_TRUE(Visible().main);
    EXPECT_FALSE(State(kCmdToggleStatusBar).enabled);
    EXPECT_EQ(State(kCmdToggleFullScreen).checked, 1);
    EXPECT_TRUE(frame->ActiveWindow()->isMaximized());
    QTest::keyClick(frame.get(), Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_TRUE(Visible().status);
    EXPECT_TRUE(frame->ActiveWindow()->isMaximized());
}

TEST_F(BarsTest, ViewerModeInsideFullScreenLeavesTheStatusBarAlone)
{
    frame->ShowStatusBar(true);
    // Full screen comes first, so the status bar is already hidden when viewer mode starts. The
    // modes are then left in the same order they were entered, not nested, and the bar may return
    // only once both are over.
    frame->OnCommand(kCmdToggleFullScreen);
    frame->OnCommand(kCmdToggleViewerMode);
    EXPECT_FALSE(Visible().status);
    // Leaving full screen in viewer mode does not show the status bar.
    frame->OnCommand(kCmdToggleFullScreen);
    EXPECT_FALSE(Visible().status);
    EXPECT_TRUE(Visible().viewer);
    // Leaving viewer mode then brings it back as it was before full screen.
    frame->OnCommand(kCmdToggleViewerMode);
    EXPECT_TRUE(Visible().status);
    EXPECT_FALSE(Visible().viewer);
}

TEST_F(BarsTest, CloseLeavesTheModesAndSavesTheBarsAsTheUserHadThem)
{
    // These three choices are the values expected at the end: 0, 1 and 1. Both modes hide bars
    // meanwhile, so saving what is on screen before leaving them would store 0 for the tools and
    // status bars.
    frame->ShowMainToolbar(false);
    frame->ShowToolsToolbar(true);
    frame->ShowStatusBar(true);
    frame->OnCommand(kCmdToggleViewerMode);
    frame->OnCommand(kCmdToggleFullScreen);
    // close() delivers the close event before it returns, so the checks can follow without
    // processing events.
    frame->close();
    EXPECT_FALSE(frame->IsFullScreen());
    EXPECT_FALSE(frame->IsViewerMode());
    EXPECT_EQ(app->bar_princ.current, 0);
    EXPECT_EQ(app->bar_constr.current, 1);
    EXPECT_EQ(app->bar_est.current, 1);
}

TEST_F(BarsTest, SavedStateNamingUnknownBarsIsIgnored)
{
    // A state written by a window with one bar of ours at the right and one
    // that does not exist here.
    QMainWindow other;
    auto* known = new QToolBar(&other);
    // Qt matches saved toolbars to existing ones by object name, so id132 has to be the name of
    // the frame's main bar for its position to carry over.
    known->setObjectName(QStringLiteral("id132"));
    auto* unknown = new QToolBar(&other);
    unknown->setObjectName(QStringLiteral("id999"));
    other.addToolBar(Qt::RightToolBarArea, known);
    other.addToolBar(Qt::BottomToolBarArea, unknown);
    const QByteArray state = other.saveState();

    EXPECT_TRUE(frame->RestoreBarState(state));
    QApplication::processEvents();
    EXPECT_EQ(frame->toolBarArea(frame->MainBar()), Qt::RightToolBarArea);
    // The state does not mention the tools toolbar, so it keeps its place at the left.
    EXPECT_EQ(frame->toolBarArea(frame->ToolsBar()), Qt::LeftToolBarArea);
    // The count stays at four because restoring creates no toolbar for id999.
    EXPECT_EQ(frame->findChildren<QToolBar*>().size(), 4);
    // Garbage is refused and changes nothing.
    EXPECT_FALSE(frame->RestoreBarState(QByteArray("not a state")));
    EXPECT_EQ(frame->toolBarArea(frame->MainBar()), Qt::RightToolBarArea);
}

}  // namespace
