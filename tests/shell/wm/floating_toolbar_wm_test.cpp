// A main toolbar dragged off its dock by its gripper floats with the gripper
// still shown: the real mouse moves it by that gripper, and a double click on
// it or a drag of it onto the top of the main window docks it where it was.
// A bar floated leaves the main window as it was, maximised over the work
// area or normal where it stood, though the drag passed over the palette,
// which makes room for the bar there; the floating bar lies inside the work
// area, no wider than it on a screen narrower than the main toolbar. The
// built program under openbox and under xfwm4, read from X: the windows of
// the program and the pixels of the screen.
#include "program_harness.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPalette>

namespace {

class FloatingToolbar : public ManagedProgramTest {
protected:
    using ManagedProgramTest::ManagedProgramTest;

    // The gripper of a bar in a part of the screen: two raised bars 3 pixels
    // thick and 4 apart, each with its light edge first and its dark edge
    // last, at least 20 pixels long; upright on a horizontal bar, lying on a
    // vertical one. Empty where X shows none.
    QRect Gripper(const QRect& part, Qt::Orientation bar = Qt::Horizontal)
    {
        const QRect r = part.intersected(x.Read(x.Root()).client);
        const std::vector<std::uint32_t> p = x.Pixels(r);
        if (p.empty())
            return {};
        const QPalette palette = QApplication::palette();
        const std::uint32_t light = palette.color(QPalette::Light).rgb() & 0xFFFFFF;
        const std::uint32_t dark = palette.color(QPalette::Dark).rgb() & 0xFFFFFF;
        // `across` runs over the two bars, `along` them.
        const bool upright = bar == Qt::Horizontal;
        const int acrossEnd = upright ? r.width() : r.height();
        const int alongEnd = upright ? r.height() : r.width();
        const auto at = [&](int across, int along) {
            const int cx = upright ? across : along, cy = upright ? along : across;
            return p[std::size_t(cy) * std::size_t(r.width()) + std::size_t(cx)];
        };
        const auto bars = [&](int c, int a) {
            return at(c, a) == light && at(c + 2, a) == dark && at(c + 4, a) == light && at(c + 6, a) == dark &&
                   at(c + 3, a) != light && at(c + 3, a) != dark;
        };
        for (int c = 0; c + 6 < acrossEnd; ++c) {
            for (int a = 0, run = 0; a < alongEnd; ++a) {
                run = bars(c, a) ? run + 1 : 0;
                if (run < 20)
                    continue;
                while (a + 1 < alongEnd && bars(c, a + 1))
                    ++a, ++run;
                const int start = a + 1 - run;
                return upright ? QRect(r.x() + c, r.y() + start, 7, run) : QRect(r.x() + start, r.y() + c, run, 7);
            }
        }
        return {};
    }

    // Waits until the screen shows a gripper in the part (where `wanted`
    // picks it); the last one seen.
    QRect WaitForGripper(const QRect& part, const std::function<bool(const QRect&)>& wanted = {},
                         Qt::Orientation bar = Qt::Horizontal)
    {
        QRect found;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            found = Gripper(part, bar);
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

    // The work area the window manager tells, else the screen.
    QRect WorkArea()
    {
        const std::vector<std::uint32_t> a = x.Longs(x.Root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
        if (a.size() < 4)
            return x.Read(x.Root()).client;
        return QRect(int(a[0]), int(a[1]), int(a[2]), int(a[3]));
    }

    // The mouse moves there in steps, its left button down as it is.
    static void MouseSteps(QPoint from, QPoint to, int steps = 12)
    {
        for (int step = 1; step <= steps; ++step)
            MouseTo(from + (to - from) * step / steps);
    }

    // Holds the mouse at `at`, moving it a pixel to and fro as a hand does,
    // until the gripper of the vertical bar in `part` is where `wanted` picks it.
    bool HoverUntil(QPoint at, const QRect& part, const std::function<bool(const QRect&)>& wanted)
    {
        int step = 0;
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); program.waitForFinished(20)) {
            MouseTo(at + QPoint(0, ++step % 2));
            if (wanted(Gripper(part, Qt::Vertical)))
                return true;
        }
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

namespace {

// A bar floated by a drag of its gripper: the main toolbar, across the
// palette into the view, or the palette, to the foot of the view.
struct FloatCase {
    const char* name;
    bool mainBar;
    bool maximised;
};

const FloatCase kFloatCases[] = {
    {"the main toolbar across the palette, maximised", true, true},
    {"the main toolbar across the palette, normal", true, false},
    {"the palette to the foot of the view, maximised", false, true},
};

}  // namespace

// Floats each bar of the cases and reads the main window and the floating
// bar from X once the program and the window manager have handled the drop.
class FloatingBarsLeaveTheMainWindow : public FloatingToolbar {
protected:
    using FloatingToolbar::FloatingToolbar;

    void Float(const FloatCase& c)
    {
        SCOPED_TRACE(c.name);
        // The factory bars: the main toolbar at the top, the palette at the left.
        WriteSettings(c.maximised ? "mwState=3\n" : "mwState=1\n");
        const xcb_window_t main = StartProgram();
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(WaitForX(main, [&](const XWindow& w) { return w.viewable && w.Maximised() == c.maximised; }));
        Settle(main);
        if (HasFatalFailure())
            return;
        const XWindow before = x.Read(main);
        const QRect area = WorkArea();
        const QRect client = before.client;
        const QRect left(client.topLeft(), QSize(std::min(client.width() / 2, 320), client.height()));
        const QRect palette = WaitForGripper(left, {}, Qt::Vertical);
        ASSERT_FALSE(palette.isEmpty()) << "the docked palette shows its gripper";
        const QRect top(client.topLeft(), QSize(client.width() / 2, 120));
        const QRect mainBar = WaitForGripper(top);
        ASSERT_FALSE(mainBar.isEmpty()) << "the docked main toolbar shows its gripper";

        const QPoint grip = c.mainBar ? mainBar.center() : palette.center();
        // Over the upper part of the palette: the bar would dock above it.
        const QPoint over(palette.center().x(), palette.bottom() + 80);
        const QPoint drop = c.mainBar ? client.center() : QPoint(client.center().x(), client.bottom() - 40);
        MouseTo(grip);
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
        if (c.mainBar) {
            // Over the palette the main window shows where the bar would dock:
            // the palette moves down and makes room for it.
            // The palette's gripper is read left of the dragged bar, which shows
            // a gripper of its own.
            const QRect beside(left.topLeft(), QSize(over.x() - 10 - left.x(), left.height()));
            MouseSteps(grip, over);
            const auto movedDown = [&](const QRect& r) { return r.y() > palette.y() + 100; };
            EXPECT_TRUE(HoverUntil(over, beside, movedDown)) << "the palette makes room for the bar dragged over it";
            MouseSteps(over, drop);
            EXPECT_TRUE(HoverUntil(drop, beside, [&](const QRect& r) { return !r.isEmpty() && !movedDown(r); }))
                << "the palette takes its place again once the bar leaves it";
        } else {
            MouseSteps(grip, drop);
        }
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        const Floating floating = WaitForFloatingBar();
        ASSERT_FALSE(floating.bar.isEmpty()) << "the bar floats";
        Settle(main);
        if (HasFatalFailure())
            return;

        const XWindow after = x.Read(main);
        if (c.maximised)
            EXPECT_TRUE(after.Maximised() && after.Frame() == area)
                << "the main window stays maximised over the work area " << Describe(area) << ": " << Describe(after);
        else
            EXPECT_TRUE(!after.Maximised() && after.Frame() == before.Frame())
                << "the main window stays where it was, " << Describe(before) << ": " << Describe(after);
        const QRect bar = FloatingBar();
        EXPECT_TRUE(area.contains(bar)) << "the floating bar " << Describe(bar) << " lies inside the work area "
                                        << Describe(area);
    }

    static std::string Describe(const QRect& r)
    {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }
    static std::string Describe(const XWindow& w)
    {
        return Describe(w.Frame()) + " [" + w.states.toStdString() + "]";
    }
};

// Each case on a display of its own.
TEST_P(FloatingBarsLeaveTheMainWindow, TheMainToolbarAcrossThePaletteLeavesItMaximised) { Float(kFloatCases[0]); }
TEST_P(FloatingBarsLeaveTheMainWindow, TheMainToolbarAcrossThePaletteLeavesItNormal) { Float(kFloatCases[1]); }
TEST_P(FloatingBarsLeaveTheMainWindow, ThePaletteToTheFootOfTheViewLeavesItMaximised) { Float(kFloatCases[2]); }

// A screen narrower than the floating main toolbar at its full length.
class FloatingBarsOnANarrowScreen : public FloatingBarsLeaveTheMainWindow {
protected:
    FloatingBarsOnANarrowScreen() : FloatingBarsLeaveTheMainWindow("1024x600x24") {}
};

TEST_P(FloatingBarsOnANarrowScreen, MaximisedAndTheMainToolbarNoWiderThanTheScreen)
{
    Float(kFloatCases[0]);
}

INSTANTIATE_TEST_SUITE_P(Managers, FloatingBarsLeaveTheMainWindow,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4), WindowManagerCaseName);
INSTANTIATE_TEST_SUITE_P(Managers, FloatingBarsOnANarrowScreen,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4), WindowManagerCaseName);
INSTANTIATE_TEST_SUITE_P(Managers, FloatingToolbar, ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         WindowManagerCaseName);
