#include "tools/redefinition.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"

namespace {

// The copy's counterpart of an element of the current list (the copy stands
// at the positions CopyFrom numbered the current list with).
CElement* Counterpart(CElementList& current, CElementList& copy, CElement* e)
{
    if (e == nullptr || e->index < 0 || current.FindByIndex(e->index, 0) != e)
        return nullptr;
    return copy.FindByIndex(e->index, 0);
}

bool IsRedefinablePoint(const CElementList& list, CElement* e)
{
    if (e == nullptr || e->kind != kKindPoint)
        return false;
    // A vertex of a regular figure belongs to its owner.
    for (CElement* owner = list.head; owner != nullptr; owner = owner->next) {
        const int subs = list.SubElementCount(owner);
        CElement* s = owner->next;
        for (int i = 0; i < subs && s != nullptr; ++i, s = s->next)
            if (s == e)
                return false;
    }
    return true;
}

// The new definition R, appended to the copy where it is new; null when it
// depends on the old point (or cannot be made).
CElement* MakeReplacement(CConstructionDoc& doc, CElementList& copy, CElement* old,
                          const RedefineChoice& choice, bool* refused)
{
    CElementList& current = *doc.elements;
    CElement* target = choice.hovered != nullptr ? Counterpart(current, copy, choice.hovered) : nullptr;
    if (choice.hovered != nullptr && choice.proposal != nullptr) {
        CElement* r = CloneElement(choice.proposal);
        if (r == nullptr)
            return nullptr;
        for (int i = 0; i < r->parentCount; ++i) {
            CElement* mine = Counterpart(current, copy, choice.proposal->parents[i]);
            if (mine == nullptr) {
                delete r;
                return nullptr;
            }
            r->parents[i] = mine;
        }
        copy.Append(r);
        copy.MarkDescendants(old, 1);
        if (r->mark) {
            copy.DeleteElement(r, 0);
            *refused = true;
            return nullptr;
        }
        return r;
    }
    if (target != nullptr && target->kind == kKindPoint) {
        copy.MarkDescendants(old, 1);
        if (target->mark) {
            *refused = true;
            return nullptr;
        }
        return target;
    }
    if (target != nullptr && choice.onHost) {
        copy.MarkDescendants(old, 1);
        if (target->mark) {
            *refused = true;
            return nullptr;
        }
        auto* r = new CPointOnObject(doc.kindDefaults[kKindPoint]);
        CopyElementAttributes(r, old);
        r->parents[0] = target;
        r->parameterU = choice.u;
        r->parameterV = choice.v;
        copy.Append(r);
        return r;
    }
    // Empty space, or an element that takes no point: a free point at the 3D
    // cursor, when there is one.
    if (!choice.cursorValid)
        return nullptr;
    auto* r = new CPointElement(10000, doc.kindDefaults[kKindPoint], 0);
    CopyElementAttributes(r, old);
    r->position = choice.cursor;
    copy.Append(r);
    return r;
}

}  // namespace

RedefineOutcome RedefinePoint(CConstructionDoc& doc, CElement* oldPoint, const RedefineChoice& choice,
                              CElementList** result)
{
    *result = nullptr;
    if (doc.elements == nullptr || !IsRedefinablePoint(*doc.elements, oldPoint))
        return RedefineOutcome::Nothing;
    auto* copy = new CElementList;
    CElement* old = copy->CopyFrom(doc.elements, 0, oldPoint);
    if (old == nullptr) {
        delete copy;
        return RedefineOutcome::Nothing;
    }
    bool refused = false;
    CElement* r = MakeReplacement(doc, *copy, old, choice, &refused);
    if (r == nullptr) {
        delete copy;
        return refused ? RedefineOutcome::Refused : RedefineOutcome::Nothing;
    }
    CopyElementAttributes(r, old);
    // Every marking starts from clear marks, so nothing R carried over from
    // the old point moves R after its own dependants.
    copy->MarkDescendants(old, 1);
    copy->MoveMarkedToEnd();
    copy->MarkDescendants(old, 1);
    // Every reference to the old point, also one standing before it in a
    // damaged list, goes to R: nothing may point at the deleted point.
    for (CElement* e = copy->head; e != nullptr; e = e->next)
        CElementList::ReplaceParent(e, old, r);
    copy->ClearMarks();
    copy->DeleteElement(old, 0);
    *result = copy;
    return RedefineOutcome::Replaced;
}
