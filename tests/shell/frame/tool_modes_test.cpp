// The tool table, the reset of the pick state and the tool change as the
// main frame runs it.
#include "frame_fixture.h"

#include "model/iteration_record.h"
#include "shell/tool_modes.h"

#include <QStringList>

#include <set>

namespace {

// Checks the tool table and ResetToolState on a bare CGeometryApp, then drives tool changes
// through commands on a real main frame. kExpected holds one Row per mode; ParseKinds turns its
// kinds text into a set and Pickable turns the live pick state into the same form, so the two
// compare directly. The order of resets inside a test matters, because a reset also acts on the
// mode being left. The frame tests read the outcome from app->ToolMode, the pick state and the
// selection of the document's elements.
struct Row {
    int mode;
    int command;
    const char* kinds;  // "all", "none", "1..5,9", or "-11,12" for all but those
    // Expected pick.walkNumbers after a reset to this mode with no macro running.
    int n;
    // Expected pick.walkParts after the same reset.
    int p;
};

// The tools as the program documents them.
const Row kExpected[] = {
    {0, 5000, "all", 0, 0},          {1, 5300, "none", 0, 0},
    {2, 5300, "-11,12,16,17,19,20,21,22", 0, 1},
    {3, 5300, "-22", 0, 0},          {4, 5400, "none", 0, 0},
    {5, 5010, "none", 0, 1},         {6, 5070, "2..10,13,14,15", 0, 1},
    {7, 5005, "1", 0, 0},            {8, 5011, "none", 0, 0},
    {9, 5012, "18", 1, 0},           {10, 5016, "1", 0, 1},
    {11, 5015, "1", 0, 1},           {12, 5017, "1", 0, 1},
    {13, 5018, "1", 0, 1},           {14, 5019, "1..5", 0, 1},
    {15, 5056, "1", 0, 1},           {16, 5057, "1", 0, 1},
    {17, 5075, "9,13,14,15", 0, 0},  {18, 5020, "1", 0, 1},
    {19, 5021, "1", 0, 1},           {20, 5023, "1..5", 0, 1},
    {21, 5022, "1", 0, 1},           {22, 5058, "1..5", 0, 1},
    {23, 5059, "1", 0, 1},           {24, 5024, "1..5", 0, 1},
    {25, 5025, "1,2,3,6,7,16", 1, 1}, {26, 5050, "1,2,3", 0, 1},
    {27, 5054, "6,7,8", 0, 0},       {28, 5051, "1,2,3", 0, 1},
    {29, 5052, "1..5,9,10", 0, 1},   {30, 5053, "1..5,9,10", 0, 1},
    {31, 5055, "2", 0, 1},           {32, 5060, "1..10,13,14,15", 1, 1},
    {33, 5061, "1..10,13,14,15", 1, 1}, {34, 5062, "1..10,13,14,15", 1, 1},
    {35, 5063, "1..10,13,14,15", 1, 1}, {36, 5064, "1..10,13,14,15", 1, 1},
    {37, 5065, "1", 1, 1},           {38, 5210, "1,2,3,4,6,7,9,10", 0, 1},
    {39, 5215, "1,4,9", 0, 1},       {40, 5220, "6,10,11,12,13", 0, 0},
    {41, 5225, "12,13", 0, 0},       {42, 5013, "1", 0, 1},
    {43, 5200, "18", 1, 0},          {44, 5205, "18", 1, 0},
    {45, 5900, "none", 0, 0},        {46, 5100, "none", 0, 0},
    {47, 5101, "none", 0, 0},        {48, 5102, "none", 0, 0},
    {49, 5095, "1,18", 0, 0},        {50, 5960, "-11,12", 0, 1},
    {51, 5940, "all", 0, 0},         {52, 5945, "-11,12", 0, 1},
    {53, 5950, "-11,12", 0, 1},      {54, 5955, "1", 0, 1},
};

// A plain list is returned as written, so a number at or past kKindCount would stay in the set and
// fail the comparison with Pickable. With a leading minus the list is taken away from
// 0..kKindCount-1, where such a number has no effect.
std::set<int> ParseKinds(const QString& spec)
{
    // Kind 0 is in this set, so "all" and the minus form expect it to be pickable too.
    std::set<int> all;
    for (int k = 0; k < kKindCount; ++k)
        all.insert(k);
    if (spec == "all")
        return all;
    if (spec == "none")
        return {};
    const bool allBut = spec.startsWith('-');
    std::set<int> listed;
    // The minus is cut off once, before the split, so it applies to the whole list: "-11,12"
    // leaves out 12 as well as 11.
    for (const QString& part : spec.mid(allBut ? 1 : 0).split(',')) {
        const QStringList range = part.split("..");
        const int first = range[0].toInt();
        // A part without ".." counts as a range of one: "13" gives 13 to 13, while "2..10" gives 2
        // to 10 with both ends included.
        const int last = range.size() > 1 ? range[1].toInt() : first;
        for (int k = first; k <= last; ++k)
            listed.insert(k);
    }
    if (!allBut)
        return listed;
    for (int k : listed)
        all.erase(k);
    return all;
}

// Collects the kinds whose entry is above zero. The value itself is dropped, so states with
// different positive values compare equal.
std::set<int> Pickable(const ToolPickState& s)
{
    std::set<int> kinds;
    for (int k = 0; k < kKindCount; ++k)
        if (s.pickableKinds[k] > 0)
            kinds.insert(k);
    return kinds;
}

// Each test gets a new app with no frame, so the previous mode and picks of one test don't reach
// the next. GlobalIterationRecord() is reached without the app and is not renewed with it.
class ToolStateTest : public ::testing::Test {
protected:
    CGeometryApp app;
};

}  // namespace

TEST_F(ToolStateTest, EveryModeGetsItsCommandKindsAndWalkFlags)
{
    // A mode added to the table without a row here stops the test before the loop starts.
    ASSERT_EQ(std::size(kExpected), static_cast<size_t>(kToolModeCount));
    for (const Row& row : kExpected) {
        SCOPED_TRACE(row.mode);
        EXPECT_EQ(ToolModeCommand(row.mode), row.command);
        // The third argument clears the cursor's height too, the fourth keeps the running macro.
        // No macro runs here, which is why the row of mode 1 says "none".
        ResetToolState(app, row.mode, true, false);
        EXPECT_EQ(app.ToolMode, row.mode);
        EXPECT_EQ(Pickable(app.pick), ParseKinds(row.kinds));
        EXPECT_EQ(app.pick.walkNumbers, row.n);
        EXPECT_EQ(app.pick.walkParts, row.p);
    }
    // The table covers 0 to 54, so these are the nearest modes outside it on either side.
    EXPECT_EQ(ToolModeCommand(-1), -1);
    EXPECT_EQ(ToolModeCommand(55), -1);
    // Modes 1, 2 and 3 share command 5300; the way back from the command gives the first of them.
    EXPECT_EQ(ToolModeOfCommand(5300), 1);
    EXPECT_EQ(ToolModeOfCommand(5001), -1);
    // 53 distinct commands, each choosing its own mode.
    std::set<int> commands;
    for (int i = 0; i < ToolCommandCount(); ++i)
        commands.insert(ToolCommandAt(i));
    EXPECT_EQ(commands.size(), 53u);
    // The round trip starts from the command, since from the mode it would fail for 2 and 3: both
    // give 5300, which leads back to 1.
    for (int c : commands)
        EXPECT_EQ(ToolModeCommand(ToolModeOfCommand(c)), c);
}

TEST_F(ToolStateTest, ModeOutsideTheTableClearsEverythingAndSetsNoKinds)
{
    // Mode 0 makes every kind pickable first, so the empty set after mode 77 shows that the reset
    // cleared them.
    ResetToolState(app, 0, true, false);
    ResetToolState(app, 77, true, false);
    EXPECT_EQ(app.ToolMode, 77);
    EXPECT_TRUE(Pickable(app.pick).empty());
    EXPECT_EQ(app.pick.walkNumbers + app.pick.walkParts, 0);
}

TEST_F(ToolStateTest, ResetClearsPicksPendingPointsAndKeepsHeightUnlessAsked)
{
    ToolPickState& s = app.pick;
    MacroSlot macro;
    s.pickCount = 3;
    s.preselection = 1;
    s.cursor.valid = 1;
    s.cursor.vertical = 1;
    s.cursor.position = {1.0, 2.0, 3.0};
    CPointElement input(10000, KindDefaultStyle{}, 0);
    s.toolInputs[0] = &input;
    s.toolInputs[1] = nullptr;
    s.RunningMacro = &macro;
    app.AssignLengthPending = 1;
    // This point is on the heap and the reset has to delete it. The input above is on the stack
    // and toolInputs merely points to it, so the reset must clear that entry without deleting.
    app.temporaryPoints.push_back(new CPointElement(10000, KindDefaultStyle{}, 0));

    ResetToolState(app, 11, false, true);
    EXPECT_EQ(s.pickCount, 0);
    EXPECT_EQ(s.preselection, 0);
    EXPECT_EQ(s.cursor.valid + s.cursor.vertical, 0);
    EXPECT_EQ(s.cursor.position.x, 0.0);
    EXPECT_EQ(s.cursor.position.y, 0.0);
    EXPECT_EQ(s.cursor.position.z, 3.0);  // height kept
    EXPECT_EQ(s.toolInputs[0], nullptr);
    EXPECT_EQ(s.RunningMacro, &macro);  // kept on request
    EXPECT_EQ(app.AssignLengthPending, 0);
    EXPECT_TRUE(app.temporaryPoints.empty());  // deleted (the sanitizer checks the leak)

    ResetToolState(app, 11, true, false);
    EXPECT_EQ(s.cursor.position.z, 0.0);
    EXPECT_EQ(s.RunningMacro, nullptr);
}

// Mode 1 has no kinds of its own in kExpected; with a macro running they come from inputKinds[0].
// For inputs {9, 1} that is 9 alone.
TEST_F(ToolStateTest, MacroToolOffersTheRunningMacrosFirstInputKind)
{
    MacroSlot macro;
    macro.inputCount = 2;
    macro.inputKinds = {9, 1};
    app.pick.RunningMacro = &macro;
    ResetToolState(app, 1, true, true);
    EXPECT_EQ(Pickable(app.pick), std::set<int>{9});
    EXPECT_EQ(app.pick.walkNumbers, 1);
    EXPECT_EQ(app.pick.walkParts, 1);
    // Without keep-macro nothing is pickable.
    ResetToolState(app, 1, true, false);
    EXPECT_TRUE(Pickable(app.pick).empty());
    EXPECT_EQ(app.pick.walkNumbers + app.pick.walkParts, 0);
}

// Leaving mode 2 copies toolInputs to MacroInitialObjects, leaving mode 3 copies them to
// MacroFinalObjects. The copy has to come before the reset clears the picks, or a and b would be
// lost.
TEST_F(ToolStateTest, LeavingTheMacroObjectModesKeepsThePicks)
{
    CPointElement a(10000, KindDefaultStyle{}, 0), b(10000, KindDefaultStyle{}, 0);
    ToolPickState& s = app.pick;
    ResetToolState(app, 2, true, false);
    s.toolInputs[0] = &a;
    s.toolInputs[1] = nullptr;
    ResetToolState(app, 1, true, false);  // leaving 2, whatever comes next
    EXPECT_EQ(s.MacroInitialObjects[0], &a);
    EXPECT_EQ(s.MacroInitialObjects[1], nullptr);
    // Going from 1 to 3 keeps the saved initial objects, as the check for a after the next reset
    // shows.
    ResetToolState(app, 3, true, false);
    s.toolInputs[0] = &b;
    s.toolInputs[1] = nullptr;
    ResetToolState(app, 2, true, false);  // leaving 3 into 2
    EXPECT_EQ(s.MacroFinalObjects[0], &b);
    EXPECT_EQ(s.MacroInitialObjects[0], &a);
    ResetToolState(app, 1, true, false);  // leaving 2 again: copies the (empty) picks
    EXPECT_EQ(s.MacroInitialObjects[0], nullptr);
    EXPECT_EQ(s.MacroFinalObjects[0], &b);
    ResetToolState(app, 11, true, false);  // between two other modes: both emptied
    EXPECT_EQ(s.MacroFinalObjects[0], nullptr);
}

TEST_F(ToolStateTest, EnteringTheIterationToolResetsTheTable)
{
    app.model.iterationDepth = 7;
    GlobalIterationRecord().count = 99;
    ResetToolState(app, 4, true, false);
    EXPECT_EQ(GlobalIterationRecord().count, 7);
    // 99 is a marker: a reset of the record writes iterationDepth, which is 7, so the count tells
    // whether one took place.
    GlobalIterationRecord().count = 99;
    ResetToolState(app, 4, true, false);  // staying in it keeps the rows
    EXPECT_EQ(GlobalIterationRecord().count, 99);
}

TEST_F(ToolStateTest, PreselectionKindsOfTheTransformations)
{
    const std::pair<int, std::set<int>> cases[] = {
        {32, {1}}, {33, {2, 3, 4, 5}}, {36, {2, 3, 4, 5}}, {34, {9, 10}}, {35, {1, 2}},
    };
    for (const auto& [mode, kinds] : cases) {
        // The reset comes first so that each case starts from the full kinds of its mode. Mode 32
        // offers 1..10 and 13..15, and the restriction leaves 1.
        ResetToolState(app, mode, true, false);
        RestrictPreselectionKinds(app.pick, mode);
        EXPECT_EQ(Pickable(app.pick), kinds) << mode;
    }
    ResetToolState(app, 11, true, false);
    RestrictPreselectionKinds(app.pick, 11);
    EXPECT_EQ(Pickable(app.pick), std::set<int>{1});
}

// ---- The tool change on a real frame.

TEST_F(FrameTest, ChoosingAToolDeselectsButThePointerAgainChangesNothing)
{
    CConstructionDoc* doc = Active();
    ASSERT_NE(doc, nullptr);
    // The selected point is the probe: a real tool change deselects it, as the segment command
    // does below.
    AddPoint(doc)->selected = 1;
    EXPECT_TRUE(frame->OnCommand(5000));  // pointer while chosen: swallowed
    EXPECT_EQ(doc->elements->CountSelected(), 1);
    ChooseMenuItem(kMenuConstruct, 5015);  // segment
    EXPECT_EQ(app->ToolMode, 11);
    EXPECT_EQ(doc->elements->CountSelected(), 0);
    EXPECT_EQ(frame->CommandStateOf(5015).checked, 1);
    EXPECT_EQ(frame->CommandStateOf(5000).checked, 0);
}

TEST_F(FrameTest, HideShowButtonToolTakesTheSelectionAsInputs)
{
    PlaceholderToolSteps steps{53};
    CConstructionDoc* doc = Active();
    CElement* p = AddPoint(doc);
    p->selected = 1;
    // Unlike the segment tool, mode 53 keeps the selection and copies it to toolInputs, with a
    // null after the one point.
    frame->OnCommand(5950);
    EXPECT_EQ(app->ToolMode, 53);
    EXPECT_EQ(app->pick.toolInputs[0], p);
    EXPECT_EQ(app->pick.toolInputs[1], nullptr);
    EXPECT_EQ(p->selected, 1);
}

TEST_F(FrameTest, HideShowCommandWithASelectionTogglesVisibilityInstead)
{
    PlaceholderToolSteps steps{52};
    CConstructionDoc* doc = Active();
    AddPoint(doc)->selected = 1;
    frame->OnCommand(5945);
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(doc->elements->head->shown, 0);
    // This must leave nothing selected; otherwise the next command would toggle visibility again
    // instead of choosing mode 52.
    doc->elements->SelectAll(0, 1);
    frame->OnCommand(5945);  // nothing selected: the tool
    EXPECT_EQ(app->ToolMode, 52);
}

TEST_F(FrameTest, ChoosingAToolStopsTheAutomaticRotationButThePointerDoesNot)
{
    CConstructionDoc* doc = Active();
    frame->WindowOf(doc)->ToggleAutoRotation();
    ASSERT_EQ(doc->autoRotation, 1);
    EXPECT_FALSE(frame->Clock().Paused());
    // Calls SetToolMode itself, because the pointer command is swallowed while the pointer is
    // chosen and would prove nothing here.
    frame->SetToolMode(0, 1, 1, 0);
    EXPECT_EQ(doc->autoRotation, 1);
    frame->OnCommand(5010);
    EXPECT_EQ(doc->autoRotation, 0);
    EXPECT_TRUE(frame->Clock().Paused());
}

TEST_F(FrameTest, ModelCommitsResetTheToolThroughTheFrame)
{
    CConstructionDoc* doc = Active();
    frame->OnCommand(5050);  // midpoint
    // Two marks set by hand: the count must go back to 0 and the height must survive the reset
    // that the commit causes.
    app->pick.pickCount = 1;
    app->pick.cursor.position.z = 4.0;
    AddPoint(doc);  // the commit re-arms the current tool
    EXPECT_EQ(app->ToolMode, 26);
    EXPECT_EQ(app->pick.pickCount, 0);
    EXPECT_EQ(app->pick.cursor.position.z, 4.0);
}
