// The intersection-point and surface-intersection tools in a real window:
// the codes, parent order and solution indices their clicks commit, the pair
// that shares both points by construction, and one undo step per commit.
#include "tools_fixture.h"

#include "model/elements/intersection_point.h"

#include <algorithm>

namespace {

constexpr int kCmdUndo = 57643;
constexpr int kCmdIntersectionPoint = 5070;
constexpr int kCmdSurfaceIntersection = 5075;

// The tests identify elements by list position, and the numbers in trailing comments are those
// positions. A commit appends its result, so Last() is the newest element and ParentPositions
// shows the order in which the tool stored its inputs, which may differ from the order of the
// clicks.
class IntersectionToolsTest : public ToolsTest {
protected:
    // A (0), B (1), C (2) and the circle through them (3): radius 3 about the origin.
    CElement* Circle()
    {
        CElement* a = Point(-3, 0, 0);
        CElement* b = Point(3, 0, 0);
        CElement* c = Point(0, 3, 0);
        return Made(10030, {a, b, c});
    }
    // The horizontal plane through A, B, C (3).
    void HorizontalPlane() { Made(10050, {Point(-3, 0, 0), Point(3, 0, 0), Point(0, 3, 0)}); }
    // A vertical line beside the plane's drawn patch: two points and the line.
    void VerticalLine() { Line(Point(0, -6, 1), Point(0, -6, 2)); }

    // The cast is unchecked, so e must be a CIntersectionPoint.
    int IndexOf(const CElement* e) { return static_cast<const CIntersectionPoint*>(e)->solutionIndex; }
};

}  // namespace

TEST_F(IntersectionToolsTest, LineAndPlaneGiveOnePointWithTheLineFirstInEitherOrder)
{
    HorizontalPlane();  // 0..3
    VerticalLine();     // 4..6
    const Point3 onPlane{1, 1, 0};
    // Halfway between the two defining points at z = 1 and z = 2, so the click meets the line and
    // not a point.
    const Point3 onLine{0, -6, 1.5};
    for (bool lineFirst : {true, false}) {
        SCOPED_TRACE(lineFirst);
        Choose(kCmdIntersectionPoint);
        ClickAt(lineFirst ? onLine : onPlane);
        ClickAt(lineFirst ? onPlane : onLine);
        ASSERT_EQ(List().Count(), 8);
        EXPECT_EQ(Last()->code, 11100);
        // The line at 6 comes before the plane at 3 in both passes, so the stored order follows
        // the kind of input and not the clicks.
        EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{6, 3}));
        EXPECT_EQ(IndexOf(Last()), 0);
        ExpectOrdered();
        // Takes the new point away so that the second pass starts from the same 7 elements and its
        // result again lands at position 7.
        frame->OnCommand(kCmdUndo);
        EXPECT_EQ(List().Count(), 7);
    }
}

TEST_F(IntersectionToolsTest, LineAndCircleGiveBothPointsInOneUndoStep)
{
    Circle();                                    // 0..3
    // The two points may be created in either order, since C++ leaves the evaluation order of call
    // arguments open. The line takes position 6 either way, and the checks rely on that alone.
    Line(Point(-6, 1, 0), Point(6, 1, 0));       // 4..6
    Choose(kCmdIntersectionPoint);
    ClickAt(Point3{0, -3, 0});   // the circle
    // The line y = 1 crosses the circle of radius 3 at x = ±√8, about ±2.83, so x = -4.5 lies
    // clear of it and the click cannot take the circle again.
    ClickAt(Point3{-4.5, 1, 0});  // the line, outside the circle
    ASSERT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10030, 10000, 10000, 10020, 11130, 11130}));
    CElement* first = NthNextElement(List().head, 7);
    EXPECT_EQ(ParentPositions(first), (std::vector<int>{6, 3}));  // the straight one first
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{6, 3}));
    // Both points have the same parents; the solution index is what tells them apart.
    EXPECT_EQ(IndexOf(first), 0);
    EXPECT_EQ(IndexOf(Last()), 1);
    EXPECT_TRUE(first->defined && Last()->defined);
    ExpectOrdered();
    EXPECT_EQ(app->ToolMode, 6);
    EXPECT_EQ(app->pick.pickCount, 0);
    frame->OnCommand(kCmdUndo);
    // 9 elements drop to 7 with a single undo, so the pair was committed as one step.
    EXPECT_EQ(List().Count(), 7);
}

TEST_F(IntersectionToolsTest, LineAndConicGiveBothPointsWithTheLineFirst)
{
    ConicOfFivePoints();                    // 0..5
    Line(Point(-6, 1, 0), Point(6, 1, 0));  // 6..8
    Choose(kCmdIntersectionPoint);
    // 3·cos 324° = 2.427051 and 3·sin 324° = -1.763356, a spot on the curve at distance 3 from the
    // origin.
    ClickAt(Point3{2.427051, -1.763356, 0});  // the conic, at 324 degrees
    ClickAt(Point3{-4.5, 1, 0});              // the line, outside the conic
    ASSERT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10000, 10000, 10040, 10000, 10000, 10020, 11150, 11150}));
    // Positions 0 to 8 hold the set-up, so the pair stands at 9 and 10.
    CElement* first = NthNextElement(List().head, 9);
    EXPECT_EQ(ParentPositions(first), (std::vector<int>{8, 5}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{8, 5}));
    EXPECT_EQ(IndexOf(first), 0);
    EXPECT_EQ(IndexOf(Last()), 1);
    EXPECT_TRUE(first->defined && Last()->defined);
    ExpectOrdered();
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 9);
}

TEST_F(IntersectionToolsTest, TwoCirclesSharingBothPointsGiveNothing)
{
    // a and b are parents of both circles. Two circles meet in two points at most, so both
    // solutions are already in the list and none is left to add.
    CElement* a = Point(-3, 0, 0);
    CElement* b = Point(3, 0, 0);
    Made(10030, {a, b, Point(0, 3, 0)});
    Made(10030, {a, b, Point(0, -4, 0)});
    const int before = List().Count();
    Choose(kCmdIntersectionPoint);
    ClickAt(Point3{0, 3, 0});   // the first circle (its point is not pickable here)
    EXPECT_EQ(app->pick.pickCount, 1);
    ClickAt(Point3{0, -4, 0});  // the second
    EXPECT_EQ(List().Count(), before);
    EXPECT_EQ(app->pick.pickCount, 0);
    EXPECT_EQ(app->pick.toolInputs[0], nullptr);
    // The set-up leaves no undo steps of its own, so an undo step here could come only from the
    // refused commit.
    EXPECT_FALSE(Active()->CanUndo());
}

TEST_F(IntersectionToolsTest, CircleAndPlaneSharingOnePointGiveOnlyTheOther)
{
    Circle();  // 0..3, through A (-3, 0, 0)
    // The vertical plane x = -3 through A.
    CElement* a = At(0);
    // Reusing A as a parent is the point of the test: a separate point at the same place would not
    // be shared by construction.
    Made(10050, {a, Point(-3, 0, 2), Point(-3, -2, 0)});  // 4, 5, plane 6
    Choose(kCmdIntersectionPoint);
    ClickAt(Point3{0, 3, 0});  // the circle
    ClickAt(Point3{-3, -1, 1});  // the plane
    ASSERT_EQ(List().Count(), 8);
    EXPECT_EQ(Last()->code, 11115);
    // A is a parent of both the circle and the plane, so one solution exists already and a single
    // element is added, with solution index 0.
    EXPECT_EQ(IndexOf(Last()), 0);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{3, 6}));
    ExpectOrdered();
}

TEST_F(IntersectionToolsTest, SphereThenPlaneGiveACircleWithThePlaneFirst)
{
    HorizontalPlane();                               // 0..3
    Made(10060, {Point(0, 0, 4), Point(1, 0, 4)});  // 4, 5, sphere 6
    Choose(kCmdSurfaceIntersection);
    // The sphere has centre (0, 0, 4) and radius 1, so this spot lies within its outline and away
    // from both defining points.
    ClickAt(Point3{0, 0, 4.5});  // the sphere
    EXPECT_EQ(app->pick.pickableKinds[kKindCylinder], 0);
    EXPECT_EQ(app->pick.pickableKinds[kKindCone], 0);
    ClickAt(Point3{1, 1, 0});  // the plane
    ASSERT_EQ(List().Count(), 8);
    EXPECT_EQ(Last()->code, 11002);
    // The plane comes first though the sphere was clicked first. The sphere spans z = 3 to 5 and
    // the plane is z = 0, so the circle is committed even though the two do not meet.
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{3, 6}));
    ExpectOrdered();
    EXPECT_EQ(app->ToolMode, 17);
}

TEST_F(IntersectionToolsTest, ThreePlanesMeetInOnePointAndTwoPlanesTakeNoLine)
{
    CElement* horizontal = Made(10050, {Point(-3, 0, 0), Point(3, 0, 0), Point(0, 3, 0)});  // 3
    CElement* x = Made(10050, {Point(-4, 0, 0), Point(-4, 0, 2), Point(-4, -2, 0)});        // 7
    CElement* y = Made(10050, {Point(0, 5, 0), Point(0, 5, 2), Point(2, 5, 0)});            // 11
    CElement* line = Line(Point(5, -5, 3), Point(5, -4, 3));                                // 14
    // Planes overlap on the screen, so each click uses a pixel where its target is hit and the
    // other listed elements are not. A negative x is treated below as no such pixel.
    const QPoint onHorizontal = OnlyHit(horizontal, {x, y, line});
    const QPoint onX = OnlyHit(x, {horizontal, y, line});
    const QPoint onY = OnlyHit(y, {horizontal, x, line});
    const QPoint onLine = OnlyHit(line, {horizontal, x, y});
    for (QPoint p : {onHorizontal, onX, onY, onLine})
        ASSERT_GE(p.x(), 0);
    Choose(kCmdIntersectionPoint);
    ClickAt(onHorizontal);
    ClickAt(onX);
    // Two planes meet in a line, so this tool commits nothing yet and waits for a third.
    EXPECT_EQ(app->pick.pickCount, 2);
    for (int k = 0; k < kKindCount; ++k)
        EXPECT_EQ(app->pick.pickableKinds[k] > 0, k == kKindPlane || k == kKindPolygon) << k;
    ClickAt(onLine);  // not pickable now
    EXPECT_EQ(app->pick.pickCount, 2);
    EXPECT_EQ(List().Count(), 15);
    ClickAt(onY);
    ASSERT_EQ(List().Count(), 16);
    EXPECT_EQ(Last()->code, 11135);
    // Inputs of the same kind keep the order of the clicks: horizontal, x, y.
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{3, 7, 11}));
    ExpectOrdered();

    // Two planes in the surface tool give their line.
    Choose(kCmdSurfaceIntersection);
    ClickAt(onX);
    ClickAt(onHorizontal);
    ASSERT_EQ(List().Count(), 17);
    EXPECT_EQ(Last()->code, 11000);
    // x was clicked before the horizontal plane, so 7 stands before 3.
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{7, 3}));
    ExpectOrdered();
}

TEST_F(IntersectionToolsTest, SurfaceToolMakesCirclesOfSpheresAndConicsOfCylinders)
{
    HorizontalPlane();                                                      // 0..3
    CElement* s1 = Made(10060, {Point(0, 0, 4), Point(1, 0, 4)});          // 4, 5, 6
    CElement* s2 = Made(10060, {Point(0, 1, 4), Point(0, 2, 4)});          // 7, 8, 9
    CElement* axis = Line(Point(0, -6, 1), Point(0, -6, 2));                // 10, 11, 12
    CElement* cylinder = Made(10061, {Point(1, -6, 0), axis});              // 13, 14
    CElement* plane = At(3);
    const QPoint onS1 = OnlyHit(s1, {s2, plane, cylinder});
    const QPoint onS2 = OnlyHit(s2, {s1, plane, cylinder});
    const QPoint onCylinder = OnlyHit(cylinder, {s1, s2, plane});
    const QPoint onPlane = OnlyHit(plane, {s1, s2, cylinder});
    for (QPoint p : {onS1, onS2, onCylinder, onPlane})
        ASSERT_GE(p.x(), 0);
    // Chosen once for both commits: the tool stays active after the first circle and takes the
    // cylinder as a new first input.
    Choose(kCmdSurfaceIntersection);
    ClickAt(onS1);
    ClickAt(onS2);
    ASSERT_EQ(List().Count(), 16);
    EXPECT_EQ(Last()->code, 11001);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{6, 9}));
    ClickAt(onCylinder);
    for (int k : {kKindSphere, kKindCylinder, kKindCone})
        EXPECT_EQ(app->pick.pickableKinds[k], 0) << k;
    ClickAt(onPlane);
    ASSERT_EQ(List().Count(), 17);
    EXPECT_EQ(Last()->code, 11003);
    // The plane at 3 goes before the cylinder at 14 although it was clicked second.
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{3, 14}));
    ExpectOrdered();
}

TEST_F(IntersectionToolsTest, FirstInputNarrowsWhatTheSecondMayBe)
{
    CElement* circle = Circle();                                            // 0..3
    CElement* sphere = Made(10060, {Point(0, 0, 4), Point(1, 0, 4)});      // 4..6
    CElement* axis = Line(Point(0, -6, 1), Point(0, -6, 2));                // 7..9
    CElement* cylinder = Made(10061, {Point(1, -6, 0), axis});              // 10, 11
    CElement* plane = Made(10050, {Point(5, 5, -2), Point(6, 5, -2), Point(5, 6, -2)});  // 12..15
    const std::vector<CElement*> all{circle, sphere, axis, cylinder, plane};
    // cleared lists the kinds that must no longer be pickable once first has been clicked; the
    // other kinds checked below must still be.
    struct Case {
        CElement* first;
        std::vector<int> cleared;
    };
    const Case cases[] = {
        {sphere, {kKindConic, kKindPlane, kKindPolygon, kKindSphere, kKindCylinder, kKindCone}},
        {cylinder, {kKindCircle, kKindArc, kKindConic, kKindPlane, kKindPolygon, kKindSphere, kKindCylinder,
                    kKindCone}},
        {plane, {kKindSphere, kKindCylinder, kKindCone}},
        {circle, {kKindConic, kKindCylinder, kKindCone}},
        {axis, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first->code);
        std::vector<CElement*> others;
        for (CElement* e : all)
            if (e != c.first)
                others.push_back(e);
        const QPoint spot = OnlyHit(c.first, others);
        ASSERT_GE(spot.x(), 0);
        Choose(kCmdIntersectionPoint);
        ClickAt(spot);
        ASSERT_EQ(app->pick.pickCount, 1);
        for (int k : {2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15}) {
            // Both directions are checked: a kind is pickable exactly when it is not listed. The
            // axis has an empty list, so after a line all the checked kinds stay open.
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), k) != c.cleared.end();
            EXPECT_EQ(app->pick.pickableKinds[k] > 0, !cleared) << k;
        }
        // Drops the half-finished pick so that the next case starts with its own first input.
        QTest::keyClick(frame.get(), Qt::Key_Escape);
    }
}
