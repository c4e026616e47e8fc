/*
 * Drives a construction through edits, undo, redo, camera changes, button presses, paste and
 * macros, and checks the element list, the history records and the calls that reach fake services
 * and a counting view. Many tests rest on copy on commit: an edit installs a new list in
 * doc->elements and leaves the earlier one in its history record, so undo can put that very list
 * back. Element pointers taken before an edit therefore belong to an older list, and the present
 * copies are fetched by index. A seeded random run at the end checks the ordering and history
 * rules after every step.
 */
#include "model/document.h"

#include "model/camera.h"
#include "model/elements/button.h"
#include "model/elements/iteration.h"
#include "model/elements/text.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

using namespace fakes;

namespace {

// Gives every test a fresh application state and an empty construction that is also the active
// one. The services and the view are members, so they outlive the construction that reports to
// them.
class Document : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first: done later, it could wipe the services and the active
        // construction that the following lines set up.
        ResetApp();
        InstallModelServices(&services);
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "Construction1", 0xFFFFFF, 0x00BEBE,
                                                 0xFFAAAA, &result);
        EXPECT_EQ(result, 1);
        doc->view = &view;
        ModelApp().activeConstruction = doc.get();
    }
    void TearDown() override
    {
        // The construction goes before the application state is reset, so its destructor still
        // runs with the state it was used with.
        doc.reset();
        ResetApp();
    }

    CElement* At(int i) { return doc->elements->FindByIndex(i, 1); }
    int Count() { return doc->elements->Count(); }

    // Adds a free point and returns its committed copy.
    CElement* AddPoint(double x, double y, double z)
    {
        // The element passed in is only the draft. Once another edit has been committed, the
        // returned pointer belongs to an older list, yet it may still be named as a parent,
        // because a commit rebinds parents to the new copies.
        return doc->AddNewElements(FreePoint(x, y, z), nullptr);
    }

    RecordingServices services;
    CountingView view;
    std::unique_ptr<CConstructionDoc> doc;
};

TEST_F(Document, NewConstructionState)
{
    EXPECT_EQ(doc->history->count(), 1);
    EXPECT_EQ(doc->history->current, 0);
    // Kind is a set of bits: 1 for the camera and 2 for the list, so the opening record with 3
    // holds both and undo always has a full state to end on.
    EXPECT_EQ(doc->history->records[0].kind, 3);
    EXPECT_EQ(doc->IsModified(), 0);
    EXPECT_EQ(doc->isNew, 1);
    EXPECT_EQ(doc->title, "Construction1");
    EXPECT_EQ(doc->camera, Camera{});
    EXPECT_EQ(doc->camera.rotationX, -60.0f);
    EXPECT_EQ(doc->camera.rotationZ, -135.0f);
    EXPECT_EQ(doc->angleMode, 1);
    EXPECT_EQ(doc->axesShown, 1);
    EXPECT_EQ(doc->rotationSpeed, 2);
    EXPECT_EQ(doc->hiddenColour, 0x00BEBEu);
    EXPECT_EQ(doc->elements->Count(), 0);
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_FALSE(doc->CanRedo());
}

TEST_F(Document, NewConstructionTakesTheApplicationDefaults)
{
    ModelApplication& app = ModelApp();
    const ApplicationFonts savedFonts = app.currentFonts;
    const KindDefaultStyle savedRow = app.currentKindDefaults[kKindLine];
    const int savedAntiAliasing = app.antiAliasing;
    app.currentFonts.textFont.height = -21;
    app.currentFonts.numberColour = 0x00FF00;
    app.currentFonts.buttonFont.weight = 700;
    app.currentFonts.labelColour = 0x0000FF;
    app.currentKindDefaults[kKindLine].size = 3;
    app.currentKindDefaults[kKindLine].colour = 0x00ABCDEF;
    app.antiAliasing = 1;
    int result = 0;
    CConstructionDoc other(1, "Other", 0x010203, 0x040506, 0x070809, &result);
    // The defaults are put back before the checks, so the values found in the new construction
    // must be its own copies and not reads of the application's settings.
    app.currentFonts = savedFonts;
    app.currentKindDefaults[kKindLine] = savedRow;
    app.antiAliasing = savedAntiAliasing;

    EXPECT_EQ(result, 1);
    EXPECT_EQ(other.textFont.height, -21);
    EXPECT_EQ(other.numberColour, 0x00FF00u);
    EXPECT_EQ(other.buttonFont.weight, 700);
    EXPECT_EQ(other.labelColour, 0x0000FFu);
    EXPECT_EQ(other.kindDefaults[kKindLine].size, 3);
    EXPECT_EQ(other.kindDefaults[kKindLine].colour, 0x00ABCDEFu);
    EXPECT_EQ(other.antialiasing, 1);
    EXPECT_EQ(other.backgroundColour, 0x010203u);
    EXPECT_EQ(other.hiddenColour, 0x040506u);
    EXPECT_EQ(other.selectedColour, 0x070809u);
    EXPECT_EQ(other.IsModified(), 0);
}

TEST_F(Document, StandardViews)
{
    struct Case {
        int command;
        float x, z;
    };
    // Each row is a command with the X and Z rotation it must set. The Y rotation becomes 0 and
    // the first three camera numbers become 0, 0, -15 whatever they were before.
    const Case cases[] = {{32802, -60, -135}, {32803, 0, 0},  {32804, 180, 0}, {32805, 90, 0},
                          {32806, -90, 0},    {32807, 90, 90}, {32808, -90, 90}};
    for (const Case& c : cases) {
        Camera cam{1, 2, -3, 4, 5, 6};
        SetStandardView(&cam, c.command);
        EXPECT_EQ(cam, (Camera{0, 0, -15, c.x, 0, c.z})) << c.command;
    }
    Camera cam{1, 2, -3, 4, 5, 6};
    // An unknown command still resets the position and the Y rotation but leaves the X and Z
    // rotations alone: 4 and 6 survive while 5 turns into 0.
    SetStandardView(&cam, 40000);
    EXPECT_EQ(cam, (Camera{0, 0, -15, 4, 0, 6}));
}

TEST_F(Document, AddNewElementsCommitsACopyWithOneUndoRecord)
{
    CElementList* before = doc->elements;
    CElement* p = AddPoint(1, 2, 3);
    ASSERT_NE(p, nullptr);
    // A different list object is installed. Changing the old one in place would also change the
    // state that the first history record has to bring back.
    EXPECT_NE(doc->elements, before);
    EXPECT_EQ(before->Count(), 0);  // the old list is as it was
    EXPECT_EQ(doc->elements->head, p);
    EXPECT_EQ(p->defined, 1);
    EXPECT_EQ(doc->history->count(), 2);
    EXPECT_EQ(doc->history->records[1].kind, 2);
    EXPECT_EQ(doc->IsModified(), 1);
    EXPECT_GT(view.redraws, 0);
    EXPECT_GT(services.rebuilds, 0);
    ASSERT_FALSE(services.calls.empty());
    // A commit ends by setting the current tool mode again, with selectButton 0; undo and redo
    // make the same kind of call with 1.
    EXPECT_EQ(services.calls.back().mode, ModelApp().ToolMode);
    EXPECT_EQ(services.calls.back().selectButton, 0);

    CElement* q = AddPoint(4, 5, 6);
    // By now p belongs to the list before the last one. The midpoint's parents must nevertheless
    // be the copies in the new list, and its y is (2 + 5) / 2 = 3.5.
    CElement* m = doc->AddNewElements(PointOf(10070, {p, q}), nullptr);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parents[0], At(0));
    EXPECT_EQ(m->parents[1], At(1));
    EXPECT_DOUBLE_EQ(static_cast<CPointElement*>(m)->position.y, 3.5);
    EXPECT_TRUE(doc->elements->CheckOrder());
    // The list before the midpoint still holds just the two points.
    EXPECT_EQ(doc->history->records[2].list->Count(), 2);
}

TEST_F(Document, PendingPointsComeBeforeTheNewElementInTheNewListOnly)
{
    ModelApplication& app = ModelApp();
    CElement* first = AddPoint(9, 9, 9);
    auto* t1 = FreePoint(0, 0, 0);
    auto* t2 = FreePoint(2, 0, 0);
    // Points made while a tool is still gathering its input wait here, outside any list, until the
    // element that uses them is committed.
    app.temporaryPoints = {t1, t2};
    CElementList* before = doc->elements;
    CElement* s = doc->AddNewElements(StraightOf(10015, {t1, t2}), nullptr);
    EXPECT_TRUE(app.temporaryPoints.empty());
    // The old list is as it was: its one point, ending the chain.
    EXPECT_EQ(before->Count(), 1);
    // Head, tail and next are checked one by one, since hooking the pending points onto the old
    // chain would corrupt the undo state even where the count stayed right.
    EXPECT_EQ(before->head, first);
    EXPECT_EQ(before->tail, first);
    EXPECT_EQ(first->next, nullptr);
    ASSERT_EQ(Count(), 4);
    // The order is the old point, t1, t2 and then the segment, so parents stand before the child
    // that needs them.
    EXPECT_EQ(At(3), s);
    EXPECT_EQ(s->parents[0], At(1));
    EXPECT_EQ(s->parents[1], At(2));
    EXPECT_TRUE(doc->elements->CheckOrder());
}

TEST_F(Document, TwoNewElementsAtOnce)
{
    CElement* a = AddPoint(0, 0, 0);
    CElement* b = AddPoint(1, 0, 0);
    auto* first = StraightOf(10015, {a, b});
    // The second element has the first, still uncommitted, as its parent. Both go in as one step,
    // and the returned copy is that of the first.
    auto* second = PointOf(10077, {first});
    CElement* s = doc->AddNewElements(first, second);
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(At(2), s);
    EXPECT_EQ(At(3)->parents[0], s);
    // The record before the current one holds only the two points, so a single undo removes both
    // new elements.
    EXPECT_EQ(doc->history->records[doc->history->current - 1].list->Count(), 2);
}

TEST_F(Document, UndoAndRedoRestoreListAndCamera)
{
    AddPoint(0, 0, 0);
    AddPoint(1, 0, 0);
    doc->camera.rotationX = 10;
    // The records are now 0 the empty start, 1 one point, 2 two points and 3 the turned camera.
    // The three undos walk from 3 down to 0, and the three redos walk back up.
    EXPECT_EQ(doc->PushHistory(1, 0), 1);
    ASSERT_EQ(doc->history->count(), 4);

    doc->Undo();
    EXPECT_EQ(doc->camera.rotationX, -60.0f);
    EXPECT_EQ(Count(), 2);
    doc->Undo();
    EXPECT_EQ(Count(), 1);
    doc->Undo();
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(doc->CanUndo());
    doc->Undo();  // at the start: nothing
    EXPECT_EQ(doc->history->current, 0);
    doc->Redo();
    doc->Redo();
    doc->Redo();
    EXPECT_EQ(doc->camera.rotationX, 10.0f);
    EXPECT_EQ(Count(), 2);
    EXPECT_FALSE(doc->CanRedo());
    // Restoring the camera-only record re-installed the list current then.
    EXPECT_EQ(doc->elements, doc->history->records[2].list);
    EXPECT_EQ(services.calls.back().selectButton, 1);
}

TEST_F(Document, CameraRecordsAddOnlyChanges)
{
    doc->SetModified(0);
    // PushHistory returns 0 and leaves the modified flag alone when the present record already
    // holds the same state.
    EXPECT_EQ(doc->PushHistory(1, 0), 0);  // same camera as the first record
    EXPECT_EQ(doc->IsModified(), 0);
    AddPoint(0, 0, 0);
    const int n = doc->history->count();
    // The camera has not moved, but the present record is now a list record, which does not count
    // as holding a camera, so the push goes through. The repeat right after it finds a camera
    // record and is dropped.
    EXPECT_EQ(doc->PushHistory(1, 0), 1);  // after a list edit it is pushed
    EXPECT_EQ(doc->PushHistory(1, 0), 0);
    doc->unitScale = 2;
    EXPECT_EQ(doc->PushHistory(4, 1), 1);
    EXPECT_EQ(doc->PushHistory(4, 1), 0);
    doc->autoRotation = 1;
    doc->camera.rotationZ = 5;
    // While the construction rotates by itself, camera changes are not recorded; otherwise the
    // turning would fill the history.
    EXPECT_EQ(doc->PushHistory(1, 0), 0);
    AddPoint(1, 0, 0);  // list edits still are
    // The three additions are the camera record, the unit record and the second point. The pushes
    // that returned 0 added nothing.
    EXPECT_EQ(doc->history->count(), n + 3);
}

TEST(HistoryState, WhatAPushWouldAdd)
{
    CElementList a, b;
    // A record lists its kind bits, camera, list, unit scale and axis length. Only the parts named
    // by the bits take part in the comparison: 1 camera, 2 list, 4 unit scale, 8 axis length.
    HistoryRecord camera{1, Camera{}, &a, 1.0, 1.0};
    HistoryRecord first{3, Camera{}, &a, 1.0, 1.0};
    HistoryRecord list{2, Camera{}, &b, 1.0, 1.0};
    HistoryRecord unit{4, Camera{}, &a, 2.0, 1.0};
    HistoryRecord axis{8, Camera{}, &a, 1.0, 3.0};
    // The opening record has kind 3, which includes the camera bit, so an equal camera adds
    // nothing to it.
    EXPECT_EQ(SameHistoryState(first, camera), 1);
    EXPECT_EQ(SameHistoryState(camera, camera), 1);
    EXPECT_EQ(SameHistoryState(list, camera), 0);  // the present record is no camera record
    HistoryRecord moved = camera;
    moved.camera.panX = 0.5f;
    EXPECT_EQ(SameHistoryState(first, moved), 0);
    EXPECT_EQ(SameHistoryState(list, list), 1);
    HistoryRecord otherList = list;
    otherList.list = &a;
    EXPECT_EQ(SameHistoryState(list, otherList), 0);
    EXPECT_EQ(SameHistoryState(unit, unit), 1);
    HistoryRecord unit2 = unit;
    unit2.unitScale = 3.0;
    EXPECT_EQ(SameHistoryState(unit, unit2), 0);
    EXPECT_EQ(SameHistoryState(axis, axis), 1);
    // 12 is 4 + 8, so both the unit scale and the axis length must agree. In both2 the unit scale
    // is still 2, and the axis length going from 3 to 4 is enough to make the states differ.
    HistoryRecord both{12, Camera{}, &a, 2.0, 3.0};
    EXPECT_EQ(SameHistoryState(both, both), 1);
    HistoryRecord both2 = both;
    both2.axisLength = 4.0;
    EXPECT_EQ(SameHistoryState(both, both2), 0);
}

TEST_F(Document, ViewsAndListBarFollowEdits)
{
    // A hidden list bar is not rebuilt, while the view is redrawn all the same; the two are
    // decided separately.
    services.listBarVisible = false;
    const int rebuilds = services.rebuilds;
    const int redraws = view.redraws;
    AddPoint(0, 0, 0);
    EXPECT_EQ(services.rebuilds, rebuilds);
    EXPECT_GT(view.redraws, redraws);
    doc->view = nullptr;
    AddPoint(1, 0, 0);  // no view: nothing to redraw
    services.listBarVisible = true;
    doc->UpdateViews();
    // Exactly one rebuild since the start shows that neither of the two additions made with the
    // bar hidden caused one.
    EXPECT_EQ(services.rebuilds, rebuilds + 1);
}

TEST_F(Document, NewEditDiscardsTheRedoStates)
{
    AddPoint(0, 0, 0);
    AddPoint(1, 0, 0);
    doc->Undo();
    EXPECT_TRUE(doc->CanRedo());
    AddPoint(5, 5, 5);
    EXPECT_FALSE(doc->CanRedo());
    // Left are the empty start, the first point and the new point. The record that was undone has
    // been replaced, so the count stays at 3 and does not grow to 4.
    EXPECT_EQ(doc->history->count(), 3);
    EXPECT_EQ(Count(), 2);
    EXPECT_DOUBLE_EQ(static_cast<CPointElement*>(At(1))->position.x, 5.0);
}

TEST_F(Document, DeleteSelectedTakesDependantsAndUndoBringsThemBack)
{
    CElement* a = AddPoint(0, 0, 0);
    CElement* b = AddPoint(2, 0, 0);
    CElement* m = doc->AddNewElements(PointOf(10070, {a, b}), nullptr);
    doc->AddNewElements(StraightOf(10015, {m, doc->elements->FindByIndex(0, 1)}), nullptr);
    AddPoint(9, 9, 9);
    // Index 1 is b. The midpoint depends on b and the segment on the midpoint, so deletion has to
    // follow the chain and take three elements, leaving the first point and the one at 9.
    At(1)->selected = 1;
    CElementList* before = doc->elements;
    doc->DeleteSelected();
    ASSERT_EQ(Count(), 2);
    EXPECT_DOUBLE_EQ(static_cast<CPointElement*>(At(1))->position.x, 9.0);
    EXPECT_EQ(before->Count(), 5);
    // Even the selection mark stays in the old list, because the removal works on a copy.
    EXPECT_EQ(before->CountSelected(), 1);
    doc->Undo();
    // Undo installs the same list object again instead of building an equal one.
    EXPECT_EQ(doc->elements, before);
    EXPECT_EQ(Count(), 5);
    EXPECT_TRUE(doc->elements->CheckOrder());
}

TEST_F(Document, DeletingASubElementTakesItsOwner)
{
    // Coordinates (kind 19) own the three numbers after them.
    CElement* p = AddPoint(1, 2, 3);
    // After the commit the order is the point at 0, the owner at 1 and its numbers at 2 to 4; the
    // iteration then lands at 5.
    auto* owner = new CCoordinates(Row(), 1, 0x000000, nullptr, 2);
    owner->parents[0] = p;
    doc->AddElementChain(owner, 3);
    auto* user = new CIteration(Row(), 3, nullptr);  // an iteration of the three numbers
    ASSERT_EQ(Count(), 5);
    user->parents[0] = At(2);
    user->parents[1] = At(3);
    user->parents[2] = At(4);
    doc->AddNewElements(user, nullptr);
    ASSERT_EQ(Count(), 6);
    At(3)->selected = 1;  // the second number only
    doc->DeleteSelected();
    // The selected number pulls in its owner, the owner its other numbers, and those the
    // iteration. The point is only a parent of the owner, so it stays: deletion runs towards
    // dependants and owners, not towards parents.
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(At(0)->code, 10000);
}

TEST_F(Document, SelectionEdits)
{
    CElement* a = AddPoint(0, 0, 0);
    (void)a;
    auto* text = new CTextElement(20000, KindDefaultStyle{}, std::string("{\\rtf1 x}"));
    doc->AddNewElements(text, nullptr);
    AddPoint(1, 1, 1);
    At(0)->selected = 1;
    At(1)->selected = 1;
    At(2)->shown = 0;
    At(2)->selected = 1;
    At(0)->style.gradientMode = 2;
    const COLORREF textColour = At(1)->style.colour;

    // Each element flips its own state: the visible point is hidden and the hidden one appears.
    doc->ToggleSelectedVisibility();
    EXPECT_EQ(At(0)->shown, 0);
    EXPECT_EQ(At(2)->shown, 1);
    EXPECT_EQ(At(0)->selected, 0);  // a copy drops the selection

    // Every edit installs a copy without a selection, so the selection must be made again before
    // the next one. Point 0 is hidden by now and still receives the colour below, so hidden
    // elements are selected here too.
    doc->elements->SelectAll(1, 1);
    doc->SetSelectedColour(0x00FF00FF);
    EXPECT_EQ(At(0)->style.colour, 0x00FF00FFu);
    // Setting a plain colour also switches off the gradient mode, which was 2, while the text
    // keeps its own colour.
    EXPECT_EQ(At(0)->style.gradientMode, 0);
    EXPECT_EQ(At(1)->style.colour, textColour);

    doc->elements->SelectAll(1, 1);
    doc->SetSelectedSize(4);
    EXPECT_EQ(At(0)->style.size, 4);
    EXPECT_EQ(At(1)->style.size, 0);  // texts take no size
    doc->elements->SelectAll(1, 1);
    doc->SetSelectedShape(1);
    EXPECT_EQ(At(2)->style.shape, 1);
    doc->elements->SelectAll(1, 1);
    doc->SetSelectedTransparency(70);
    EXPECT_EQ(At(2)->style.transparency, 0);
    // One opening record, three additions and five selection edits make 9. The transparency edit
    // counts although it left the point at 0.
    EXPECT_EQ(doc->history->count(), 9);
    EXPECT_TRUE(doc->elements->CheckOrder());
}

TEST_F(Document, InstallingAListForgetsTheHoverState)
{
    CElement* p = AddPoint(0, 0, 0);
    // The hovered pointer leads into the list now installed. Kept across a change of list, it
    // would name an element that is no longer part of the current one.
    doc->hoverValid = 1;
    doc->hovered = p;
    doc->SetProposedIntersection(FreePoint(3, 3, 3));
    AddPoint(1, 1, 1);
    EXPECT_EQ(doc->hoverValid, 0);
    EXPECT_EQ(doc->hovered, nullptr);
    EXPECT_EQ(doc->proposedIntersection, nullptr);
    doc->hovered = At(0);
    doc->SetProposedIntersection(FreePoint(3, 3, 3));
    // Undo installs a list by another route than a commit and has to clear the same state.
    doc->Undo();
    EXPECT_EQ(doc->hovered, nullptr);
    EXPECT_EQ(doc->proposedIntersection, nullptr);
}

// A commit leaves nothing selected without walking its copy, and what is
// selected after it is still deselected by the next tool reset.
TEST_F(Document, CommitLeavesNothingSelectedAndTheNextResetStillDeselects)
{
    CElement* a = AddPoint(0, 0, 0);
    a->selected = 1;
    CElement* b = AddPoint(1, 0, 0);
    EXPECT_EQ(doc->elements->CountSelected(), 0);
    // The marks are set directly on the elements, without SelectAll, after a commit that left
    // nothing selected. A reset relying on that earlier result alone would miss them.
    b->selected = 1;
    At(0)->selected = 1;
    ::SetToolMode(0, 0, 0, 0);
    EXPECT_EQ(doc->elements->CountSelected(), 0);
    At(1)->selected = 1;
    doc->elements->SelectAll(0, 0);
    EXPECT_EQ(doc->elements->CountSelected(), 0);
}

TEST_F(Document, DragSnapshotInstallsACopyWithoutRedraw)
{
    AddPoint(0, 0, 0);
    CElement* p = AddPoint(1, 0, 0);
    const int redraws = view.redraws;
    const int records = doc->history->count();
    CElementList* before = doc->elements;
    // The snapshot is taken before the drag changes anything, and the returned element is the
    // counterpart of p in the new list. Moving p itself would alter the state that undo must
    // restore.
    CElement* mine = doc->BeginDragSnapshot(p);
    EXPECT_EQ(doc->dragSnapshot, 1);
    EXPECT_NE(doc->elements, before);
    EXPECT_EQ(mine, At(1));
    EXPECT_EQ(view.redraws, redraws);
    EXPECT_EQ(doc->history->count(), records + 1);
    static_cast<CPointElement*>(mine)->position.x = 7;  // the gesture edits in place
    // The record made at the start of the drag is stepped back over, so the untouched list returns
    // with x = 1 and not 7.
    doc->Undo();
    EXPECT_DOUBLE_EQ(static_cast<CPointElement*>(At(1))->position.x, 1.0);
    EXPECT_EQ(doc->BeginDragSnapshot(nullptr), nullptr);
}

TEST_F(Document, PressingAButtonActsOnTheCommittedCopy)
{
    CElement* p = AddPoint(0, 0, 0);
    auto* showHide = new CShowHideButton(Row(), 1, &p, 0x000000, nullptr);
    CElement* shownButton = doc->AddNewElements(showHide, nullptr);
    CElementList* first = doc->elements;
    const int records = doc->history->count();

    doc->PressButtonElement(shownButton);  // state 0 -> 1: the target as remembered
    EXPECT_EQ(At(0)->shown, 1);
    // The button is fetched again because the first press installed a new list; the earlier
    // pointer still names a button in state 0.
    doc->PressButtonElement(At(1));        // state 1 -> 0: the target hidden
    EXPECT_NE(doc->elements, first);
    EXPECT_EQ(At(0)->shown, 0);
    EXPECT_EQ(static_cast<CShowHideButton*>(At(1))->state, 0);
    // The pressed list is a copy: the earlier list keeps its state.
    EXPECT_EQ(first->head->shown, 1);
    EXPECT_EQ(static_cast<CShowHideButton*>(shownButton)->state, 0);
    EXPECT_EQ(doc->history->count(), records + 2);
    // Each press has its own record, so one undo returns to the state between the presses: target
    // shown, button state 1.
    doc->Undo();
    EXPECT_EQ(At(0)->shown, 1);
    EXPECT_EQ(static_cast<CShowHideButton*>(At(1))->state, 1);
}

TEST_F(Document, MotionButtonPressIsOneUndoableStep)
{
    CElement* a = AddPoint(0, 0, 0);
    CElement* b = AddPoint(2, 0, 0);
    CElement* mid = doc->AddNewElements(PointOf(10070, {a, b}), nullptr);
    CElement* target = AddPoint(1, 3, 0);
    // The pair is the point to move, then its destination. The midpoint (1,0,0) has to reach
    // (1,3,0).
    CElement* pair[] = {mid, target};
    CElement* button = doc->AddNewElements(new CMotionButton(Row(), 2, pair, 0, nullptr), nullptr);
    CElementList* before = doc->elements;
    const int records = doc->history->count();

    doc->PressButtonElement(button);
    EXPECT_EQ(doc->history->count(), records + 1);
    EXPECT_EQ(static_cast<CMotionButton*>(At(4))->state, 1);
    const Point3 moved = static_cast<CPointElement*>(At(2))->position;
    EXPECT_NEAR(moved.x, 1.0, 1e-12);
    EXPECT_NEAR(moved.y, 3.0, 1e-12);
    // A midpoint cannot be placed on its own, so the points it depends on move instead: a goes
    // from y = 0 to y = 3 and the midpoint follows. The old list keeps a at y = 0.
    EXPECT_NEAR(static_cast<CPointElement*>(At(0))->position.y, 3.0, 1e-12);
    EXPECT_NEAR(static_cast<CPointElement*>(before->head)->position.y, 0.0, 1e-12);
    doc->elements->ResetMotionButtons();
    EXPECT_EQ(static_cast<CMotionButton*>(At(4))->state, 0);
    doc->Undo();
    EXPECT_NEAR(static_cast<CPointElement*>(At(2))->position.y, 0.0, 1e-12);
}

TEST_F(Document, PasteAppendsAndSelects)
{
    AddPoint(0, 0, 0);
    auto* pasted = new CElementList;
    auto* a = FreePoint(1, 0, 0);
    auto* b = FreePoint(2, 0, 0);
    pasted->Append(a);
    pasted->Append(b);
    pasted->Append(StraightOf(10015, {a, b}));
    doc->PasteElements(pasted, 1);
    ASSERT_EQ(Count(), 4);
    EXPECT_EQ(At(0)->selected, 0);
    EXPECT_EQ(At(3)->selected, 1);
    // The pasted segment came with parents in its own list; after the paste they are the copies at
    // 1 and 2, behind the point that was already there.
    EXPECT_EQ(At(3)->parents[0], At(1));
    EXPECT_EQ(At(3)->defined, 1);
    EXPECT_TRUE(doc->elements->CheckOrder());
}

TEST_F(Document, ApplyMacroBindsTheBodyToTheInputs)
{
    CElement* a = AddPoint(0, 0, 0);
    CElement* b = AddPoint(4, 0, 0);
    (void)a;
    (void)b;
    // Body: an auxiliary midpoint of the two inputs and a segment from input 0 to it.
    MacroSlot macro;
    macro.body = new CElementList;
    auto* m = new CPointElement(10070, Row(), 0);
    // Parent indices count the inputs first and then the body: 0 and 1 are the inputs, 2 is the
    // midpoint. The segment's 0 and 2 thus mean the first input and the midpoint.
    m->parentIndices[0] = 0;
    m->parentIndices[1] = 1;
    m->auxiliary = 1;
    auto* s = new CStraightElement(10015, Row(), 0);
    s->parentIndices[0] = 0;
    s->parentIndices[1] = 2;
    macro.body->Append(m);
    macro.body->Append(s);
    macro.inputCount = 2;
    macro.inputKinds = {1, 1};

    for (int ocei : {1, 0}) {
        ModelApp().oceiMacro = ocei;
        doc->elements->NumberElements();
        CElement* inputs[] = {At(0), At(1), nullptr};
        doc->ApplyMacro(&macro, inputs);
        const int n = Count();
        CElement* mid = At(n - 2);
        CElement* seg = At(n - 1);
        // With oceiMacro set, the helper point stays auxiliary in the construction; without it,
        // the point becomes an ordinary element.
        EXPECT_EQ(mid->auxiliary, ocei);
        EXPECT_EQ(mid->parents[0], At(0));
        EXPECT_EQ(seg->parents[1], mid);
        // The inputs lie at x = 0 and x = 4, so the midpoint and the end of the segment are at x =
        // 2. On the second pass the same points serve again and the new pair goes behind the
        // first.
        EXPECT_DOUBLE_EQ(static_cast<CStraightElement*>(seg)->point2.x, 2.0);
        EXPECT_TRUE(doc->elements->CheckOrder());
        EXPECT_EQ(services.calls.back().mode, 1);
        EXPECT_EQ(services.calls.back().keepMacro, 1);
    }
    EXPECT_EQ(macro.body->Count(), 2);  // the macro keeps its body
    delete macro.body;
}

// Long random sequences of edits, undos and redos: the list keeps parents
// before children after every step, and the sanitizer sees every access.
class RandomDocument : public Document, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomDocument, EditUndoRedoSequences)
{
    std::mt19937 rng(GetParam());
    // The argument must be positive, since it is used as a divisor. The branches below see to that
    // by checking sizes before they pick.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 1500; ++step) {
        const int n = Count();
        const int op = pick(10);
        // Points and straight elements are gathered again at every step, because each edit or undo
        // may have installed another list.
        auto points = [&] {
            std::vector<CElement*> v;
            for (CElement* e = doc->elements->head; e; e = e->next)
                if (e->kind == kKindPoint)
                    v.push_back(e);
            return v;
        }();
        auto straights = [&] {
            std::vector<CElement*> v;
            for (CElement* e = doc->elements->head; e; e = e->next)
                if (IsStraightKind(e->kind))
                    v.push_back(e);
            return v;
        }();
        // This branch also catches a list with fewer than two points, so the later ones can pick
        // two. The same point may be picked twice, which brings degenerate elements into the run
        // as well.
        if (op == 0 || points.size() < 2) {
            AddPoint(pick(10), pick(10), pick(10));
        } else if (op == 1) {
            doc->AddNewElements(
                PointOf(10070, {points[pick(points.size())], points[pick(points.size())]}),
                nullptr);
        } else if (op == 2) {
            static const int codes[] = {10010, 10015, 10020, 10025};
            doc->AddNewElements(StraightOf(codes[pick(4)], {points[pick(points.size())],
                                                            points[pick(points.size())]}),
                                nullptr);
        } else if (op == 3 && !straights.empty()) {
            // If no straight element exists yet, operation 3 falls through to the camera change at
            // the end.
            const int code = pick(2) ? 10085 : 10090;
            doc->AddNewElements(
                StraightOf(code, {straights[pick(straights.size())], points[pick(points.size())]}),
                nullptr);
        } else if (op == 4 && n > 0) {
            // Between one and three picks follow, as the loop limit is drawn anew on each pass;
            // the same element may come up more than once.
            doc->elements->SelectAll(0, 1);
            for (int k = 0; k < 1 + pick(3); ++k)
                doc->elements->FindByIndex(pick(n), 1)->selected = 1;
            if (pick(3) == 0)
                doc->ToggleSelectedVisibility();
            else
                doc->DeleteSelected();
        } else if (op == 5 && n > 0) {
            CElement* e = doc->BeginDragSnapshot(doc->elements->FindByIndex(pick(n), 1));
            if (e != nullptr && e->code == 10000)
                static_cast<CPointElement*>(e)->position.x += 1;
            // Moving a free point in place updates nothing else, so the dependants are recomputed
            // by hand and the drag flag is then cleared to end the gesture.
            doc->elements->RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
            doc->dragSnapshot = 0;
        } else if (op == 6 || op == 7) {
            doc->Undo();
        } else if (op == 8) {
            doc->Redo();
        } else {
            doc->camera.rotationZ += 1;
            doc->PushHistory(1, 0);
        }
        ASSERT_TRUE(doc->elements->CheckOrder()) << "step " << step;
        ASSERT_GE(doc->history->current, 0);
        // The installed list must be the very object held by the current record. This also holds
        // after a camera push, because camera records carry the list too.
        ASSERT_EQ(doc->elements, doc->history->records[doc->history->current].list);
    }
}

// The seeds are fixed, so a failing step number can be reached again by running the same case.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomDocument, ::testing::Values(12345u, 7u, 2026u));

}  // namespace
