/*
 * Draws push buttons, picks them with the mouse and carries out their presses. PressButton sets
 * state first and then calls Action: the show/hide class reads that state to choose between
 * remembered and inverted visibility, while the motion class walks its parents in pairs and moves
 * points through the element list. Draw sets the box whose edges HitTest uses for hover. Records
 * go out as base, placement, state and then any remembered flags, and loading depends on the same
 * order.
 */
#include "model/elements/button.h"

#include "kernel/clamps.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"
#include "render/text.h"

// ---- CButtonElement

CButtonElement::CButtonElement(int code_, KindDefaultStyle row, int count, COLORREF colour,
                               const CFont* font_)
    : CScreenObject(code_, row, count, colour, font_)
{
}

CButtonElement::CButtonElement(const CButtonElement& s)
    : CScreenObject(s), state(s.state), hover(s.hover)
{
}

void CButtonElement::Compute(CElementList*, int, double) { defined = 1; }

void CButtonElement::Draw(COLORREF colour, int, const RenderTarget* dc)
{
    TextSize size;
    DrawButtonFace(&size, state, name.value_or(std::string()), x, y, 3, colour, 0xC0C0C0,
                   0x949494, &font, dc);
    // The size is known only after the face has been drawn, so the box follows the latest drawing.
    SetBox(x, y, size.cx, size.cy);
}

int CButtonElement::HitTest(int mouseX, int mouseY, BoundVector ray, int, Point3* hit)
{
    const int inside = ScreenBoxHitTest(this, mouseX, mouseY, ray, hit);
    // A miss sets hover to 0 through the short circuit, so no old hover survives. With x at 10 and
    // right at 60, the inner rectangle spans 13 to 57 across; a hit on the rim still returns
    // inside, but without hover.
    hover = inside && PointInRect(mouseX, mouseY, AddPixels(x, 3), AddPixels(y, 3),
                                  AddPixels(right, -3), AddPixels(bottom, -3));
    return inside;
}

int CButtonElement::Save(BinaryWriter& f)
{
    SaveBase(f);
    SavePlacement(f);
    f.writeI32(state);
    return 1;
}

int CButtonElement::Load(BinaryReader& f, int fileVersion)
{
    if (!LoadBase(f, fileVersion) || !LoadPlacement(f))
        return 0;
    return f.readI32(state) ? 1 : 0;
}

// ---- CShowHideButton

CShowHideButton::CShowHideButton(KindDefaultStyle row, int targetCount, CElement* const* targets,
                                 COLORREF colour, const CFont* font_)
    : CButtonElement(12000, row, targetCount, colour, font_),
      rememberedShown(static_cast<std::size_t>(parentCount), 1)
{
    if (targets == nullptr)
        return;
    for (int i = 0; i < parentCount; ++i) {
        parents[i] = targets[i];
        // A null target counts as shown, which keeps one flag for each parent index.
        rememberedShown[i] = targets[i] != nullptr ? targets[i]->shown : 1;
    }
}

int CShowHideButton::Save(BinaryWriter& f)
{
    CButtonElement::Save(f);
    // No count is written: Load takes the number of flags from parentCount, so the two must stay
    // equal.
    for (std::int32_t s : rememberedShown)
        f.writeI32(s);
    return 1;
}

int CShowHideButton::Load(BinaryReader& f, int fileVersion)
{
    // The base part must load first; the room for parentCount flags of 4 bytes is then tested
    // before the vector is sized.
    if (!CButtonElement::Load(f, fileVersion) || !f.canHold(parentCount, 4))
        return 0;
    rememberedShown.assign(static_cast<std::size_t>(parentCount), 1);
    for (std::int32_t& s : rememberedShown)
        if (!f.readI32(s))
            return 0;
    return 1;
}

void CShowHideButton::Action(CElementList*, int, double)
{
    // With remembered flags 1 and 0, state 1 shows the first target and hides the second; state 0
    // does the reverse. The list is not used, so callers may pass null.
    for (int i = 0; i < parentCount; ++i)
        if (parents[i] != nullptr)
            parents[i]->shown = state == 1 ? rememberedShown[i] : !rememberedShown[i];
}

// The button's state stays as it is, so each target that is set changes visibility at once. With
// flags of 0 and 1, a second call restores the first situation.
void CShowHideButton::InvertTargets()
{
    for (std::int32_t& s : rememberedShown)
        s = !s;
    Action(nullptr, -1, 1.0);
}

// ---- CMotionButton

CMotionButton::CMotionButton(KindDefaultStyle row, int count, CElement* const* parents_,
                             COLORREF colour, const CFont* font_)
    : CButtonElement(12005, row, count, colour, font_)
{
    if (parents_ != nullptr)
        for (int i = 0; i < parentCount; ++i)
            parents[i] = parents_[i];
}

int CMotionButton::Save(BinaryWriter& f)
{
    // Must come before the base save, which writes state; the live button is released too, not
    // just the stored one.
    state = 0;
    return CButtonElement::Save(f);
}

namespace {

bool IsFreePoint(const CElement* e) { return e->code == 10000 || e->code == 10001; }

// Carries e onto target by translating the free points it is built from.
void MoveByAncestors(CElementList* list, CElement* e, Point3 target)
{
    // Taken before anything moves, so every free ancestor gets the same shift. Dependent elements,
    // e included, follow only when the caller recomputes the list.
    const BoundVector shift{PositionOf(e), target};
    list->MarkAncestors(e, 1);
    for (CElement* a = list->head; a != nullptr; a = list->NextTopLevel(a, 0, 0)) {
        if (!a->mark || !IsFreePoint(a))
            continue;
        auto* p = static_cast<CPointElement*>(a);
        Point3 moved;
        if (TranslatePoint(p->position, shift, &moved))
            p->position = moved;
    }
    list->ClearMarks();
}

// A point on an object takes the host's parameters of the target; the move is
// refused when that does not bring it within 0.0001 of the target.
void MoveOnHost(CElementList* list, CPointOnObject* e, Point3 target, int angleMode,
                double unitScale)
{
    // The old parameters are kept for the refusal below. The working copies start from them
    // because a host may set only u, as a circle does, and v must then stay unchanged.
    const double oldU = e->parameterU, oldV = e->parameterV;
    double u = oldU, v = oldV;
    if (e->parents[0] == nullptr || !e->parents[0]->GetParameters(target, &u, &v))
        return;
    e->parameterU = u;
    e->parameterV = v;
    e->Compute(list, angleMode, unitScale);
    // Only the parameters are put back here; e keeps its trial position until Action's next
    // RecomputeAll.
    if (Distance(e->position, target) > 0.0001) {
        e->parameterU = oldU;
        e->parameterV = oldV;
    }
}

}  // namespace

void CMotionButton::Action(CElementList* list, int angleMode, double unitScale)
{
    if (list == nullptr)
        return;
    list->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    // A last parent without a partner is ignored: with 5 parents the pairs are 0-1 and 2-3.
    for (int i = 0; i + 1 < parentCount; i += 2) {
        CElement* e = parents[i];
        const CElement* t = parents[i + 1];
        if (e == nullptr || t == nullptr || e->kind != kKindPoint || t->kind != kKindPoint)
            continue;
        // Copied by value before the move, since target and moved point may share ancestors and
        // the target element could then shift as well.
        const Point3 target = PositionOf(t);
        if (IsFreePoint(e)) {
            static_cast<CPointElement*>(e)->position = target;
        } else if (e->code == 11500) {
            MoveOnHost(list, static_cast<CPointOnObject*>(e), target, angleMode, unitScale);
        } else {
            MoveByAncestors(list, e, target);
        }
        // Brings dependants up to date, so the next pair starts from the positions this one
        // produced.
        list->RecomputeAll(angleMode, unitScale, 0, nullptr, nullptr);
    }
}

// ---- Pressing

void PressButton(CElement* button, CElementList* list, int angleMode, double unitScale)
{
    if (button == nullptr || button->kind != kKindButton)
        return;
    auto* b = static_cast<CButtonElement*>(button);
    if (b->code == 12000) {
        b->state = !b->state;
        b->Action(nullptr, -1, 1.0);
    } else if (b->code == 12005) {
        // A motion button does not toggle: state stays 1 after the action until ReleaseMotion or
        // Save clears it.
        b->state = 1;
        b->Action(list, angleMode, unitScale);
    }
}

// ---- Registration

namespace {

bool Flag(std::int32_t v) { return v == 0 || v == 1; }

CElement* MakeShowHideButton(int, KindDefaultStyle row, int count)
{
    return new CShowHideButton(row, count, nullptr, 0, nullptr);
}

CElement* MakeMotionButton(int, KindDefaultStyle row, int count)
{
    return new CMotionButton(row, count, nullptr, 0, nullptr);
}

bool CheckShowHideButton(const CElement* e)
{
    const auto* b = static_cast<const CShowHideButton*>(e);
    // Action indexes the flags by parent number, so a vector of another length must be rejected.
    if (!Flag(b->state) || b->rememberedShown.size() != static_cast<std::size_t>(b->parentCount))
        return false;
    for (std::int32_t s : b->rememberedShown)
        if (!Flag(s))
            return false;
    return true;
}

bool CheckMotionButton(const CElement* e)
{
    return Flag(static_cast<const CMotionButton*>(e)->state);
}

}  // namespace

void RegisterButtonElementClasses()
{
    RegisterElementClass(ElementClass::ShowHideButton, MakeShowHideButton, CheckShowHideButton);
    RegisterCloneFunction(ElementClass::ShowHideButton, CloneElementAs<CShowHideButton>);
    RegisterElementClass(ElementClass::MotionButton, MakeMotionButton, CheckMotionButton);
    RegisterCloneFunction(ElementClass::MotionButton, CloneElementAs<CMotionButton>);
}
