// The pan, zoom and rotate buttons of the main toolbar: left by any way, none
// of them stays checked.
#include "shell/frame/frame_fixture.h"
#include "shell/toolbars.h"

#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

namespace {

// For each way out of a view tool, the test grabs the three buttons at rest, then clicks each in
// turn, leaves the tool and compares the tool mode, the checked states and a fresh grab with what
// they should be. ShowToolsFor has to run before Leave with the same way, because it brings up the
// toolbar whose button Leave clicks. Events are processed after each step, so that later checks
// see its effect.
enum class Way { Palette, Esc, Pointer };

const char* Name(Way w)
{
    switch (w) {
    case Way::Palette:
        return "palette";
    case Way::Esc:
        return "Esc";
    case Way::Pointer:
        return "pointer";
    }
    return "";
}

class ViewToolButtonsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (Active() == nullptr)
            frame->OnFileNew();
        // The whole main toolbar on the screen.
        frame->setGeometry(0, 0, 1024, 560);
        QApplication::processEvents();
        WaitFor([&] { return frame->width() == 1024; });
    }

    // The toolbars of the way: the palette form for the palette, the
    // construction toolbar for its pointer button.
    void ShowToolsFor(Way way)
    {
        app->bt_emerg.current = way == Way::Palette ? 0 : 1;
        frame->ShowToolsToolbar(way != Way::Palette);
        QApplication::processEvents();
        QTest::qWait(50);
    }

    // A failed ASSERT returns from Click alone and the caller carries on, so the test checks
    // ToolMode and IsChecked itself after the click.
    void Click(CToolBarEx* bar, int command)
    {
        QToolButton* b = bar->ButtonWidget(bar->IndexOf(command));
        ASSERT_NE(b, nullptr) << command;
        ASSERT_TRUE(b->isVisible()) << command;
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
    }

    void Leave(Way way)
    {
        switch (way) {
        case Way::Palette:
            Click(frame->PaletteBar(), 5015);  // the segment tool
            break;
        case Way::Esc:
            frame->activateWindow();
            QTest::keyClick(frame.get(), Qt::Key_Escape);
            QApplication::processEvents();
            break;
        case Way::Pointer:
            Click(frame->ToolsBar(), 5000);
            break;
        }
    }

    // The three buttons as the screen shows them, the mouse away from them.
    QImage ViewButtonsOnScreen()
    {
        CToolBarEx* main = frame->MainBar();
        // The grabs are compared pixel by pixel, and a button under the mouse may be drawn
        // highlighted; the wait gives the repaint time to reach the screen.
        QTest::mouseMove(frame->statusBar(), QPoint(5, 5));
        QApplication::processEvents();
        QTest::qWait(50);
        QToolButton* first = main->ButtonWidget(main->IndexOf(5100));
        QToolButton* last = main->ButtonWidget(main->IndexOf(5102));
        const QPoint a = first->mapToGlobal(QPoint(0, 0));
        // This corner lies one past the last pixel, so plain differences give the size: with
        // buttons 20 wide at x 10, 30 and 50, b.x() is 70 and the grab is 60 wide.
        const QPoint b = last->mapToGlobal(QPoint(last->width(), last->height()));
        return frame->screen()->grabWindow(0, a.x(), a.y(), b.x() - a.x(), b.y() - a.y()).toImage();
    }
};

TEST_F(ViewToolButtonsTest, LeavingAViewToolLeavesPanZoomAndRotateUnchecked)
{
    CToolBarEx* main = frame->MainBar();
    for (Way way : {Way::Palette, Way::Esc, Way::Pointer}) {
        ShowToolsFor(way);
        // Taken anew for each way, after its toolbars are set up and before a view tool is chosen.
        const QImage unchecked = ViewButtonsOnScreen();
        for (int command : {5100, 5101, 5102}) {
            SCOPED_TRACE(std::string(Name(way)) + " " + std::to_string(command));
            Click(main, command);
            ASSERT_EQ(app->ToolMode, ToolModeOfCommand(command));
            ASSERT_TRUE(main->IsChecked(command));
            Leave(way);
            // The palette way ends in another tool, 5015, while Esc and the pointer end in mode 0.
            EXPECT_EQ(app->ToolMode, way == Way::Palette ? ToolModeOfCommand(5015) : 0);
            // All three are looked at, not just the one clicked, so a check that lands on a
            // neighbour is found too.
            for (int c : {5100, 5101, 5102}) {
                EXPECT_FALSE(main->IsChecked(c)) << c;
                EXPECT_FALSE(main->ButtonWidget(main->IndexOf(c))->isChecked()) << c;
            }
            const QImage shown = ViewButtonsOnScreen();
            EXPECT_TRUE(shown == unchecked) << "the screen shows a checked button";
        }
    }
}

}  // namespace
