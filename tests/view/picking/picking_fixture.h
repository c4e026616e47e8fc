// A real main window with one maximised construction window, elements built
// into its construction, and the mouse moved over them with real events.
#pragma once

#include "shell/frame/frame_fixture.h"

#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "view/child_frame.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

class PickingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(WaitFor([this] { return Window()->FramesDrawn() > 0; }));
    }

    CChildFrame* Window() { return dynamic_cast<CChildFrame*>(frame->ActiveWindow()); }
    QWidget* Client() { return Window()->Client(); }
    CConstructionDoc* Doc() { return Active(); }
    KindDefaultStyle RowOf(int kind) { return Doc()->kindDefaults[kind]; }

    // The view as it is on the screen.
    QImage OnScreen()
    {
        QApplication::processEvents();
        const QPoint at = Client()->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), Client()->width(), Client()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    // Elements are built straight into the current list (no undo step), so
    // the pointers stay valid until the next edit.
    CElement* Add(CElement* e)
    {
        Doc()->elements->Append(e);
        Doc()->elements->RecomputeAll(Doc()->angleMode, Doc()->unitScale, 0, nullptr, nullptr);
        Window()->Redraw();
        return e;
    }
    CElement* Point(double x, double y, double z)
    {
        auto* p = new CPointElement(10000, RowOf(kKindPoint), 0);
        p->position = Point3{x, y, z};
        return Add(p);
    }
    CElement* Straight(int code, CElement* a, CElement* b)
    {
        auto* s = new CStraightElement(code, RowOf(KindOfCode(code)), 0);
        s->parents[0] = a;
        s->parents[1] = b;
        return Add(s);
    }
    CElement* Line(CElement* a, CElement* b) { return Straight(10020, a, b); }
    CElement* Segment(CElement* a, CElement* b) { return Straight(10015, a, b); }
    CElement* Plane(CElement* a, CElement* b, CElement* c)
    {
        auto* p = new CPlane(10050, RowOf(kKindPlane), 0);
        p->parents[0] = a;
        p->parents[1] = b;
        p->parents[2] = c;
        return Add(p);
    }
    // The element at a list position (after an edit has copied the list).
    CElement* At(int index) { return Doc()->elements->FindByIndex(index, 1); }

    // Client pixel (y downwards) of a space point.
    QPoint Screen(Point3 p)
    {
        const Point3 w = Window()->ProjectPoint(p);
        return QPoint(int(std::lround(w.x)), Client()->height() - int(std::lround(w.y)));
    }

    // Moves the real pointer to a client pixel and waits for the move to be
    // picked.
    void Hover(QPoint p)
    {
        // The pointer outlives the test processes: a move to where it is
        // already makes no event.
        if ((Doc()->mouseX == p.x() && Doc()->mouseY == p.y()) || QCursor::pos() == Client()->mapToGlobal(p))
            Hover(p + QPoint(2, 1));
        QTest::mouseMove(Client(), p);
        ASSERT_TRUE(WaitFor([this, p] { return Doc()->mouseX == p.x() && Doc()->mouseY == p.y(); }))
            << "no move reached " << p.x() << "," << p.y();
        QApplication::processEvents();
    }
    void Hover(Point3 p) { Hover(Screen(p)); }

    // A tool chosen by its command, as a menu or a button chooses it.
    void ChooseTool(int command) { frame->OnCommand(std::uint32_t(command)); }

    // The list the construction shows is in dependency order.
    void ExpectOrdered()
    {
        ASSERT_NE(Doc()->elements, nullptr);
        EXPECT_TRUE(Doc()->elements->CheckOrder());
    }
};
