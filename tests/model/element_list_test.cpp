/*
 * Exercises CElementList on small hand-built constructions and checks what each operation leaves
 * behind. A typical test appends elements through Add, performs a list operation, then compares
 * the walk from head, the tail pointer, the animation table or fields of single elements with
 * expected values. The mark, index, selected and defined fields live on the elements themselves,
 * so one call's result is the next call's input and the order of calls within a test matters.
 * Recompute has to run before checks that depend on which elements are defined. Elements belong to
 * the list they were appended to, and pointers to deleted ones must not be followed.
 */
#include "model/element_list.h"

#include "child_process.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace fakes;

namespace {

// GoogleTest builds a new fixture object for each test, so elements, marks and animation entries
// in list never carry over from one test to another.
class ElementList : public ListTest {
protected:
    // Follows next only, so a wrong tail does not show here and has to be checked separately. The
    // pointers are borrowed: a vector taken before a deletion may name freed elements afterwards.
    // A cycle in the chain would make the walk endless.
    std::vector<CElement*> Chain(const CElementList& l) const
    {
        std::vector<CElement*> v;
        for (CElement* e = l.head; e != nullptr; e = e->next)
            v.push_back(e);
        return v;
    }
};

TEST_F(ElementList, DeletingFromHeadAndTail)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(2, 0, 0));
    // Cutting at the last element is the case where tail must step back to the predecessor. The
    // second cut starts at head and takes b along with a, so both ends must become null.
    list.DeleteFrom(c);
    EXPECT_EQ(list.tail, b);
    EXPECT_EQ(b->next, nullptr);
    list.DeleteFrom(a);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(ElementList, DeleteElementFixesEndsAndAnimations)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(2, 0, 0));
    // The table order a, c, b differs from the chain order a, b, c on purpose of the checks below:
    // removing c from slot 1 must pull b from slot 2 to slot 1, and removing a must then pull it
    // to slot 0.
    CElementList::AddAnimation(a, list.animations);
    CElementList::AddAnimation(c, list.animations);
    CElementList::AddAnimation(b, list.animations);
    list.DeleteElement(c, 1);
    EXPECT_EQ(list.tail, b);
    EXPECT_EQ(CElementList::CountAnimations(list.animations), 2);
    EXPECT_EQ(list.animations[1].element, b);
    list.DeleteElement(a, 0);
    EXPECT_EQ(list.head, b);
    EXPECT_EQ(list.animations[0].element, b);
    // Absence is reported as -1 because 0 is a valid slot.
    EXPECT_EQ(CElementList::FindAnimation(a, list.animations), -1);
}

// A table may name one element twice; deleting the element removes every
// entry, so no copy or save reads the deleted element.
TEST_F(ElementList, DeletingAnElementRemovesEveryAnimationEntryOfIt)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(2, 0, 0));
    for (CElement* e : {static_cast<CElement*>(a), static_cast<CElement*>(b), static_cast<CElement*>(a),
                        static_cast<CElement*>(c), static_cast<CElement*>(a)})
        CElementList::AddAnimation(e, list.animations);
    // The table is a, b, a, c, a, so slot 3 belongs to c. Once slots 0, 2 and 4 are gone, c stands
    // in slot 1, and its speed of 40 shows that whole entries move, not just the element pointers.
    list.animations[3].speed = 40;
    list.DeleteElement(a, 0);
    ASSERT_EQ(CElementList::CountAnimations(list.animations), 2);
    EXPECT_EQ(list.animations[0].element, b);
    EXPECT_EQ(list.animations[1].element, c);
    EXPECT_EQ(list.animations[1].speed, 40);
    // The table becomes b, c, b. Deleting by mark has to clear both entries of b just as
    // DeleteElement did for a, which leaves c in slot 0.
    CElementList::AddAnimation(b, list.animations);
    b->mark = 1;
    c->mark = 0;
    list.DeleteMarked();
    ASSERT_EQ(CElementList::CountAnimations(list.animations), 1);
    EXPECT_EQ(list.animations[0].element, c);
    // c is the only element left, so its clone is the head of the copy, and the copied entry must
    // name that clone instead of c.
    CElementList copy(&list, 0);
    ASSERT_EQ(CElementList::CountAnimations(copy.animations), 1);
    EXPECT_EQ(copy.animations[0].element, copy.head);
}

// Random constructions, half of them auxiliary: exactly the auxiliary
// elements without a non-auxiliary descendant are purged.
TEST_F(ElementList, PurgeKeepsExactlyTheAuxiliaryElementsSomethingVisibleNeeds)
{
    // The fixed seed makes a failing round repeatable, because the standard prescribes the
    // sequence of std::mt19937.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        CElementList l;
        std::vector<CElement*> points;
        for (int i = 0; i < 60; ++i) {
            CElement* e = nullptr;
            // A midpoint needs parents to choose from, so the first two elements are free points.
            // Later midpoints may build on midpoints, and both parents may be the same element.
            if (points.size() < 2 || random() % 3 == 0) {
                e = FreePoint(i, 0, 0);
            } else {
                CElement* a = points[random() % points.size()];
                CElement* b = points[random() % points.size()];
                e = PointOf(10070, {a, b});
            }
            e->auxiliary = random() % 2;
            l.Append(e);
            points.push_back(e);
        }
        // The expected result is worked out by brute force before the purge, while every element
        // still exists. It is enough to look from a onwards, because children are appended after
        // their parents. Starting at a itself is harmless: the loop runs only if a is auxiliary,
        // and then a fails the first condition.
        std::vector<CElement*> kept;
        for (CElement* a : Chain(l)) {
            bool needed = !a->auxiliary;
            for (CElement* d = a; d != nullptr && !needed; d = d->next)
                needed = !d->auxiliary && l.IsDescendantOf(d, a);
            if (needed)
                kept.push_back(a);
        }
        l.PurgeAuxiliary();
        // Comparing pointer vectors also checks that the survivors keep their relative order.
        EXPECT_EQ(Chain(l), kept) << "round " << round;
        EXPECT_TRUE(l.CheckOrder());
    }
}

// A copy and its source know each other's elements, both ways; lists that
// are no copies of one another, and elements taken out of the copy, have no
// counterparts.
TEST_F(ElementList, CorrespondenceFindsTheCopiesOfElementsBothWays)
{
    CElement* a = Add(FreePoint(0, 0, 0));
    CElement* b = Add(FreePoint(1, 0, 0));
    CElement* m = Add(PointOf(10070, {a, b}));
    CElementList copy(&list, 0);
    const std::vector<CElement*> copies = Chain(copy);
    ASSERT_EQ(copies.size(), 3u);

    // The first list given is the one whose elements may be asked about, the second is the one the
    // answers come from. That is why copies[1] has no counterpart here but has one in backward.
    const ListCorrespondence forward(&list, &copy);
    EXPECT_EQ(forward.Counterpart(a), copies[0]);
    EXPECT_EQ(forward.Counterpart(m), copies[2]);
    EXPECT_EQ(forward.Counterpart(copies[1]), nullptr) << "not an element of the source";
    const ListCorrespondence backward(&copy, &list);
    EXPECT_EQ(backward.Counterpart(copies[1]), b);
    // A list paired with itself maps an element to itself.
    EXPECT_EQ(ListCorrespondence(&list, &list).Counterpart(b), b);

    // The correspondences below are built after the deletion; forward dates from before it and is
    // not asked again.
    copy.DeleteElement(copies[2], 1);
    EXPECT_EQ(ListCorrespondence(&list, &copy).Counterpart(m), nullptr) << "taken out of the copy";
    EXPECT_EQ(ListCorrespondence(&list, &copy).Counterpart(b), copies[1]);

    // The relation holds between a copy and its direct source only. other was made from copy, so
    // it has no link to list although the elements descend from the same ones.
    CElementList other(&copy, 0);
    EXPECT_EQ(ListCorrespondence(&list, &other).Counterpart(a), nullptr) << "a copy of a copy";
    CElementList unrelated;
    EXPECT_EQ(ListCorrespondence(&list, &unrelated).Counterpart(a), nullptr);
}

// The purge once started again at the head after every deletion: a large
// construction with many unused auxiliary elements took minutes.
TEST_F(ElementList, PurgeOfManyAuxiliaryElementsFinishes)
{
    // The work runs in a child process, so the verdict has to travel back as the lambda's return
    // value: 0 for the right count, 1 for a wrong one.
    const int code = RunInChild(
        [] {
            CElementList l;
            CElement* previous = FreePoint(0, 0, 0);
            l.Append(previous);
            for (int i = 0; i < 20000; ++i) {
                CElement* a = FreePoint(i, 1, 0);
                a->auxiliary = 1;
                l.Append(a);
                CElement* m = PointOf(10070, {previous, a});
                m->auxiliary = i % 2;
                l.Append(m);
                // Only visible midpoints are built upon further. For odd i the midpoint is
                // auxiliary and a dead end, so it and its point a can both go.
                if (!m->auxiliary)
                    previous = m;
            }
            l.PurgeAuxiliary();
            // The first point stays, and so do the point and the midpoint of each of the 10000
            // even values of i: 20001 of the 40001 elements. An auxiliary point with a visible
            // midpoint must survive.
            return l.Count() == 1 + 10000 + 10000 ? 0 : 1;
        },
        120);
    EXPECT_EQ(code, 0);
}

TEST_F(ElementList, DeleteWithDependentsTakesTheWholeSubtree)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* m = Add(PointOf(10070, {a, b}));
    auto* other = Add(FreePoint(5, 5, 5));
    auto* s = Add(StraightOf(10015, {m, other}));
    (void)s;
    // m depends on b directly and s only through m, so the deletion has to follow dependents of
    // dependents. It goes downwards only: a and other are parents of deleted elements and stay.
    list.DeleteWithDependents(b);
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{a, other}));
    EXPECT_TRUE(list.CheckOrder());
}

TEST_F(ElementList, CopyRelinksInsideTheCopyAndMapsAnimations)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    auto* m = Add(PointOf(10070, {a, b}));
    // Set to tell the two flags apart: a copy starts unselected but takes over the mark.
    m->selected = 1;
    m->mark = 1;
    CElementList::AddAnimation(b, list.animations);
    list.animations[0].speed = 40;
    CElementList copy(&list, 0);
    const auto c = Chain(copy);
    ASSERT_EQ(c.size(), 3u);
    // The clone of m must point at clones of a and b. If it kept the source's pointers, the copy
    // would reach into list and break once those elements were deleted.
    EXPECT_EQ(c[2]->parents[0], c[0]);
    EXPECT_EQ(c[2]->parents[1], c[1]);
    EXPECT_EQ(c[2]->selected, 0);
    EXPECT_EQ(c[2]->mark, 1);
    EXPECT_EQ(copy.animations[0].element, c[1]);
    EXPECT_EQ(copy.animations[0].speed, 40);
    EXPECT_EQ(copy.animations[1].element, nullptr);
    EXPECT_TRUE(copy.CheckOrder());

    // With 1 the copy stays unlinked: its animation table is empty and parents still points into
    // list, so those pointers are good only while the source elements live. The numbers in
    // parentIndices are filled in all the same; b is number 1.
    CElementList kept(&list, 1);
    EXPECT_EQ(kept.animations[0].element, nullptr);
    EXPECT_EQ(Chain(kept)[2]->parentIndices[1], 1);
    EXPECT_EQ(Chain(kept)[2]->parents[0], a);  // not relinked
}

// The copy numbers the source as it goes; a parent that stands after its
// child (a list out of order) is still found once everything is numbered,
// and the copy answers the clone of the element asked for.
TEST_F(ElementList, CopyNumbersAsItGoesAndFindsLateParents)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    auto* late = FreePoint(4, 0, 0);
    // late is a parent of m but is appended after it, which gives the chain a, b, m, late, s with
    // the numbers 0 to 4.
    auto* m = Add(PointOf(10070, {a, late}));
    Add(late);
    auto* s = Add(StraightOf(10015, {m, b}));
    // Stale numbers, so the copy cannot succeed by relying on values left from an earlier
    // numbering.
    for (CElement* e : Chain(list))
        e->index = 99;
    CElementList copy;
    CElement* sCopy = copy.CopyFrom(&list, 0, s);
    const auto c = Chain(copy);
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(sCopy, c[4]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Chain(list)[static_cast<std::size_t>(i)]->index, i);
    // When the copy reaches m at number 2, late has not been numbered yet. The index 3 can be
    // known only after the walk has gone on past m.
    EXPECT_EQ(m->parentIndices[1], 3);
    EXPECT_EQ(c[2]->parents[0], c[0]);
    EXPECT_EQ(c[2]->parents[1], c[3]);
    EXPECT_EQ(c[4]->parents[0], c[2]);
    EXPECT_EQ(c[4]->parentIndices[1], 1);
    // An element that is not in the source has no clone, so the answer is null even though the
    // copying itself takes place.
    FakeElement stranger(10000);
    EXPECT_EQ(CElementList().CopyFrom(&list, 0, &stranger), nullptr);
}

TEST_F(ElementList, DeleteAfterCutsTheTail)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(2, 0, 0));
    CElementList::AddAnimation(c, list.animations);
    CElementList::AddAnimation(a, list.animations);
    // The named element stays and everything behind it goes, together with its animation entry: c
    // leaves slot 0 and the entry of a remains.
    list.DeleteAfter(b);
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{a, b}));
    EXPECT_EQ(list.tail, b);
    EXPECT_EQ(CElementList::CountAnimations(list.animations), 1);
    list.DeleteAfter(b);  // nothing after the tail
    EXPECT_EQ(list.Count(), 2);
    // Null means that there is no element to keep, so the whole list and its table are emptied.
    list.DeleteAfter(nullptr);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(CElementList::CountAnimations(list.animations), 0);
}

// Dragging an unselected segment moves the free points it is built from;
// dragging one of several selected elements moves all of theirs, and a
// selected screen object with them.
TEST_F(ElementList, DragTargetsFollowTheHoveredElementAndTheSelection)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* s = Add(StraightOf(10015, {a, b}));
    auto* c = Add(FreePoint(2, 0, 0));
    auto* d = Add(FreePoint(3, 0, 0));
    auto* m = Add(PointOf(10070, {c, d}));
    auto* number = Add(FreeNumber(0));
    auto* other = Add(FreePoint(9, 9, 9));
    m->selected = 1;
    number->selected = 1;
    DragTargets t;
    // s is not selected, so the selection plays no part: the targets are a and b, found through
    // the parents of s, while c, d and number are left out.
    list.CollectDragTargets(s, &t);
    EXPECT_EQ(t.freePoints, (std::vector<CElement*>{a, b}));
    EXPECT_TRUE(t.screenObjects.empty()) << "a selected screen object stays when the dragged element is not selected";
    EXPECT_EQ(s->mark, 1);
    EXPECT_EQ(other->mark, 0);

    s->selected = 1;
    // Now the selection counts, and the free points of s and m are gathered together in chain
    // order. The same t is passed again and a and b appear once, so earlier contents are replaced
    // rather than added to.
    list.CollectDragTargets(s, &t);
    EXPECT_EQ(t.freePoints, (std::vector<CElement*>{a, b, c, d}));
    EXPECT_EQ(t.screenObjects, (std::vector<CElement*>{number}));
    EXPECT_TRUE(t.pointsOnObjects.empty());

    // An unselected free point is its own target, whatever else is selected. With no dragged
    // element the targets are emptied.
    list.CollectDragTargets(other, &t);
    EXPECT_EQ(t.freePoints, (std::vector<CElement*>{other}));
    list.CollectDragTargets(nullptr, &t);
    EXPECT_TRUE(t.freePoints.empty());
}

TEST_F(ElementList, LinkParentsCountsInputsFirst)
{
    auto* in0 = FreePoint(0, 0, 0);
    auto* in1 = FreePoint(1, 0, 0);
    auto* s = Add(StraightOf(10015, {nullptr, nullptr}));
    auto* m = Add(PointOf(10077, {nullptr}));
    // The two indices are crossed so that linking by position in the parent array, instead of by
    // number, would be noticed.
    s->parentIndices[0] = 1;
    s->parentIndices[1] = 0;
    m->parentIndices[0] = 2;  // the body's first element
    // The inputs end with a null entry. They take the numbers 0 and 1, so the list's own elements
    // start at 2 with s.
    CElement* inputs[] = {in0, in1, nullptr};
    list.LinkParentsByIndex(inputs);
    EXPECT_EQ(s->parents[0], in1);
    EXPECT_EQ(s->parents[1], in0);
    EXPECT_EQ(m->parents[0], s);
    // Two inputs and two elements use up the numbers 0 to 3, so 7 is out of range. The old pointer
    // to s must be replaced by null, and the recompute must cope with that null parent.
    m->parentIndices[0] = 7;  // names nothing: no parent, never a wild pointer
    list.LinkParentsByIndex(inputs);
    EXPECT_EQ(m->parents[0], nullptr);
    Recompute();
    EXPECT_EQ(m->defined, 0);
    // The inputs were never appended to list, so the test has to free them itself, after the last
    // recompute that reads them as parents of s.
    delete in0;
    delete in1;
}

TEST_F(ElementList, UndefinedPropagatesToDependants)
{
    auto* a = Add(FreePoint(0, 0, 0));
    // b coincides with a, and two equal points fix no line. That makes line undefined, and the
    // state passes through parallel to foot.
    auto* b = Add(FreePoint(0, 0, 0));
    auto* line = Add(StraightOf(10020, {a, b}));
    auto* p = Add(FreePoint(1, 1, 1));
    auto* parallel = Add(StraightOf(10085, {line, p}));
    auto* foot = Add(PointOf(10077, {parallel}));
    Recompute();
    EXPECT_EQ(line->defined, 0);
    EXPECT_EQ(parallel->defined, 0);
    EXPECT_EQ(foot->defined, 0);
    // One changed coordinate makes the whole branch defined again in a single recompute, since
    // parents come before their children in the chain.
    b->position = Point3{1, 0, 0};
    Recompute();
    EXPECT_EQ(foot->defined, 1);
}

TEST_F(ElementList, WhenSpecialKindsCompute)
{
    auto* undefinedPoint = Add(FakeOf(10000, {}));
    undefinedPoint->computeResult = 0;
    auto* driver = Add(FakeOf(10550, {}));
    // The order of the parents decides for code 11700: the first may be undefined, but the second
    // must be defined. stuckCurve has the same two parents exchanged and is not computed at all.
    auto* curve = Add(FakeOf(11700, {undefinedPoint, driver}));
    auto* stuckCurve = Add(FakeOf(11700, {driver, undefinedPoint}));
    // One defined parent is enough for code 11900. iteration has none, while iteration2 gets one
    // from driver.
    auto* iteration = Add(FakeOf(11900, {undefinedPoint}));
    auto* iteration2 = Add(FakeOf(11900, {undefinedPoint, driver}));
    auto* button = Add(FakeOf(12000, {undefinedPoint}));
    // A computation would leave the button undefined, so finding it defined shows that its compute
    // step was not consulted.
    button->computeResult = 0;
    Recompute();
    EXPECT_EQ(curve->computes, 1);  // traced element undefined, driver defined
    EXPECT_EQ(curve->defined, 1);
    EXPECT_EQ(stuckCurve->computes, 0);
    EXPECT_EQ(stuckCurve->defined, 0);
    EXPECT_EQ(iteration->defined, 0);  // no defined parent
    EXPECT_EQ(iteration2->defined, 1);
    EXPECT_EQ(button->defined, 1);  // always defined, never computed
    EXPECT_EQ(button->computes, 0);
}

TEST_F(ElementList, IterationPassRecomputesOnlyFlaggedElements)
{
    auto* a = Add(FakeOf(10000, {}));
    auto* b = Add(FakeOf(10000, {}));
    // Neither element has parents, so the flag is the only thing that tells them apart.
    b->iterationPass = 1;
    list.RecomputeAll(1, 1.0, 1, nullptr, nullptr);
    EXPECT_EQ(a->computes, 0);
    EXPECT_EQ(b->computes, 1);
}

TEST_F(ElementList, DeferredSurfacesAreDrawnLastInChainOrder)
{
    std::vector<const CElement*> log;
    auto* plane1 = Add(FakeOf(10050, {}));
    auto* point = Add(FakeOf(10000, {}));
    auto* plane2 = Add(FakeOf(10050, {}));
    auto* hidden = Add(FakeOf(10000, {}));
    auto* aux = Add(FakeOf(10000, {}));
    auto* undefinedOne = Add(FakeOf(10000, {}));
    auto* line = Add(FakeOf(10020, {}));
    // The fakes share one log and add themselves to it when drawn, so its contents give the
    // drawing order directly.
    for (FakeElement* f : {plane1, point, plane2, hidden, aux, undefinedOne, line})
        f->drawLog = &log;
    // Parents of the fakes are left null; define everything by hand.
    for (CElement* e = list.head; e != nullptr; e = e->next)
        e->defined = 1;
    // Three elements are kept out of the first drawing for one reason each: undefined, hidden and
    // auxiliary. plane1 stands first in the chain but must wait until point and line are drawn.
    undefinedOne->defined = 0;
    hidden->shown = 0;
    aux->auxiliary = 1;
    // The selected point must be drawn in the selection colour 0xBBBBBB instead of its own, while
    // the unselected line keeps its own.
    point->selected = 1;
    point->style.colour = 0x111111;
    line->style.colour = 0x222222;
    const BoundVector sight{Point3{0, 0, 0}, Point3{0, 0, -1}};
    list.DrawAll(0, 0xAAAAAA, 0xBBBBBB, 0, nullptr, 1, nullptr, 0, 0, sight);
    EXPECT_EQ(log, (std::vector<const CElement*>{point, line, plane1, plane2}));
    EXPECT_EQ(point->lastColour, 0xBBBBBBu);
    EXPECT_EQ(line->lastColour, 0x222222u);

    log.clear();
    plane2->depth = 5.0;  // the deeper is drawn first
    // With 1 as first argument hidden elements are drawn too, in 0xAAAAAA and at their place in
    // the chain. Auxiliary and undefined ones are still left out. The log had to be cleared first
    // because the fakes only append.
    list.DrawAll(1, 0xAAAAAA, 0xBBBBBB, 0, nullptr, 1, nullptr, 0, 0, sight);
    EXPECT_EQ(log, (std::vector<const CElement*>{point, hidden, line, plane2, plane1}));
    EXPECT_EQ(hidden->lastColour, 0xAAAAAAu);
}

// The order surfaces are drawn in is that of inserting each in turn before
// the first one nearer than it: farthest first, ties in list order. It holds
// for many surfaces with tied depths, and with depths that compare with none.
TEST_F(ElementList, ManyDeferredSurfacesKeepTheOrderOfInsertingEachInTurn)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::vector<double> depths;
    };
    std::vector<double> tied;
    // The depths repeat after 11 elements, beginning -5, -1, 3, -4. The 300 surfaces share 11
    // different depths, so any reordering of ties shows.
    for (int i = 0; i < 300; ++i)
        tied.push_back(double((i * 37) % 11) - 5.0);
    std::vector<double> withNan = tied;
    // Comparisons with NaN are false both ways, so it ties with every depth while those still
    // differ among themselves. That is no strict weak ordering, which std::sort and
    // std::stable_sort require of their comparison.
    withNan[17] = nan;
    withNan[200] = nan;
    const Case cases[] = {
        {"ties", tied},
        {"not a number", withNan},
        {"all equal", std::vector<double>(50, 2.0)},
        {"signed zeros and infinities", {0.0, -0.0, HUGE_VAL, -HUGE_VAL, 0.0, HUGE_VAL, 1.0}},
    };
    const BoundVector sight{Point3{0, 0, 0}, Point3{0, 0, -1}};
    for (const Case& c : cases) {
        // The fixture's list serves all cases, so the surfaces of the previous case have to go
        // first.
        if (list.head != nullptr)
            list.DeleteFrom(list.head);
        std::vector<CElement*> planes;
        for (double depth : c.depths) {
            auto* plane = Add(FakeOf(10050, {}));
            plane->defined = 1;
            plane->depth = depth;
            planes.push_back(plane);
        }
        // The reference is a plain insertion: pass every surface that is not strictly nearer, then
        // insert. The depths -5, -1, 3, -4 give 3, -1, -4, -5. A tie is passed, so the later one
        // comes after. A NaN surface passes everything and lands at the end, and later surfaces
        // pass it in turn.
        std::vector<CElement*> expected;
        for (std::size_t i = 0; i < planes.size(); ++i) {
            auto it = expected.begin();
            while (it != expected.end() && !(c.depths[std::size_t(std::find(planes.begin(), planes.end(), *it) -
                                                                  planes.begin())] < c.depths[i]))
                ++it;
            expected.insert(it, planes[i]);
        }
        std::vector<DrawQueueItem> order;
        list.CollectDrawOrder(0, sight, &order);
        std::vector<CElement*> got;
        for (const DrawQueueItem& item : order)
            got.push_back(item.element);
        EXPECT_EQ(got, expected) << c.name;
    }
}

TEST_F(ElementList, ListableTopLevelElements)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* hidden = Add(FreePoint(0, 0, 0));
    auto* aux = Add(FreePoint(0, 0, 0));
    auto* c = Add(FreePoint(0, 0, 0));
    Recompute();
    hidden->shown = 0;
    aux->auxiliary = 1;
    // With 0 only a and c count; with 1 the hidden element joins them. The auxiliary one is left
    // out either way.
    EXPECT_EQ(list.CountListable(0), 2);
    EXPECT_EQ(list.CountListable(1), 3);
    // Positions are counted from 1 and depend on the second argument: number 2 is c without hidden
    // elements and hidden with them. A position past the end gives null.
    EXPECT_EQ(list.NthListable(2, 0), c);
    EXPECT_EQ(list.NthListable(2, 1), hidden);
    EXPECT_EQ(list.NthListable(4, 1), nullptr);
    EXPECT_EQ(list.NthListable(1, 0), a);
}

TEST_F(ElementList, SelectAncestorsAndDescendants)
{
    auto* a = Add(FreePoint(0, 0, 0));
    Recompute();
    a->selected = 1;
    // A free point has no ancestors, so the answer is 0. The selection is not kept for that
    // reason: it is empty after these calls.
    EXPECT_EQ(list.SelectAncestors(0), 0);
    EXPECT_EQ(list.SelectAncestors(1), 0);
    EXPECT_EQ(list.CountSelected(), 0);

    auto* b = Add(FreePoint(1, 0, 0));
    auto* m = Add(PointOf(10070, {a, b}));
    auto* s = Add(StraightOf(10015, {a, m}));
    Recompute();
    // Clears what is selected so that each part starts from a known selection.
    list.SelectAll(0, 1);
    m->selected = 1;
    s->selected = 1;
    ASSERT_EQ(list.SelectAncestors(1), 1);
    // m stays as an ancestor of s; s itself goes.
    EXPECT_EQ(a->selected + b->selected + m->selected + s->selected, 3);
    EXPECT_EQ(s->selected, 0);

    list.SelectAll(0, 1);
    b->selected = 1;
    // b reaches m directly and s through m. a is a parent of both but no descendant of b, so it
    // stays out, and b itself is dropped.
    ASSERT_EQ(list.SelectDescendants(1), 1);
    EXPECT_EQ(b->selected, 0);
    EXPECT_EQ(m->selected, 1);
    EXPECT_EQ(s->selected, 1);
    EXPECT_EQ(a->selected, 0);
}

TEST_F(ElementList, CollectSelectedStopsAt9999)
{
    for (int i = 0; i < 10001; ++i)
        Add(FreePoint(i, 0, 0))->selected = 1;
    // The null entries serve as terminator for the collected elements, so one slot after the last
    // of them must remain null.
    std::vector<CElement*> out(10001, nullptr);
    out[0] = list.head;  // already there: not added twice
    out[1] = nullptr;
    // The head is found in slot 0 and skipped, so the second element lands in slot 1. With 9998
    // added to the one already there, collecting stops at 9999 although 10001 elements are
    // selected.
    list.CollectSelected(out.data());
    int n = 0;
    while (out[n] != nullptr)
        ++n;
    EXPECT_EQ(n, 9999);
    EXPECT_EQ(out[1], list.head->next);
}

TEST_F(ElementList, PurgeAuxiliaryKeepsWhatVisibleElementsNeed)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* needed = Add(PointOf(10070, {a, b}));
    needed->auxiliary = 1;
    auto* visible = Add(StraightOf(10015, {a, needed}));
    auto* lonely1 = Add(PointOf(10070, {a, b}));
    lonely1->auxiliary = 1;
    // lonely1 has a dependent, but that one is auxiliary and unused too. Having a child does not
    // save an element; only a visible descendant does, as visible does for needed.
    auto* lonely2 = Add(PointOf(10070, {lonely1, b}));
    lonely2->auxiliary = 1;
    list.PurgeAuxiliary();
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{a, b, needed, visible}));
}

TEST_F(ElementList, AncestorWalksStopAtMarkedElements)
{
    // Each midpoint of the two before it: without stopping at marked elements
    // the walk would take 2^n steps.
    std::vector<CElement*> chain{Add(FreePoint(0, 0, 0)), Add(FreePoint(1, 0, 0))};
    for (int i = 0; i < 200; ++i)
        chain.push_back(Add(PointOf(10070, {chain[chain.size() - 1], chain[chain.size() - 2]})));
    auto* unrelated = Add(FreePoint(9, 9, 9));
    list.MarkAncestors(chain.back(), 1);
    EXPECT_EQ(chain.back()->mark, 0);
    // The chain has 202 elements, and the starting one is not its own ancestor, which leaves 201.
    EXPECT_EQ(list.CountMarked(), 201);
    EXPECT_EQ(unrelated->mark, 0);
    // This walk writes to index instead of mark, so the marks set above do not stop it.
    list.VisitMarkAncestors(chain.back(), 1);
    EXPECT_EQ(chain.front()->index, 1);
    EXPECT_EQ(chain.back()->index, 0);
    EXPECT_EQ(unrelated->index, 0);
    // The next walk uses index as well and would stop at once at elements still carrying the
    // earlier visit.
    list.ClearVisitMarks();
    CElement* stop[] = {chain[5], nullptr};
    // Here the starting element is marked too. The stop list ends with null; chain[5] is neither
    // marked nor passed through, yet chain[3] and below are still reachable through chain[4].
    list.MarkAncestorsUntil(chain[6], stop);
    EXPECT_EQ(chain[6]->index, 1);
    EXPECT_EQ(chain[5]->index, 0);
    EXPECT_EQ(chain[4]->index, 1);  // through chain[6]'s other parent
    EXPECT_EQ(chain[0]->index, 1);
    EXPECT_EQ(list.IsDescendantOf(chain.back(), chain[0]), 1);
    EXPECT_EQ(list.IsDescendantOf(unrelated, chain[0]), 0);
    EXPECT_EQ(list.IsDescendantOf(nullptr, chain[0]), 0);
}

TEST_F(ElementList, MarkConstructibleFromInputs)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(2, 0, 0));
    auto* m = Add(PointOf(10070, {a, b}));
    auto* s = Add(StraightOf(10015, {m, a}));
    auto* t = Add(StraightOf(10015, {m, c}));
    // The array has room for all elements of the list, not just the two inputs. After the call the
    // null at inputs[2] must still end the set, so the caller's inputs come back as they were.
    std::vector<CElement*> inputs(list.Count() + 3, nullptr);
    inputs[0] = a;
    inputs[1] = b;
    // m follows from a and b, and s then follows from m and a, so elements found constructible
    // count for later ones. t also needs c, which is not given. Inputs themselves are not marked.
    list.MarkConstructibleFrom(inputs.data());
    EXPECT_EQ(m->mark, 1);
    EXPECT_EQ(s->mark, 1);
    EXPECT_EQ(t->mark, 0);
    EXPECT_EQ(a->mark, 0);
    EXPECT_EQ(inputs[2], nullptr);
}

TEST_F(ElementList, MoveMarkedToEndKeepsTheirOrder)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(2, 0, 0));
    auto* d = Add(FreePoint(3, 0, 0));
    a->mark = 1;
    c->mark = 1;
    // a, b, c, d becomes b, d, a, c: both groups keep their order, and the marks are gone
    // afterwards.
    list.MoveMarkedToEnd();
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{b, d, a, c}));
    EXPECT_EQ(list.tail, c);
    EXPECT_EQ(list.CountMarked(), 0);
}

TEST_F(ElementList, CommonPointsOfTwoStraights)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* c = Add(FreePoint(0, 1, 0));
    auto* ab = Add(StraightOf(10020, {a, b}));
    auto* ac = Add(StraightOf(10015, {a, c}));
    auto* bc = Add(StraightOf(10015, {b, c}));
    Recompute();
    Point3 p1, p2;
    // The lines share a at the origin, hence x is 0. ac and bc meet in c, which has y equal to 1.
    EXPECT_EQ(list.FindCommonPoints(ab, ac, &p1, &p2), 1);
    EXPECT_EQ(p1.x, 0.0);
    EXPECT_EQ(list.FindCommonPoints(ac, bc, &p1, &p2), 1);
    EXPECT_EQ(p1.y, 1.0);
    auto* ab2 = Add(StraightOf(10015, {a, b}));
    // Both defining points are shared, so both are reported, even though the two elements have
    // different codes.
    EXPECT_EQ(list.FindCommonPoints(ab, ab2, &p1, &p2), 2);
}

TEST_F(ElementList, AnimationTableHelpers)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    CElementList::AddAnimation(a, list.animations);
    CElementList::AddAnimation(b, list.animations);
    EXPECT_EQ(CElementList::CountAnimations(list.animations), 2);
    // Nothing was set after adding, so these are the values a new entry starts with.
    EXPECT_EQ(list.animations[1].direction, 1);
    EXPECT_EQ(list.animations[1].speed, 15);
    CElementList::RemoveAnimation(a, list.animations);
    // The gap is closed, and a null element ends the table. Readers that stop at the first null
    // would otherwise miss b.
    EXPECT_EQ(list.animations[0].element, b);
    EXPECT_EQ(list.animations[1].element, nullptr);
    CElementList::RemoveAnimation(a, list.animations);  // absent: nothing
    EXPECT_EQ(CElementList::CountAnimations(list.animations), 1);
    // A full table never writes past its end marker.
    for (int i = 0; i < 150; ++i)
        CElementList::AddAnimation(a, list.animations);
    EXPECT_EQ(CElementList::CountAnimations(list.animations), kAnimationSlots - 1);
}

TEST_F(ElementList, ChainOperations)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* m = Add(PointOf(10070, {a, b}));
    CPointElement stranger(10000, Row(), 0);
    EXPECT_EQ(list.FindPredecessor(a), nullptr);
    EXPECT_EQ(list.FindPredecessor(m), b);
    // Null is the answer both for the head and for an element outside the list, so a caller cannot
    // tell the two apart by it.
    EXPECT_EQ(list.FindPredecessor(&stranger), nullptr);
    EXPECT_EQ(NthNextElement(a, 2), m);
    EXPECT_EQ(NthNextElement(a, 5), nullptr);

    // Replacement touches marked elements only. m was built from b and a is already its first
    // parent, so it ends up with a twice.
    m->mark = 1;
    list.ReplaceParentInMarked(b, a);
    EXPECT_EQ(m->parents[0], a);
    EXPECT_EQ(m->parents[1], a);

    // The move takes no account of parents: m now stands before a, on which it depends.
    list.MoveToEnd(a);
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{b, m, a}));
    EXPECT_EQ(list.tail, a);
    list.MoveToEnd(a);  // already the tail
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{b, m, a}));

    CElementList other;
    auto* c = FreePoint(5, 5, 5);
    auto* d = FreePoint(6, 6, 6);
    other.Append(c);
    other.Append(d);
    CElementList::AddAnimation(c, other.animations);
    // The elements change owner. other must let go of both ends and its animation entries, or c
    // and d would belong to two lists.
    list.Splice(&other);
    EXPECT_EQ(other.head, nullptr);
    EXPECT_EQ(other.tail, nullptr);
    EXPECT_EQ(other.animations[0].element, nullptr);
    EXPECT_EQ(Chain(list), (std::vector<CElement*>{b, m, a, c, d}));
    EXPECT_EQ(list.tail, d);
}

TEST_F(ElementList, RecomputeMarkedComputesOnlyMarkedTopLevelElements)
{
    auto* undefinedPoint = Add(FakeOf(10000, {}));
    undefinedPoint->computeResult = 0;
    auto* a = Add(FakeOf(10000, {}));
    auto* marked = Add(FakeOf(10070, {a, a}));
    auto* blocked = Add(FakeOf(10070, {a, undefinedPoint}));
    auto* curve = Add(FakeOf(11700, {a, a}));
    auto* iteration = Add(FakeOf(11900, {a}));
    auto* button = Add(FakeOf(12005, {a}));
    auto* unmarked = Add(FakeOf(10070, {a, a}));
    // A full pass settles which elements are defined, since the marked pass relies on the state of
    // unmarked parents. The counters are then reset so that only the marked pass is counted.
    Recompute();
    for (FakeElement* f : {undefinedPoint, a, marked, blocked, curve, iteration, button, unmarked})
        f->computes = 0;
    for (FakeElement* f : {marked, blocked, curve, iteration, button})
        f->mark = 1;
    // blocked is marked but has an undefined parent, so it stays undefined without being computed.
    // a is not marked and is not recomputed for the sake of its children.
    list.RecomputeMarked(1, 1.0);
    EXPECT_EQ(marked->computes, 1);
    EXPECT_EQ(blocked->computes, 0);
    EXPECT_EQ(blocked->defined, 0);
    // Curves, surfaces, iterations and buttons are left to their own ways.
    EXPECT_EQ(curve->computes, 0);
    EXPECT_EQ(iteration->computes, 0);
    EXPECT_EQ(button->computes, 0);
    EXPECT_EQ(unmarked->computes, 0);
    EXPECT_EQ(a->computes, 0);
}

TEST_F(ElementList, SelectionByKindAndAcrossACopy)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* hidden = Add(FreePoint(1, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    auto* s = Add(StraightOf(10015, {a, b}));
    Recompute();
    hidden->shown = 0;
    a->selected = 1;
    EXPECT_EQ(list.HasUnselectedOfKind(kKindPoint), 1);
    list.SelectAllOfKind(kKindPoint);
    EXPECT_EQ(b->selected, 1);
    EXPECT_EQ(hidden->selected, 0);  // not listable while hidden ones are not shown
    EXPECT_EQ(s->selected, 0);
    EXPECT_EQ(list.HasUnselectedOfKind(kKindPoint), 0);
    EXPECT_EQ(list.HasUnselected(), 1);  // the segment
    // The setting belongs to the application object, not to the list, and decides whether hidden
    // elements take part. It is put back before the remaining checks.
    ModelApp().showHiddenElements = 1;
    EXPECT_EQ(list.HasUnselectedOfKind(kKindPoint), 1);
    ModelApp().showHiddenElements = 0;

    list.MarkSelected();
    EXPECT_EQ(list.CountMarked(), 2);
    EXPECT_EQ(list.FirstMarked(), a);
    CElement* marked[2] = {nullptr, nullptr};
    list.CollectMarked(marked);
    EXPECT_EQ(marked[1], b);

    // selected is not carried into a copy, but savedMark is, so the selection has to be saved
    // before copying.
    list.SaveSelection();
    CElementList copy(&list, 0);
    EXPECT_EQ(copy.CountSelected(), 0);
    copy.head->selected = 0;
    // The copy's chain is a, hidden, b, s, so three steps lead to the segment. Restoring must
    // clear this selection as well as set those of a and b.
    NthNextElement(copy.head, 3)->selected = 1;  // replaced by the saved selection
    copy.RestoreSelection();
    EXPECT_EQ(copy.CountSelected(), 2);
    EXPECT_EQ(copy.FirstSelected(), copy.head);
    EXPECT_EQ(NthNextElement(copy.head, 2)->selected, 1);
    EXPECT_EQ(NthNextElement(copy.head, 3)->selected, 0);
    list.ClearSavedMarks();
    EXPECT_EQ(a->savedMark, 0);
}

// One row of expected answers, each 0 or 1. The rows below are filled by position, so the order of
// these fields must match them.
struct SelectedQueries {
    int code;
    int freeNumber, iteration, screen, colourable, font, sizable, shape, transparent;
};

TEST_F(ElementList, SelectedElementQueries)
{
    // Neighbouring rows often differ in a single answer: 10550 and 10300 only in being a free
    // number, 10050 and 10061 only in being sizable.
    const SelectedQueries cases[] = {
        {10000, 0, 0, 0, 1, 0, 1, 1, 0}, {20000, 0, 0, 1, 0, 0, 0, 0, 0},
        {10550, 1, 0, 1, 1, 1, 0, 0, 0}, {10300, 0, 0, 1, 1, 1, 0, 0, 0},
        {11900, 0, 1, 0, 1, 0, 1, 1, 0}, {10050, 0, 0, 0, 1, 0, 1, 1, 1},
        {10061, 0, 0, 0, 1, 0, 0, 1, 1}, {12000, 0, 0, 1, 1, 1, 0, 0, 0},
    };
    for (const SelectedQueries& c : cases) {
        // A new list holding a single element makes each answer depend on that element's code
        // alone. Append hands the element over, so the test does not delete it.
        CElementList one;
        auto* e = new FakeElement(c.code, 1);
        one.Append(e);
        EXPECT_EQ(one.AnySelectedColourable(), 0) << c.code;  // nothing selected
        e->selected = 1;
        EXPECT_EQ(one.AnySelectedFreeNumber(), c.freeNumber) << c.code;
        EXPECT_EQ(one.AnySelectedIteration(), c.iteration) << c.code;
        EXPECT_EQ(one.AnySelectedScreenObject(), c.screen) << c.code;
        EXPECT_EQ(one.AnySelectedColourable(), c.colourable) << c.code;
        EXPECT_EQ(one.AnySelectedWithFont(), c.font) << c.code;
        EXPECT_EQ(one.AnySelectedSizable(), c.sizable) << c.code;
        EXPECT_EQ(one.AnySelectedWithShape(), c.shape) << c.code;
        EXPECT_EQ(one.AnySelectedTransparent(), c.transparent) << c.code;
    }
}

}  // namespace
