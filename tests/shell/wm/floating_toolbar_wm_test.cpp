// A main toolbar dragged off its dock by its gripper floats with the gripper
// still shown: the real mouse moves it by that gripper, and a double click on
// it or a drag of it onto the top of the main window docks it where it was.
// The built program under openbox and under xfwm4, read from X: the floating
// bar's window and the pixels of the screen.
#include "program_harness.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPalette>

namespace {

class FloatingToolbar : public ManagedProgramTest {
protected:
    // The gripper of a horizontal bar in a part of the screen: two raised
    // upright bars 3 pixels wide and 4 apart, each with its light left edge
    // and dark right edge, at least 20 rows high; empty where X shows none.
    QRect Gripper(const QRect& part)
    {
        const QRect r = part.intersected(x.Read(x.Root()).client);
        const std::vector<std::uint32_t> p = x.Pixels(r);
        if (p.empty())
            return {};
        const QPalette palette = QApplication::palette();
        const std::uint32_t light = palette.color(QPalette::Light).rgb() & 0xFFFFFF;
        const std::uint32_t dark = palette.color(QPalette::Dark).rgb() & 0xFFFFFF;
        const auto at = [&](int cx, int cy) { return p[std::size_t(cy) * std::size_t(r.width()) + std::size_t(cx)]; };
        const auto bars = [&](int cx, int cy) {
            return at(cx, cy) == light && at(cx + 2, cy) == dark && at(cx + 4, cy) == light && at(cx + 6, cy) == dark &&
                   at(cx + 3, cy) != light && at(cx + 3, cy) != dark;
        };
        for (int cx = 0; cx + 6 < r.width(); ++cx) {
            for (int cy = 0, run = 0; cy < r.height(); ++cy) {
                run = bars(cx, cy) ? run + 1 : 0;
                if (run < 20)
                    continue;
                while (cy + 1 < r.height() && bars(cx, cy + 1))
                    ++cy, ++run;
                return QRect(r.x() + cx, r.y() + cy + 1 - run, 7, run);
            }
        }
        return {};
    }

    // Waits until the screen shows a gripper in the part (where `wanted`
    // picks it); the last one seen.
    QRect WaitForGripper(const QRect& part, const std::function<bool(const QRect&)>& wanted = {})
    {
        QRect found;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            found = Gripper(part);
            if (!found.isEmpty() && (!wanted || wanted(found)))
                break;
        }
        return found;
    }

    // The floating toolbar's window (a tool window of the program) as X
    // shows it; empty while none shows.
    QRect FloatingBar()
    {
        for (xcb_window_t w : x.WindowsOf(Pid()))
            if (!x.OverrideRedirect(w) && x.HasType(w, "_NET_WM_WINDOW_TYPE_UTILITY") && x.Read(w).viewable)
                return x.Read(w).client;
        return {};
    }

    // The floating toolbar and its gripper at its left end.
    struct Floating {
        QRect bar, grip;
    };

    // Waits for the floating toolbar to keep still where `wanted` picks it
    // and show its gripper; the last reading (the grip empty when the bar
    // showed none).
    Floating WaitForFloatingBar(const std::function<bool(const QRect&)>& wanted = {})
    {
        Floating now;
        QRect before;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(50)) {
            before = now.bar;
            now = {FloatingBar(), {}};
            if (now.bar.isEmpty() || now.bar != before || (wanted && !wanted(now.bar)))
                continue;
            now.grip = Gripper(QRect(now.bar.topLeft(), QSize(16, now.bar.height())));
            if (!now.grip.isEmpty())
                break;
        }
        return now;
    }

    bool WaitUntilDocked()
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20))
            if (FloatingBar().isEmpty())
                return true;
        return false;
    }

    void DoubleClick(QPoint at)
    {
        MouseTo(at);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                            QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    }
};

}  // namespace

TEST_P(FloatingToolbar, ItsGripperMovesItAndDocksItAgain)
{
    WriteSettings("bt_emerg=1\nmwState=3\n");
    const xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return w.Maximised(); })) << "the main window is maximised";
    Settle(main);
    if (HasFatalFailure())
        return;

    // The main toolbar docked under the menu bar, its gripper at its left.
    const QRect client = x.Read(main).client;
    const QRect top(client.topLeft(), QSize(client.width() / 2, 120));
    const QRect docked = WaitForGripper(top);
    ASSERT_FALSE(docked.isEmpty()) << "the docked main toolbar shows its gripper";
    const QPoint inView = client.center();

    // Dragged by its gripper into the view, it floats there and still shows
    // its gripper.
    MouseDrag(docked.center(), inView);
    const Floating floated = WaitForFloatingBar();
    ASSERT_FALSE(floated.bar.isEmpty()) << "the main toolbar floats in a window of its own";
    ASSERT_FALSE(floated.grip.isEmpty()) << "the floating toolbar at " << floated.bar.x() << "," << floated.bar.y()
                                         << " " << floated.bar.width() << "x" << floated.bar.height()
                                         << " shows its gripper";

    // The gripper moves the floating bar with the mouse.
    const int down = 70;
    MouseDrag(floated.grip.center(), floated.grip.center() + QPoint(0, down));
    const Floating moved = WaitForFloatingBar([&](const QRect& r) { return r.y() != floated.bar.y(); });
    ASSERT_FALSE(moved.bar.isEmpty()) << "the floating toolbar moved";
    EXPECT_NEAR(moved.bar.y() - floated.bar.y(), down, 2) << "the bar follows the mouse";
    ASSERT_FALSE(moved.grip.isEmpty());

    // A double click on the gripper docks the bar where it was.
    DoubleClick(moved.grip.center());
    EXPECT_TRUE(WaitUntilDocked()) << "the double click docks the toolbar";
    const auto there = [&](const QRect& r) { return r == docked; };
    EXPECT_EQ(WaitForGripper(top, there), docked) << "the toolbar is docked where it was";

    // Floated again and dragged by its gripper onto the middle of the top
    // toolbar row, it docks there.
    MouseDrag(docked.center(), inView);
    const Floating again = WaitForFloatingBar();
    ASSERT_FALSE(again.grip.isEmpty()) << "the main toolbar floats again with its gripper";
    MouseDrag(again.grip.center(), QPoint(client.center().x(), docked.center().y()));
    EXPECT_TRUE(WaitUntilDocked()) << "the drag onto the top docks the toolbar";
    EXPECT_EQ(WaitForGripper(top, there), docked) << "the toolbar is docked where it was";
}

INSTANTIATE_TEST_SUITE_P(Managers, FloatingToolbar, ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         WindowManagerCaseName);
