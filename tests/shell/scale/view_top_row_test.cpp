// At 150 % the maximised view in a maximised main window shows every row of
// its frame, its top row too, at the start and after F3 shows and hides the
// list bar: read from X, the view's window (its place and size as X has it)
// against the frame of an empty construction without axes, which is its
// background in every pixel.
#include "program_harness.h"

#include "model/document.h"
#include "model/files/construction_file.h"

#include <QDeadlineTimer>

namespace {

constexpr COLORREF kNavy = 0x00800000;  // 0x00BBGGRR
constexpr QRgb kNavyRgb = 0x000080;
constexpr double kScale = 1.5;

class ViewTopRow : public ProgramTest {
protected:
    // The view: the largest window of the program inside its main window
    // (the OpenGL window and the widgets it sits in share its rectangle), as
    // much of it as the main window shows.
    QRect ViewWindow(xcb_window_t main)
    {
        const QRect client = x.Read(main).client;
        QRect best;
        for (xcb_window_t w : x.WindowsOf(Pid())) {
            if (w == main)
                continue;
            const XWindow r = x.Read(w);
            if (!r.viewable || r.client.width() >= client.width())
                continue;
            if (r.client.width() * r.client.height() > best.width() * best.height())
                best = r.client;
        }
        return best.intersected(client);
    }

    // The pixels of the view's top rows that are not its background.
    int WrongTopPixels(const QRect& view, int rows)
    {
        const std::vector<std::uint32_t> pixels = x.Pixels(QRect(view.topLeft(), QSize(view.width(), rows)));
        if (pixels.empty())
            return -1;
        int wrong = 0;
        for (std::uint32_t p : pixels)
            wrong += (p & 0xFFFFFF) == kNavyRgb ? 0 : 1;
        return wrong;
    }

    // Waits for a view that `wanted` picks, shown with its top rows whole.
    ::testing::AssertionResult TopRowsShown(xcb_window_t main, const char* what,
                                            const std::function<bool(const QRect&)>& wanted)
    {
        QRect view;
        int wrong = -1;
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); program.waitForFinished(20)) {
            view = ViewWindow(main);
            if (view.width() < 100 || !wanted(view))
                continue;
            wrong = WrongTopPixels(view, 3);
            if (wrong == 0)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << what << ": " << wrong << " of the " << 3 * view.width() << " pixels of the top rows of the view at "
               << view.x() << "," << view.y() << " " << view.width() << "x" << view.height()
               << " are not its background";
    }
};

}  // namespace

TEST_F(ViewTopRow, TheTopRowOfTheMaximisedViewIsDrawnAfterTheListBarShowsAndHides)
{
    // An empty construction without axes: its frame is the background alone.
    InstallConstructionFileHandlers();
    int result = 0;
    CConstructionDoc doc(1, "x", kNavy, 0, 0, &result);
    ASSERT_EQ(result, 1);
    doc.backgroundColour = kNavy;
    doc.axesShown = 0;
    const QString path = dir.filePath(QStringLiteral("navy.z3d"));
    ASSERT_EQ(doc.WriteDocumentFile(path.toStdString()), 1);

    adjustEnvironment = [](QProcessEnvironment& env) {
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(kScale));
    };
    WriteSettings("mwState=3\n");
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2550"), QStringLiteral("1430")});
    const xcb_window_t main = StartProgram({path});
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(WaitForX(main, [](const XWindow& w) { return w.Maximised(); })) << "the main window is maximised";
    const int mainRight = x.Read(main).client.right();
    const auto reachesTheRight = [&](const QRect& v) { return v.right() >= mainRight - 20; };
    EXPECT_TRUE(TopRowsShown(main, "at the start", reachesTheRight));
    const QRect full = ViewWindow(main);

    // F3 shows the list bar at the view's left, F3 again hides it.
    Activate(main);
    Keys(QStringLiteral("F3"));
    EXPECT_TRUE(TopRowsShown(main, "the list bar shown", [&](const QRect& v) {
        return reachesTheRight(v) && v.left() > full.left() + 50;
    }));
    Activate(main);
    Keys(QStringLiteral("F3"));
    EXPECT_TRUE(TopRowsShown(main, "the list bar hidden", [&](const QRect& v) { return v == full; }));
}
