// The measure and coordinates tools in a real window: each case builds a
// small construction, clicks its elements and checks the measure the clicks
// committed with its parents.
#include "tools_fixture.h"

#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/elements/sphere.h"

#include <functional>

namespace {

constexpr int kCmdUndo = 57643;

// Clicks are in the order made, while parents are in the order the measure stores them, so the two
// can differ.
struct MeasureCase {
    const char* name;
    int command;
    std::vector<Point3> clicks;
    int code;
    std::vector<int> parents;  // list positions
};

// P (0), line Q1 Q2 (1, 2, 3), the plane z = 1 through (4, 5, 6) as 7, the
// segment S1 S2 (8, 9, 10), the plane x = 4 through (11, 12, 13) as 14.
const Point3 kP{-3, 3, 0};
// The three spots lie on their elements but away from the defining points: x 0 between -3 and 3 on
// the line, x -1 between -2 and 0 on the segment, and the plane's spot halfway between two of its
// points.
const Point3 kOnLine{0, -2, 0};
const Point3 kOnSegment{-1, 1, 0};
const Point3 kOnPlane{2.5, 2.5, 1};

class MeasureToolsTest : public ToolsTest {
protected:
    // Points are made one statement each: arguments are made in no fixed order.
    void Scene()
    {
        Point(kP.x, kP.y, kP.z);
        CElement* q1 = Point(-3, -2, 0);
        Line(q1, Point(3, -2, 0));
        CElement* a = Point(1, 1, 1);
        CElement* b = Point(4, 1, 1);
        Plane(a, b, Point(1, 4, 1));
        CElement* s1 = Point(-2, 1, 0);
        Segment(s1, Point(0, 1, 0));
    }
};

TEST_F(MeasureToolsTest, ClicksCommitTheMeasureOfTheirElements)
{
    // Mixed pairs appear in both click orders with the same parents: P and the line give {0, 3}
    // whichever is clicked first.
    const MeasureCase cases[] = {
        {"segment at once", 5210, {kOnSegment}, 10510, {10}},
        {"two points", 5210, {kP, Point3{-3, -2, 0}}, 10500, {0, 1}},
        {"point then line", 5210, {kP, kOnLine}, 10501, {0, 3}},
        {"line then point", 5210, {kOnLine, kP}, 10501, {0, 3}},
        {"point then plane", 5210, {kP, kOnPlane}, 10502, {0, 7}},
        {"plane then point", 5210, {kOnPlane, kP}, 10502, {0, 7}},
        {"line then plane", 5215, {kOnLine, kOnPlane}, 10521, {3, 7}},
        {"plane then line", 5215, {kOnPlane, kOnLine}, 10521, {3, 7}},
        {"three points", 5215, {kP, Point3{-3, -2, 0}, Point3{3, -2, 0}}, 10520, {0, 1, 2}},
    };
    Scene();
    const int before = List().Count();
    for (const MeasureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Choose(c.command);
        for (Point3 p : c.clicks)
            ClickAt(p);
        // A wrong count ends the whole test, since the following cases depend on the list having
        // its original length.
        ASSERT_EQ(List().Count(), before + 1);
        EXPECT_EQ(Last()->code, c.code);
        EXPECT_EQ(ParentPositions(Last()), c.parents);
        EXPECT_EQ(app->ToolMode, ToolModeOfCommand(c.command));
        EXPECT_EQ(app->pick.pickCount, 0);
        auto* measure = dynamic_cast<CMeasure*>(Last());
        ASSERT_NE(measure, nullptr);
        // Undo after each case leaves no earlier measure, so every case starts the stack again.
        EXPECT_EQ(measure->x, 10);  // the first measure of the stack
        // Removing the measure brings the list back to its 11 elements and keeps the expected
        // positions valid for the next case.
        frame->OnCommand(kCmdUndo);
        ASSERT_EQ(List().Count(), before);
    }
}

TEST_F(MeasureToolsTest, TwoPlanesGiveTheirAngleAndMeasuresStackDownwards)
{
    // The nested points may be made in either order, but each plane comes after its three, at 3
    // and 7. The planes are z = 1 and x = -4, so their angle is 90 degrees.
    Plane(Point(1, 1, 1), Point(4, 1, 1), Point(1, 4, 1));
    Plane(Point(-4, -4, 0), Point(-4, 4, 0), Point(-4, -4, 3));
    Choose(5215);
    ClickAt(kOnPlane);
    EXPECT_EQ(app->pick.pickableKinds[kKindLine], 1);
    const QPoint onSecond = OnlyHit(At(7), {At(3)});
    // An x of -1 means that no suitable screen point was found, and clicking there would test
    // nothing.
    ASSERT_NE(onSecond.x(), -1);
    ClickAt(onSecond);
    ASSERT_EQ(Last()->code, 10522);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{3, 7}));
    EXPECT_NEAR(static_cast<CNumber*>(Last())->value, 90, 1e-9);
    // The first measure must be drawn to get its box, because the second is placed 10 below the
    // bottom of that box.
    Window()->Redraw();
    QApplication::processEvents();
    auto* first = static_cast<CScreenObject*>(Last());
    ASSERT_TRUE(first->HasBox());

    ClickAt(kOnPlane);
    ClickAt(onSecond);
    auto* second = static_cast<CScreenObject*>(Last());
    EXPECT_EQ(second->x, 10);
    EXPECT_EQ(second->y, first->bottom + 10);
}

TEST_F(MeasureToolsTest, AreaOfARegularHexagonMeasuresItsPolygon)
{
    // The number of sides is answered by this function instead of a dialog. The setting is shared,
    // so it is put back after the clicks to keep it out of other tests.
    RegularDialogs().polygonSides = [] { return 6; };
    Point(0, 3, 0);
    Line(Point(-3, -2, 0), Point(3, -2, 0));
    Choose(5023);
    ClickAt(Point3{0, 3, 0});
    ClickAt(Point3{0, -2, 0});
    RegularDialogs() = RegularToolDialogs{};
    // P, the line and its two points are 0 to 3. The tool adds seven elements, 4 to 10, with the
    // polygon last.
    ASSERT_EQ(List().Count(), 11);
    Choose(5220);
    const QPoint inside = OnlyHit(At(4), {});
    ASSERT_NE(inside.x(), -1);
    ClickAt(inside);
    ASSERT_EQ(List().Count(), 12);
    // The click hits element 4, but the measure takes the polygon at 10 as its parent.
    EXPECT_EQ(Last()->code, 10526);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{10}));  // the polygon sub-element
    ASSERT_EQ(At(10)->code, 10055);
    // Circumradius 5, from P to its foot on the axis.
    EXPECT_NEAR(static_cast<CNumber*>(Last())->value, 3 * std::sqrt(3.0) / 2 * 25, 1e-6);
}

TEST_F(MeasureToolsTest, SphereAreaAndVolume)
{
    auto* sphere = new CSphere(10060, RowOf(kKindSphere), 0);
    // Separate statements fix the order: centre at 0, surface point at 1, sphere at 2. The radius
    // is 2, so the area is 4 * pi * 4 and the volume 4 / 3 * pi * 8.
    sphere->parents[0] = Point(0, 0, 0);
    sphere->parents[1] = Point(0, 0, 2);
    Add(sphere);
    const QPoint onSphere = OnlyHit(sphere, {At(0), At(1)});
    ASSERT_NE(onSphere.x(), -1);
    Choose(5220);
    ClickAt(onSphere);
    EXPECT_EQ(Last()->code, 10527);
    EXPECT_NEAR(static_cast<CNumber*>(Last())->value, 16 * M_PI, 1e-6);
    Choose(5225);
    ClickAt(onSphere);
    EXPECT_EQ(Last()->code, 10530);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{2}));
    EXPECT_NEAR(static_cast<CNumber*>(Last())->value, 4.0 / 3 * M_PI * 8, 1e-6);
}

TEST_F(MeasureToolsTest, CoordinatesOfAClickedPointComeWithTheirNumbers)
{
    Point(1, 2, 0);
    Choose(5013);
    ClickAt(Point3{-2, -2, 0});  // empty space: nothing
    EXPECT_EQ(List().Count(), 1);
    ClickAt(Point3{1, 2, 0});
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10300, 10305, 10310, 10315}));
    EXPECT_EQ(ParentPositions(At(1)), (std::vector<int>{0}));
    // Element 3 holds the y coordinate, 2 for the clicked point.
    EXPECT_NEAR(static_cast<CNumber*>(At(3))->value, 2, 1e-9);
    EXPECT_EQ(app->ToolMode, 42);
    // The click added four elements, and a single undo takes them all away.
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 1);
}

TEST_F(MeasureToolsTest, AssignedLengthSetsTheUnitScaleFromTwoPoints)
{
    Point(-1, 0, 0);
    Point(1, 0, 0);
    auto* length = new CMeasure(10500, RowOf(kKindNumber), 2, 0, &Active()->numberFont, 2);
    length->parents[0] = At(0);
    length->parents[1] = At(1);
    Add(length);
    EXPECT_NEAR(length->value, 2, 1e-9);

    // The options' assign-length starts the length tool on points only.
    Choose(5210);
    app->AssignedLength = 5;
    app->AssignLengthPending = 1;
    // Choosing the tool sets its own pickable kinds, so narrowing them to points has to come after
    // it.
    SetOnlyKinds(app->pick, {kKindPoint});
    ClickAt(Point3{-1, 0, 0});
    EXPECT_EQ(Active()->unitScale, 1.0);
    ClickAt(Point3{1, 0, 0});
    // The points are 2 apart and are to measure 5, so the scale becomes 5 / 2 = 2.5. It stays at 1
    // until the second point is picked.
    EXPECT_DOUBLE_EQ(Active()->unitScale, 2.5);
    EXPECT_DOUBLE_EQ(Active()->axisLength, 2.5);
    EXPECT_NEAR(static_cast<CNumber*>(At(2))->value, 5, 1e-9);  // recomputed
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(app->AssignLengthPending, 0);
    // The two picks set the scale and add no measure of their own: two points and the earlier
    // length remain.
    EXPECT_EQ(List().Count(), 3);
    EXPECT_EQ(List().CountSelected(), 0);  // the release selected nothing
    frame->OnCommand(kCmdUndo);
    EXPECT_DOUBLE_EQ(Active()->unitScale, 1.0);
}

}  // namespace
