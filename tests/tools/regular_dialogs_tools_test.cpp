// The regular polygon and regular polyhedron tools with their real dialogs: a
// point and an axis clicked in the window, then the dialog answered with the
// mouse and the keys; Cancel and Esc build nothing.
#include "tools_fixture.h"

#include "dialogs/controls/styled_button.h"
#include "dialogs/modal_driver.h"
#include "model/elements/regular_polyhedron.h"
#include "view/app_state.h"

#include <QComboBox>
#include <QPushButton>

namespace {

// Drives the tools of commands 5023 and 5024 through the dialogs they open and counts the elements
// that result. The fixture lays down four elements, a point and a line through two more points, so
// whatever a tool adds starts at position 4. The second click opens the dialog modally, so a test
// must hand its answering script to WhenModal before it clicks. An undo after a successful build
// brings the list back to four for the next case.
const Point3 kP{0, 3, 0};
// The middle of the line, three units from either of its end points, so that the click picks the
// line and not a point.
const Point3 kOnLine{0, -2, 0};

class RegularDialogToolsTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        RegularDialogs() = RegularToolDialogs{};  // the real dialogs
        Point(kP.x, kP.y, kP.z);
        Line(Point(-3, -2, 0), Point(3, -2, 0));
    }
    void PointThenAxis(int command)
    {
        Choose(command);
        ClickAt(kP);
        ClickAt(kOnLine);
    }
};

TEST_F(RegularDialogToolsTest, PolyhedronToolBuildsTheChosenSolid)
{
    struct Case {
        int button;
        int code;
        int vertices;
        int faces;
    };
    const Case cases[] = {
        {1106, 10700, 4, 4}, {1107, 10705, 8, 6}, {1108, 10710, 6, 8}, {1109, 10715, 20, 12}, {1110, 10720, 12, 20},
    };
    for (const Case& c : cases) {
        const int before = List().Count();
        WhenModal([c](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), TheAppState()->GetLangText(10610));
            // Two missing texts would compare equal above, so the title must also have content.
            EXPECT_FALSE(d->windowTitle().isEmpty());
            Click(Control<CStyledButton>(d, c.button));
            Click(Control<QPushButton>(d, 1));
        });
        PointThenAxis(5024);
        // Positions 0 to 3 are the fixture's, so four steps from the head lead to the first new
        // element.
        CElement* solid = NthNextElement(List().head, 4);
        ASSERT_NE(solid, nullptr) << c.code;
        EXPECT_EQ(solid->code, c.code);
        // The solid's own vertices (the picked point is the first) and faces follow it.
        EXPECT_EQ(List().Count() - before, 1 + (c.vertices - 1) + c.faces) << c.code;
        EXPECT_EQ(app->ToolMode, 24);
        ExpectOrdered();
        frame->OnCommand(57643);  // undo
        ASSERT_EQ(List().Count(), before);
    }
}

TEST_F(RegularDialogToolsTest, CancelledPolyhedronBuildsNothing)
{
    for (bool esc : {false, true}) {
        WhenModal([esc](QDialog* d) {
            // A solid is chosen first, to show that a choice made before leaving has no effect.
            Click(Control<CStyledButton>(d, 1109));
            if (esc)
                Key(d, Qt::Key_Escape);
            else
                Click(Control<QPushButton>(d, 2));
        });
        PointThenAxis(5024);
        EXPECT_EQ(List().Count(), 4) << esc;
        // Both picks are dropped while the tool stays chosen, so the next round starts with the
        // point again.
        EXPECT_EQ(app->pick.pickCount, 0);
        EXPECT_EQ(app->ToolMode, 24);
    }
}

TEST_F(RegularDialogToolsTest, PolygonToolTakesTheSidesFromTheList)
{
    // Enter right away: six sides; End and OK: twenty.
    struct Case {
        bool toEnd;
        int sides;
    };
    for (const Case& c : {Case{false, 6}, Case{true, 20}}) {
        WhenModal([c](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), TheAppState()->GetLangText(10600));
            if (c.toEnd) {
                Key(d, Qt::Key_End);
                Click(Control<QPushButton>(d, 1));
            } else {
                Key(d, Qt::Key_Return);
            }
        });
        PointThenAxis(5023);
        // For six sides 4 + 1 + 5 + 1 = 11, for twenty 25: the picked point serves as the first
        // vertex, so one vertex fewer is added.
        ASSERT_EQ(List().Count(), 4 + 1 + (c.sides - 1) + 1) << c.sides;
        EXPECT_EQ(NthNextElement(List().head, 4)->code, 10600);
        EXPECT_EQ(Last()->code, 10055);
        EXPECT_EQ(Last()->parentCount, c.sides);
        ExpectOrdered();
        frame->OnCommand(57643);
        ASSERT_EQ(List().Count(), 4);
    }
    WhenModal([](QDialog* d) {
        Key(d, Qt::Key_Home);
        Key(d, Qt::Key_Escape);
    });
    PointThenAxis(5023);
    EXPECT_EQ(List().Count(), 4);
    EXPECT_EQ(app->pick.pickCount, 0);
}

}  // namespace
