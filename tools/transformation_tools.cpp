/*
 * Turns the clicks of modes 32 to 36 into image elements whose parents are the source, the operand
 * and, for a rotation, a second operand. The step narrows the pickable kinds after each pick and,
 * once the inputs are complete, hands over to ApplyTransformation. That appends the images, copies
 * the list, cuts the old list back and installs the copy. The inputs lie null-ended in the shared
 * pick state, sources first and operands last. Preselection fills the same list, so one build path
 * serves a single clicked source and a whole selection.
 */
#include "tools/transformation_tools.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "model/history.h"
#include "tools/tool_click.h"
#include "view/app_state.h"
#include "view/child_frame.h"

#include <vector>

namespace {

constexpr int kFirstMode = 32;
constexpr int kTranslation = 35;
constexpr int kRotation = 36;
constexpr int kMaxPreselected = 9998;

bool IsTransformationMode(int mode) { return mode >= kFirstMode && mode <= kRotation; }

// Slot of a kind in the image codes; -1 for none.
int SlotOfKind(int kind)
{
    // The slot goes straight into the construction code, so changing a number here changes the
    // codes of that kind's images. Slot 8, for instance, stands for codes 10880 to 10884.
    switch (kind) {
    case kKindPoint: return 0;
    case kKindSegment: return 1;
    case kKindVector: return 2;
    case kKindLine: return 3;
    case kKindRay: return 4;
    case kKindCircle: return 5;
    case kKindPlane: return 6;
    case kKindPolygon: return 7;
    case kKindSphere: return 8;
    case kKindArc: return 9;
    case kKindCylinder: return 10;
    case kKindCone: return 11;
    case kKindConic: return 12;
    default: return -1;
    }
}

// What may serve as the operand.
void RestrictToOperand(ToolPickState& pick, int mode)
{
    switch (mode) {
    case 32: SetOnlyKinds(pick, {kKindPoint}); break;
    case 33:
    case kRotation: SetOnlyKinds(pick, {kKindVector, kKindSegment, kKindLine, kKindRay}); break;
    case 34: SetOnlyKinds(pick, {kKindPlane, kKindPolygon}); break;
    // A point is accepted beside a vector because two points can define the translation;
    // MakeAuxiliaryVector joins them later.
    case kTranslation: SetOnlyKinds(pick, {kKindPoint, kKindVector}); break;
    default: break;
    }
}

// The translation vector from the last two inputs (two points): appended to
// the current list as an auxiliary element, replacing them in the inputs.
CElement* MakeAuxiliaryVector(const ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    CElement** inputs = click.Pick().toolInputs.data();
    const int n = CountPicks(inputs);
    if (n < 2)
        return nullptr;
    auto* vector = new CStraightElement(10010, doc.kindDefaults[kKindVector], 0);
    vector->parents[0] = inputs[n - 2];
    vector->parents[1] = inputs[n - 1];
    vector->auxiliary = 1;
    // The vector enters the list before the images that have it as a parent, and early enough to
    // be copied along with them.
    doc.elements->Append(vector);
    // Inputs A, P, Q become A, vector. ApplyTransformation then finds a single operand at the end,
    // just as when a vector was picked directly.
    inputs[n - 2] = vector;
    inputs[n - 1] = nullptr;
    return vector;
}

void TransformationStep(ToolClick& click)
{
    // A click that added no input must not advance the tool or change the pickable kinds.
    if (!click.added)
        return;
    ToolPickState& pick = click.Pick();
    const int mode = click.Mode();
    // Read before ApplyTransformation switches the tool mode, and passed on as a plain value.
    const bool preselected = pick.preselection != 0;
    CElement* last = click.Input(click.inputCount - 1);
    // The stage follows the number of picks, not of inputs, since several sources may stand before
    // the operand.
    switch (pick.pickCount) {
    case 1: RestrictToOperand(pick, mode); return;
    case 2:
        if (mode == kRotation) {
            SetOnlyKinds(pick, {kKindNumber});  // the angle
            pick.walkNumbers = 1;
            return;
        }
        // A vector completes the translation at once, while a point needs a partner. Vectors are
        // therefore switched off, which leaves points as the kind allowed by RestrictToOperand.
        if (mode == kTranslation && last != nullptr && last->kind == kKindPoint) {
            SetKinds(pick, {kKindVector}, 0);  // a second point follows
            return;
        }
        // Reached by the three symmetries and by a translation along a picked vector: the last
        // input is the whole operand.
        ApplyTransformation(click, mode, preselected, nullptr);
        return;
    case 3:
        if (mode == kTranslation) {
            CElement* vector = MakeAuxiliaryVector(click);
            ApplyTransformation(click, mode, preselected, vector);
        } else if (mode == kRotation) {
            ApplyTransformation(click, mode, preselected, nullptr);
        }
        return;
    default: return;
    }
}

}  // namespace

bool IsTransformableKind(const CElement* element)
{
    // Regular polygons and polyhedra have no slot and are refused here, although their parts can
    // qualify by their own kinds.
    return element != nullptr && SlotOfKind(element->kind) >= 0;
}

int TransformConstructionCode(int mode, int kind)
{
    const int slot = SlotOfKind(kind);
    if (!IsTransformationMode(mode) || slot < 0)
        return 0;
    // A circle (slot 5) in mode 36 gives 10800 + 50 + 4 = 10854. No valid pair gives 0, so callers
    // can use it as the refusal.
    return 10800 + 10 * slot + (mode - kFirstMode);
}

CElement* MakeTransformedElement(CConstructionDoc& doc, int mode, CElement* element, CElement* operand,
                                 CElement* second)
{
    if (element == nullptr)
        return nullptr;
    const int code = TransformConstructionCode(mode, element->kind);
    if (code == 0)
        return nullptr;
    CElement* image = nullptr;
    // A polygon needs its vertex count at construction, which NewToolElement has no parameter for,
    // so it is built here with the source's count.
    if (element->kind == kKindPolygon) {
        const auto* source = static_cast<const CPolygon*>(element);
        image = new CPolygon(code, doc.kindDefaults[kKindPolygon], source->vertexCount, 1);
    } else {
        image = NewToolElement(doc, code);
    }
    if (image == nullptr)
        return nullptr;
    CopyAppearance(image, element);
    image->parents[0] = element;
    image->parents[1] = operand;
    // Other modes ignore second and leave the third parent alone.
    if (mode == kRotation)
        image->parents[2] = second;
    return image;
}

int PreselectElementsForTransform(CConstructionDoc* doc, int mode)
{
    if (!IsTransformationMode(mode) || doc == nullptr || doc->elements == nullptr)
        return 0;
    ToolPickState& pick = TheAppState()->pick;
    CElement** inputs = pick.toolInputs.data();
    inputs[0] = nullptr;
    CElementList& list = *doc->elements;
    int taken = 0;
    // Each element is met once, so no input is taken twice.
    for (CElement* e = list.head; e != nullptr && taken < kMaxPreselected; e = e->next) {
        // The parts follow their owner directly in the list. The owner's flag is handed down
        // before the loop reaches them, so a selected regular polygon contributes its parts though
        // it is not an input itself.
        if (e->kind == kKindRegularPolygon || e->kind == kKindRegularPolyhedron) {
            CElement* sub = e->next;
            for (int i = list.SubElementCount(e); i > 0 && sub != nullptr; --i, sub = sub->next)
                sub->selected = e->selected;
        }
        // The end mark moves along with each input. The last possible one is written at index
        // 9998, inside the 10000 places of the list.
        if (e->selected && IsTransformableKind(e)) {
            inputs[taken++] = e;
            inputs[taken] = nullptr;
        }
        // Cleared only after the flag has been handed down and tested; clearing it earlier would
        // lose the selection.
        e->selected = 0;
    }
    return taken;
}

void ApplyTransformation(const ToolClick& click, int mode, bool preselected, CElement* auxiliaryVector)
{
    CConstructionDoc& doc = click.doc;
    CElementList* current = doc.elements;
    CElement** inputs = click.Pick().toolInputs.data();
    const int n = CountPicks(inputs);
    // With five inputs a rotation has three sources, followed by the axis and the angle; the other
    // modes would have four sources and one operand.
    const int sources = n - (mode == kRotation ? 2 : 1);
    if (current == nullptr || sources < 1) {
        click.Reset();
        return;
    }
    // Counted with any auxiliary vector already in the list but before the images, because it
    // later serves to find the first image in the copy.
    const int oldCount = current->Count();
    // The current list ends here before the images (after the auxiliary
    // vector, which goes too).
    CElement* const oldTail = auxiliaryVector != nullptr ? current->FindPredecessor(auxiliaryVector) : current->tail;

    CElement* operand = mode == kRotation ? inputs[n - 2] : inputs[n - 1];
    CElement* second = mode == kRotation ? inputs[n - 1] : nullptr;
    // A source that yields no image is passed over, and the others still get theirs.
    for (int i = 0; i < sources; ++i)
        if (CElement* image = MakeTransformedElement(doc, mode, inputs[i], operand, second))
            current->Append(image);

    // The copy is taken while the images are still in the list, and becomes the state after the
    // action.
    auto* copy = new CElementList;
    copy->CopyFrom(current, 0);
    // Nothing depends on the images or the vector: cutting the tail leaves
    // the old list as it was before the action.
    current->DeleteAfter(oldTail);

    doc.InstallList(copy);
    // The images so far have only parents and an appearance; their geometry is computed here,
    // before the history entry is pushed.
    copy->RecomputeAll(doc.angleMode, doc.unitScale, 0, nullptr, nullptr);
    // The same tool starts over, ready for another source. A preselected use goes on to leave it
    // for mode 0.
    SetToolMode(mode, 0, 0, 0);
    doc.PushHistory(kHistoryList, 1);

    if (!preselected)
        return;
    SetToolMode(0, 1, 1, 0);
    // The release of this press is still to come. In mode 0 the window's release handler may
    // toggle the hovered element or deselect everything, which would spoil the selection made
    // below.
    if (click.window != nullptr)
        click.window->ClearSelectionToggle();
    for (CElement* e = copy->FindByIndex(oldCount, 1); e != nullptr; e = e->next)
        e->selected = 1;
    doc.UpdateViews();
}

void InstallTransformationTools()
{
    // One step function serves all five modes, since it reads the mode from the click.
    for (int mode = kFirstMode; mode <= kRotation; ++mode)
        InstallToolStep(mode, TransformationStep);
}
