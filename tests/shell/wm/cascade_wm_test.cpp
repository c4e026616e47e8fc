// Window > Cascade with three construction windows, the first one active: the
// windows lie in their order with the active one last and in front, so the
// screen shows every title bar and a click on one brings its window forward.
#include "wm_harness.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class Cascade : public WmTest {};

}  // namespace

TEST_F(Cascade, EveryTitleBarShowsAndTakesAClick)
{
    Start();
    if (HasFatalFailure())
        return;
    ChooseMenuItem(kMenuFile, kCmdNew);
    ChooseMenuItem(kMenuFile, kCmdNew);
    ASSERT_EQ(app->CountConstructions(), 3);
    CConstructionDoc* first = app->Constructions[0];
    // The first window chosen with its digit in the Window menu.
    QMenu* windows = OpenPopup(kMenuWindow);
    QTest::keyClick(windows, Qt::Key_1);
    ASSERT_TRUE(WaitFor([&] { return app->ActiveConstruction == first; }));

    ChooseMenuItem(kMenuWindow, kCmdCascade);
    QMdiArea* area = frame->MdiArea();
    QList<QMdiSubWindow*> opened = area->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(opened.size(), 3);
    const QList<QMdiSubWindow*> expected{opened[1], opened[2], opened[0]};
    for (int i = 1; i < 3; ++i) {
        EXPECT_GT(expected[i]->y(), expected[i - 1]->y()) << "window " << i << " lies lower";
        EXPECT_GT(expected[i]->x(), expected[i - 1]->x()) << "window " << i << " lies further right";
    }
    EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder), expected) << "each in front of the one before";
    EXPECT_EQ(app->ActiveConstruction, first);

    // The screen: the mouse off the windows, each title bar (down to where the
    // next window starts) as its window draws it.
    QCursor::setPos(frame->statusBar()->mapToGlobal(frame->statusBar()->rect().center()));
    QApplication::processEvents();
    for (int i = 0; i < 3; ++i) {
        QMdiSubWindow* w = expected[i];
        int rows = w->widget()->mapTo(w, QPoint(0, 0)).y();
        if (i + 1 < 3)
            rows = std::min(rows, expected[i + 1]->y() - w->y());
        if (rows <= 4) {
            ADD_FAILURE() << "window " << i << " has no title bar above the next one";
            continue;
        }
        const QRect bar(0, 0, w->width(), rows);
        const bool same = WaitFor([&] { return DifferentPixels(RootShot().copy(QRect(w->mapToGlobal(QPoint(0, 0)),
                                                                                        bar.size())),
                                                                w->grab(bar).toImage()) * 100 <=
                                                bar.width() * bar.height(); });
        EXPECT_TRUE(same) << "the title bar of window " << i << " (" << w->windowTitle().toStdString()
                          << ") is covered on the screen";
    }

    // A real click on the title bar of the window at the first place.
    const QPoint at = expected[0]->mapToGlobal(QPoint(expected[0]->width() / 2, 5));
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                        QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    CConstructionDoc* second = app->Constructions[1];
    EXPECT_TRUE(WaitFor([&] { return app->ActiveConstruction == second; }))
        << "the click on the first title bar activates its window";
}
