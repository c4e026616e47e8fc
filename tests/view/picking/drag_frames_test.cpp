// Drag steps drawn from a kept picture of what the drag leaves alone: with
// real mouse events in a real window, every step's picture is the very
// picture of a whole frame, for every kind of element, both projections,
// selected, hidden, translucent and named elements, on both drawing targets,
// and where moving elements are merged into the picture by depth.
#include "picking_fixture.h"

#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/sphere.h"
#include "model/elements/text.h"

#include <QScreen>

namespace {

class DragFramesTest : public PickingTest {
protected:
    void TearDown() override
    {
        DragFrames::SetEnabled(true);
        PickingTest::TearDown();
    }

    template <class T>
    T* Make(int code, std::initializer_list<CElement*> parents, COLORREF colour = 0x3366CC)
    {
        KindDefaultStyle row = RowOf(KindOfCode(code));
        row.colour = colour;
        auto* e = new T(code, row, static_cast<int>(parents.size()));
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        return e;
    }
    CElement* Named(CElement* e, const char* name)
    {
        e->name = name;
        e->labelShown = 1;
        return e;
    }
    void Append(CElement* owner)
    {
        std::vector<CElement*> chain;
        for (CElement* e = owner; e != nullptr; e = e->next)
            chain.push_back(e);
        for (CElement* e : chain)
            Doc()->elements->Append(e);
    }

    // One element of every kind; a and b drive most of them.
    void Build()
    {
        CElement* a = Named(Point(-2, -1, 0), "A");
        CElement* b = Named(Point(1.5, -1.5, 0.5), "B");
        CElement* c = Point(1, 2, -0.5);
        CElement* d = Point(-1.5, 1.5, 1);
        CElement* distant = Point(3.5, 3.5, -1);
        Add(Make<CStraightElement>(10010, {a, d}));
        CElement* ab = Add(Named(Make<CStraightElement>(10015, {a, b}), "s"));
        Add(Make<CStraightElement>(10020, {b, c}, 0x008800));
        CElement* ray = Add(Make<CStraightElement>(10025, {c, d}));
        ray->selected = 1;
        CElement* circle = Add(Named(Make<CCircle>(10030, {a, b, c}, 0x0000CC), "k"));
        Add(Make<CArc>(10045, {b, c, d}, 0xCC00CC));
        CElement* five[5] = {Point(-3, 0, -0.3), Point(3, 0, 0.3), Point(0, 2, 0), Point(0, -2, 0), Point(2, 1.5, 0.2)};
        for (CElement* p : five)
            p->shown = 0;
        Add(Make<CConic>(10040, {five[0], five[1], five[2], five[3], five[4]}, 0x0088CC));
        Add(Make<CPlane>(10050, {a, b, d}, 0x00CCCC))->style.transparency = 50;
        auto* polygon = new CPolygon(10055, RowOf(kKindPolygon), 3, 1);
        polygon->parents[0] = b;
        polygon->parents[1] = c;
        polygon->parents[2] = distant;
        polygon->style.transparency = 30;
        Add(polygon);
        auto* hidden = new CPolygon(10055, RowOf(kKindPolygon), 3, 1);
        hidden->parents[0] = a;
        hidden->parents[1] = c;
        hidden->parents[2] = d;
        hidden->shown = 0;
        Add(hidden);
        auto* hexagon = new CRegularPolygon(10600, RowOf(kKindPolygon), RowOf(kKindSegment), 6, 1);
        hexagon->parents[0] = c;
        hexagon->parents[1] = ab;
        hexagon->PolygonOf()->parents[0] = c;
        Append(hexagon);
        auto* solid = new CRegularPolyhedron(10700, RowOf(kKindPolygon), RowOf(kKindSegment), 1);
        solid->parents[0] = d;
        solid->parents[1] = ab;
        solid->LinkFaceVertices();
        Append(solid);
        solid->selected = 1;
        CElement* sphere = Add(Named(Make<CSphere>(10060, {distant, c}, 0x8080FF), "S"));
        sphere->style.transparency = 40;
        Add(Make<CCylinder>(10061, {d, ab}, 0x20A0F0));
        Add(Make<CCone>(10062, {c, a, b}, 0xF0A020));
        auto* mover = new CPointOnObject(RowOf(kKindPoint));
        mover->parents[0] = circle;
        mover->parameterU = 0.2;
        Add(mover);
        CElement* m = Add(Make<CPointElement>(10070, {mover, d}));
        m->shown = 0;
        auto* locus = new CLocus(11700, RowOf(kKindCurve), 1, 1);
        locus->parents[0] = m;
        locus->parents[1] = mover;
        Add(locus);
        auto* n = new CFreeNumber(RowOf(kKindNumber), 0, nullptr, 2);
        n->value = 2.5;
        n->x = 10;
        n->y = 10;
        Add(n);
        auto* text = new CTextElement(20000, RowOf(kKindText), std::string("{\\rtf1 Hello}"));
        text->left = 200;
        text->top = 40;
        text->right = 300;
        text->bottom = 70;
        Add(text);
        Doc()->elements->RecomputeAll(Doc()->angleMode, Doc()->unitScale, 0, nullptr, nullptr);
        Window()->Redraw();
    }

    // Where two pictures of one size differ.
    static std::string Differences(const QImage& a, const QImage& b)
    {
        if (a.size() != b.size())
            return "sizes differ";
        int n = 0, x0 = a.width(), y0 = a.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    ++n;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return std::to_string(n) + " pixels in " + std::to_string(x0) + "," + std::to_string(y0) + " .. " +
               std::to_string(x1) + "," + std::to_string(y1);
    }

    // The same state drawn as a whole frame, the button still held.
    QImage WholeFrame()
    {
        DragFrames::SetEnabled(false);
        Window()->Redraw();
        const QImage whole = OnScreen();
        DragFrames::SetEnabled(true);
        return whole;
    }

    // Drags the point from its place by steps, and compares the pictures of
    // the steps drawn from a kept picture (a fresh one and a kept one) with
    // whole frames.
    void DragAndCompare(CElement* point, Point3 at, const std::string& what, QPoint by = QPoint(9, -5))
    {
        Hover(at);
        ASSERT_EQ(Doc()->hovered, point) << what;
        const QPoint from = Screen(at);
        QTest::mousePress(Client(), Qt::LeftButton, {}, from);
        QImage previous;
        for (int i = 1; i <= 6; ++i) {
            // After a whole frame the first move is drawn whole, the second
            // keeps the picture, the third reuses it; each way is compared.
            const QPoint to = from + by * i;
            const int moves = i % 2 == 1 ? 2 : 3;
            const int steps = Window()->DragStepFrames().StepsDrawn();
            const int pictures = Window()->DragStepFrames().PicturesKept();
            for (int m = moves - 1; m >= 0; --m)
                QTest::mouseMove(Client(), to - QPoint(2 * m, 0));
            if (i > 1) {
                EXPECT_EQ(Window()->DragStepFrames().PicturesKept() - pictures, 1) << what << ", step " << i;
                EXPECT_EQ(Window()->DragStepFrames().StepsDrawn() - steps, moves - 1) << what << ", step " << i;
            }
            const QImage step = OnScreen();
            ASSERT_FALSE(step.isNull());
            const QImage whole = WholeFrame();
            EXPECT_TRUE(step == whole) << what << ", step " << i << ": " << Differences(step, whole);
            EXPECT_TRUE(step != previous) << what << ": the picture follows the drag at step " << i;
            previous = step;
        }
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, from + by * 6);
        QApplication::processEvents();
    }
};

}  // namespace

TEST_F(DragFramesTest, EveryStepIsTheWholeFramesPicture)
{
    Build();
    struct Case {
        const char* name;
        int projection;
        int showHidden;
        int point;  // 0: A (most elements follow), 1: the far point (a few)
    };
    const Case cases[] = {
        {"perspective_A", 0, 0, 0},
        {"parallel_A", 1, 0, 0},
        {"hidden_shown_far", 0, 1, 1},
        {"parallel_far", 1, 0, 1},
    };
    for (const Case& c : cases) {
        Doc()->projection = c.projection;
        frame->State().ShowHidden = c.showHidden;
        Window()->Redraw();
        CElement* point = c.point == 0 ? Doc()->elements->head : Doc()->elements->FindByIndex(4, 1);
        Point3 at;
        ASSERT_TRUE(ElementPosition(point, &at));
        DragAndCompare(point, at, c.name);
    }
    frame->State().ShowHidden = 0;
}

TEST_F(DragFramesTest, StepsOfARestoredWindowAreTheWholeFramesPictureToo)
{
    Build();
    Window()->showNormal();
    ASSERT_TRUE(WaitFor([this] { return Window()->SizeStateValue() == CChildFrame::kRestored; }));
    Window()->resize(520, 400);
    QApplication::processEvents();
    Window()->Redraw();
    CElement* point = Doc()->elements->head;
    Point3 at;
    ASSERT_TRUE(ElementPosition(point, &at));
    DragAndCompare(point, at, "restored");
}

// A point slides on a line, with segments from one end to it: they lie in the
// line's tube and in still segments on it, so most of their pixels tie in
// depth with still ones, drawn before and after them. The steps merge the
// moving elements into the picture, and each tie goes to the element drawn
// first, as in a whole frame.
TEST_F(DragFramesTest, MovingElementsMergedByDepthGiveTiesToTheElementDrawnFirst)
{
    CElement* a = Point(-2.5, -1, 0);
    CElement* b = Point(2.5, 1, 0.5);
    CElement* line = Add(Make<CStraightElement>(10020, {a, b}, 0x808080));
    Add(Make<CStraightElement>(10015, {a, b}, 0xCC0000));
    auto* slider = new CPointOnObject(RowOf(kKindPoint));
    slider->parents[0] = line;
    slider->parameterU = 0.3;
    Add(slider);
    Add(Make<CStraightElement>(10015, {a, slider}, 0x00AA00));
    Add(Make<CStraightElement>(10015, {slider, b}, 0xAA00AA));
    Add(Make<CStraightElement>(10015, {b, a}, 0x0000CC));
    for (int i = 0; i < 6; ++i)
        Point(-2 + 0.8 * i, 0.2 + 0.32 * i, 0.6);
    Doc()->elements->RecomputeAll(Doc()->angleMode, Doc()->unitScale, 0, nullptr, nullptr);
    {
        Window()->Redraw();
        Point3 at;
        ASSERT_TRUE(ElementPosition(slider, &at));
        // Along the line on the screen.
        const QPoint along = Screen(Point3{2.5, 1, 0.5}) - Screen(Point3{-2.5, -1, 0});
        const double length = std::hypot(along.x(), along.y());
        ASSERT_GT(length, 50.0);
        const QPoint by(int(std::lround(along.x() * 8 / length)), int(std::lround(along.y() * 8 / length)));
        const int merges = Window()->DragStepFrames().StepsMerged();
        DragAndCompare(slider, at, "slider", by);
        EXPECT_GT(Window()->DragStepFrames().StepsMerged(), merges);
    }
}
