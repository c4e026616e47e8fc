// The palette of every tool laid out in rows: its grid, its place on the
// screen and its buttons under the mouse.
#include "shell/frame/frame_fixture.h"
#include "shell/toolbars.h"

#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

namespace {

TEST(ToolbarRows, TheWidthGivesTheAskedRowsOrTheNearestOnTheAskedSide)
{
    struct Case {
        int rows;
        bool larger;
        int made;
        int columns;
    };
    // Toolbar 133: 15 buttons and no separators.
    const Case cases[] = {
        {5, true, 5, 3}, {4, true, 4, 4}, {7, true, 8, 2}, {7, false, 5, 3}, {15, true, 15, 1},
        {20, true, 15, 1}, {20, false, 15, 1}, {1, true, 1, 15}, {1, false, 1, 15},
    };
    for (const Case& c : cases) {
        QWidget host;
        CColorToolBar bar(133, &host, {});
        ASSERT_TRUE(bar.LoadToolBar(133));
        EXPECT_EQ(bar.SetRows(c.rows, c.larger), c.made) << c.rows << " " << c.larger;
        EXPECT_EQ(bar.GridColumns(), c.columns) << c.rows << " " << c.larger;
        // Buttons fill rows left to right.
        EXPECT_EQ(bar.GridCell(c.columns - 1), QPoint(0, c.columns - 1));
        if (c.columns < 15) {
            EXPECT_EQ(bar.GridCell(c.columns), QPoint(1, 0));
        }
    }
}

class PaletteTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        if (Active() == nullptr)
            frame->OnFileNew();
        app->bt_emerg.current = 0;
        frame->ShowToolsToolbar(false);
        palette = frame->PaletteBar();
        QApplication::processEvents();
        QTest::qWait(100);
    }
    CToolBarEx* palette = nullptr;
};

TEST_F(PaletteTest, EveryToolInTwentyOneRowsThreeWide)
{
    ASSERT_FALSE(palette->isHidden());
    EXPECT_EQ(palette->GridColumns(), 3);
    // Each run of tools starts a row of its own under a separator row.
    struct Run {
        int first, count, row;
    };
    const Run runs[] = {{0, 3, 0}, {4, 3, 2}, {8, 6, 4}, {15, 15, 7}, {31, 6, 13}, {38, 6, 16}, {45, 6, 19}};
    int last = 0;
    for (const Run& r : runs)
        for (int i = 0; i < r.count; ++i) {
            EXPECT_EQ(palette->GridCell(r.first + i), QPoint(r.row + i / 3, i % 3)) << r.first + i;
            last = r.row + i / 3;
        }
    EXPECT_EQ(last + 1, 21);
    for (int separator : {3, 7, 14, 30, 37, 44})
        EXPECT_EQ(palette->GridCell(separator), QPoint(-1, -1));
    // On the screen: three buttons side by side, the next run lower down.
    QToolButton* a = palette->ButtonWidget(0);
    QToolButton* b = palette->ButtonWidget(1);
    QToolButton* c = palette->ButtonWidget(2);
    QToolButton* d = palette->ButtonWidget(4);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_TRUE(a->isVisible());
    const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0)),
                 pc = c->mapToGlobal(QPoint(0, 0)), pd = d->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(pa.y(), pb.y());
    EXPECT_EQ(pb.y(), pc.y());
    EXPECT_LT(pa.x(), pb.x());
    EXPECT_LT(pb.x(), pc.x());
    EXPECT_EQ(pd.x(), pa.x());
    EXPECT_GT(pd.y(), pa.y() + a->height());  // a separator row between
    // The palette is cut off by a short screen, never pushing the frame past it.
    const QRect screen = frame->screen()->geometry();
    EXPECT_LE(frame->frameGeometry().bottom(), screen.bottom());
}

// The frame at a size, as a user's screen or window gives it.
void ResizeFrame(CMainFrame* frame, int width, int height)
{
    frame->showNormal();
    frame->setGeometry(0, 0, width, height);
    QApplication::processEvents();
    WaitFor([&] { return frame->height() == height; });
    QTest::qWait(50);
    QApplication::processEvents();
}

TEST_F(PaletteTest, EveryToolStaysWhereTheMouseReachesItAtAnyHeight)
{
    const std::vector<int>& order = ToolbarButtons(204);
    for (int height : {600, 480, 360, 300}) {
        SCOPED_TRACE(height);
        ResizeFrame(frame.get(), 1024, height);
        const QRect client(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        const QRect status(frame->statusBar()->mapToGlobal(QPoint(0, 0)), frame->statusBar()->size());
        EXPECT_GE(palette->GridBands(), height < 600 ? 2 : 1);
        std::vector<QRect> places;
        QRect previous;
        int previousBand = 0, groupBand = -1;
        bool groupSplit = false;
        for (int i = 0; i < static_cast<int>(order.size()); ++i) {
            if (order[std::size_t(i)] == 0) {
                groupBand = -1;
                continue;
            }
            QToolButton* b = palette->ButtonWidget(i);
            ASSERT_NE(b, nullptr) << i;
            const QRect place(b->mapToGlobal(QPoint(0, 0)), b->size());
            // Shown whole inside the window, above the status bar, and the
            // button itself is what the mouse meets at its centre.
            EXPECT_TRUE(b->isVisible()) << order[std::size_t(i)];
            EXPECT_TRUE(client.contains(place)) << order[std::size_t(i)];
            EXPECT_LE(place.bottom(), status.top()) << order[std::size_t(i)];
            EXPECT_EQ(QApplication::widgetAt(place.center()), b) << order[std::size_t(i)];
            for (const QRect& other : places)
                EXPECT_FALSE(other.intersects(place)) << order[std::size_t(i)];
            places.push_back(place);
            // Order kept: on along the row, down the band, then the next band.
            const int band = (place.left() - places.front().left()) / (3 * place.width());
            if (!previous.isNull()) {
                const bool onward = band > previousBand ||
                                    (band == previousBand && (place.top() > previous.top() ||
                                                              (place.top() == previous.top() && place.left() > previous.left())));
                EXPECT_TRUE(onward) << order[std::size_t(i)];
            }
            // A group of tools stays in one band while the band can hold it.
            if (groupBand >= 0 && band != groupBand)
                groupSplit = true;
            if (groupBand < 0)
                groupBand = band;
            previous = place;
            previousBand = band;
        }
        if (height >= 360) {
            EXPECT_FALSE(groupSplit);
        }
    }

    // At 1024 x 600 the last tools of the palette answer a real click.
    PlaceholderToolSteps steps{ToolModeOfCommand(5063), ToolModeOfCommand(5053), ToolModeOfCommand(5210)};
    frame->UpdateCommandStates();
    ResizeFrame(frame.get(), 1024, 600);
    for (int command : {5063, 5053, 5210, 5000}) {
        QToolButton* b = palette->ButtonWidget(palette->IndexOf(command));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(app->ToolMode, ToolModeOfCommand(command)) << command;
        EXPECT_TRUE(palette->IsChecked(command)) << command;
    }
    QTest::qWait(100);
    frame->screen()->grabWindow(0).save("/tmp/zeft_palette_1024x600.png");
}

TEST_F(PaletteTest, AClickOnAPaletteButtonRunsAndChecksItsTool)
{
    const int index = palette->IndexOf(5019);
    QToolButton* circle = palette->ButtonWidget(index);
    ASSERT_NE(circle, nullptr);
    ASSERT_TRUE(circle->isVisible());
    QTest::mouseClick(circle, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(app->ToolMode, ToolModeOfCommand(5019));
    EXPECT_TRUE(palette->IsChecked(5019));
    EXPECT_TRUE(circle->isChecked());
    // The pointer from the menu unchecks it.
    ChooseMenuItem(kMenuEdit, 32819);
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_FALSE(circle->isChecked());
}

TEST_F(PaletteTest, TheScreenShowsThePaletteImages)
{
    QTest::qWait(150);
    const QImage shot = frame->screen()->grabWindow(0).toImage();
    shot.save("/tmp/zeft_palette_shot.png");
    // The circle tool's blue ring and the sphere's blue disc.
    for (int command : {5019, 5022}) {
        QToolButton* b = palette->ButtonWidget(palette->IndexOf(command));
        ASSERT_NE(b, nullptr);
        const QPoint o = b->mapToGlobal(QPoint(0, 0));
        int blue = 0;
        for (int y = 0; y < b->height(); ++y)
            for (int x = 0; x < b->width(); ++x) {
                const QRgb p = shot.pixel(o.x() + x, o.y() + y);
                blue += qBlue(p) > 150 && qRed(p) < 140 ? 1 : 0;
            }
        EXPECT_GT(blue, 30) << command;
    }
}

}  // namespace
