// The show/hide and movement button tools in a real window: targets chosen
// by clicks, the button placed by a click in empty space, and pressed.
#include "tools_fixture.h"

#include "model/elements/button.h"
#include "model/elements/point_on_object.h"
#include "model/history.h"
#include "tools/interface_tools.h"

namespace {

class ButtonToolsTest : public ToolsTest {
protected:
    // The result is null when the newest element is not a button, so the tests check it before
    // reading any field.
    CButtonElement* LastButton() { return dynamic_cast<CButtonElement*>(Last()); }
    // The cast is unchecked, so only point elements may be passed in.
    Point3 Where(CElement* e) { return static_cast<CPointElement*>(e)->position; }
    // A client pixel that must stay clear of every element a test draws: a click there has to
    // place the button, not pick a target.
    QPoint Empty() { return QPoint(70, 60); }
};

}  // namespace

TEST_F(ButtonToolsTest, ShowHideButtonHidesTheTwoSelectedElementsAndShowsThemOnAPress)
{
    CElement* a = Point(-2, 0, 0);
    CElement* b = Point(2, 1, 0);
    // The third point stays unselected, as a control that the button hides its own targets and
    // nothing else.
    Point(0, -2, 0);
    // Selecting before the tool is chosen hands both points over as its inputs, so no target
    // clicks are needed here.
    a->selected = b->selected = 1;
    const int undo = Active()->history->count();
    Choose(5950);
    EXPECT_EQ(CountPicks(app->pick.toolInputs.data()), 2);
    ClickAt(Empty());
    CButtonElement* button = LastButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->code, 12000);
    EXPECT_EQ(button->x, Empty().x());
    EXPECT_EQ(button->y, Empty().y());
    EXPECT_EQ(button->name.value_or(""), "A10915");
    EXPECT_EQ(button->state, 0);
    // Elements are fetched again by index because an edit can leave a and b pointing into an
    // earlier copy of the list.
    EXPECT_EQ(At(0)->shown, 0);
    EXPECT_EQ(At(1)->shown, 0);
    EXPECT_EQ(At(2)->shown, 1);
    // Creating the button and hiding its targets together add a single history record.
    EXPECT_EQ(Active()->history->count(), undo + 1);

    // The pointer presses it on its face: both come back.
    Choose(5000);
    // The button's box comes from drawing it, so its right and bottom edges are read only after a
    // redraw.
    Window()->Redraw();
    ASSERT_TRUE(button->HasBox());
    const QPoint face((button->x + button->right) / 2, (button->y + button->bottom) / 2);
    ClickAt(face);
    EXPECT_EQ(At(0)->shown, 1);
    EXPECT_EQ(At(1)->shown, 1);
}

TEST_F(ButtonToolsTest, ShowHideTargetsToggleByClicksAndNoneMakesNoButton)
{
    CElement* a = Point(-2, 0, 0);
    CElement* b = Point(2, 1, 0);
    Choose(5950);
    ClickAt(Empty());  // no targets: nothing
    EXPECT_EQ(List().Count(), 2);
    ClickAt(Where(a));
    ClickAt(Where(b));
    ClickAt(Where(a));  // a second click takes it out again
    ASSERT_EQ(CountPicks(app->pick.toolInputs.data()), 1);
    // Taking out the first pick closes the gap: a, b becomes b alone at index 0.
    EXPECT_EQ(app->pick.toolInputs[0], b);
    ClickAt(Empty());
    ASSERT_NE(LastButton(), nullptr);
    EXPECT_EQ(LastButton()->parentCount, 1);
    EXPECT_EQ(At(0)->shown, 1);
    EXPECT_EQ(At(1)->shown, 0);
}

TEST_F(ButtonToolsTest, MovementButtonRefusesThreePointsAndADependentPair)
{
    struct Case {
        const char* name;
        int points;  // free points picked
        bool midpoint;  // then the midpoint of the first two
    };
    for (const Case& c : {Case{"three points", 3, false}, Case{"a point and one built from it", 1, true}}) {
        SCOPED_TRACE(c.name);
        CElement* p0 = Point(-3, 0, 0);
        CElement* p1 = Point(3, 0, 0);
        CElement* p2 = Point(0, 3, 0);
        CElement* m = Made(10070, {p0, p1});
        const int count = List().Count();
        // Each pass expects exactly one message, so those of the previous pass must go.
        messages.clear();
        Choose(5955);
        std::vector<CElement*> picks{p0, p1, p2};
        // With points = 3 all three stay; with points = 1 only p0 stays and the midpoint joins it,
        // giving p0, m.
        picks.resize(std::size_t(c.points));
        if (c.midpoint)
            picks.push_back(m);
        for (CElement* e : picks)
            ClickAt(Where(e));
        // The picks themselves are accepted; the refusal comes with the placing click.
        ASSERT_EQ(CountPicks(app->pick.toolInputs.data()), int(picks.size()));
        ClickAt(Empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QStringLiteral("A20660"));
        EXPECT_EQ(messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(List().Count(), count);
        EXPECT_EQ(CountPicks(app->pick.toolInputs.data()), 0);  // the tool starts again
        EXPECT_EQ(app->ToolMode, 54);
        // The view took the release: a later move drags nothing.
        MoveTo(QPoint(200, 200));
        EXPECT_EQ(Where(p0).x, -3.0);
        Choose(5000);
        // The next pass puts its points at the same coordinates, where leftovers would compete for
        // the clicks.
        List().DeleteAfter(nullptr);
    }
}

TEST_F(ButtonToolsTest, MovementButtonOfTwoFreePointsMovesTheFirstOntoTheSecond)
{
    CElement* a = Point(-3, 0, 0);
    CElement* b = Point(3, 1, 0);
    Choose(5955);
    ClickAt(Where(a));
    ClickAt(Where(b));
    ASSERT_EQ(CountPicks(app->pick.toolInputs.data()), 2);
    ClickAt(Empty());
    CButtonElement* button = LastButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->code, 12005);
    EXPECT_EQ(button->name.value_or(""), "A10925");
    EXPECT_EQ(button->state, 0);
    // Placing the button moves nothing yet; the first point travels from (-3, 0) to (3, 1) on the
    // press.
    EXPECT_EQ(Where(At(0)).x, -3.0);
    Choose(5000);
    Window()->Redraw();
    ClickAt(QPoint((button->x + button->right) / 2, (button->y + button->bottom) / 2));
    EXPECT_EQ(Where(At(0)).x, 3.0);
    EXPECT_EQ(Where(At(0)).y, 1.0);
}

TEST_F(ButtonToolsTest, IndependentPairs)
{
    CElement* p0 = Point(-3, 0, 0);
    CElement* p1 = Point(3, 0, 0);
    CElement* p2 = Point(0, 3, 0);
    CElement* line = Line(p0, p1);
    CElement* m = Made(10070, {p0, p1});
    CElement* m2 = Made(10070, {p1, p2});
    // This point rides on the line through p0 and p1, so it depends on both through its host.
    CElement* on = new CPointOnObject(RowOf(kKindPoint));
    on->parents[0] = line;
    Add(on);
    struct Case {
        const char* name;
        std::vector<CElement*> list;
        bool independent;
    };
    // Elements are read two by two, mover then target, and order matters: on, p0 passes while p0,
    // on fails. The pair m, m2 fails because both midpoints are built from p1. In the last case
    // p0, p2 passes, but p1, m does not, and one bad pair rejects the whole list.
    const Case cases[] = {
        {"empty", {}, false},
        {"two free points", {p0, p2}, true},
        {"odd count", {p0, p2, p1}, false},
        {"second built from the first", {p0, m}, false},
        {"second an ancestor of the first", {m, p0}, false},
        {"sharing a free point", {m, m2}, false},
        {"a point on its host's point counts alone", {on, p0}, true},
        {"a free point onto a point on a line through it", {p0, on}, false},
        {"second pair fails", {p0, p2, p1, m}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CElement*> list = c.list;
        // The null marks the end of the list, so the empty case passes just this terminator.
        list.push_back(nullptr);
        EXPECT_EQ(CheckIndependentPairs(*Active(), list.data()), c.independent);
    }
}
