/*
 * Changes elements in place for mouse drags and key edits. An edit first finds out whether it
 * applies, then makes sure the gesture holds a snapshot, and walks doc.elements after that, since
 * the snapshot puts a copy in its place. Element pointers taken before the snapshot belong to the
 * earlier list and must not be changed. ElementDrag keeps the targets it collected between steps,
 * tied to the list and hovered element they came from. Drag steps and key edits end with a
 * recompute, so dependent elements follow their changed parents.
 */
#include "view/dragging.h"

#include "model/document.h"
#include "model/elements/button.h"
#include "model/elements/iteration.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/screen_object.h"
#include "model/elements/text.h"

#include <algorithm>

namespace {

constexpr int kFreePoint = 10000;
constexpr int kPointOnObject = 11500;
constexpr int kFreeNumber = 10550;
constexpr int kCalculation = 10555;
constexpr int kIteration = 11900;

void Recompute(CConstructionDoc& doc)
{
    doc.elements->RecomputeAll(doc.angleMode, doc.unitScale, 0, nullptr, nullptr);
}

// Runs change on every selected top-level element that passes test, after
// the gesture's snapshot; false (and no snapshot) when none passes.
template <class Test, class Change>
bool EditSelected(CConstructionDoc& doc, Test test, Change change)
{
    if (doc.elements == nullptr)
        return false;
    // A first pass that only looks and stops at the first match, so a key press that applies to
    // nothing leaves no undo record.
    bool any = false;
    for (CElement* e = doc.elements->head; e != nullptr && !any; e = doc.elements->NextTopLevel(e, 0, 0))
        any = e->selected && test(e);
    if (!any)
        return false;
    TakeGestureSnapshot(doc, nullptr);
    // Read after the snapshot, which has changed doc.elements. The second pass tests selected
    // again on the copy, so it relies on the selection having been carried over.
    CElementList* list = doc.elements;
    for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, 0, 0))
        if (e->selected && test(e))
            change(e);
    Recompute(doc);
    return true;
}

}  // namespace

bool CanDragElement(const CConstructionDoc& doc, const CElement* element)
{
    if (element != nullptr)
        return !(element->kind == kKindButton && static_cast<const CButtonElement*>(element)->hover);
    if (doc.elements == nullptr)
        return false;
    for (CElement* e = doc.elements->head; e != nullptr; e = doc.elements->NextTopLevel(e, 0, 0))
        if (IsScreenElement(e))
            return true;
    return false;
}

void MoveScreenObject(CElement* element, int dx, int dy)
{
    if (!IsScreenElement(element))
        return;
    // A text keeps its box in fields of its own, so it is handled before the cast to CScreenObject
    // below.
    if (element->kind == kKindText) {
        auto* t = static_cast<CTextElement*>(element);
        t->left = AddPixels(t->left, dx);
        t->right = AddPixels(t->right, dx);
        t->top = AddPixels(t->top, dy);
        t->bottom = AddPixels(t->bottom, dy);
        return;
    }
    auto* s = static_cast<CScreenObject*>(element);
    s->x = AddPixels(s->x, dx);
    s->y = AddPixels(s->y, dy);
    if (s->HasBox()) {
        s->right = AddPixels(s->right, dx);
        s->bottom = AddPixels(s->bottom, dy);
    }
}

// Adds the cursor's motion instead of setting its position, so the point keeps its offset from the
// cursor: x = 5 with the cursor going from 1 to 3 gives 7.
void MovePointByVector(CElement* point, Point3 from, Point3 to)
{
    if (point == nullptr || point->code != kFreePoint)
        return;
    Point3& p = static_cast<CPointElement*>(point)->position;
    p.x += to.x - from.x;
    p.y += to.y - from.y;
    p.z += to.z - from.z;
}

CElement* TakeGestureSnapshot(CConstructionDoc& doc, CElement* element)
{
    // Within a gesture the list is already the copy, so element is handed back as it is. Without a
    // snapshot doc.elements must not be null; the callers here test that first.
    if (doc.dragSnapshot)
        return element;
    doc.elements->SaveSelection();
    CElement* copy = doc.BeginDragSnapshot(element);
    doc.elements->RestoreSelection();
    return copy;
}

void ElementDrag::Reset()
{
    targets_ = DragTargets{};
    list_ = nullptr;
    hovered_ = nullptr;
}

bool ElementDrag::Step(CConstructionDoc& doc, const Cursor3D& cursor, int x, int y, int lastX, int lastY,
                       const RayFunction& rayAt)
{
    CElement* hovered = doc.hovered;
    if (hovered == nullptr || doc.elements == nullptr || !CanDragElement(doc, hovered))
        return false;
    // First step of the gesture: hovered still points into the list before the copy. It is
    // exchanged for its counterpart, and the targets are dropped because they too point into a
    // former list.
    if (!doc.dragSnapshot) {
        hovered = TakeGestureSnapshot(doc, hovered);
        doc.hovered = hovered;
        Reset();
    }
    CElementList* list = doc.elements;
    // Collected again only when the list or the hovered element has changed; later steps reuse the
    // targets.
    if (list != list_ || hovered != hovered_) {
        list->CollectDragTargets(hovered, &targets_);
        list_ = list;
        hovered_ = hovered;
    }
    for (CElement* q : targets_.screenObjects)
        MoveScreenObject(q, x - lastX, y - lastY);
    // The ray is asked for only when a point on an object needs it. These points go before the
    // free points, so each host is hit where the last recompute left it, not half moved.
    if (!targets_.pointsOnObjects.empty()) {
        BoundVector ray;
        if (rayAt && rayAt(&ray)) {
            for (CElement* q : targets_.pointsOnObjects) {
                CElement* host = q->parentCount > 0 ? q->parents[0] : nullptr;
                Point3 at;
                // When the mouse misses the host, the point keeps its parameters for this step and
                // the other targets still move.
                if (host == nullptr || !host->HitTest(x, y, ray, doc.projection, &at))
                    continue;
                auto* p = static_cast<CPointOnObject*>(q);
                // Work on copies, so a failing GetParameters leaves the point's own parameters
                // untouched.
                double u = p->parameterU;
                double v = p->parameterV;
                if (host->GetParameters(at, &u, &v)) {
                    p->parameterU = u;
                    p->parameterV = v;
                }
            }
        }
    }
    for (CElement* q : targets_.freePoints)
        MovePointByVector(q, cursor.previous, cursor.position);
    Recompute(doc);
    return true;
}

bool MoveAllScreenObjects(CConstructionDoc& doc, int dx, int dy)
{
    if (!CanDragElement(doc, nullptr))
        return false;
    // CanDragElement with no element has also made sure that doc.elements is not null. The loop
    // needs no test, as MoveScreenObject passes over other elements.
    TakeGestureSnapshot(doc, nullptr);
    for (CElement* e = doc.elements->head; e != nullptr; e = doc.elements->NextTopLevel(e, 0, 0))
        MoveScreenObject(e, dx, dy);
    return true;
}

bool NudgeScreenObjects(CConstructionDoc& doc, int dx, int dy)
{
    return EditSelected(doc, [](const CElement* e) { return IsScreenElement(e) != 0; },
                        [dx, dy](CElement* e) { MoveScreenObject(e, dx, dy); });
}

bool StepSelectedNumbers(CConstructionDoc& doc, int direction)
{
    return EditSelected(doc, [](const CElement* e) { return e->code == kFreeNumber; }, [direction](CElement* e) {
        auto* n = static_cast<CFreeNumber*>(e);
        // A direction of zero or less steps down: value 2 with step 0.5 and direction -1 gives
        // 1.5.
        n->value += direction > 0 ? n->step : -n->step;
    });
}

bool StepSelectedIterations(CConstructionDoc& doc, int direction)
{
    return EditSelected(doc, [](const CElement* e) { return e->code == kIteration; }, [direction](CElement* e) {
        auto* iteration = static_cast<CIteration*>(e);
        iteration->iterationDepth = std::max(1, iteration->iterationDepth + (direction > 0 ? 1 : -1));
    });
}

QPoint NextScreenObjectPosition(const CConstructionDoc& doc, int showHidden, int clientHeight, int x, int y)
{
    // Starts at 0, so without any measured box the answer is (10, 10) if the window is high
    // enough. The 64-bit type keeps lowest + 10 from overflowing.
    std::int64_t lowest = 0;
    if (doc.elements != nullptr) {
        for (CElement* e = doc.elements->head; e != nullptr; e = doc.elements->NextTopLevel(e, 0, 0)) {
            if (!(e->shown || showHidden) || e->auxiliary)
                continue;
            // Free numbers and calculations are numbers too but do not push the place down.
            const bool measured =
                e->kind == kKindCoordinates || (e->kind == kKindNumber && e->code != kFreeNumber && e->code != kCalculation);
            if (!measured)
                continue;
            const auto* s = static_cast<const CScreenObject*>(e);
            if (s->HasBox() && s->bottom > lowest)
                lowest = s->bottom;
        }
    }
    // Compares the top of the new number, not its lower edge. With a client height of 100, lowest
    // = 90 gives (10, 100), while 91 falls back to (x, y).
    if (lowest + 10 <= clientHeight)
        return QPoint(10, int(lowest + 10));
    return QPoint(x, y);
}
