// What the screen shows of the active construction window after each way of
// changing it: the screen as X shows it, against a fresh frame of the
// construction; and the size a window takes when restored or cascaded.
#include "screen_check.h"

#include "dialogs/modal_driver.h"
#include "shell/about.h"
#include "shell/help.h"
#include "shell/splash.h"

#include <QMdiArea>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace {

class ScreenFramesTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (HasFatalFailure())
            return;
        // Constructions made from here on are light yellow; the first is light blue.
        app->ndBckCol.current = kOtherBackground;
        Active()->backgroundColour = kFirstBackground;
        AddPointsTo(Active(), 0x000000FF, -1.0);
        Active()->SetModified(0);
        MouseOffTheViews();
        Active()->UpdateViews();
    }

    CChildFrame* Window() const { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }

    // The mouse away from every construction window (over the menu bar).
    void MouseOffTheViews() { QCursor::setPos(frame->menuBar()->mapToGlobal(QPoint(600, 5))); }

    // A construction file of a background and points of its own.
    QString WriteFile(const char* name, COLORREF background)
    {
        int result = 0;
        CConstructionDoc doc(1, "x", background, 0, 0, &result);
        EXPECT_EQ(result, 1);
        doc.backgroundColour = background;
        AddPointsTo(&doc, 0x00008000, 0.2);
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
        return path;
    }

    // The place of a sub-control of the menu bar's window buttons (shown
    // while the active window is maximised), in the bar.
    QPoint MenuBarButton(QStyle::SubControl button)
    {
        QWidget* controls = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
        if (controls == nullptr || !controls->isVisible())
            return QPoint(-1, -1);
        QStyleOptionComplex option;
        option.initFrom(controls);
        option.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QRect r = controls->style()->subControlRect(QStyle::CC_MdiControls, &option, button, controls);
        return controls->mapTo(frame->menuBar(), r.center());
    }

    // The restore button of the maximised active window, clicked.
    void ClickRestoreButton()
    {
        const QPoint at = MenuBarButton(QStyle::SC_MdiNormalButton);
        ASSERT_NE(at, QPoint(-1, -1)) << "no window buttons in the menu bar";
        QWidget* controls = frame->menuBar()->cornerWidget(Qt::TopRightCorner);
        QTest::mouseClick(controls, Qt::LeftButton, {}, controls->mapFrom(frame->menuBar(), at));
        QApplication::processEvents();
    }

    // The maximise button on the title bar of a restored window, clicked.
    void ClickMaximiseButton(CChildFrame* w)
    {
        QStyleOptionTitleBar option;
        option.initFrom(w);
        option.rect = QRect(0, 0, w->width(), w->Client()->mapTo(w, QPoint(0, 0)).y());
        option.titleBarFlags = w->windowFlags();
        option.titleBarState = int(w->windowState());
        option.subControls = QStyle::SC_All;
        const QPoint at =
            w->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarMaxButton, w).center();
        // The pointer comes onto the button first: the title bar acts on the button it hovers.
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    void PressCtrlTab()
    {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : frame.get(), Qt::Key_Tab, Qt::ControlModifier);
        QApplication::processEvents();
    }

    std::vector<QAction*> WindowListItems(QMenu* menu)
    {
        std::vector<QAction*> items;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toULongLong() >= 0xFF00u)
                items.push_back(a);
        return items;
    }
};

}  // namespace

TEST_F(ScreenFramesTest, TheScreenShowsTheActiveConstructionAfterEveryChange)
{
    const QString file = WriteFile("green.z3d", 0x00B0F0B0);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"start", [] {}},
        {"File > New", [&] { ChooseMenuItem(kMenuFile, kCmdNew); }},
        {"File > Open",
         [&] {
             dialogAnswers.push_back(file);
             ChooseMenuItem(kMenuFile, kCmdOpen);
         }},
        {"a window chosen from the Window list",
         [&] {
             QMenu* menu = OpenPopup(kMenuWindow);
             const std::vector<QAction*> items = WindowListItems(menu);
             ASSERT_EQ(items.size(), 3u);
             ClickItem(menu, items[0]);
         }},
        {"Ctrl+Tab", [&] { PressCtrlTab(); }},
        {"a menu closed with Esc",
         [&] {
             QMenu* menu = OpenPopup(kMenuEdit);
             QTest::keyClick(menu, Qt::Key_Escape);
             WaitFor([menu] { return !menu->isVisible(); });
             CloseMenus();
         }},
        {"the About box closed with Esc",
         [&] {
             WhenDialog<CAboutDlg>([](CAboutDlg* dialog) { Key(dialog, Qt::Key_Escape); });
             ChooseMenuItem(kMenuHelp, kCmdAbout);
             frame->activateWindow();
         }},
        {"the restore button", [&] { ClickRestoreButton(); }},
        {"a window chosen from the Window list while restored",
         [&] {
             QMenu* menu = OpenPopup(kMenuWindow);
             const std::vector<QAction*> items = WindowListItems(menu);
             ASSERT_EQ(items.size(), 3u);
             ClickItem(menu, items[2]);
         }},
        {"the maximise button", [&] { ClickMaximiseButton(Window()); }},
    };
    for (const Step& s : steps) {
        MouseOffTheViews();
        s.act();
        ASSERT_NE(Window(), nullptr) << s.what;
        EXPECT_TRUE(ScreenShowsItsConstruction(Window(), *frame, s.what));
    }
    EXPECT_TRUE(Window()->isMaximized());
}

// ---- The start

namespace {

// A start with a file on the command line and the splash over the window,
// whose tick comes as early as it can: with the first events after the main
// window shows. The test gives the tick itself.
class StartScreenTest : public ScreenFramesTest {
protected:
    void SetUp() override
    {
        SetSplashPeriod(24 * 3600 * 1000);
        FrameTest::SetUp();
        SetSplashPeriod(0);
    }
    QString CommandLine() override
    {
        QCursor::setPos(1000, 590);  // off the main window
        QTimer::singleShot(0, [this] { Tick(); });
        return WriteFile("start.z3d", kFirstBackground);
    }
    // The splash's tick: it closes the splash once the main window shows.
    void Tick()
    {
        if (frame == nullptr || !frame->isVisible()) {
            QTimer::singleShot(0, [this] { Tick(); });
            return;
        }
        splashWasUp = frame->IsSplashVisible();
        frame->CloseSplash();
    }
    bool splashWasUp = false;
};

}  // namespace

TEST_F(StartScreenTest, TheSplashLeavesTheOpenedConstructionOnTheScreen)
{
    ASSERT_TRUE(WaitFor([this] { return frame->Splash() == nullptr; }));
    EXPECT_TRUE(splashWasUp);
    ASSERT_NE(Window(), nullptr);
    ASSERT_EQ(Active()->backgroundColour, kFirstBackground);
    EXPECT_TRUE(ScreenShowsItsConstruction(Window(), *frame, "the splash closed"));
}

// ---- Sizes of restored and cascaded windows

TEST_F(ScreenFramesTest, RestoredAndCascadedWindowsKeepAUsableSize)
{
    ChooseMenuItem(kMenuFile, kCmdNew);
    const QSize area = frame->MdiArea()->viewport()->size();
    const QSize usable(area.width() * 3 / 4, area.height() * 3 / 4);
    auto expectUsable = [&](const char* what) {
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList()) {
            EXPECT_FALSE(w->isMaximized()) << what;
            EXPECT_EQ(w->size(), usable) << what;
            // The title bar is on the area, so the window can be moved.
            EXPECT_GE(w->y(), 0) << what;
            EXPECT_GT(w->widget()->mapTo(w, QPoint(0, 0)).y(), 10) << what << ": a title bar";
        }
    };
    // Both opened maximised; the restore button of the active one restores both.
    ClickRestoreButton();
    expectUsable("restored");
    ChooseMenuItem(kMenuWindow, kCmdCascade);
    expectUsable("cascaded");
    const QList<QMdiSubWindow*> windows = frame->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0]->pos(), windows[1]->pos()) << "cascaded windows are offset";
    // Tile shares the area out between the windows.
    ChooseMenuItem(kMenuWindow, kCmdTile);
    int covered = 0;
    for (QMdiSubWindow* w : windows) {
        EXPECT_GT(w->width(), area.width() / 4);
        EXPECT_GT(w->height(), area.height() / 4);
        covered += w->width() * w->height();
    }
    EXPECT_GE(covered, area.width() * area.height() * 9 / 10);
    EXPECT_TRUE(ScreenShowsItsConstruction(Window(), *frame, "tiled"));
}
