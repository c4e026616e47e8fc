// Hover picking in a real window: the mouse moved over points, lines and
// planes with real pointer motion, the hovered element, the proposed
// intersection of the midpoint tool, and the redraws a move causes.
#include "picking_fixture.h"

#include "model/elements/intersection_point.h"

#include <utility>

namespace {

constexpr int kCmdMidpoint = 5050;
constexpr int kCmdPolygon = 5021;

class HoverTest : public PickingTest {
protected:
    // Two lines crossing at the origin, where no point stands.
    std::pair<CElement*, CElement*> CrossingLines()
    {
        CElement* a = Point(-2, -1, 0);
        CElement* b = Point(2, 1, 0);
        CElement* c = Point(-2, 1, 0);
        CElement* d = Point(2, -1, 0);
        return {Line(a, b), Line(c, d)};
    }
};

TEST_F(HoverTest, PointBehindAPlaneWinsOverThePlane)
{
    CElement* a = Point(-2, -2, 0);
    CElement* b = Point(2, -2, 0);
    CElement* c = Point(-2, 2, 0);
    CElement* behind = Point(0.5, 0.5, -1);  // below the plane, seen through it
    CElement* plane = Plane(a, b, c);
    Hover(Point3{0.5, 0.5, -1});
    EXPECT_TRUE(Doc()->hoverValid);
    EXPECT_EQ(Doc()->hovered, behind);
    // The plane is under the same pixel, met nearer than the point.
    behind->shown = 0;
    Hover(Point3{-1, 1, 0});
    Hover(Point3{0.5, 0.5, -1});
    EXPECT_EQ(Doc()->hovered, plane);
}

TEST_F(HoverTest, APlaneNeverReplacesAHoveredLine)
{
    CElement* a = Point(-2, -2, 0);
    CElement* b = Point(2, -2, 0);
    CElement* c = Point(-2, 2, 0);
    CElement* p = Point(-3, 0, 2);
    CElement* q = Point(3, 0, 2);
    CElement* line = Line(p, q);  // above the plane, before it in the list
    CElement* plane = Plane(a, b, c);
    Hover(Point3{0.5, 0, 2});
    EXPECT_EQ(Doc()->hovered, line);
    line->shown = 0;
    Hover(Point3{-1, 1, 0});
    Hover(Point3{0.5, 0, 2});
    EXPECT_EQ(Doc()->hovered, plane) << "the plane lies under the line";
}

TEST_F(HoverTest, LaterOfTwoEquallyNearElementsWins)
{
    CElement* p = Point(-2, 0, 0);
    CElement* q = Point(2, 0, 0);
    Line(p, q);
    CElement* second = Line(p, q);
    Hover(Point3{0.7, 0, 0});
    EXPECT_EQ(Doc()->hovered, second);
    // Two points at one place: the later one.
    Point(0, 2, 0);
    CElement* later = Point(0, 2, 0);
    Hover(Point3{0, 2, 0});
    EXPECT_EQ(Doc()->hovered, later);
}

TEST_F(HoverTest, MidpointToolProposesTheCrossingOfTwoLines)
{
    const auto [first, second] = CrossingLines();
    ChooseTool(kCmdMidpoint);
    ASSERT_EQ(app->ToolMode, 26);
    const int elements = Doc()->elements->Count();
    Hover(Point3{0, 0, 0});
    ASSERT_TRUE(Doc()->hoverValid);
    ASSERT_NE(Doc()->proposedIntersection, nullptr);
    EXPECT_EQ(Doc()->hovered, Doc()->proposedIntersection);
    EXPECT_EQ(Doc()->hovered->code, 11110);
    ASSERT_EQ(Doc()->hovered->parentCount, 2);
    EXPECT_EQ(Doc()->hovered->parents[0], first);
    EXPECT_EQ(Doc()->hovered->parents[1], second);
    Point3 at;
    ASSERT_TRUE(ElementPosition(Doc()->hovered, &at));
    EXPECT_NEAR(at.x, 0.0, 1e-9);
    EXPECT_NEAR(at.y, 0.0, 1e-9);
    EXPECT_EQ(Doc()->elements->Count(), elements) << "a proposal is not part of the construction";
    // Moving on drops the proposal.
    Hover(Point3{1, 0.5, 0});
    EXPECT_EQ(Doc()->proposedIntersection, nullptr);
    EXPECT_EQ(Doc()->hovered, first);
}

TEST_F(HoverTest, NothingIsProposedOverAnExistingPoint)
{
    CElement* a = Point(0, 0, 0);
    CElement* b = Point(2, 1, 0);
    CElement* c = Point(-2, 1, 0);
    Line(a, b);
    Line(a, c);
    ChooseTool(kCmdMidpoint);
    Hover(Point3{0, 0, 0});
    EXPECT_EQ(Doc()->hovered, a);
    EXPECT_EQ(Doc()->proposedIntersection, nullptr);
}

TEST_F(HoverTest, ProposalAtAPickedInputPointIsDropped)
{
    CrossingLines();
    ChooseTool(kCmdMidpoint);
    // A first click made a free point at the crossing: it waits as a pending input.
    auto* pending = new CPointElement(10000, RowOf(kKindPoint), 0);
    pending->position = Point3{0, 0, 0};
    app->temporaryPoints.push_back(pending);
    app->pick.toolInputs[0] = pending;
    app->pick.pickCount = 1;
    Hover(Point3{0, 0, 0});
    EXPECT_EQ(Doc()->proposedIntersection, nullptr);
    ASSERT_NE(Doc()->hovered, nullptr);
    EXPECT_EQ(Doc()->hovered->kind, kKindLine);
}

TEST_F(HoverTest, PolygonToolHoversItsFirstVertexAgainToClose)
{
    CElement* a = Point(-1, -1, 0);
    CElement* b = Point(1, -1, 0);
    CElement* c = Point(1, 1, 0);
    ChooseTool(kCmdPolygon);
    ASSERT_EQ(app->ToolMode, 19);
    app->pick.toolInputs[0] = a;
    app->pick.toolInputs[1] = b;
    app->pick.pickCount = 2;
    Hover(Point3{-1, -1, 0});
    EXPECT_NE(Doc()->hovered, a) << "an input is not hovered before the third vertex";
    app->pick.toolInputs[2] = c;
    app->pick.pickCount = 3;
    Hover(Point3{-1, -1, 0});
    EXPECT_EQ(Doc()->hovered, a);
    EXPECT_TRUE(Doc()->hoverValid);
    EXPECT_EQ(Doc()->proposedIntersection, nullptr);
}

TEST_F(HoverTest, PointerToolProposesNothing)
{
    CElement* second = CrossingLines().second;
    ASSERT_EQ(app->ToolMode, 0);
    Hover(Point3{0, 0, 0});
    EXPECT_EQ(Doc()->proposedIntersection, nullptr);
    EXPECT_EQ(Doc()->hovered, second);
    // The pointer puts the 3D cursor where the element was met.
    EXPECT_NEAR(app->pick.cursor.position.z, 0.0, 1e-6);
}

TEST_F(HoverTest, RedrawsOnlyWhenSomethingIsOrWasHovered)
{
    Point(0, 0, 0);
    const QPoint empty1 = Screen(Point3{2.5, 2.5, 0});
    const QPoint empty2 = empty1 + QPoint(7, 3);
    Hover(empty1);
    QTest::qWait(50);
    int frames = Window()->FramesDrawn();
    Hover(empty2);
    EXPECT_FALSE(Doc()->hoverValid);
    EXPECT_EQ(Window()->FramesDrawn(), frames) << "nothing hovered before or now";
    Hover(Point3{0, 0, 0});
    EXPECT_TRUE(Doc()->hoverValid);
    EXPECT_GT(Window()->FramesDrawn(), frames);
    frames = Window()->FramesDrawn();
    Hover(empty1);
    EXPECT_FALSE(Doc()->hoverValid);
    EXPECT_GT(Window()->FramesDrawn(), frames) << "the caption goes away";
    frames = Window()->FramesDrawn();
    Hover(empty2);
    EXPECT_EQ(Window()->FramesDrawn(), frames);
}

}  // namespace
