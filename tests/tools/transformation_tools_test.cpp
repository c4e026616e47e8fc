// The transformation tools in a real window: images of one clicked element
// or of a selection chosen by clicks in the pointer tool, each use one undo
// step.
#include "tools_fixture.h"

#include "model/elements/circle.h"
#include "model/elements/number.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/straight.h"
#include "tools/transformation_tools.h"

namespace {

// Picks objects and then a centre, axis, plane, vector or angle, and checks the codes, parents and
// positions of the images that appear. Objects reach a tool in two ways: clicked after the tool is
// chosen, which leaves it chosen for the next one, or selected beforehand, in which case choosing
// the tool takes the selection over as its inputs and the tool ends after one use. The expected
// parents are list positions, so the order in which a test creates its elements matters.
constexpr int kCmdUndo = 57643;
constexpr int kCmdPointer = 5000;

class TransformationToolsTest : public ToolsTest {
protected:
    // Pointer-tool clicks that select the elements under the given points.
    void SelectByClicks(std::initializer_list<Point3> at)
    {
        Choose(kCmdPointer);
        for (Point3 p : at)
            ClickAt(p);
    }
    std::vector<int> CodesFrom(int position)
    {
        std::vector<int> codes;
        for (CElement* e = At(position); e != nullptr; e = e->next)
            codes.push_back(e->code);
        return codes;
    }
    // Demands an exact match: a listed kind must have a count above zero and an unlisted one must
    // not, so a kind that is pickable by mistake fails too.
    bool OnlyPickable(std::initializer_list<int> kinds)
    {
        for (int k = 0; k < kKindCount; ++k) {
            bool wanted = false;
            for (int w : kinds)
                wanted = wanted || w == k;
            if ((app->pick.pickableKinds[k] > 0) != wanted)
                return false;
        }
        return true;
    }
};

TEST_F(TransformationToolsTest, CodesFollowTheKindAndTheTransformation)
{
    // The last digit is the tool mode less 32: mode 33 gives 1 and so 10811 for a segment, mode 35
    // gives 3 and so 10923 for a conic.
    EXPECT_EQ(TransformConstructionCode(32, kKindPoint), 10800);
    EXPECT_EQ(TransformConstructionCode(33, kKindSegment), 10811);
    EXPECT_EQ(TransformConstructionCode(36, kKindPoint), 10804);
    EXPECT_EQ(TransformConstructionCode(32, kKindCircle), 10850);
    EXPECT_EQ(TransformConstructionCode(34, kKindPolygon), 10872);
    EXPECT_EQ(TransformConstructionCode(35, kKindConic), 10923);
    // Zero means there is no image to build: a mode below the first transformation, or a kind that
    // has no image code of its own.
    EXPECT_EQ(TransformConstructionCode(31, kKindPoint), 0);
    EXPECT_EQ(TransformConstructionCode(32, kKindRegularPolygon), 0);
    EXPECT_EQ(TransformConstructionCode(32, kKindNumber), 0);
}

TEST_F(TransformationToolsTest, PreselectedPointsAndCircleMirrorInOneClickedCentre)
{
    CElement* a = Point(-3, 0, 0);
    CElement* b = Point(3, 0, 0);
    CElement* c = Point(0, 3, 0);
    Made(10030, {a, b, c});  // the circle of radius 3 about the origin
    Point(0, 0, 0);          // the centre O
    // About 2.12, so (r, -r, 0) lies on the circle at 315 degrees, clear of the three points at
    // 180, 0 and 90 degrees; the last click takes the circle and no point.
    const double r = 3 / std::sqrt(2.0);
    SelectByClicks({{-3, 0, 0}, {3, 0, 0}, {0, 3, 0}, {r, -r, 0}});
    ASSERT_EQ(List().CountSelected(), 4);

    Choose(5060);
    EXPECT_EQ(app->ToolMode, 32);
    EXPECT_EQ(app->pick.preselection, 1);
    EXPECT_EQ(app->pick.pickCount, 1);
    // The four selected elements have moved into the tool's inputs as one finished pick, which is
    // why the selection is empty and only the centre is still wanted.
    EXPECT_EQ(CountPicks(app->pick.toolInputs.data()), 4);
    EXPECT_TRUE(OnlyPickable({kKindPoint}));
    EXPECT_EQ(List().CountSelected(), 0);

    ClickAt(Point3{0, 0, 0});
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10030, 10000, 10800, 10800, 10800, 10850}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(At(i)->selected, i >= 5 ? 1 : 0) << i;
    // An image has its original and the centre as parents: A is at position 0, the centre at 4.
    EXPECT_EQ(ParentPositions(At(5)), (std::vector<int>{0, 4}));
    EXPECT_EQ(ParentPositions(At(8)), (std::vector<int>{3, 4}));
    EXPECT_EQ(app->ToolMode, 0);
    // The image of A is B.
    Point3 image;
    ASSERT_TRUE(ElementPosition(At(5), &image));
    EXPECT_NEAR(image.x, 3, 1e-9);
    ExpectOrdered();

    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 5);
}

TEST_F(TransformationToolsTest, AxialSymmetryOfAClickedSegmentKeepsTheToolChosen)
{
    Segment(Point(-3, 2, 0), Point(-1, 2, 0));
    Line(Point(2, -3, 0), Point(2, 3, 0));
    Choose(5061);
    EXPECT_EQ(app->pick.preselection, 0);
    ClickAt(Point3{-2, 2, 0});
    EXPECT_TRUE(OnlyPickable({kKindVector, kKindSegment, kKindLine, kKindRay}));
    EXPECT_EQ(List().Count(), 6);
    ClickAt(Point3{2, 0, 0});
    ASSERT_EQ(List().Count(), 7);
    EXPECT_EQ(Last()->code, 10811);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{2, 5}));
    const auto* image = static_cast<const CStraightElement*>(Last());
    EXPECT_NEAR(image->point1.x, 7, 1e-9);  // -3 mirrored in x = 2
    EXPECT_EQ(app->ToolMode, 33);
    EXPECT_EQ(app->pick.pickCount, 0);
    EXPECT_TRUE(OnlyPickable({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15}));
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 6);
}

TEST_F(TransformationToolsTest, TranslationByTwoPointsGoesThroughAnUnlistedVector)
{
    Point(-3, 2, 0);  // P
    Point(0, -2, 0);  // A
    Point(2, -2, 0);  // B
    Choose(5063);
    ClickAt(Point3{-3, 2, 0});
    ClickAt(Point3{0, -2, 0});
    // A counts as the start of a vector, so just its end point is wanted now.
    EXPECT_EQ(app->pick.pickableKinds[kKindVector], 0);
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 1);
    ClickAt(Point3{2, -2, 0});
    ASSERT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10010, 10803}));
    CElement* vector = At(3);
    EXPECT_TRUE(vector->auxiliary);
    EXPECT_EQ(ParentPositions(vector), (std::vector<int>{1, 2}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 3}));
    EXPECT_EQ(List().CountListable(1), 4);
    Point3 image;
    ASSERT_TRUE(ElementPosition(Last(), &image));
    // The vector from A to B is (2, 0, 0), so -3 becomes -1.
    EXPECT_NEAR(image.x, -1, 1e-9);
    ExpectOrdered();
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 3);
}

TEST_F(TransformationToolsTest, TranslationByCoincidentPointsLeavesTheImageUndefined)
{
    Point(-3, 2, 0);
    Point(0, -2, 0);
    Point(2, -2, 0);
    Choose(5063);
    for (Point3 p : {Point3{-3, 2, 0}, Point3{0, -2, 0}, Point3{2, -2, 0}})
        ClickAt(p);
    ASSERT_EQ(List().Count(), 5);
    // B moved onto A: no translation vector, so no image.
    static_cast<CPointElement*>(At(2))->position = Point3{0, -2, 0};
    // The position was set directly, so the vector and the image that depend on it have to be
    // recomputed explicitly.
    List().RecomputeAll(Active()->angleMode, Active()->unitScale, 0, nullptr, nullptr);
    EXPECT_FALSE(Last()->defined);
    // Hovering and clicking where the image stood picks nothing and breaks nothing.
    Choose(5063);
    ClickAt(Point3{-3, 2, 0});
    ClickAt(Point3{-1, 2, 0});
    EXPECT_EQ(List().Count(), 5);
    // Apart again, the image comes back.
    static_cast<CPointElement*>(At(2))->position = Point3{1, -2, 0};
    List().RecomputeAll(Active()->angleMode, Active()->unitScale, 0, nullptr, nullptr);
    EXPECT_TRUE(Last()->defined);
}

TEST_F(TransformationToolsTest, RotationTakesAnObjectAnAxisAndANumber)
{
    Point(2, 2, 0);
    Line(Point(-3, -2, 0), Point(3, -2, 0));
    auto* angle = new CFreeNumber(RowOf(kKindNumber), 0, &Active()->numberFont, 2);
    angle->SetInitialValue(90);
    angle->x = 20;
    angle->y = 20;
    Add(angle);
    // The number gets its box when it is drawn, and the click below aims at the middle of that
    // box.
    Window()->Redraw();
    QApplication::processEvents();
    ASSERT_TRUE(angle->HasBox());

    Choose(5064);
    ClickAt(Point3{2, 2, 0});
    ClickAt(Point3{0, -2, 0});
    EXPECT_TRUE(OnlyPickable({kKindNumber}));
    EXPECT_EQ(app->pick.walkNumbers, 1);
    ClickAt(QPoint((angle->x + angle->right) / 2, (angle->y + angle->bottom) / 2));
    ASSERT_EQ(List().Count(), 6);
    EXPECT_EQ(Last()->code, 10804);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 3, 4}));
    Point3 image;
    ASSERT_TRUE(ElementPosition(Last(), &image));
    EXPECT_NEAR(image.y, -2, 1e-9);  // turned a quarter about the line y = -2
    // The point is 4 away from the axis, so after a quarter turn it lies 4 to one side in z; the
    // sign depends on the turning sense, which this test leaves open.
    EXPECT_NEAR(std::abs(image.z), 4, 1e-9);
}

TEST_F(TransformationToolsTest, SelectedHexagonMirrorsItsVerticesAndPolygon)
{
    RegularDialogs().polygonSides = [] { return 6; };
    Point(0, 3, 0);
    Line(Point(-3, -2, 0), Point(3, -2, 0));
    Choose(5023);
    ClickAt(Point3{0, 3, 0});
    ClickAt(Point3{0, -2, 0});
    // The fixed answer is needed for the one build above; the default is put back so that it does
    // not reach later tests.
    RegularDialogs() = RegularToolDialogs{};
    ASSERT_EQ(List().Count(), 11);
    // The plane z = 1 from three points, and the hexagon selected.
    CElement* p0 = Point(-4, -4, 1);
    Plane(p0, Point(4, -4, 1), Point(-4, 4, 1));
    Choose(kCmdPointer);
    At(4)->selected = 1;  // the regular polygon, as a click selects it
    Choose(5062);
    // The regular polygon at 4 has no image code itself. In its place come its five own vertices
    // at 5 to 9 and the polygon at 10; the clicked point at 0 is not among them.
    EXPECT_EQ(CountPicks(app->pick.toolInputs.data()), 6);
    EXPECT_TRUE(OnlyPickable({kKindPlane, kKindPolygon}));
    // Polygons can be picked here as well, so the click needs a pixel where the plane is hit and
    // the hexagon is not.
    const QPoint onPlane = OnlyHit(Last(), {At(10), At(4)});
    ASSERT_NE(onPlane.x(), -1);
    ClickAt(onPlane);
    EXPECT_EQ(CodesFrom(15), (std::vector<int>{10802, 10802, 10802, 10802, 10802, 10872}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{10, 14}));
    EXPECT_EQ(app->ToolMode, 0);
    ExpectOrdered();
}

}  // namespace
