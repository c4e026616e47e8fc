// Clicks on screen objects and on what hover picking offers: tools that take
// free numbers, the locus tool's second driver and its surfaces, the point
// moved by a number that refuses a circle, a proposed intersection taken as
// an input, and the pointer pressing a button on its face only.
#include "tools_fixture.h"

#include "model/elements/button.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/polygon.h"

#include <cmath>

namespace {

// Passed to frame->OnCommand, so the tests undo through the frame's command handling and not by a
// direct call on the document.
constexpr int kCmdUndo = 57643;

class ScreenObjectToolsTest : public ToolsTest {
protected:
    // Only the top left corner is set here. The right and bottom edges of the box are known once
    // the number has been drawn, so a click on it has to go through BoxOf.
    CElement* Number(double value, int px, int py)
    {
        auto* n = new CFreeNumber(RowOf(kKindNumber), 0xFFFFFF, nullptr, 2);
        n->SetInitialValue(value);
        n->x = px;
        n->y = py;
        return Add(n);
    }

    // The middle of the box a screen object at a list position was last drawn in.
    QPoint BoxOf(int position)
    {
        // The box edges date from the last drawing, so an element added or moved since then needs
        // this redraw before they are read.
        Window()->Redraw();
        auto* s = dynamic_cast<CScreenObject*>(NthNextElement(List().head, position));
        EXPECT_NE(s, nullptr);
        // EXPECT_NE does not stop the function, so the null case must leave here. An element
        // without a box gives (-1, -1) with no failure reported, and a caller that depends on the
        // box has to check for that itself.
        if (s == nullptr || !s->HasBox())
            return QPoint(-1, -1);
        return QPoint((s->x + s->right) / 2, (s->y + s->bottom) / 2);
    }

    // Clicks on the space points and the screen objects (list positions) in order.
    struct Tap {
        // Ignored when box is 0 or more. {{}, 1} therefore clicks the element at list position 1,
        // and {{}, 0, true} clicks position 0 with Ctrl held.
        Point3 at;
        int box = -1;  // list position of a screen object, or -1
        bool ctrl = false;
    };
    void Taps(std::initializer_list<Tap> taps)
    {
        for (const Tap& t : taps) {
            // Worked out just before each click and not for the whole list in advance, because an
            // earlier click may have changed what is drawn.
            const QPoint p = t.box >= 0 ? BoxOf(t.box) : Screen(t.at);
            ClickAt(p, t.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        }
    }
};

// At distance 3 from the origin in the plane z = 0, so it lies on the circle through (-3, 0, 0)
// and (3, 0, 0) centred there.
const Point3 kP{0, 3, 0};

}  // namespace

TEST_F(ScreenObjectToolsTest, SphereTakesANumberAsItsRadius)
{
    Point(kP.x, kP.y, kP.z);
    Number(2.0, 30, 30);
    Choose(5022);
    Taps({{kP}, {{}, 1}});
    ASSERT_EQ(List().Count(), 3);
    EXPECT_EQ(Last()->code, 10066);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 1}));
    ExpectOrdered();
}

TEST_F(ScreenObjectToolsTest, PointFromThreeNumbers)
{
    Number(1.0, 30, 30);
    Number(2.0, 30, 70);
    Number(3.0, 30, 110);
    Choose(5012);
    Taps({{{}, 0}, {{}, 1}});
    // Two of the three numbers are not enough: the list still holds just the numbers themselves.
    EXPECT_EQ(List().Count(), 3);
    Taps({{{}, 2}});
    ASSERT_EQ(List().Count(), 4);
    EXPECT_EQ(Last()->code, 10002);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PositionOf(Last()).z, 3.0);
}

TEST_F(ScreenObjectToolsTest, PointMovedByANumberTakesOnlyACircleThroughThePoint)
{
    CElement* p = Point(kP.x, kP.y, kP.z);                                 // 0
    // A braced list is evaluated from left to right, so the two new points take positions 1 and 2
    // before the circle is appended as 3.
    Made(10030, {Point(-3, 0, 0), Point(3, 0, 0), p});                    // 1, 2, circle 3 through P
    Made(10030, {Point(-5, -5, 0), Point(-2, -5, 0), Point(-5, -2, 0)});  // 4..6, circle 7
    Number(1.5, 30, 30);                                                   // 8
    Choose(5065);
    Taps({{kP}});
    // Circles can be picked at this stage, so the refusal below concerns that one circle and not
    // its kind.
    EXPECT_EQ(app->pick.pickableKinds[kKindCircle], 1);
    // The three points form a right angle at (-5, -5), so the centre is the middle of the opposite
    // side, (-3.5, -3.5), and the radius is sqrt(18) / 2 = sqrt(4.5), about 2.12.
    const double r = std::sqrt(4.5);
    Taps({{{-3.5 - r, -3.5, 0}}});  // the far circle: P is not on it by construction
    EXPECT_EQ(app->pick.pickCount, 1);
    // About (2.12, -2.12), at distance 3 from the origin and well away from the three points that
    // define the circle.
    Taps({{{3 / std::sqrt(2.0), -3 / std::sqrt(2.0), 0}}});  // the circle through P
    EXPECT_EQ(app->pick.pickCount, 2);
    Taps({{{}, 8}});
    ASSERT_EQ(List().Count(), 10);
    EXPECT_EQ(Last()->code, 10790);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 3, 8}));
    ExpectOrdered();
}

TEST_F(ScreenObjectToolsTest, LocusWithCtrlWaitsForASecondNumber)
{
    Number(1.0, 30, 30);                        // 0
    Number(2.0, 30, 70);                        // 1
    Number(0.0, 30, 110);                       // 2
    Made(10002, {At(0), At(1), At(2)});         // 3 at (1, 2, 0)
    Choose(5025);
    // Ctrl on the first number keeps the tool open: two inputs are held and no locus is made yet.
    Taps({{{1, 2, 0}}, {{}, 0, true}});
    EXPECT_EQ(app->pick.pickCount, 2);
    for (int k = 0; k < kKindCount; ++k)
        EXPECT_EQ(app->pick.pickableKinds[k] > 0, k == kKindNumber) << k;
    Taps({{{}, 1}});
    ASSERT_EQ(List().Count(), 5);
    EXPECT_EQ(Last()->code, 11815);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{3, 0, 1}));
    ExpectOrdered();
    // Undo takes the locus away and leaves positions 0 to 3, so the next number becomes position
    // 4.
    frame->OnCommand(kCmdUndo);
    // A second driver the point does not depend on resets the tool.
    Number(5.0, 30, 150);  // 4
    Choose(5025);
    Taps({{{1, 2, 0}}, {{}, 0, true}, {{}, 4}});
    // Four elements and the new number make five, so no locus was added.
    EXPECT_EQ(List().Count(), 5);
    EXPECT_EQ(app->pick.pickCount, 0);
    EXPECT_EQ(app->pick.toolInputs[0], nullptr);
}

TEST_F(ScreenObjectToolsTest, LocusOfAPointOnAParallelogramIsAPointSurface)
{
    CElement* a = Point(-3, -3, 0);
    CElement* b = Point(3, -3, 0);
    CElement* c = Point(3, 3, 0);
    CElement* d = Point(-3, 3, 0);
    auto* face = new CPolygon(10055, RowOf(kKindPolygon), 4, 1);
    face->parents[0] = a;
    face->parents[1] = b;
    face->parents[2] = c;
    face->parents[3] = d;
    Add(face);  // 4
    auto* on = new CPointOnObject(RowOf(kKindPoint));
    on->parents[0] = face;
    on->parameterU = 0.5;
    on->parameterV = 0.5;
    Add(on);  // 5
    CElement* f = Point(0, -6, 2);                 // 6
    // Half way between a point of the face at z = 0 and one at z = 2, so m lies off the face but
    // still moves with the point on it.
    CElement* m = Made(10070, {on, f});            // 7
    // Both positions are read back from the elements, so the clicks do not depend on how u and v
    // are laid over the face.
    const Point3 onAt = PositionOf(on);
    const Point3 mAt = PositionOf(m);
    Choose(5025);
    Taps({{mAt}, {onAt}});
    ASSERT_EQ(List().Count(), 9);
    EXPECT_EQ(Last()->code, 11810);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{7, 5}));
    ExpectOrdered();
}

TEST_F(ScreenObjectToolsTest, ProposedIntersectionIsTakenAsTheInput)
{
    Line(Point(-3, -3, 0), Point(3, 3, 0));  // 0..2
    Line(Point(-3, 3, 0), Point(3, -3, 0));  // 3..5
    Choose(5015);
    // The lines cross at the origin, where the list has no point. Hovering has to come first,
    // since it creates the proposal that the click takes.
    MoveTo(Screen(Point3{0, 0, 0}));
    ASSERT_NE(Active()->proposedIntersection, nullptr);
    ASSERT_EQ(Active()->hovered, Active()->proposedIntersection);
    ClickAt(Screen(Point3{0, 0, 0}));
    ASSERT_EQ(app->temporaryPoints.size(), 1u);
    EXPECT_EQ(app->temporaryPoints[0]->code, 11110);
    EXPECT_EQ(app->pick.toolInputs[0], app->temporaryPoints[0]);
    EXPECT_NE(Active()->proposedIntersection, app->temporaryPoints[0]);  // no longer the document's
    // Empty space, so a free point is made as the second end. The commit appends the crossing as
    // 6, this point as 7 and the segment as 8.
    ClickAt(Point3{-4, 0, 0});
    ASSERT_EQ(Codes(), (std::vector<int>{10000, 10000, 10020, 10000, 10000, 10020, 11110, 10000, 10015}));
    EXPECT_EQ(ParentPositions(NthNextElement(List().head, 6)), (std::vector<int>{2, 5}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{6, 7}));
    ExpectOrdered();

    // Left before the commit, the taken point goes with the tool.
    frame->OnCommand(kCmdUndo);
    // One undo took back all three elements, from nine to six, so the tool starts again from the
    // two lines and their points.
    Choose(5015);
    ClickAt(Screen(Point3{0, 0, 0}));
    ASSERT_EQ(app->temporaryPoints.size(), 1u);
    QTest::keyClick(frame.get(), Qt::Key_Escape);
    EXPECT_TRUE(app->temporaryPoints.empty());
    EXPECT_EQ(List().Count(), 6);
}

TEST_F(ScreenObjectToolsTest, FreePointToolPutsPointsOnHosts)
{
    Line(Point(-3, -2, 0), Point(3, -2, 0));  // 0..2
    Choose(5010);
    ClickAt(Point3{0, -2, 0});
    ASSERT_EQ(List().Count(), 4);
    EXPECT_EQ(Last()->code, 11500);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{2}));
    const Point3 at = PositionOf(Last());
    // The point is held on the line y = -2, so y is exact, while x is only as close as the clicked
    // pixel allows.
    EXPECT_NEAR(at.y, -2.0, 1e-9);
    EXPECT_NEAR(at.x, 0.0, 0.2);
    EXPECT_EQ(app->ToolMode, 5);
}

TEST_F(ScreenObjectToolsTest, PointerPressesAButtonOnItsFaceOnly)
{
    CElement* target = Point(kP.x, kP.y, kP.z);  // 0
    CElement* targets[] = {target};
    auto* button = new CShowHideButton(RowOf(kKindButton), 1, targets, 0x000000, nullptr);
    button->x = 40;
    button->y = 40;
    Add(button);  // 1
    // BoxOf returns (-1, -1) for a button that was not drawn, and the clicks below would then
    // prove nothing.
    const QPoint face = BoxOf(1);
    ASSERT_GE(face.x(), 0);
    auto* drawn = static_cast<CScreenObject*>(NthNextElement(List().head, 1));
    // One pixel in from the left edge at mid height: inside the box, yet not on the part that
    // reacts.
    const QPoint rim(drawn->x + 1, face.y());
    // Looks the button up by position at each call, so no element pointer is kept across the
    // clicks.
    auto state = [this] { return static_cast<CButtonElement*>(NthNextElement(List().head, 1))->state; };
    ClickAt(rim);
    EXPECT_EQ(state(), 0);
    EXPECT_FALSE(Active()->CanUndo());
    ClickAt(face);
    EXPECT_EQ(state(), 1);
    EXPECT_TRUE(Active()->CanUndo());
    ClickAt(face);  // the second press hides the target
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(List().head->shown, 0);
}
