// Giving a point a new definition on a real construction: the four kinds of
// replacement, the refusal of a definition built on the old point, the list
// order after every redefinition, and every reference to the old point moved
// to the replacement (iterations, buttons, auxiliary macro elements).
#include "tools/redefinition.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/button.h"
#include "model/elements/intersection_point.h"
#include "model/elements/iteration.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/registry.h"
#include "model/elements/straight.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Works on a document alone, with no window or tool. A successful Redefine installs another list,
// so element pointers taken earlier belong to the old one, and the tests look elements up again by
// position, counted from 0.
class Redefinition : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureElementClassesRegistered();
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "Construction1", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        ModelApp().activeConstruction = doc.get();
    }
    void TearDown() override
    {
        // Cleared before the document is destroyed, so the application object is not left pointing
        // at a dead one.
        ModelApp().activeConstruction = nullptr;
        doc.reset();
    }

    // Reads doc->elements at each call, so it follows the document when a redefinition swaps the
    // list.
    CElementList& List() { return *doc->elements; }
    // Appends at the end and recomputes the whole list at once, so an element's parents must be
    // set, and be in the list already, before it is added.
    CElement* Add(CElement* e)
    {
        List().Append(e);
        List().RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
        return e;
    }
    CElement* Point(double x, double y, double z)
    {
        auto* p = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        p->position = Point3{x, y, z};
        return Add(p);
    }
    // Code 10070 gives a point and any other code a straight element, so this helper suits no
    // other classes. The number of parents is not checked against the code.
    CElement* Made(int code, std::vector<CElement*> parents)
    {
        CElement* e = code == 10070 ? static_cast<CElement*>(new CPointElement(code, doc->kindDefaults[1], 0))
                                    : new CStraightElement(code, doc->kindDefaults[KindOfCode(code)], 0);
        for (std::size_t i = 0; i < parents.size(); ++i)
            e->parents[i] = parents[i];
        return Add(e);
    }
    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (CElement* e = List().head; e != nullptr; e = e->next)
            codes.push_back(e->code);
        return codes;
    }
    // Redefines and installs the result as the tool does.
    RedefineOutcome Redefine(CElement* old, const RedefineChoice& choice)
    {
        CElementList* list = nullptr;
        // RedefinePoint only builds the new list. The document keeps its own until
        // ReplaceElementList is called, which is why a refusal can leave it untouched.
        const RedefineOutcome r = RedefinePoint(*doc, old, choice, &list);
        if (r == RedefineOutcome::Replaced)
            doc->ReplaceElementList(list, 1);
        EXPECT_EQ(list != nullptr, r == RedefineOutcome::Replaced);
        return r;
    }
    // No element of the list has a parent outside it.
    void ExpectSound()
    {
        EXPECT_TRUE(List().CheckOrder());
        List().RecomputeAll(doc->angleMode, doc->unitScale, 0, nullptr, nullptr);
    }

    std::unique_ptr<CConstructionDoc> doc;
};

TEST_F(Redefinition, OntoALineKeepsTheDependantsNameAndAppearanceAndUndoes)
{
    CElement* a = Point(0, 0, 0);  // 0
    a->name = "A";
    a->style.colour = 0x0000FF;
    CElement* d = Point(2, 2, 0);         // 1
    Made(10015, {a, d});                  // 2 segment AD
    CElement* b = Point(-4, 1, 0);        // 3
    CElement* c = Point(4, 1, 0);         // 4
    CElement* line = Made(10020, {b, c});  // 5
    const int records = doc->history->count();
    RedefineChoice choice;
    choice.hovered = line;
    choice.onHost = true;
    // A quarter of the way from B at x = -4 to C at x = 4: -4 + 0.25 * 8 = -2, with y = 1 along
    // the whole line.
    choice.u = 0.25;
    ASSERT_EQ(Redefine(a, choice), RedefineOutcome::Replaced);
    // The replacement needs the line, so it comes after it, and segment AD, which was at position
    // 2, moves behind the replacement. D, B, C and the line keep their order.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10020, 11500, 10015}));
    CElement* r = List().FindByIndex(4, 1);
    ASSERT_TRUE(r->name.has_value());
    EXPECT_EQ(*r->name, "A");
    EXPECT_EQ(r->style.colour, 0x0000FFu);
    EXPECT_EQ(List().tail->parents[0], r);
    // The host must be the line of the installed list, not the one that the choice pointed to.
    EXPECT_EQ(r->parents[0], List().FindByIndex(3, 1));
    Point3 at;
    ASSERT_TRUE(ElementPosition(r, &at));
    EXPECT_NEAR(at.x, -2.0, 1e-9);
    EXPECT_NEAR(at.y, 1.0, 1e-9);
    ExpectSound();
    // The whole redefinition is one history record, so a single undo brings back both A and the
    // old order.
    EXPECT_EQ(doc->history->count(), records + 1);
    doc->Undo();
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10015, 10000, 10000, 10020}));
}

TEST_F(Redefinition, RefusedWhenTheNewDefinitionIsBuiltOnTheOldPoint)
{
    CElement* a = Point(0, 0, 0);
    CElement* d = Point(2, 0, 0);
    CElement* m = Made(10070, {a, d});       // midpoint of A and D
    // Depends on A at second hand, through m, so the refusal has to follow the chain of parents
    // and not just the direct ones.
    CElement* s = Made(10020, {m, d});       // a line through it
    CElementList* before = doc->elements;
    const int records = doc->history->count();
    RedefineChoice onPoint;
    onPoint.hovered = m;
    RedefineChoice onHost;
    onHost.hovered = s;
    onHost.onHost = true;
    RedefineChoice onItself;
    onItself.hovered = a;
    for (const RedefineChoice& c : {onPoint, onHost, onItself}) {
        EXPECT_EQ(Redefine(a, c), RedefineOutcome::Refused);
        // Compares the pointer itself: a refusal must keep the same list, not install an equal
        // copy. This also keeps a valid for the next choice.
        EXPECT_EQ(doc->elements, before);
        EXPECT_EQ(doc->history->count(), records);
    }
    // A proposed crossing that needs A.
    auto* x = new CIntersectionPoint(11110, doc->kindDefaults[1], 0);
    // The crossing reaches A through s alone, as its other line is independent. One such parent is
    // enough for a refusal.
    x->parents[0] = s;
    x->parents[1] = Made(10020, {Point(0, -1, 0), Point(0, 1, 0)});
    RedefineChoice proposal;
    proposal.hovered = x;
    proposal.proposal = x;
    EXPECT_EQ(Redefine(a, proposal), RedefineOutcome::Refused);
    // The crossing was never added to the list, so the test still owns it.
    delete x;
}

TEST_F(Redefinition, EmptySpaceMakesAFreePointAtTheCursorOnlyWhenItIsValid)
{
    CElement* a = Point(0, 0, 0);
    Made(10020, {a, Point(1, 0, 0)});
    // Nothing is hovered and the cursor is not marked valid, so there is no place for a new point
    // and the list stays as it was.
    RedefineChoice space;
    EXPECT_EQ(Redefine(a, space), RedefineOutcome::Nothing);
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10020}));
    space.cursorValid = true;
    space.cursor = Point3{3, 4, 5};
    ASSERT_EQ(Redefine(List().head, space), RedefineOutcome::Replaced);
    // The codes look unchanged, but the points have swapped: (1, 0, 0) is now at 0 and the
    // replacement at 1, just before the line that uses it. Its z of 5 tells it from the other
    // point, whose z is 0.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10020}));
    Point3 at;
    ASSERT_TRUE(ElementPosition(List().FindByIndex(1, 1), &at));
    EXPECT_DOUBLE_EQ(at.z, 5.0);
    EXPECT_EQ(List().tail->parents[0], List().FindByIndex(1, 1));
    ExpectSound();
}

TEST_F(Redefinition, AnExistingPointWithItsOwnDependantsStaysBeforeTheMovedOnes)
{
    // A, then T with a line built on it, then A's dependants; T takes A's
    // place and must stay before everything now built on it.
    CElement* a = Point(0, 0, 0);               // 0
    CElement* t = Point(5, 5, 5);               // 1
    CElement* e = Point(1, 1, 1);               // 2
    Made(10020, {t, e});                        // 3 line on T
    CElement* m = Made(10070, {a, e});          // 4 midpoint of A
    Made(10015, {m, t});                        // 5
    RedefineChoice choice;
    choice.hovered = t;
    ASSERT_EQ(Redefine(a, choice), RedefineOutcome::Replaced);
    // One element fewer than before: T is not duplicated, it simply stands in for A. The line on T
    // stays ahead of the midpoint and segment that depended on A.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10020, 10070, 10015}));
    ExpectSound();
    CElement* r = List().head;
    // Position 3 is the midpoint. Its first parent was A and must now be T, which heads the list.
    EXPECT_EQ(List().FindByIndex(3, 1)->parents[0], r);
}

TEST_F(Redefinition, AProposedCrossingOfOtherLinesTakesThePointsPlace)
{
    CElement* a = Point(0, 0, 0);
    Made(10015, {a, Point(0, 3, 0)});
    CElement* l1 = Made(10020, {Point(-3, -3, 0), Point(3, 3, 0)});
    CElement* l2 = Made(10020, {Point(-3, 3, 0), Point(3, -3, 0)});
    auto* x = new CIntersectionPoint(11110, doc->kindDefaults[1], 0);
    x->parents[0] = l1;
    x->parents[1] = l2;
    RedefineChoice choice;
    choice.hovered = x;
    choice.proposal = x;
    ASSERT_EQ(Redefine(a, choice), RedefineOutcome::Replaced);
    delete x;  // the document's proposal; the list holds its own copy
    // Runs after x is deleted, so the recomputation works with the list's own crossing and its
    // parents.
    ExpectSound();
    // The segment was built on A, so it has moved behind the crossing to the end of the list.
    CElement* seg = List().tail;
    EXPECT_EQ(seg->code, 10015);
    ASSERT_NE(seg->parents[0], nullptr);
    EXPECT_EQ(seg->parents[0]->code, 11110);
}

TEST_F(Redefinition, ReferencesOfButtonsIterationsAndAuxiliaryChainsFollowTheReplacement)
{
    CElement* a = Point(-4, -3, 0);                     // 0
    CElement* b = Point(4, -3, 0);                      // 1
    CElement* c = Point(0, 4, 0);                       // 2
    CElement* m1 = Made(10070, {a, b});                 // 3
    CElement* m2 = Made(10070, {b, c});                 // 4
    CElement* m3 = Made(10070, {c, a});                 // 5
    m3->auxiliary = 1;                                  // a macro's hidden step
    // One target is the replaced point itself, the other an auxiliary point that depends on it.
    CElement* targets[2] = {a, m3};
    Add(new CShowHideButton(doc->kindDefaults[kKindButton], 2, targets, 0, nullptr));
    auto* it = new CIteration(doc->kindDefaults[kKindIteration], 6, nullptr);
    CElement* parents[6] = {a, b, c, m1, m2, m3};
    for (int i = 0; i < 6; ++i)
        it->parents[i] = parents[i];
    it->rows = 1;
    it->initialCount = 3;
    // One row with an image for each of the three initial points. 3, 4 and 5 stand for m1, m2 and
    // m3, which have these numbers both in the list and among the parents.
    it->imageTable = {3, 4, 5};
    it->iterationDepth = 3;
    Add(it);
    CElement* t = Point(-5, -5, 0);
    RedefineChoice choice;
    choice.hovered = t;
    ASSERT_EQ(Redefine(a, choice), RedefineOutcome::Replaced);
    ExpectSound();
    CElement* r = nullptr;
    for (CElement* e = List().head; e != nullptr; e = e->next) {
        for (int i = 0; i < e->parentCount; ++i) {
            EXPECT_NE(e->parents[i], nullptr) << e->code;
            // The iteration's first parent was A, so this slot shows what took its place.
            if (e->code == 11900 && i == 0)
                r = e->parents[0];
        }
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->code, 10000);
    // Six points, the button, the iteration and t made nine. t was already in the list, so losing
    // A leaves eight.
    EXPECT_EQ(List().Count(), 8);  // the old point is gone
    // The iteration runs its passes on the new list.
    CIteration* mine = nullptr;
    for (CElement* e = List().head; e != nullptr; e = e->next)
        if (e->code == 11900)
            mine = static_cast<CIteration*>(e);
    ASSERT_NE(mine, nullptr);
    int levels = 0;
    // The comma expression counts the call and then returns false. The exact number of calls is
    // left open; there must be at least one.
    mine->RunPasses([&](int) { return ++levels, false; });
    EXPECT_GT(levels, 0);
    doc->Undo();
    EXPECT_EQ(List().Count(), 9);
    ExpectSound();
}

}  // namespace
