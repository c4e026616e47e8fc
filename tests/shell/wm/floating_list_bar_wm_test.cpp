// The construction-list bar floated by a user under openbox and under xfwm4,
// on a screen of 1920 x 1080, read from X: floated with its float button and
// dragged down by its title with the mouse, it lies inside the screen; after
// File > Exit and a new start it comes back on the screen, stacked above the
// maximised main window, which keeps the keyboard, and stays above it when
// the main window is clicked.
#include "program_harness.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

QString Number(int v) { return QString::number(v); }

class FloatingListBar : public OwnXServer, public ProgramTest, public ::testing::WithParamInterface<WindowManager> {
protected:
    FloatingListBar() : OwnXServer({"1920x1080x24"}, 0) {}

    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(StartManagerOn(0, GetParam())) << ManagerName(GetParam());
    }

    void TearDown() override
    {
        EndProgram();
        Leave();
        ProgramTest::TearDown();
    }

    const QRect screen{0, 0, 1920, 1080};
    const QString title = QStringLiteral("Construction list");

    void MoveTo(const QPoint& p) { RunTool(QStringLiteral("xdotool"), {"mousemove", Number(p.x()), Number(p.y())}); }

    void Click(const QPoint& p)
    {
        MoveTo(p);
        RunTool(QStringLiteral("xdotool"), {"click", "1"});
    }

    // The screen as X shows it in a rectangle.
    QImage Screen(const QRect& r)
    {
        const QRect part = r.intersected(screen);
        const std::vector<std::uint32_t> pixels = x.Pixels(part);
        QImage image(part.size(), QImage::Format_RGB32);
        if (pixels.size() != std::size_t(part.width()) * std::size_t(part.height()))
            return {};
        for (int y = 0; y < part.height(); ++y)
            std::copy_n(pixels.begin() + std::ptrdiff_t(y) * part.width(), part.width(),
                        reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
        return image;
    }

    // The shown top-level window of the bar, framed by the window manager; 0
    // when none comes.
    xcb_window_t Bar()
    {
        return WaitForWindow([&](xcb_window_t w) { return !x.OverrideRedirect(w) && x.Name(w) == title && x.Read(w).viewable; },
                             30000);
    }

    // The share, in thousandths, of the rectangle's part on the screen that
    // the screen shows in the list's white (its background by factory).
    int WhiteShare(const QRect& r)
    {
        const QImage shown = Screen(r);
        if (shown.isNull())
            return 0;
        const Patch white = PatchOf(shown, qRgb(255, 255, 255));
        return int(qint64(white.count) * 1000 / (qint64(shown.width()) * shown.height()));
    }

    // Waits until the screen shows the bar over most of its rectangle.
    bool ScreenShowsTheBar(xcb_window_t bar, int* share)
    {
        for (QDeadlineTimer deadline(30000); !deadline.hasExpired(); QThread::msleep(20)) {
            *share = WhiteShare(x.Read(bar).client);
            if (*share >= 600)
                return true;
        }
        return false;
    }

    // The top-level window that holds the window (the frame the window
    // manager put around it, or the window itself), and its place among the
    // root window's children from the bottom of the stack.
    std::pair<xcb_window_t, int> StackPlace(xcb_window_t w)
    {
        xcb_connection_t* c = x.Connection();
        for (;;) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
            if (!tree)
                return {0, -1};
            if (tree->parent == tree->root)
                break;
            w = tree->parent;
        }
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> top(
            xcb_query_tree_reply(c, xcb_query_tree(c, x.Root()), nullptr), &std::free);
        if (!top)
            return {w, -1};
        const xcb_window_t* children = xcb_query_tree_children(top.get());
        const int n = xcb_query_tree_children_length(top.get());
        return {w, int(std::find(children, children + n, w) - children)};
    }

    // A request to the window manager made now is answered: it has handled
    // everything before it (a click among them).
    void WindowManagerAnswers(xcb_window_t w)
    {
        const QStringList state = {QStringLiteral("-i"), QStringLiteral("-r"), Hex(w), QStringLiteral("-b")};
        RunTool(QStringLiteral("wmctrl"), state + QStringList{QStringLiteral("add,skip_pager")});
        ASSERT_TRUE(WaitForX(w, [](const XWindow& r) { return r.states.contains(QLatin1String("SKIP_PAGER")); }));
        RunTool(QStringLiteral("wmctrl"), state + QStringList{QStringLiteral("remove,skip_pager")});
        ASSERT_TRUE(WaitForX(w, [](const XWindow& r) { return !r.states.contains(QLatin1String("SKIP_PAGER")); }));
    }

    // The bar is stacked above the main window, the screen shows it, and it
    // lies inside the screen.
    void ExpectAboveAndOnTheScreen(xcb_window_t main, xcb_window_t bar, const char* when)
    {
        SCOPED_TRACE(when);
        WindowManagerAnswers(main);
        int share = 0;
        EXPECT_TRUE(ScreenShowsTheBar(bar, &share))
            << "the screen shows the bar's list over " << share / 10 << " % of its rectangle "
            << Describe(x.Read(bar)).toStdString();
        const XWindow shown = x.Read(bar);
        EXPECT_TRUE(shown.viewable);
        EXPECT_TRUE(screen.contains(shown.Frame())) << "the bar: " << Describe(shown).toStdString();
        EXPECT_GT(StackPlace(bar).second, StackPlace(main).second) << "the bar above the main window";
        // The pointer over the bar's middle is over the bar (its frame, or
        // the bar itself where the tool names the window the frame holds).
        MoveTo(shown.client.center());
        const QString under = RunTool(QStringLiteral("xdotool"), {"getmouselocation", "--shell"});
        EXPECT_TRUE(under.contains(QStringLiteral("WINDOW=%1\n").arg(StackPlace(bar).first)) ||
                    under.contains(QStringLiteral("WINDOW=%1\n").arg(bar)))
            << under.toStdString() << "; the bar is " << bar << " in " << StackPlace(bar).first;
    }

    // The float button of the docked bar, found on the screen: the list's
    // white inside, the bar's title above it, the float and the close button
    // the last two marks at the title's right end.
    QPoint FloatButton()
    {
        const QImage shown = Screen(screen);
        const auto white = [&](int px, int py) { return (shown.pixel(px, py) & 0xFFFFFF) == 0xFFFFFF; };
        // The first long white run of the screen's middle row, in the left half.
        const int row = screen.height() / 2;
        int left = -1, right = -1;
        for (int px = 0; px < screen.width() / 2 && right < 0; ++px) {
            if (white(px, row) && left < 0)
                left = px;
            if (left >= 0 && !white(px, row)) {
                if (px - left >= 100)
                    right = px - 1;
                else
                    left = -1;
            }
        }
        if (right < 0)
            return {};
        const int middle = (left + right) / 2;
        int top = row;
        while (top > 0 && white(middle, top - 1))
            --top;
        // Columns with dark marks in the band of the title.
        const QRect band(left - 8, top - 20, right - left + 60, 17);
        std::vector<std::pair<int, int>> marks;  // first and last column
        for (int px = band.left(); px <= band.right(); ++px) {
            bool dark = false;
            for (int py = band.top(); py <= band.bottom() && !dark; ++py)
                dark = qGray(shown.pixel(px, py)) < 128;
            if (!dark)
                continue;
            if (!marks.empty() && marks.back().second >= px - 2)
                marks.back().second = px;
            else
                marks.emplace_back(px, px);
        }
        // The view beside the bar is black: only marks before it count.
        while (!marks.empty() && marks.back().second - marks.back().first > 20)
            marks.pop_back();
        if (marks.size() < 3)
            return {};
        const auto& mark = marks[marks.size() - 2];
        return {(mark.first + mark.second) / 2, band.center().y()};
    }
};

TEST_P(FloatingListBar, ComesBackAboveTheMainWindowAndInsideTheScreen)
{
    WriteSettings("v_listcon=1\nmwState=3\n");
    xcb_window_t main = StartProgram();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return w.Maximised(); })) << Describe(x.Read(main)).toStdString();
    Settle(main);

    // Floated with its float button.
    QPoint floatButton;
    for (QDeadlineTimer deadline(30000); floatButton.isNull() && !deadline.hasExpired(); QThread::msleep(50))
        floatButton = FloatButton();
    ASSERT_FALSE(floatButton.isNull()) << "the docked bar's float button on the screen";
    Click(floatButton);
    xcb_window_t bar = Bar();
    ASSERT_NE(bar, 0u) << "the bar floats";
    ExpectAboveAndOnTheScreen(main, bar, "floated");

    // Dragged down by its title, into the middle of the view; dropped there
    // it floats, inside the screen.
    const QRect floated = x.Read(bar).Frame();
    const QPoint grip = x.Read(bar).client.topLeft() + QPoint(40, 8);
    MoveTo(grip);
    RunTool(QStringLiteral("xdotool"), {"mousedown", "1"});
    const QPoint drop(screen.center().x(), floated.top() + 8 + 400);
    for (int step = 1; step <= 8; ++step)
        MoveTo(grip + (drop - grip) * step / 8);
    RunTool(QStringLiteral("xdotool"), {"mouseup", "1"});
    bar = Bar();
    ASSERT_NE(bar, 0u) << "the bar still floats after the drag";
    XWindow dropped;
    EXPECT_TRUE(WaitForX(bar, [&](const XWindow& w) {
        dropped = w;
        return w.viewable && w.client.top() != floated.top() && screen.contains(w.Frame());
    })) << "dropped, the bar moved and lies inside the screen: " << Describe(dropped).toStdString() << ", floated "
        << floated.x() << "," << floated.y() << " " << floated.width() << "x" << floated.height();
    ExpectAboveAndOnTheScreen(main, bar, "dragged down");
    QuitWithTheMenu(main);

    // The next start brings it back as it was left.
    main = StartProgram();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return w.Maximised(); })) << Describe(x.Read(main)).toStdString();
    bar = Bar();
    ASSERT_NE(bar, 0u) << "the floating bar is shown at the next start";
    ExpectAboveAndOnTheScreen(main, bar, "started again");
    const std::vector<std::uint32_t> active = x.Longs(x.Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    EXPECT_TRUE(!active.empty() && active[0] == main)
        << "the keyboard stays with the main window " << Hex(main).toStdString() << ", not "
        << (active.empty() ? std::string("none") : Hex(active[0]).toStdString()) << " (the bar is "
        << Hex(bar).toStdString() << ")";

    // A click on the main window's view, away from the bar, raises the main
    // window; the bar stays above it.
    const QRect where = x.Read(bar).Frame();
    Click(QPoint(where.right() + 200 < screen.right() ? where.right() + 200 : where.left() - 200, screen.center().y()));
    WindowManagerAnswers(main);
    ExpectAboveAndOnTheScreen(main, bar, "the main window clicked");
    QuitWithTheMenu(main);
}

INSTANTIATE_TEST_SUITE_P(Managers, FloatingListBar, ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         [](const ::testing::TestParamInfo<WindowManager>& info) {
                             return std::string(ManagerName(info.param));
                         });

}  // namespace
