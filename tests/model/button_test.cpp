// Show/hide and motion buttons: what a press does, inverting, saving a
// pressed motion button, records and copies.
#include "model/elements/button.h"
#include "model/elements/circle.h"
#include "model/elements/point_on_object.h"
#include "kernel/vectors.h"
#include "model/document.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"

#include "model_fakes.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace fakes;

namespace {

class Buttons : public ListTest {
protected:
    CShowHideButton* ShowHide(std::initializer_list<CElement*> targets)
    {
        // The array handed to the constructor lives only until this helper returns.
        std::vector<CElement*> t(targets);
        return Add(new CShowHideButton(Row(), static_cast<int>(t.size()), t.data(), 0, nullptr));
    }
    // Parents come in pairs: the point to move, then the point it goes to.
    CMotionButton* Motion(std::initializer_list<CElement*> pairs)
    {
        std::vector<CElement*> p(pairs);
        return Add(new CMotionButton(Row(), static_cast<int>(p.size()), p.data(), 0, nullptr));
    }
    void Press(CElement* b) { PressButton(b, &list, 1, 1.0); }
    static Point3 Pos(CElement* e) { return static_cast<CPointElement*>(e)->position; }
};

TEST_F(Buttons, ShowHideButtonAlternatesItsTargets)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    auto* button = ShowHide({a, b});
    // The tool's first step: state 0 and the action hide what was visible.
    button->state = 0;
    // Action applies the state set by hand; the press after it brings the state to 1 and shows
    // both targets again.
    button->Action(&list, 1, 1.0);
    EXPECT_EQ(a->shown + b->shown, 0);
    Press(button);
    EXPECT_EQ(button->state, 1);
    EXPECT_EQ(a->shown + b->shown, 2);
    Press(button);
    EXPECT_EQ(a->shown + b->shown, 0);
}

TEST_F(Buttons, MixedTargetsSwapAtEveryPressAndInvertAtOnce)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    b->shown = 0;
    auto* button = ShowHide({a, b});
    // Taken when the button is made, one flag per target in order: a visible, b hidden.
    EXPECT_EQ(button->rememberedShown, (std::vector<std::int32_t>{1, 0}));
    Press(button);  // state 1: as remembered
    EXPECT_EQ(a->shown, 1);
    EXPECT_EQ(b->shown, 0);
    Press(button);  // state 0: swapped
    EXPECT_EQ(a->shown, 0);
    EXPECT_EQ(b->shown, 1);
    Press(button);
    // Turns the remembered {1, 0} into {0, 1} and sets the targets to match without another press.
    button->InvertTargets();  // in state 1: the opposite, applied now
    EXPECT_EQ(button->rememberedShown, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(a->shown, 0);
    EXPECT_EQ(b->shown, 1);
    // Undefined targets still get their flag.
    a->position.x = std::numeric_limits<double>::infinity();
    Recompute();
    ASSERT_EQ(a->defined, 0);
    // State 0 shows the opposite of {0, 1}, so a becomes visible although it is undefined; the
    // button itself stays defined.
    Press(button);
    EXPECT_EQ(a->shown, 1);
    EXPECT_EQ(button->defined, 1);
}

// The point mid is computed from a and b, so it moves through them. It has to go from (1,0,0) to
// (1,4,0), so both parents shift by (0,4,0), which leaves a at (0,4,0) and b at (2,4,0).
TEST_F(Buttons, MotionMovesFreePointsAndWhatOtherPointsAreBuiltFrom)
{
    auto* free = Add(FreePoint(5, 5, 5));
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    auto* mid = Add(PointOf(10070, {a, b}));
    auto* t1 = Add(FreePoint(-1, 0, 2));
    auto* t2 = Add(FreePoint(1, 4, 0));
    auto* other = Add(FreePoint(9, 9, 9));
    auto* button = Motion({free, t1, mid, t2, other});  // the odd last parent is ignored
    Recompute();
    Press(button);
    EXPECT_EQ(button->state, 1);
    const Point3 f = Pos(free), m = Pos(mid), pa = Pos(a), pb = Pos(b), o = Pos(other);
    EXPECT_EQ(f.x, -1.0);
    EXPECT_EQ(f.z, 2.0);
    EXPECT_NEAR(m.x, 1.0, 1e-12);
    EXPECT_NEAR(m.y, 4.0, 1e-12);
    EXPECT_NEAR(pa.y, 4.0, 1e-12);  // both parents moved by the same vector
    EXPECT_NEAR(pb.x, 2.0, 1e-12);
    EXPECT_NEAR(pb.y, 4.0, 1e-12);
    EXPECT_EQ(o.x, 9.0);
    EXPECT_EQ(Pos(t1).x, -1.0);  // targets stay
    // No element may stay marked after a press.
    EXPECT_EQ(list.CountMarked(), 0);
}

TEST_F(Buttons, LaterPairsSeeTheMovesOfEarlierOnes)
{
    auto* p = Add(FreePoint(0, 0, 0));
    auto* q = Add(FreePoint(3, 0, 0));
    auto* r = Add(FreePoint(7, 7, 7));
    // Pairs run in order: q goes to r at x = 7 first, then p goes to where q is now. Reading all
    // targets beforehand would give p.x = 3.
    auto* button = Motion({q, r, p, q});
    Press(button);
    EXPECT_EQ(Pos(p).x, 7.0);
}

TEST_F(Buttons, SavingAPressedMotionButtonStoresAndLeavesItReleased)
{
    auto* p = Add(FreePoint(0, 0, 0));
    auto* t = Add(FreePoint(1, 0, 0));
    auto* button = Motion({p, t});
    Press(button);
    ASSERT_EQ(button->state, 1);
    CElementList back;
    CopyThroughFile(&list, &back);
    // Saving releases the live button as well, not just the copy in the file.
    EXPECT_EQ(button->state, 0);
    auto* read = dynamic_cast<CMotionButton*>(NthNextElement(back.head, 2));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->state, 0);
    // The parent must be the target in the list just read, not the point in the old list.
    EXPECT_EQ(read->Parent(1), back.head->next);

    Press(button);
    list.ResetMotionButtons();
    EXPECT_EQ(button->state, 0);
}

TEST_F(Buttons, ShowHideRecordRoundTripsAndDamageIsRefused)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 0, 0));
    b->shown = 0;
    auto* button = ShowHide({a, b});
    button->name = "Show";
    button->x = 30;
    button->y = 40;
    button->font = MakeLogFont("Arial", -14, 700);
    button->style.colour = 0x00112233;
    Press(button);
    list.WriteParentIndices();
    auto back = ElementFromRecord(ElementRecord(button));
    auto* r = dynamic_cast<CShowHideButton*>(back.get());
    ASSERT_NE(r, nullptr);
    // One target was hidden when the button was made, so the flags are {1, 0} and a lost or
    // swapped one would show up here.
    EXPECT_EQ(r->rememberedShown, button->rememberedShown);
    EXPECT_EQ(r->state, 1);
    EXPECT_EQ(r->x, 30);
    EXPECT_EQ(r->font, button->font);
    EXPECT_EQ(r->style.colour, 0x00112233u);
    EXPECT_EQ(*r->name, "Show");

    std::unique_ptr<CElement> copy(CloneElement(button));
    auto* c = dynamic_cast<CShowHideButton*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rememberedShown, button->rememberedShown);
    EXPECT_EQ(c->state, 1);
    // The clone must hand out its own font, not that of the button it was copied from.
    EXPECT_EQ(GetElementFont(c), &c->font);

    // A remembered flag has to be 0 or 1. Writing and reading each refuse it on their own: a
    // record can still be made from the bad button, but reading it yields null.
    button->rememberedShown[1] = 2;
    EXPECT_FALSE(ElementWritable(button));
    EXPECT_EQ(ElementFromRecord(ElementRecord(button)), nullptr);
    // Puts the flag right so that the negative state is the only fault in the second check.
    button->rememberedShown[1] = 0;
    button->state = -1;
    EXPECT_FALSE(ElementWritable(button));
    EXPECT_EQ(ElementFromRecord(ElementRecord(button)), nullptr);
}

}  // namespace

namespace {

TEST(ScreenObjectFonts, SelectedNumbersCoordinatesAndButtonsTakeTheNewFont)
{
    ResetApp();
    int result = 0;
    CConstructionDoc doc(1, "c", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    CElement* p = doc.AddNewElements(FreePoint(0, 0, 0), nullptr);
    doc.AddNewElements(FreeNumber(1), nullptr);
    auto* c = new CCoordinates(Row(), 1, 0, nullptr, 2);
    c->parents[0] = p;
    doc.AddElementChain(c, 3);
    CElement* targets[] = {p};
    doc.AddNewElements(new CShowHideButton(Row(), 1, targets, 0, nullptr), nullptr);
    for (CElement* e = doc.elements->head; e != nullptr; e = e->next)
        e->selected = 1;
    const CFont font = MakeLogFont("Liberation Serif", -22, 700);
    doc.SetSelectedFont(font);
    int changed = 0;
    for (CElement* e = doc.elements->head; e != nullptr; e = e->next) {
        CFont* own = GetElementFont(e);
        // Points have no font, so null is expected for them and for no other kind in this list.
        EXPECT_EQ(own == nullptr, e->kind == kKindPoint) << e->code;
        if (own != nullptr && *own == font)
            ++changed;
    }
    EXPECT_EQ(changed, 6);  // number, coordinates, its three numbers, button
    // A single undo takes the new font off again, checked on the number, the second element.
    doc.Undo();
    EXPECT_NE(*GetElementFont(NthNextElement(doc.elements->head, 1)), font);
    ResetApp();
}

}  // namespace

namespace {

// The point's position follows from its parameter on the unit circle. A target 2 from the centre
// cannot be reached, and the point stays put instead of sliding to the nearest spot, (0,1,0); the
// target at (0,-1,0) is reached.
TEST_F(Buttons, PointOnACircleMovesOnlyOntoTheCircle)
{
    auto* circle = Add(Derived(new CCircle(10030, Row(), 0),
                               {Add(FreePoint(1, 0, 0)), Add(FreePoint(0, 1, 0)), Add(FreePoint(-1, 0, 0))}));
    auto* on = new CPointOnObject(Row());
    on->parents[0] = circle;
    on->parameterU = 0.0;
    Add(on);
    auto* onCircle = Add(FreePoint(0, -1, 0));
    auto* offCircle = Add(FreePoint(0, 2, 0));
    auto* away = Motion({on, offCircle});
    auto* onto = Motion({on, onCircle});
    Recompute();
    // Copied after the recompute, because the position is worked out from the parameter there.
    const Point3 before = on->position;
    Press(away);
    EXPECT_NEAR(Distance(on->position, before), 0.0, 1e-9);
    Press(onto);
    EXPECT_NEAR(Distance(on->position, Point3{0, -1, 0}), 0.0, 1e-6);
}

}  // namespace
