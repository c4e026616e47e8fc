// The tool-click dispatcher in a real window: automatic points at the 3D
// cursor, pending points until the commit, one undo step per commit, tools
// whose clicks do nothing, and the commands of tools that are not built.
#include "tools_fixture.h"

#include "tools/tool_click.h"
#include "shell/tool_modes.h"

#include <QMenu>

namespace {

constexpr int kCmdUndo = 57643;

// Click points spread over the client area, as fractions of its size.
QPoint Spot(QWidget* client, int i)
{
    static const QPointF kSpots[] = {{0.30, 0.35}, {0.70, 0.40}, {0.50, 0.70}, {0.25, 0.65},
                                     {0.75, 0.70}, {0.45, 0.25}};
    const QPointF f = kSpots[i % 6];
    return QPoint(int(f.x() * client->width()), int(f.y() * client->height()));
}

class DispatcherTest : public ToolsTest {
protected:
    void ClickSpot(int i) { ClickAt(Spot(Client(), i)); }
};

}  // namespace

TEST_F(DispatcherTest, MidpointOfTwoClicksInSpaceIsOneUndoStep)
{
    ChooseMenuItem(kMenuConstruct, 5050);
    ASSERT_EQ(app->ToolMode, 26);
    ClickSpot(0);
    ClickSpot(1);
    ASSERT_EQ(Codes(), (std::vector<int>{10000, 10000, 10070}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 1}));
    ExpectOrdered();
    // The free points lie where the clicks were.
    const QPoint at = Screen(PositionOf(List().head));
    EXPECT_LE((at - Spot(Client(), 0)).manhattanLength(), 3);
    // The tool stays chosen and ready.
    EXPECT_EQ(app->ToolMode, 26);
    EXPECT_EQ(app->pick.pickCount, 0);
    EXPECT_TRUE(app->temporaryPoints.empty());

    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(List().Count(), 0);
}

TEST_F(DispatcherTest, FirstClickOfASegmentIsAPendingInputUntilTheSecondCommitsBoth)
{
    Choose(5015);
    const int framesBefore = Window()->FramesDrawn();
    ClickSpot(0);
    EXPECT_EQ(List().Count(), 0);
    ASSERT_EQ(app->temporaryPoints.size(), 1u);
    EXPECT_EQ(app->pick.toolInputs[0], app->temporaryPoints[0]);
    EXPECT_EQ(app->pick.toolInputs[1], nullptr);
    EXPECT_EQ(app->pick.pickCount, 1);
    EXPECT_GT(Window()->FramesDrawn(), framesBefore);  // drawn as an input
    ClickSpot(1);
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10015}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 1}));
    ExpectOrdered();
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_FALSE(Active()->CanUndo());
}

TEST_F(DispatcherTest, LeavingAToolDeletesItsAutomaticPoint)
{
    for (bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape);
        Choose(5015);
        ClickSpot(2);
        ASSERT_EQ(app->temporaryPoints.size(), 1u);
        if (byEscape)
            QTest::keyClick(frame.get(), Qt::Key_Escape);
        else
            Choose(5017);  // another tool
        EXPECT_TRUE(app->temporaryPoints.empty());
        EXPECT_EQ(app->pick.toolInputs[0], nullptr);
        EXPECT_EQ(List().Count(), 0);
        EXPECT_FALSE(Active()->CanUndo());
    }
}

TEST_F(DispatcherTest, CameraToolsAndTheTypedPointToolIgnoreClicks)
{
    for (int mode : {46, 47, 48, 8}) {
        SCOPED_TRACE(mode);
        frame->SetToolMode(mode, 1, 1, 0);
        ClickSpot(0);
        ClickSpot(1);
        EXPECT_EQ(List().Count(), 0);
        EXPECT_EQ(app->pick.pickCount, 0);
        EXPECT_TRUE(app->temporaryPoints.empty());
    }
}

TEST_F(DispatcherTest, FreePointToolCommitsEachClickAtOnce)
{
    Choose(5010);
    ClickSpot(0);
    EXPECT_EQ(Codes(), (std::vector<int>{10000}));
    ClickSpot(3);
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000}));
    EXPECT_EQ(app->ToolMode, 5);
    EXPECT_TRUE(app->temporaryPoints.empty());
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 1);
}

// Tools whose every input may be a click in space: each click makes a free
// point, and the last one commits them all with the new element.
struct SpaceCase {
    int command;
    int clicks;
    int code;
};

TEST_F(DispatcherTest, ToolsBuildFromClicksInSpace)
{
    const SpaceCase cases[] = {
        {5016, 2, 10010}, {5015, 2, 10015}, {5017, 2, 10020}, {5018, 2, 10025}, {5019, 3, 10030},
        {5056, 3, 10045}, {5057, 5, 10040}, {5020, 3, 10050}, {5022, 2, 10060}, {5059, 3, 10062},
        {5050, 2, 10070}, {5051, 2, 10075},
    };
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.command);
        Choose(c.command);
        const int before = List().Count();
        for (int i = 0; i < c.clicks; ++i) {
            EXPECT_EQ(List().Count(), before);  // nothing before the last click
            ClickSpot(i);
        }
        ASSERT_EQ(List().Count(), before + c.clicks + 1);
        EXPECT_EQ(Last()->code, c.code);
        std::vector<int> parents;
        for (int i = 0; i < c.clicks; ++i) {
            parents.push_back(before + i);
            EXPECT_EQ(NthNextElement(List().head, before + i)->code, 10000);
        }
        EXPECT_EQ(ParentPositions(Last()), parents);
        ExpectOrdered();
        EXPECT_EQ(app->pick.pickCount, 0);
        // One undo step takes the element and its points.
        frame->OnCommand(kCmdUndo);
        EXPECT_EQ(List().Count(), before);
        frame->OnCommand(kCmdUndo + 1);
        EXPECT_EQ(List().Count(), before + c.clicks + 1);
        frame->OnCommand(kCmdUndo);  // the next case clicks the same spots
    }
}

TEST_F(DispatcherTest, ToolsNotBuiltYetKeepTheirCommandsDisabled)
{
    for (int command : {5000, 5010, 5070, 5075, 5015, 5019, 5021, 5022, 5025, 5050, 5065, 5100, 5060, 5061, 5062,
                        5063, 5064, 5210, 5215, 5220, 5225, 5013, 5200, 5205, 5900, 5950, 5955, 5095, 5005,
                        5940, 5945, 5960})
        EXPECT_TRUE(frame->CommandStateOf(command).enabled) << command;
    // A tool without its step: the delete tool with its step taken away.
    InstallToolStep(51, nullptr);
    EXPECT_FALSE(frame->CommandStateOf(5940).enabled);
    EXPECT_FALSE(frame->OnCommand(5940));
    EXPECT_EQ(app->ToolMode, 0);

    // Installing a tool's step enables it; the regular tools ask their dialogs.
    int ran = 0;
    InstallToolStep(51, [&ran](ToolClick& click) { ran = click.Mode(); });
    EXPECT_TRUE(frame->CommandStateOf(5940).enabled);
    EXPECT_TRUE(frame->CommandStateOf(5023).enabled);
    EXPECT_TRUE(frame->CommandStateOf(5024).enabled);
    Choose(5940);
    ClickSpot(0);
    EXPECT_EQ(ran, 51);
    InstallToolStep(51, nullptr);
    EXPECT_FALSE(frame->CommandStateOf(5940).enabled);
}

TEST_F(DispatcherTest, FullPendingPointsRefuseAnotherAutomaticPoint)
{
    Choose(5021);  // polygon: every click in space would add a vertex
    ClickSpot(0);
    ASSERT_EQ(app->temporaryPoints.size(), 1u);
    while (app->temporaryPoints.size() < static_cast<size_t>(kMaxToolPicks))
        app->temporaryPoints.push_back(new CPointElement(10000, Active()->kindDefaults[kKindPoint], 0));
    ClickSpot(1);
    EXPECT_EQ(app->temporaryPoints.size(), static_cast<size_t>(kMaxToolPicks));
    EXPECT_EQ(app->pick.pickCount, 1);
    EXPECT_EQ(app->pick.toolInputs[1], nullptr);
    QTest::keyClick(frame.get(), Qt::Key_Escape);  // all of them go with the tool
    EXPECT_TRUE(app->temporaryPoints.empty());
    EXPECT_EQ(List().Count(), 0);
}
