// Dragging in the pointer tool with real mouse and key events: free points
// follow the mouse with their dependants, segments move by their free ends,
// held keys nudge and step; every gesture is one undo step.
#include "picking_fixture.h"

#include "model/elements/button.h"
#include "model/elements/iteration.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/text.h"
#include "model/history.h"

#include <QKeyEvent>

#include <algorithm>
#include <initializer_list>

namespace {

// Command id that Undo() sends through the frame's command handler, so the tests undo by the route
// of a command and not by calling the history directly.
constexpr int kCmdUndo = 57643;

// Reports a missing position as a test failure and still returns p. EXPECT is needed here because
// gtest's ASSERT macros only work in functions returning void.
Point3 WhereIs(const CElement* e)
{
    Point3 p;
    EXPECT_TRUE(ElementPosition(e, &p));
    return p;
}

double Gap(Point3 a, Point3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The gestures go in as Qt events and the results are read from the document. After a gesture or
// an undo, the tests look elements up again with At() and their list index rather than trust
// pointers taken before it.
class DragTest : public PickingTest {
protected:
    // Counts recorded steps, not the place reached in them: an undo leaves the count as it was.
    // Tests take it after building their elements, so the difference belongs to the gesture alone.
    int Records() { return Doc()->history->count(); }

    // A text element placed in window pixels.
    CTextElement* Text(int left, int top, int width, int height)
    {
        auto* text = new CTextElement(20000, RowOf(kKindText), std::string());
        text->left = left;
        text->top = top;
        // The fields hold edges, not sizes: Text(100, 80, 80, 20) ends at right 180 and bottom
        // 100.
        text->right = left + width;
        text->bottom = top + height;
        Add(text);
        return text;
    }

    // Press on a, move to b in steps with the button held, release at b.
    void DragMouse(QPoint a, QPoint b, int steps = 12)
    {
        QTest::mousePress(Client(), Qt::LeftButton, {}, a);
        // Each position is computed from a, with the multiplication before the division, so
        // rounding to whole pixels does not add up. For b - a = (30, 20) and 12 steps the first
        // move is at a + (3, 2), and the last is exactly at b.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(Client(), a + (b - a) * i / steps);
        QTest::mouseMove(Client(), b);  // the point catches up with the cursor's last motion
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, b);
        QApplication::processEvents();
    }

    // A key held down: the first press, auto-repeated presses, the release.
    void HoldKey(int key, int repeats)
    {
        Client()->setFocus();
        QKeyEvent first(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(Client(), &first);
        // The key acts repeats + 1 times, as the first press counts too: HoldKey(Qt::Key_Right, 9)
        // moves a text by 10 pixels. Only the very first press and the very last release lack the
        // repeat mark, and these bound the single undo step.
        for (int i = 0; i < repeats; ++i) {
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(Client(), &up);
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(Client(), &down);
        }
        QKeyEvent last(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(Client(), &last);
        QApplication::processEvents();
    }

    // A key held down as the X server sends it and Qt delivers it: repeats are
    // release and press pairs of one timestamp, marked as repeats except the
    // pairs in unmarked (Qt misses the mark when the press arrives late).
    void HoldKeyAsDelivered(int key, int repeats, std::initializer_list<int> unmarked, std::uint64_t start)
    {
        Client()->setFocus();
        // The timestamp is set by hand because an event built in code does not get one from the
        // window system, and here the times are what tells a repeat from a real release.
        auto send = [this, key](QEvent::Type type, bool repeat, std::uint64_t time) {
            QKeyEvent e(type, key, Qt::KeypadModifier, QString(), repeat);
            e.setTimestamp(time);
            QApplication::sendEvent(Client(), &e);
        };
        send(QEvent::KeyPress, false, start);
        for (int i = 1; i <= repeats; ++i) {
            // A pair listed in unmarked is sent with the repeat flag off, so by its flag alone it
            // looks like the key let go and pressed anew.
            const bool marked = std::find(unmarked.begin(), unmarked.end(), i) == unmarked.end();
            // Release and press of a pair share one time. With start 1000 the first pair is at
            // 1533 and the 24th at 2292.
            send(QEvent::KeyRelease, marked, start + 500 + 33 * std::uint64_t(i));
            send(QEvent::KeyPress, marked, start + 500 + 33 * std::uint64_t(i));
        }
        // The real release comes 20 after the last pair and no press shares its time, which sets
        // it apart from an unmarked repeat. With start 1000 and 24 repeats it is at 2312.
        send(QEvent::KeyRelease, false, start + 520 + 33 * std::uint64_t(repeats));
        QApplication::processEvents();
    }

    void Undo()
    {
        frame->OnCommand(kCmdUndo);
        QApplication::processEvents();
    }
};

TEST_F(DragTest, FreePointFollowsTheMouseWithItsDependantsAndOneUndoRestoresIt)
{
    Point(-2, 0, 0);
    Point(1, 1, 0);
    auto* m = new CPointElement(10070, RowOf(kKindPoint), 0);  // midpoint
    // The midpoint hangs on the first two list elements, (-2, 0, 0) and (1, 1, 0), and is added
    // after them, so it is element 2.
    m->parents[0] = Doc()->elements->head;
    m->parents[1] = Doc()->elements->head->next;
    Add(m);
    const Point3 target{-1, 2, 0};
    const int records = Records();
    Hover(Point3{-2, 0, 0});
    // If the hover missed, the press would grab nothing and the later checks would mislead, so the
    // test stops here.
    ASSERT_EQ(Doc()->hovered, Doc()->elements->head);
    DragMouse(Screen(Point3{-2, 0, 0}), Screen(target));

    EXPECT_EQ(Records(), records + 1) << "one undo step for the whole drag";
    CElement* a = At(0);
    CElement* mid = At(2);
    const Point3 moved = WhereIs(a);
    // The mouse moves in whole pixels, so the point can only come near the target. The checks on
    // the midpoint below are tight because they compare it with where the point really went.
    EXPECT_LT(Gap(moved, target), 0.05) << moved.x << "," << moved.y << "," << moved.z;
    EXPECT_NEAR(moved.z, 0.0, 1e-9) << "the point moves on the plane where it was grabbed";
    const Point3 half = WhereIs(mid);
    // Only the first parent moved, the other is still at (1, 1, 0). For a point exactly at (-1, 2,
    // 0) the midpoint would be (0, 1.5, 0).
    EXPECT_NEAR(half.x, (moved.x + 1) / 2, 1e-9);
    EXPECT_NEAR(half.y, (moved.y + 1) / 2, 1e-9);
    EXPECT_EQ(a->selected, 0) << "a drag does not toggle the selection";
    ExpectOrdered();

    Undo();
    EXPECT_NEAR(Gap(WhereIs(At(0)), Point3{-2, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(Gap(WhereIs(At(2)), Point3{-0.5, 0.5, 0}), 0.0, 1e-12);
    EXPECT_EQ(Records(), records + 1) << "undo keeps the drag for redo";
    ExpectOrdered();
}

// However few motion events come (a pen, a touch screen, a remote desktop),
// the grabbed element is under the mouse at the release, in one undo step.
TEST_F(DragTest, TheGrabbedElementEndsUnderTheMouseHoweverFewTheMoves)
{
    enum What { kFree, kFreeUpright, kOnLine, kText };
    struct Case {
        const char* name;
        What what;
        int moves;
        // Offset for a single motion event, not for the whole drag: eight moves of (10, 5) end 80
        // pixels right and 40 down.
        QPoint step;  // in pixels (free point, text), or by a space vector
        Point3 along;
    };
    // Lies off the plane z = 0, so the check on z below tells a drag on the plane through the
    // grabbed point from a drag on the ground plane.
    const Point3 start{0.5, -0.5, 0.25};
    const Case cases[] = {
        {"free point, one move", kFree, 1, {100, 45}, {}},
        {"free point, eight moves", kFree, 8, {10, 5}, {}},
        {"free point, two moves", kFree, 2, {-40, 30}, {}},
        {"free point upright with Shift, one move", kFreeUpright, 1, {}, {0, 0, 1.5}},
        {"free point upright with Shift, eight moves", kFreeUpright, 8, {}, {0, 0, -0.2}},
        {"point on a line, one move", kOnLine, 1, {}, {1.5, 0, 0}},
        {"text, one move", kText, 1, {100, 45}, {}},
        {"text, eight moves", kText, 8, {10, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, because the results are looked up by index from its
        // head.
        Doc()->elements->DeleteAfter(nullptr);
        // The hovered element of the last case went with the list, so the pointer to it must be
        // dropped before anything reads it again.
        Doc()->hovered = nullptr;
        Doc()->hoverValid = 0;
        Window()->Redraw();
        CElement* grabbed = nullptr;
        Point3 origin = start;
        int index = 0;
        if (c.what == kText) {
            grabbed = Text(100, 80, 80, 20);
        } else if (c.what == kOnLine) {
            CElement* left = Point(-3, 0, 0);
            CElement* right = Point(3, 0, 0);
            auto* on = new CPointOnObject(RowOf(kKindPoint));
            on->parents[0] = Line(left, right);
            // Halfway between x = -3 and x = 3, which puts the point at the origin set below.
            on->parameterU = 0.5;
            grabbed = Add(on);
            origin = Point3{0, 0, 0};
            // The two end points and the line come before it in the list.
            index = 3;
        } else {
            grabbed = Point(start.x, start.y, start.z);
        }
        // The text covers (100, 80) to (180, 100), so this pixel is inside it. The other kinds are
        // grabbed at their projected position.
        const QPoint from = c.what == kText ? QPoint(120, 90) : Screen(origin);
        // The i-th motion event's point.
        auto moveTo = [&](int i) {
            if (c.what == kText || c.what == kFree)
                return from + c.step * i;
            // A point held to a vertical or to a line can only get under the mouse if the mouse
            // keeps to the picture of that line, so the path is laid out in space and then
            // projected.
            return Screen(Point3{origin.x + c.along.x * i, origin.y + c.along.y * i, origin.z + c.along.z * i});
        };
        Hover(from);
        ASSERT_EQ(Doc()->hovered, grabbed);
        const bool upright = c.what == kFreeUpright;
        const Qt::KeyboardModifiers keys = upright ? Qt::ShiftModifier : Qt::NoModifier;
        if (upright) {
            Client()->setFocus();
            // Shift goes in as a key press as well as in the modifiers of the mouse events, and
            // the cursor must have turned vertical before the button goes down.
            QTest::keyPress(Client(), Qt::Key_Shift, Qt::ShiftModifier);
            ASSERT_TRUE(app->pick.cursor.vertical);
        }
        const int records = Records();
        QTest::mousePress(Client(), Qt::LeftButton, keys, from);
        QPoint at = from;
        for (int i = 1; i <= c.moves; ++i) {
            at = moveTo(i);
            // Built by hand to carry the held button and Shift, and to send exactly c.moves
            // motions. DragMouse would add a further move at the end and hide a grabbed element
            // that lags behind.
            QMouseEvent move(QEvent::MouseMove, at, Client()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, keys);
            QApplication::sendEvent(Client(), &move);
        }
        // Released where the last motion was, with no motion in between: what that one event left
        // undone would show in the checks below.
        QTest::mouseRelease(Client(), Qt::LeftButton, keys, at);
        if (upright)
            QTest::keyRelease(Client(), Qt::Key_Shift, Qt::ShiftModifier);
        QApplication::processEvents();

        EXPECT_EQ(Records(), records + 1) << "one undo step for the gesture";
        CElement* now = At(index);
        ASSERT_NE(now, nullptr);
        if (c.what == kText) {
            auto* text = static_cast<CTextElement*>(now);
            // A text lives in window pixels, so the match is exact: one move of (100, 45) takes
            // left to 200 and top to 125.
            EXPECT_EQ(text->left, 100 + at.x() - from.x());
            EXPECT_EQ(text->top, 80 + at.y() - from.y());
            continue;
        }
        const Point3 p = WhereIs(now);
        const QPoint shown = Screen(p);
        // Compared in pixels, with a little room for rounding when the position is projected back
        // to the screen.
        EXPECT_LE((shown - at).manhattanLength(), 2)
            << "at " << shown.x() << "," << shown.y() << ", mouse released at " << at.x() << "," << at.y();
        if (c.what == kFree) {
            EXPECT_NEAR(p.z, start.z, 1e-9) << "on the plane where it was grabbed";
        } else if (upright) {
            EXPECT_NEAR(p.x, start.x, 1e-9) << "straight up or down";
            EXPECT_NEAR(p.y, start.y, 1e-9);
            // The rows move by 1.5 in one step and by -1.6 in eight steps of -0.2, so both must
            // pass 1.0 whichever the direction.
            EXPECT_GT(std::fabs(p.z - start.z), 1.0);
        } else {
            EXPECT_NEAR(p.y, 0.0, 1e-9) << "on its line";
            EXPECT_GT(p.x, 1.0);
        }
    }
}

// Without motion between press and release the gesture is a click: it selects the point, leaves it
// in place and records no undo step.
TEST_F(DragTest, PressAndReleaseWithoutMovingTogglesTheSelection)
{
    CElement* p = Point(0, 0, 0);
    const int records = Records();
    Hover(Point3{0, 0, 0});
    const QPoint at = Screen(Point3{0, 0, 0});
    QTest::mouseClick(Client(), Qt::LeftButton, {}, at);
    EXPECT_EQ(p->selected, 1);
    EXPECT_EQ(Records(), records);
    EXPECT_NEAR(Gap(WhereIs(p), Point3{0, 0, 0}), 0.0, 1e-12);
}

TEST_F(DragTest, UnselectedSegmentMovesBothFreeEndsByTheSameVector)
{
    CElement* a = Point(-2, 0, 0);
    CElement* b = Point(0, 1, 0);
    Segment(a, b);
    // The middle of the segment, away from both ends, so that the hover finds the segment and not
    // one of its points.
    const Point3 grab{-1, 0.5, 0};
    Hover(grab);
    ASSERT_NE(Doc()->hovered, nullptr);
    ASSERT_EQ(Doc()->hovered->kind, kKindSegment);
    DragMouse(Screen(grab), Screen(Point3{0, -1, 0}));
    const Point3 a1 = WhereIs(At(0));
    const Point3 b1 = WhereIs(At(1));
    // The mouse goes from (-1, 0.5) to (0, -1), a way of about 1.8, so a real move is well beyond
    // 1.0.
    EXPECT_GT(Gap(a1, Point3{-2, 0, 0}), 1.0);
    // Both sides are the shift of one end from its start: a began at x = -2 and b at x = 0. The
    // next line does the same for y, where b began at 1.
    EXPECT_NEAR(a1.x + 2, b1.x, 1e-9);
    EXPECT_NEAR(a1.y, b1.y - 1, 1e-9);
    EXPECT_NEAR(a1.z, b1.z, 1e-9);
    ExpectOrdered();
}

TEST_F(DragTest, SegmentEndingOnAPointOnALineMovesOnlyItsFreeEnd)
{
    CElement* c = Point(-3, -2, 0);
    CElement* d = Point(3, -2, 0);
    CElement* line = Line(c, d);
    auto* on = new CPointOnObject(RowOf(kKindPoint));
    on->parents[0] = line;
    on->parameterU = 0.5;  // halfway from c to d
    Add(on);
    CElement* e = Point(0, 1, 0);
    Segment(e, on);
    // The segment runs from (0, 1, 0) down to (0, -2, 0), and this is its middle.
    const Point3 grab{0, -0.5, 0};
    Hover(grab);
    ASSERT_NE(Doc()->hovered, nullptr);
    ASSERT_EQ(Doc()->hovered->kind, kKindSegment);
    DragMouse(Screen(grab), Screen(Point3{1.5, -0.5, 0}));
    EXPECT_NEAR(Gap(WhereIs(At(0)), Point3{-3, -2, 0}), 0.0, 1e-12) << "the host stays";
    EXPECT_NEAR(Gap(WhereIs(At(1)), Point3{3, -2, 0}), 0.0, 1e-12);
    // The index counts the two host points and the line first. The free end e follows at 4 and the
    // segment after it.
    EXPECT_NEAR(Gap(WhereIs(At(3)), Point3{0, -2, 0}), 0.0, 1e-12) << "the point on the line stays";
    EXPECT_GT(Gap(WhereIs(At(4)), Point3{0, 1, 0}), 1.0) << "the free end moves";
    ExpectOrdered();
}

TEST_F(DragTest, PointOnALineSlidesAlongIt)
{
    CElement* c = Point(-3, 0, 0);
    CElement* d = Point(3, 0, 0);
    CElement* line = Line(c, d);
    auto* on = new CPointOnObject(RowOf(kKindPoint));
    on->parents[0] = line;
    on->parameterU = 0.5;
    Add(on);
    Hover(Point3{0, 0, 0});
    ASSERT_EQ(Doc()->hovered, on);
    DragMouse(Screen(Point3{0, 0, 0}), Screen(Point3{1.5, 0, 0}));
    CElement* slid = At(3);
    // The line spans x from -3 to 3, so x = 1.5 is (1.5 + 3) / 6 = 0.75 of the way. The tolerance
    // of 0.02 is 0.12 in space and covers whole-pixel mouse positions.
    EXPECT_NEAR(static_cast<CPointOnObject*>(slid)->parameterU, 0.75, 0.02);
    EXPECT_NEAR(WhereIs(slid).y, 0.0, 1e-9);
    EXPECT_NEAR(Gap(WhereIs(At(0)), Point3{-3, 0, 0}), 0.0, 1e-12);
    ExpectOrdered();
}

// One drag moves two kinds of element: those in space shift by a common space vector, the text by
// the mouse's way in pixels. The ends a and b are not selected themselves and move because their
// segment is.
TEST_F(DragTest, DraggingOneOfSeveralSelectedElementsMovesThemAll)
{
    CElement* a = Point(-2, 0, 0);
    CElement* b = Point(-1, 1, 0);
    CElement* s = Segment(a, b);
    CElement* f = Point(2, 1, 0);
    CTextElement* text = Text(40, 40, 80, 20);
    s->selected = 1;
    f->selected = 1;
    text->selected = 1;
    const Point3 grab{-1.5, 0.5, 0};
    Hover(grab);
    ASSERT_EQ(Doc()->hovered, s);
    const QPoint from = Screen(grab);
    // The goal is given in pixels so that the text's new place is exact: (40, 40) becomes (70,
    // 60).
    const QPoint to = from + QPoint(30, 20);
    DragMouse(from, to);
    const Point3 a1 = WhereIs(At(0));
    const Point3 f1 = WhereIs(At(3));
    EXPECT_GT(Gap(a1, Point3{-2, 0, 0}), 0.1);
    // Compares the shift of the lone point, which began at x = 2, with that of the segment's end,
    // which began at x = -2.
    EXPECT_NEAR(f1.x - 2, a1.x + 2, 1e-9);
    EXPECT_NEAR(f1.y - 1, a1.y, 1e-9);
    auto* moved = static_cast<CTextElement*>(At(4));
    EXPECT_EQ(moved->left, 70);
    EXPECT_EQ(moved->top, 60);
    // The segment at 2 and the text at 4 keep their selection, while the ends at 0 and 1 moved
    // without becoming selected.
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(At(i)->selected, i == 2 || i == 4 ? 1 : 0) << "the selection survives the snapshot: " << i;
    ExpectOrdered();
}

TEST_F(DragTest, HeldArrowKeyNudgesASelectedTextAsOneUndoStep)
{
    CTextElement* text = Text(100, 80, 80, 20);
    text->selected = 1;
    const int records = Records();
    // One press and nine repeats, a pixel each: left goes from 100 to 110 and right from 180 to
    // 190, so the width stays.
    HoldKey(Qt::Key_Right, 9);
    auto* now = static_cast<CTextElement*>(At(0));
    EXPECT_EQ(now->left, 110);
    EXPECT_EQ(now->right, 190);
    EXPECT_EQ(now->top, 80);
    EXPECT_EQ(Records(), records + 1);
    // Three presses in total, which takes top from 80 to 77.
    HoldKey(Qt::Key_Up, 2);
    now = static_cast<CTextElement*>(At(0));
    EXPECT_EQ(now->top, 77);
    EXPECT_EQ(Records(), records + 2) << "a new key press is a new step";
    Undo();
    Undo();
    now = static_cast<CTextElement*>(At(0));
    EXPECT_EQ(now->left, 100);
    EXPECT_EQ(now->top, 80);
}

TEST_F(DragTest, PlusAndMinusStepASelectedFreeNumber)
{
    auto* n = new CFreeNumber(RowOf(kKindNumber), 0, nullptr, 2);
    n->SetInitialValue(1.0);
    n->step = 0.25;
    n->selected = 1;
    Add(n);
    auto* other = new CFreeNumber(RowOf(kKindNumber), 0, nullptr, 2);
    other->SetInitialValue(5.0);
    Add(other);
    const int records = Records();
    // Four steps of 0.25 lead from 1.0 to 2.0.
    HoldKey(Qt::Key_Plus, 3);
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(0))->value, 2.0);
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(1))->value, 5.0) << "unselected numbers stay";
    // Sixty steps of 0.25 take off 15, from 2.0 to -13.0.
    HoldKey(Qt::Key_Minus, 59);  // past the minimum: the range does not hold the value
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(0))->value, -13.0);
    EXPECT_EQ(Records(), records + 2);
    Undo();
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(0))->value, 2.0);
}

TEST_F(DragTest, AHeldKeyIsOneUndoStepAlsoWhereQtMissedTheRepeatMark)
{
    auto* n = new CFreeNumber(RowOf(kKindNumber), 0, nullptr, 2);
    n->SetInitialValue(1.0);
    n->step = 0.5;
    n->selected = 1;
    Add(n);
    CTextElement* text = Text(100, 80, 80, 20);
    text->selected = 1;
    const int records = Records();

    // 25 presses of 0.5 add 12.5 to 1.0. The unmarked pairs include two in a row, 3 and 4, and the
    // start times of the three holds leave room for the one before to end.
    HoldKeyAsDelivered(Qt::Key_Plus, 24, {3, 4, 11, 20}, 1000);
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(0))->value, 13.5);
    EXPECT_EQ(Records(), records + 1) << "one press with its repeats";
    // Here the very first repeat is unmarked. Ten presses of one pixel take the text from 100 to
    // 90, and the number, though selected too, ignores the arrow key.
    HoldKeyAsDelivered(Qt::Key_Left, 9, {1, 5}, 3000);
    EXPECT_EQ(static_cast<CTextElement*>(At(1))->left, 90);
    EXPECT_EQ(Records(), records + 2);
    // No repeats, so a single press after a real release. It must not join the step before,
    // although the key is the same.
    HoldKeyAsDelivered(Qt::Key_Left, 0, {}, 4000);
    EXPECT_EQ(static_cast<CTextElement*>(At(1))->left, 89);
    EXPECT_EQ(Records(), records + 3) << "a second press of the same key is a step of its own";

    // The three undos go back in reverse order: the single Left press, the held Left, then the
    // held Plus.
    Undo();
    EXPECT_EQ(static_cast<CTextElement*>(At(1))->left, 90);
    Undo();
    EXPECT_EQ(static_cast<CTextElement*>(At(1))->left, 100);
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(0))->value, 13.5);
    Undo();
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(At(0))->value, 1.0) << "one undo takes the whole press back";
}

TEST_F(DragTest, PlusAndMinusStepASelectedIterationCountNeverBelowOne)
{
    auto* iteration = new CIteration(RowOf(kKindIteration), 0, nullptr);
    iteration->iterationDepth = 1;
    iteration->selected = 1;
    Add(iteration);
    const int records = Records();
    // The count is at its minimum already, so three presses leave it at 1. The hold still counts
    // as a step in the total checked at the end.
    HoldKey(Qt::Key_Minus, 2);
    EXPECT_EQ(static_cast<CIteration*>(At(0))->iterationDepth, 1);
    // Equal and Underscore stand for plus and minus as well, as they share those keys on common
    // keyboard layouts.
    HoldKey(Qt::Key_Equal, 0);
    EXPECT_EQ(static_cast<CIteration*>(At(0))->iterationDepth, 2);
    // Four presses from 2: the first reaches 1 and the others have no effect.
    HoldKey(Qt::Key_Underscore, 3);
    EXPECT_EQ(static_cast<CIteration*>(At(0))->iterationDepth, 1);
    EXPECT_EQ(Records(), records + 3);
}

TEST_F(DragTest, AButtonMovesByItsRimButNotByItsFace)
{
    auto* button = new CShowHideButton(RowOf(kKindButton), 0, nullptr, 0, nullptr);
    button->name = "Show";
    button->x = 200;
    button->y = 150;
    Add(button);
    // The test sets only x and y. The right and bottom edges used below have a meaning only once
    // the button has its box.
    ASSERT_TRUE(button->HasBox());
    const QPoint face((button->x + button->right) / 2, (button->y + button->bottom) / 2);
    Hover(face);
    ASSERT_EQ(Doc()->hovered, button);
    // The same shift is tried on the face and then on the rim, so only the place of the press
    // differs.
    DragMouse(face, face + QPoint(40, 30));
    auto* now = static_cast<CButtonElement*>(At(0));
    EXPECT_EQ(now->x, 200) << "a press on the face runs the button instead";
    EXPECT_EQ(now->y, 150);

    // One pixel inside the top left corner, taken from the button's present place.
    const QPoint rim(now->x + 1, now->y + 1);
    Hover(rim);
    ASSERT_EQ(Doc()->hovered, At(0));
    DragMouse(rim, rim + QPoint(40, 30));
    now = static_cast<CButtonElement*>(At(0));
    EXPECT_EQ(now->x, 240);
    EXPECT_EQ(now->y, 180);
}

TEST_F(DragTest, NewMeasureNumbersStackBelowTheLowestMeasureBox)
{
    const int height = Client()->height();
    EXPECT_EQ(NextScreenObjectPosition(*Doc(), 0, height, 300, 200), QPoint(10, 10)) << "nothing placed yet";
    auto* length = new CNumber(10500, RowOf(kKindNumber), 2, 0, nullptr, 2);
    // Left, top, width and height. The box ends at y = 30, and the next number goes 10 below it,
    // at 40.
    length->SetBox(10, 10, 60, 20);
    Doc()->elements->Append(length);
    auto* free = new CFreeNumber(RowOf(kKindNumber), 0, nullptr, 2);
    free->SetBox(10, 100, 60, 20);  // free and calculated numbers do not count
    Doc()->elements->Append(free);
    EXPECT_EQ(NextScreenObjectPosition(*Doc(), 0, height, 300, 200), QPoint(10, 40));
    auto* hidden = new CNumber(10500, RowOf(kKindNumber), 2, 0, nullptr, 2);
    hidden->SetBox(10, 200, 60, 20);
    hidden->shown = 0;
    Doc()->elements->Append(hidden);
    EXPECT_EQ(NextScreenObjectPosition(*Doc(), 0, height, 300, 200), QPoint(10, 40));
    // The second argument says whether hidden elements are on display. The hidden box then is the
    // lowest: 200 + 20 + 10 = 230.
    EXPECT_EQ(NextScreenObjectPosition(*Doc(), 1, height, 300, 200), QPoint(10, 230)) << "hidden ones count when shown";
    // The next place is height - 30 + 20 + 10, exactly the height, and that is still accepted.
    hidden->SetBox(10, height - 30, 60, 20);  // the next one just reaches the bottom
    EXPECT_EQ(NextScreenObjectPosition(*Doc(), 1, height, 300, 200), QPoint(10, height));
    // One pixel lower gives height + 1, so the stack is full and the last two arguments, the click
    // point, are returned.
    hidden->SetBox(10, height - 29, 60, 20);  // it would pass it: the click point
    EXPECT_EQ(NextScreenObjectPosition(*Doc(), 1, height, 300, 200), QPoint(300, 200));
}

TEST_F(DragTest, CtrlPanMovesTheScreenObjectsInsteadOfTheCamera)
{
    Point(0, 0, 0);
    CTextElement* text = Text(100, 80, 80, 20);
    text->selected = 1;
    // A copy, so that the pan values from before the gesture are still there to compare with.
    const Camera camera = Doc()->camera;
    const int records = Records();
    const QPoint from(400, 300);
    QTest::mousePress(Client(), Qt::RightButton, Qt::ControlModifier, from);
    // Four moves of (5, 3) add up to (20, 12), which takes the text from (100, 80) to (120, 92).
    for (int i = 1; i <= 4; ++i) {
        // Ctrl stays held (QTest's moves carry no keys).
        const QPoint p = from + QPoint(5 * i, 3 * i);
        QMouseEvent move(QEvent::MouseMove, p, Client()->mapToGlobal(p), Qt::NoButton, Qt::RightButton,
                         Qt::ControlModifier);
        QApplication::sendEvent(Client(), &move);
    }
    QTest::mouseRelease(Client(), Qt::RightButton, Qt::ControlModifier, from + QPoint(20, 12));
    auto* now = static_cast<CTextElement*>(At(1));
    EXPECT_EQ(now->left, 120);
    EXPECT_EQ(now->top, 92);
    EXPECT_EQ(now->selected, 1);
    EXPECT_EQ(Doc()->camera.panX, camera.panX);
    EXPECT_EQ(Doc()->camera.panY, camera.panY);
    EXPECT_EQ(Records(), records + 1) << "one list step and no camera step";
    Undo();
    EXPECT_EQ(static_cast<CTextElement*>(At(1))->left, 100);
}

TEST_F(DragTest, ButtonsTheDialogTookAreReadAgainFromTheNextMove)
{
    CElement* p = Point(0, 0, 0);
    const QPoint empty = Screen(Point3{2.5, 2.5, 0});
    Hover(empty);
    // A press in empty space whose release a modal dialog took.
    QMouseEvent press(QEvent::MouseButtonPress, empty, Client()->mapToGlobal(empty), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Client(), &press);
    // Makes sure the window believes the button is held. Without that the check after the move
    // would prove nothing.
    ASSERT_TRUE(Window()->Mouse().leftDown);
    const QPoint over = Screen(Point3{0, 0, 0});
    // The event reports no buttons down, and the window must take its button state from that, as
    // no release will come. With the stale state gone, the same move can pick the point under it.
    QMouseEvent move(QEvent::MouseMove, over, Client()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Client(), &move);
    EXPECT_FALSE(Window()->Mouse().leftDown);
    EXPECT_EQ(Doc()->hovered, p) << "the move picks again";
}

}  // namespace
