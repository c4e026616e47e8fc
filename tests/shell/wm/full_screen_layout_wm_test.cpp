// F11 and F11 again give the maximised main window back as it was: the list
// bar, widened by the user with a drag of its edge, and the view beside it
// keep their places, though the window's normal size is too small for that
// list bar. The built program under openbox and under xfwm4, read from the
// screen: the list's background colour and the view's.
#include "program_harness.h"

#include "model/document.h"
#include "model/files/construction_file.h"

#include <QDeadlineTimer>

namespace {

constexpr COLORREF kViewColour = 0x00800000;  // navy, 0x00BBGGRR
constexpr COLORREF kListColour = 0x00A0E0C0;

// The list bar's and the view's rectangles as the screen shows them.
struct Layout {
    QRect list, view;
    bool operator==(const Layout&) const = default;
};

void PrintTo(const Layout& l, std::ostream* os)
{
    *os << "list ";
    PrintTo(l.list, os);
    *os << ", view ";
    PrintTo(l.view, os);
}

class FullScreenLayout : public ManagedProgramTest {
protected:
    Layout Shown()
    {
        const QRect screen = x.Read(x.Root()).client;
        const std::vector<std::uint32_t> p = x.Pixels(screen);
        if (p.empty())
            return {};
        QImage picture(screen.size(), QImage::Format_RGB32);
        for (int y = 0; y < screen.height(); ++y)
            std::copy_n(p.data() + std::size_t(y) * std::size_t(screen.width()), screen.width(),
                        reinterpret_cast<QRgb*>(picture.scanLine(y)));
        return {PatchOf(picture, Rgb(kListColour)).box, PatchOf(picture, Rgb(kViewColour)).box};
    }

    // Waits until the main window is as `state` wants it and the screen
    // keeps one layout with both the list and the view; that layout.
    Layout WaitForLayout(xcb_window_t main, const std::function<bool(const XWindow&)>& state)
    {
        Layout now, before;
        int same = 0;
        for (QDeadlineTimer deadline(60000); !deadline.hasExpired(); program.waitForFinished(50)) {
            if (!state(x.Read(main))) {
                same = 0;
                continue;
            }
            before = now;
            now = Shown();
            same = !now.list.isEmpty() && !now.view.isEmpty() && now == before ? same + 1 : 0;
            if (same >= 5)
                return now;
        }
        return {};
    }
};

bool FullScreen(const XWindow& w) { return w.states.contains(QLatin1String("FULLSCREEN")); }

}  // namespace

TEST_P(FullScreenLayout, FullScreenAndBackKeepsTheListBarAndTheView)
{
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "x", kViewColour, 0, 0, &result);
    ASSERT_EQ(result, 1);
    doc.backgroundColour = kViewColour;
    doc.axesShown = 0;
    const QString path = dir.filePath(QStringLiteral("navy.z3d"));
    ASSERT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);
    // Maximised, with a normal size of 500 x 400.
    WriteSettings(QStringLiteral("bt_emerg=1\nv_listcon=1\nLCBckCol=%1\nmwState=3\n"
                                 "mwLeft=50\nmwTop=50\nmwRight=550\nmwBottom=450\n")
                      .arg(kListColour)
                      .toLatin1()
                      .constData());
    const xcb_window_t main = StartProgram({path});
    ASSERT_NE(main, 0u);
    const auto maximised = [](const XWindow& w) { return w.Maximised() && !FullScreen(w); };
    const Layout start = WaitForLayout(main, maximised);
    ASSERT_FALSE(start.view.isEmpty()) << "the list bar and the view show";
    ASSERT_LT(start.list.right(), start.view.left());

    // The user widens the list bar by 80 pixels with a drag of its edge,
    // the view following each step of the mouse.
    const QPoint edge(start.view.left() - 3, start.view.center().y());
    MouseTo(edge);
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 10; step <= 80; step += 10) {
        MouseTo(edge + QPoint(step, 0));
        QDeadlineTimer deadline(20000);
        while (Shown().view.left() != start.view.left() + step && !deadline.hasExpired())
            program.waitForFinished(20);
    }
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
    const Layout before = WaitForLayout(main, maximised);
    ASSERT_EQ(before.view.left(), start.view.left() + 80) << "the drag widened the list bar";

    Activate(main);
    Keys(QStringLiteral("F11"));
    const Layout full = WaitForLayout(main, FullScreen);
    EXPECT_FALSE(full.view.isEmpty()) << "the window is in full screen";
    Activate(main);
    Keys(QStringLiteral("F11"));
    EXPECT_EQ(WaitForLayout(main, maximised), before) << "full screen and back";
}

INSTANTIATE_TEST_SUITE_P(Managers, FullScreenLayout, ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         WindowManagerCaseName);
