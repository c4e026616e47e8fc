// The main window's placement under a window manager: the stored rectangle is
// the window's outer one, frame included, so the title bar is where it says,
// on the screen; the close stores the same rectangle again.
#include "wm_harness.h"

namespace {

struct PlacementCase {
    const char* name;
    const char* settings;  // the Settings group at the start; none: a first start
    bool restore;          // restored with the window manager first
    QRect frame;           // the window's outer rectangle then
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

const PlacementCase kCases[] = {
    // The factory rectangle: left 10, top 10, right 700, bottom 500, maximised.
    {"FirstStartRestored", "", true, QRect(10, 10, 690, 490)},
    {"StoredNormal", "mwLeft=100\nmwTop=50\nmwRight=900\nmwBottom=550\nmwState=1\n", false,
     QRect(100, 50, 800, 500)},
    {"StoredMaximisedRestored", "mwLeft=0\nmwTop=0\nmwRight=600\nmwBottom=400\nmwState=3\n", true,
     QRect(0, 0, 600, 400)},
};

class Placement : public WmTest, public ::testing::WithParamInterface<PlacementCase> {};

}  // namespace

TEST_P(Placement, TheFrameTakesTheStoredRectangleWithItsTitleBarOnTheScreen)
{
    const PlacementCase& c = GetParam();
    Start(c.settings);
    if (HasFatalFailure())
        return;
    const WId id = frame->winId();
    if (c.restore) {
        const XWindow maximised = WaitForXWindow(id, [](const XWindow& w) { return w.Maximised(); });
        ASSERT_TRUE(maximised.Maximised()) << Describe(maximised).toStdString();
        // The window manager's restore.
        RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"),
                                           QStringLiteral("0x%1").arg(id, 0, 16), QStringLiteral("-b"),
                                           QStringLiteral("remove,maximized_vert,maximized_horz")});
    }
    const XWindow shown = WaitForXWindow(
        id, [&c](const XWindow& w) { return !w.Maximised() && !w.extents.isNull() && w.Frame() == c.frame; });
    EXPECT_EQ(shown.Frame(), c.frame) << Describe(shown).toStdString();
    ASSERT_FALSE(shown.extents.isNull()) << "the window manager framed the window";

    // The screen shows the title bar: its rows are painted by the window
    // manager, unlike the empty root window above and beside the frame.
    const QImage root = RootShot();
    const QRect title(shown.Frame().left(), shown.Frame().top(), shown.Frame().width(), shown.extents.top());
    ASSERT_TRUE(root.rect().contains(title)) << "the title bar lies on the screen";
    int painted = 0;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            painted += (root.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
    EXPECT_GT(painted, title.width() * title.height() * 9 / 10);

    // The close stores the rectangle that brought the window here, also when
    // the window is maximised again first.
    if (c.restore) {
        RunTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"),
                                           QStringLiteral("0x%1").arg(id, 0, 16), QStringLiteral("-b"),
                                           QStringLiteral("add,maximized_vert,maximized_horz")});
        const XWindow again = WaitForXWindow(id, [](const XWindow& w) { return w.Maximised(); });
        ASSERT_TRUE(again.Maximised());
        ASSERT_TRUE(WaitFor([this] { return frame->isMaximized(); }));
        QApplication::processEvents();
    }
    CloseFrame();
    EXPECT_EQ(StoredRectangle(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(Stores, Placement, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
