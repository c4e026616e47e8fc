// A save installs a fresh copy of the construction's list and deletes the
// old one: whatever the tool had picked goes over to the copies, so the tool
// draws and finishes with elements of the list shown.
#include "tools_fixture.h"

#include "model/elements/point.h"
#include "model/elements/straight.h"

namespace {

constexpr int kCmdSave = 57603;
constexpr int kCmdSaveAs = 32781;
constexpr int kCmdSegment = 5015;
constexpr int kCmdCentralSymmetry = 5060;

class ListReplacementTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        Point(-2, 0, 0);
        Point(2, 1, 0);
        // Named once, so that Ctrl+S writes without asking.
        dialogAnswers.push_back(dir.filePath("picks.z3d"));
        ChooseMenuItem(kMenuFile, kCmdSaveAs);
        ASSERT_FALSE(Active()->isNew);
    }

    // Ctrl+S in the view, as the user presses it.
    void PressCtrlS()
    {
        Window()->activateWindow();
        Client()->setFocus();
        QTest::keyClick(Client(), Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
    }

    bool InList(const CElement* e)
    {
        for (CElement* x = List().head; x != nullptr; x = x->next)
            if (x == e)
                return true;
        return false;
    }

    Point3 WhereIs(int position) { return static_cast<CPointElement*>(At(position))->position; }

    // The tool picks the first point, the construction is saved, and the
    // tool finishes with the second point: its element joins the saved
    // list's points.
    void SaveBetweenTwoPicks(int command, int mode)
    {
        Choose(command);
        ClickAt(WhereIs(0));
        ASSERT_EQ(app->pick.pickCount, 1);
        Active()->SetModified(1);
        PressCtrlS();
        EXPECT_FALSE(Active()->IsModified()) << "saved";
        EXPECT_EQ(Active()->history->count(), 1);
        EXPECT_EQ(app->ToolMode, mode);
        EXPECT_EQ(app->pick.pickCount, 1) << "the save keeps the pick";
        EXPECT_TRUE(InList(app->pick.toolInputs[0])) << "the pick is an element of the saved list";
        EXPECT_EQ(app->pick.toolInputs[0], At(0));
        Window()->Redraw();  // the pick is drawn from the saved list

        ClickAt(WhereIs(1));
        ASSERT_EQ(List().Count(), 3);
        ExpectOrdered();
        EXPECT_EQ(ParentPositions(At(2)), (std::vector<int>{0, 1}));
        EXPECT_EQ(app->pick.pickCount, 0);
    }
};

TEST_F(ListReplacementTest, SavingKeepsTheSegmentToolsPickOnTheSavedList)
{
    SaveBetweenTwoPicks(kCmdSegment, 11);
}

TEST_F(ListReplacementTest, SavingKeepsTheCentralSymmetrysPickOnTheSavedList)
{
    SaveBetweenTwoPicks(kCmdCentralSymmetry, 32);
}

// A transformation's first input is the group selected when it started.
TEST_F(ListReplacementTest, SavingKeepsATransformationsPreselectedGroup)
{
    Choose(5000);  // the pointer
    ClickAt(WhereIs(0));
    ASSERT_EQ(At(0)->selected, 1);
    Choose(kCmdCentralSymmetry);
    ASSERT_EQ(app->pick.preselection, 1);
    Active()->SetModified(1);
    PressCtrlS();
    EXPECT_FALSE(Active()->IsModified());
    EXPECT_EQ(app->pick.preselection, 1);
    EXPECT_EQ(app->pick.toolInputs[0], At(0)) << "the group is the saved list's point";

    ClickAt(WhereIs(1));  // the centre
    ASSERT_EQ(List().Count(), 3);
    ExpectOrdered();
    EXPECT_EQ(ParentPositions(At(2)), (std::vector<int>{0, 1}));
}

// The automatic point a click made on a line stands on the saved line.
TEST_F(ListReplacementTest, SavingKeepsAnAutomaticPointOnItsHost)
{
    Line(At(0), At(1));
    Choose(kCmdSegment);
    const Point3 on{0, 0.5, 0};  // on the line, between a and b
    ClickAt(on);
    ASSERT_EQ(app->pick.pickCount, 1);
    ASSERT_EQ(app->temporaryPoints.size(), 1u);
    ASSERT_EQ(app->temporaryPoints[0]->code, 11500);
    Active()->SetModified(1);
    PressCtrlS();
    EXPECT_FALSE(Active()->IsModified());
    ASSERT_EQ(app->temporaryPoints.size(), 1u) << "the automatic point is still pending";
    EXPECT_EQ(app->temporaryPoints[0]->parents[0], At(2)) << "on the saved line";
    Window()->Redraw();

    ClickAt(WhereIs(0));
    ASSERT_EQ(List().Count(), 5);
    ExpectOrdered();
    EXPECT_EQ(List().tail->code, 10015);
    EXPECT_EQ(ParentPositions(At(3)), (std::vector<int>{2}));
    EXPECT_EQ(ParentPositions(At(4)), (std::vector<int>{3, 0}));
}

// The macro dialog's initial objects, kept while its final objects are picked.
TEST_F(ListReplacementTest, SavingKeepsTheMacrosInitialObjects)
{
    frame->SetToolMode(2, 1, 1, 0);  // as the macro dialog's button chooses it
    ClickAt(WhereIs(0));
    frame->SetToolMode(3, 1, 1, 0);
    ASSERT_EQ(app->pick.MacroInitialObjects[0], At(0));
    Active()->SetModified(1);
    PressCtrlS();
    EXPECT_FALSE(Active()->IsModified());
    EXPECT_EQ(app->ToolMode, 3);
    EXPECT_EQ(app->pick.MacroInitialObjects[0], At(0));
    EXPECT_EQ(app->pick.MacroInitialObjects[1], nullptr);
}

}  // namespace
