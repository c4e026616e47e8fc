/*
 * Keeps the elements of a construction in one singly linked chain that owns them and deletes them
 * with the list. Parents are expected to stand before their children: marking descendants,
 * recomputing and finding constructible elements each take a single forward pass and rely on that
 * order, which CheckOrder tests. The passes share fields of the elements as working storage: mark
 * holds the result of many searches, and index is a position at one time and a visit flag at
 * another, so one call can overwrite what an earlier one left. A copy numbers its source, clones
 * each element and then turns parent positions into pointers to the clones. ListCorrespondence
 * later uses the copiedFrom pointers and list serials to match elements of a list with those of
 * its copy.
 */
#include "model/element_list.h"

#include "kernel/vectors.h"
#include "model/document.h"
#include "model/services.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {
// Raised before use, so the first list gets 1. A copy records its source by this number and not by
// address, so a later list allocated where a deleted one stood does not pass for the source.
std::uint64_t g_lastListSerial = 0;
}  // namespace

// A null element ends the animation table, so clearing slot 0 alone makes it empty; later slots
// are not read until the ones before them are filled.
CElementList::CElementList() : serial(++g_lastListSerial) { animations[0] = AnimationEntry{}; }

// The delegated constructor runs first, so CopyFrom meets an empty chain. That is why a list built
// this way records its source's serial and, without keepIndices, takes over the animations too. A
// null source gives an empty list.
CElementList::CElementList(CElementList* source, int keepIndices) : CElementList()
{
    CopyFrom(source, keepIndices);
}

CElementList::~CElementList() { DeleteFrom(head); }

void CElementList::DestroyElement(CElement* e) { delete e; }

namespace {

// Working arrays of a copy, kept from one copy to the next so that copying a
// large list does not allocate them again each time.
struct CopyScratch {
    // The source chain by position during a copy. DeleteAfter borrows the same array for the
    // elements it is about to destroy.
    std::vector<CElement*> sources;
    // Parallel to sources, with a null where CloneElement gave nothing, so that a position means
    // the same in both arrays.
    std::vector<CElement*> clones;
    // Positions of elements that had a parent not yet numbered when they were reached.
    std::vector<int> late;
    bool inUse = false;
};

// The shared arrays, or arrays of its own for a copy made during another.
class ScratchLease {
public:
    // own_ is declared before scratch and so already exists when the reference is bound. Clearing
    // the vectors below keeps their capacity, which is what the sharing is for.
    ScratchLease() : scratch(Shared().inUse ? own_ : Shared())
    {
        scratch.inUse = true;
        scratch.sources.clear();
        scratch.clones.clear();
        scratch.late.clear();
    }
    ~ScratchLease() { scratch.inUse = false; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

private:
    static CopyScratch& Shared()
    {
        // Never deleted, so lists destroyed while the program exits can still take a lease.
        static CopyScratch* shared = new CopyScratch;
        return *shared;
    }
    CopyScratch own_;

public:
    CopyScratch& scratch;
};

}  // namespace

// Appends clones of the source's elements to this list and returns the clone of the element given
// as of, or null if it is not in the source or has no clone. With keepIndices the source is left
// unnumbered and the clones' parents are not linked here; otherwise the source's index and
// parentIndices are rewritten.
CElement* CElementList::CopyFrom(CElementList* source, int keepIndices, const CElement* of)
{
    if (source == nullptr)
        return nullptr;
    CElement* copyOfOf = nullptr;
    // Only a list that starts empty counts as a copy of the source. ListCorrespondence trusts this
    // number to decide whether two lists belong together, so appending to a filled list leaves it
    // alone.
    if (head == nullptr)
        copiedFromList = source->serial;
    if (keepIndices) {
        for (CElement* e = source->head; e != nullptr; e = e->next) {
            CElement* c = CloneElement(e);
            if (c != nullptr) {
                c->copiedFrom = e;
                Append(c);
            }
            if (e == of)
                copyOfOf = c;
        }
        return copyOfOf;
    }
    // Taken before the loop, because the first Append makes head non-null.
    const bool wasEmpty = head == nullptr;
    // One pass numbers the source, writes its parent indices and clones it.
    // A parent standing before its child already has its position; any other
    // parent is looked up once everything is numbered. A class without a
    // copy leaves a hole, and whatever it fed gets no parent (undefined at
    // the next recomputation).
    ScratchLease lease;
    std::vector<CElement*>& sources = lease.scratch.sources;
    std::vector<CElement*>& byPosition = lease.scratch.clones;
    std::vector<int>& late = lease.scratch.late;
    int n = 0;
    for (CElement* e = source->head; e != nullptr; e = e->next, ++n) {
        e->index = n;
        bool resolved = true;
        for (int i = 0; i < e->parentCount; ++i) {
            CElement* p = e->parents[i];
            // This index may be left over from earlier use, so it counts only if the element
            // recorded at that position is this very parent. At n = 5, a parent with index 2 is
            // accepted when sources[2] is that parent; an index of 7 is not, and the element goes
            // to the late list.
            const int k = p != nullptr ? p->index : -1;
            e->parentIndices[i] = k;
            if (p != nullptr && (k < 0 || k >= n || sources[static_cast<std::size_t>(k)] != p))
                resolved = false;
        }
        if (!resolved)
            late.push_back(n);
        // Element n must be pushed at position n even when its clone turns out null, or every
        // later position would be off by one.
        sources.push_back(e);
        CElement* c = CloneElement(e);
        byPosition.push_back(c);
        if (e == of)
            copyOfOf = c;
        if (c == nullptr)
            continue;
        c->copiedFrom = e;
        Append(c);
        // The indices were written to the source before it was cloned, because they are read back
        // from the clone here. Position k is below n, so its clone has already been made.
        if (resolved)
            for (int i = 0; i < c->parentCount; ++i) {
                const int k = c->parentIndices[i];
                c->parents[i] = k >= 0 ? byPosition[static_cast<std::size_t>(k)] : nullptr;
            }
    }
    // Each source element now has its final index, so parents standing after their children can be
    // resolved too. The source's parentIndices are corrected along with the clone's, even where
    // there is no clone.
    for (const int at : late) {
        CElement* e = sources[static_cast<std::size_t>(at)];
        CElement* c = byPosition[static_cast<std::size_t>(at)];
        for (int i = 0; i < e->parentCount; ++i) {
            const int k = e->parents[i] != nullptr ? e->parents[i]->index : -1;
            e->parentIndices[i] = k;
            if (c == nullptr)
                continue;
            c->parentIndices[i] = k;
            c->parents[i] = (k >= 0 && k < n) ? byPosition[static_cast<std::size_t>(k)] : nullptr;
        }
    }
    // A list that already had elements keeps its own animation table; the copy would overwrite it
    // from slot 0.
    if (wasEmpty)
        CopyAnimationsByPosition(source, byPosition);
    return copyOfOf;
}

// ---- Chain

void CElementList::Append(CElement* e)
{
    // Whatever followed e is cut off here, so e must already be out of any other chain.
    e->next = nullptr;
    if (tail != nullptr)
        tail->next = e;
    else
        head = e;
    tail = e;
}

// Takes over the whole chain of the other list by relinking its ends, without copying. An empty,
// null or identical list is left as it is; joining a list to itself would close the chain into a
// loop.
void CElementList::Splice(CElementList* other)
{
    if (other == nullptr || other == this || other->head == nullptr)
        return;
    // A moved iteration's source is the list it leaves.
    for (CElement* e = other->head; e != nullptr; e = e->next)
        if (e->code == 11900)
            e->LeaveList();
    if (tail != nullptr)
        tail->next = other->head;
    else
        head = other->head;
    tail = other->tail;
    // The other list must forget the elements, since its destructor would otherwise delete what
    // this list now owns.
    other->head = nullptr;
    other->tail = nullptr;
    // The moved elements' animation entries are dropped, not carried over to this list.
    other->animations[0] = AnimationEntry{};
}

// Null means either that e is the head or that it is not in the chain, so callers compare e with
// head to tell the two apart. The search is linear.
CElement* CElementList::FindPredecessor(CElement* e) const
{
    if (e == nullptr || e == head)
        return nullptr;
    for (CElement* p = head; p != nullptr; p = p->next)
        if (p->next == e)
            return p;
    return nullptr;
}

void CElementList::DeleteFrom(CElement* e)
{
    if (e == nullptr)
        return;
    CElement* pred = FindPredecessor(e);
    if (e != head && pred == nullptr)
        return;  // not in this list
    DeleteAfter(pred);
}

// Cuts the chain behind last and destroys the rest; a null last empties the whole list.
void CElementList::DeleteAfter(CElement* last)
{
    CElement* e = last != nullptr ? last->next : head;
    if (e == nullptr)
        return;
    // The chain is cut and tail is set before any element is destroyed, so the list is already
    // consistent while the element destructors run.
    if (last != nullptr)
        last->next = nullptr;
    else
        head = nullptr;
    tail = last;
    // If destroying an element copies or shortens another list, that nested call finds the shared
    // arrays in use and works in its own, leaving this list of doomed elements intact.
    ScratchLease lease;
    std::vector<CElement*>& doomed = lease.scratch.sources;
    for (CElement* p = e; p != nullptr; p = p->next)
        doomed.push_back(p);
    if (animations[0].element != nullptr) {
        // Drop the animation entries of deleted elements.
        const std::unordered_set<const CElement*> gone(doomed.begin(), doomed.end());
        // Kept entries slide forward over dropped ones: with entries A, B, C and B gone, C moves
        // to slot 1 and the end marker goes into slot 2.
        int w = 0;
        for (int r = 0; r < kAnimationSlots && animations[r].element != nullptr; ++r)
            if (gone.find(animations[r].element) == gone.end())
                animations[w++] = animations[r];
        animations[w] = AnimationEntry{};
    }
    // From the tail back: the storage then comes back to the next copy in
    // chain order, so that copies keep the memory order of their chain.
    for (auto p = doomed.rbegin(); p != doomed.rend(); ++p)
        DestroyElement(*p);
}

// Takes e out without destroying it, so the caller must append it again or delete it. Returns
// false, with nothing changed, when e is not in this list.
bool CElementList::Unlink(CElement* e)
{
    CElement* pred = FindPredecessor(e);
    if (pred == nullptr && e != head)
        return false;
    if (pred != nullptr)
        pred->next = e->next;
    else
        head = e->next;
    // When e was the only element, pred is null and so both head and tail end up null.
    if (tail == e)
        tail = pred;
    e->next = nullptr;
    return true;
}

void CElementList::DeleteElement(CElement* e, int withSubElements)
{
    if (e == nullptr)
        return;
    RemoveAnimation(e, animations);
    if (withSubElements) {
        // Sub-elements stand directly behind their owner, so the one after e is removed each time:
        // an owner with 3 of them loses its successor three times. The count is taken from e once,
        // before e itself goes.
        for (int n = SubElementCount(e); n > 0 && e->next != nullptr; --n) {
            CElement* sub = e->next;
            RemoveAnimation(sub, animations);
            if (Unlink(sub))
                DestroyElement(sub);
        }
    }
    // An element of another list is left alone.
    if (Unlink(e))
        DestroyElement(e);
}

// Parent pointers of the survivors are not touched, so whoever sets the marks must include
// everything that depends on a marked element.
void CElementList::DeleteMarked()
{
    CElement* pred = nullptr;
    for (CElement* e = head; e != nullptr;) {
        // Read before e may be destroyed. Carrying pred along saves the search from the head that
        // Unlink would make for each element.
        CElement* n = e->next;
        if (e->mark) {
            RemoveAnimation(e, animations);
            if (pred != nullptr)
                pred->next = n;
            else
                head = n;
            if (tail == e)
                tail = pred;
            DestroyElement(e);
        } else {
            pred = e;
        }
        e = n;
    }
}

// A null element only clears the marks, so nothing is deleted then.
void CElementList::DeleteWithDependents(CElement* e)
{
    MarkDescendants(e, 1);
    DeleteMarked();
}

// Afterwards e stands behind all others, so the order of parents before children survives only if
// no other element of the list is built on e.
void CElementList::MoveToEnd(CElement* e)
{
    if (e == nullptr || e == tail)
        return;
    if (Unlink(e))
        Append(e);
}

void CElementList::MoveMarkedToEnd()
{
    // Collected first, because appending changes next: a walk along the live chain would meet the
    // moved elements again at its end. The moved elements keep their order among themselves.
    std::vector<CElement*> moved;
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->mark)
            moved.push_back(e);
    for (CElement* e : moved) {
        Unlink(e);
        Append(e);
        e->mark = 0;
    }
}

// ---- Counting and numbering

int CElementList::Count() const
{
    int n = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        ++n;
    return n;
}

int CElementList::SubElementCount(const CElement* e) const
{
    return e != nullptr ? e->OwnSubElementCount() : 0;
}

// Overwrites any visit marks, which are held in the same index field.
void CElementList::NumberElements()
{
    int i = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        e->index = i++;
}

// Without renumberFirst the indices are taken as they stand. They may then be copied positions or
// visit marks, and the first match in chain order wins.
CElement* CElementList::FindByIndex(int idx, int renumberFirst)
{
    if (renumberFirst)
        NumberElements();
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->index == idx)
            return e;
    return nullptr;
}

// Steps to the next element, jumping over the sub-elements of coordinates and regular polygons or
// polyhedra unless told to enter them. Coordinates with 3 sub-elements ask for the 4th element
// after them; other kinds move on by one.
CElement* CElementList::NextTopLevel(CElement* e, int enterCoordinates, int enterPolygons) const
{
    if (e == nullptr)
        return nullptr;
    int skip = 0;
    if (e->kind == kKindCoordinates && !enterCoordinates)
        skip = SubElementCount(e);
    else if ((e->kind == kKindRegularPolygon || e->kind == kKindRegularPolyhedron) &&
             !enterPolygons)
        skip = SubElementCount(e);
    return NthNextElement(e, skip + 1);
}

int CElementList::IsListable(const CElement* e, int includeHidden)
{
    return e->defined && (e->shown || includeHidden) && !e->auxiliary;
}

int CElementList::CountListable(int includeHidden) const
{
    int n = 0;
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
        if (IsListable(e, includeHidden))
            ++n;
    return n;
}

// Counts from 1 in the same walk as CountListable, so n from 1 to that count finds an element and
// any other n gives null.
CElement* CElementList::NthListable(int n, int includeHidden) const
{
    int k = 0;
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
        if (IsListable(e, includeHidden) && ++k == n)
            return e;
    return nullptr;
}

// Stores parents as positions, with -1 for none, from which LinkParentsByIndex can restore the
// pointers. A parent in another list contributes whatever its index is at the moment, as only this
// list is numbered.
void CElementList::WriteParentIndices()
{
    NumberElements();
    for (CElement* e = head; e != nullptr; e = e->next)
        for (int i = 0; i < e->parentCount; ++i)
            e->parentIndices[i] = e->parents[i] != nullptr ? e->parents[i]->index : -1;
}

// Turns parentIndices back into pointers. Positions count through the null-terminated inputs first
// and then this chain: with 2 inputs, 0 and 1 are the inputs and 2 is the head. The element's own
// index field plays no part.
void CElementList::LinkParentsByIndex(CElement* const* inputs)
{
    std::vector<CElement*> byPosition;
    if (inputs != nullptr)
        for (int i = 0; inputs[i] != nullptr; ++i)
            byPosition.push_back(inputs[i]);
    for (CElement* e = head; e != nullptr; e = e->next)
        byPosition.push_back(e);
    const int n = static_cast<int>(byPosition.size());
    for (CElement* e = head; e != nullptr; e = e->next)
        for (int i = 0; i < e->parentCount; ++i) {
            const int k = e->parentIndices[i];
            // An index outside the list gives no parent rather than a wild pointer.
            e->parents[i] = (k >= 0 && k < n) ? byPosition[k] : nullptr;
        }
}

// Replaces every occurrence, since an element may have the same parent more than once. The stored
// parentIndices stay as they were.
void CElementList::ReplaceParent(CElement* e, CElement* oldParent, CElement* newParent)
{
    for (int i = 0; i < e->parentCount; ++i)
        if (e->parents[i] == oldParent)
            e->parents[i] = newParent;
}

void CElementList::ReplaceParentInMarked(CElement* oldParent, CElement* newParent)
{
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->mark)
            ReplaceParent(e, oldParent, newParent);
}

// ---- Marks

namespace {

// Sets one int32 field of every element of the chain.
void SetOnAll(CElement* head, std::int32_t CElement::*field, std::int32_t value)
{
    for (CElement* e = head; e != nullptr; e = e->next)
        e->*field = value;
}

}  // namespace

void CElementList::ClearMarks() { SetOnAll(head, &CElement::mark, 0); }

// Visit marks live in index, so this also wipes the numbering; number the list again before using
// positions.
void CElementList::ClearVisitMarks() { SetOnAll(head, &CElement::index, 0); }

void CElementList::ClearSavedMarks() { SetOnAll(head, &CElement::savedMark, 0); }

void CElementList::ClearAuxiliaryFlags() { SetOnAll(head, &CElement::auxiliary, 0); }

// One forward pass is enough, because a parent's mark is final before its children are reached.
// The element itself is marked as well. Without clearFirst, marks already set count as starting
// points for the elements behind e.
void CElementList::MarkDescendants(CElement* e, int clearFirst)
{
    if (clearFirst)
        ClearMarks();
    if (e == nullptr)
        return;
    e->mark = 1;
    for (CElement* p = e->next; p != nullptr; p = p->next) {
        if (p->mark)
            continue;
        for (int i = 0; i < p->parentCount; ++i)
            if (p->parents[i] != nullptr && p->parents[i]->mark) {
                p->mark = 1;
                break;
            }
    }
}

// An element counts as its own descendant here. The marks are rewritten and stay set afterwards.
int CElementList::IsDescendantOf(CElement* e, CElement* ancestor)
{
    if (e == nullptr || ancestor == nullptr)
        return 0;
    MarkDescendants(ancestor, 1);
    return e->mark;
}

namespace {

// Marks every ancestor of e through the given field, stopping at elements
// already marked; an explicit stack keeps deep chains off the call stack.
// Sets field to 1 on every ancestor of e, stopping at ancestors already
// marked and at those that skip names.
template <class Field, class Skip>
void WalkAncestors(CElement* e, Field field, Skip skip)
{
    // The field argument returns a reference, so the same walk can set either mark or index. A
    // parent is flagged when it is pushed, not when it is popped, so one shared by several
    // children goes on the stack once.
    std::vector<CElement*> stack;
    auto pushParents = [&](CElement* x) {
        for (int i = 0; i < x->parentCount; ++i) {
            CElement* p = x->parents[i];
            // A skipped parent is neither flagged nor walked through, so its own ancestors are
            // reached only along other paths.
            if (p != nullptr && !field(p) && !skip(p)) {
                field(p) = 1;
                stack.push_back(p);
            }
        }
    };
    pushParents(e);
    while (!stack.empty()) {
        CElement* x = stack.back();
        stack.pop_back();
        pushParents(x);
    }
}

template <class Field>
void WalkAncestors(CElement* e, Field field)
{
    WalkAncestors(e, field, [](const CElement*) { return false; });
}

}  // namespace

// A top call clears all marks first and leaves e itself unmarked; any other call adds to the marks
// present and marks e too. The walk stops at marked elements, so marks from earlier calls must
// already include the ancestors above them.
void CElementList::MarkAncestors(CElement* e, int topCall)
{
    if (e == nullptr)
        return;
    if (topCall)
        ClearMarks();
    WalkAncestors(e, [](CElement* x) -> std::int32_t& { return x->mark; });
    if (topCall)
        e->mark = 0;
    else
        e->mark = 1;
}

// Does the same in the index field, which leaves the marks alone but destroys the numbering.
void CElementList::VisitMarkAncestors(CElement* e, int topCall)
{
    if (e == nullptr)
        return;
    if (topCall)
        ClearVisitMarks();
    WalkAncestors(e, [](CElement* x) -> std::int32_t& { return x->index; });
    e->index = topCall ? 0 : 1;
}

// Does not clear index first, so the caller must: a leftover position other than 0 would look like
// a visit and stop the walk. The stop array ends with null and may itself be null; e is flagged
// even if it is in it.
void CElementList::MarkAncestorsUntil(CElement* e, CElement* const* stop)
{
    if (e == nullptr)
        return;
    auto inStop = [stop](const CElement* x) {
        if (stop == nullptr)
            return false;
        for (int i = 0; stop[i] != nullptr; ++i)
            if (stop[i] == x)
                return true;
        return false;
    };
    e->index = 1;
    WalkAncestors(e, [](CElement* x) -> std::int32_t& { return x->index; }, inStop);
}

// Marks the elements that can be built from the inputs alone, directly or through others so
// marked. With inputs A and B, C built on both is marked, and then D built on C. The array is
// extended during the pass, so it needs room for all elements found and the null end.
void CElementList::MarkConstructibleFrom(CElement** inputs)
{
    ClearMarks();
    int n = 0;
    while (inputs[n] != nullptr)
        ++n;
    const int original = n;
    std::unordered_set<const CElement*> known(inputs, inputs + n);
    for (CElement* e = head; e != nullptr; e = e->next) {
        // An element without parents cannot be derived from anything, so it qualifies only by
        // being an input, and inputs are not marked.
        if (e->parentCount <= 0 || known.count(e))
            continue;
        bool all = true;
        for (int i = 0; i < e->parentCount && all; ++i) {
            CElement* p = e->parents[i];
            all = p != nullptr && (p->mark || known.count(p));
        }
        if (all) {
            e->mark = 1;
            inputs[n++] = e;
            inputs[n] = nullptr;
            known.insert(e);
        }
    }
    for (int i = 0; i < original; ++i)
        inputs[i]->mark = 0;
    // Cuts the array back to the caller's inputs; the result is left in the marks alone.
    inputs[original] = nullptr;
}

CElement* CElementList::FirstMarked() const
{
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->mark)
            return e;
    return nullptr;
}

int CElementList::CountMarked() const
{
    int n = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        n += e->mark ? 1 : 0;
    return n;
}

// Needs room for CountMarked() pointers. No null end is written, unlike in CollectSelected.
void CElementList::CollectMarked(CElement** out) const
{
    int n = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->mark)
            out[n++] = e;
}

void CElementList::MarkSelected()
{
    for (CElement* e = head; e != nullptr; e = e->next)
        e->mark = e->selected ? 1 : 0;
}

// Kept in savedMark, apart from mark, so that the selection survives passes that rewrite the marks
// until RestoreSelection puts it back.
void CElementList::SaveSelection()
{
    for (CElement* e = head; e != nullptr; e = e->next)
        e->savedMark = e->selected ? 1 : 0;
}

void CElementList::RestoreSelection()
{
    for (CElement* e = head; e != nullptr; e = e->next)
        e->selected = e->savedMark ? 1 : 0;
}

// The element itself is included when it is a number. Existing marks are lost, and all marks are
// zero on return.
void CElementList::LockDependentNumbers(CElement* e)
{
    MarkDescendants(e, 1);
    for (CElement* x = head; x != nullptr; x = x->next)
        if (x->mark && x->kind == kKindNumber)
            x->SetReferenceLock(1);
    ClearMarks();
}

void CElementList::ClearReferenceLocks()
{
    for (CElement* x = head; x != nullptr; x = x->next)
        if (x->kind == kKindNumber)
            x->SetReferenceLock(0);
}

// ---- Selection

void CElementList::SelectAll(int select, int includeSubElements)
{
    // The flag lets a deselection skip the walk when nothing is selected. It is lowered by each
    // call, so the next deselection walks the chain unless the flag has been raised again.
    const bool nothingSelected = nothingSelected_;
    nothingSelected_ = false;
    if (nothingSelected && !select)
        return;
    // Only elements whose state changes are written.
    const std::int32_t value = select ? 1 : 0;
    if (includeSubElements) {
        for (CElement* e = head; e != nullptr; e = e->next)
            if (e->selected != value)
                e->selected = value;
    } else {
        // Skipped sub-elements keep the selection state they had.
        for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
            if (e->selected != value)
                e->selected = value;
    }
}

// Adds to what the caller already has in out, so the array must end with null on entry, even when
// empty. Elements already there are not added twice.
void CElementList::CollectSelected(CElement** out) const
{
    int n = 0;
    while (out[n] != nullptr)
        ++n;
    std::unordered_set<const CElement*> present(out, out + n);
    // With at most 9999 pointers and the null end, an array of 10000 slots is enough.
    for (CElement* e = head; e != nullptr && n < 9999; e = e->next)
        if (e->selected && !present.count(e)) {
            out[n++] = e;
            present.insert(e);
        }
    out[n] = nullptr;
}

int CElementList::CountSelected() const
{
    int n = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        n += e->selected ? 1 : 0;
    return n;
}

CElement* CElementList::FirstSelected() const
{
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->selected)
            return e;
    return nullptr;
}

namespace {

template <class Pred>
int AnySelected(const CElement* head, Pred pred)
{
    for (const CElement* e = head; e != nullptr; e = e->next)
        if (e->selected && pred(e))
            return 1;
    return 0;
}

}  // namespace

int CElementList::AnySelectedFreeNumber() const
{
    return AnySelected(head, [](const CElement* e) { return e->code == 10550; });
}
int CElementList::AnySelectedIteration() const
{
    return AnySelected(head, [](const CElement* e) { return e->code == 11900; });
}
int CElementList::AnySelectedScreenObject() const
{
    return AnySelected(head, [](const CElement* e) { return IsScreenKind(e->kind) != 0; });
}
int CElementList::AnySelectedColourable() const
{
    return AnySelected(head, [](const CElement* e) { return e->kind != kKindText; });
}
int CElementList::AnySelectedWithFont() const
{
    return AnySelected(head, [](const CElement* e) {
        return e->kind == kKindNumber || e->kind == kKindCoordinates || e->kind == kKindButton;
    });
}
int CElementList::AnySelectedSizable() const
{
    return AnySelected(head, [](const CElement* e) { return TakesSize(e->kind) != 0; });
}
int CElementList::AnySelectedWithShape() const
{
    return AnySelected(head, [](const CElement* e) { return TakesShape(e->kind) != 0; });
}
int CElementList::AnySelectedTransparent() const
{
    return AnySelected(head, [](const CElement* e) { return TakesTransparency(e->kind) != 0; });
}

// Looks at listable top-level elements only. Hidden ones count just when the application is
// showing them, so an unselected element the user cannot see does not affect the answer.
int CElementList::HasUnselectedOfKind(int k) const
{
    const int hidden = ModelApp().showHiddenElements;
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
        if (IsListable(e, hidden) && e->kind == k && !e->selected)
            return 1;
    return 0;
}

int CElementList::HasUnselected() const
{
    const int hidden = ModelApp().showHiddenElements;
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
        if (IsListable(e, hidden) && !e->selected)
            return 1;
    return 0;
}

void CElementList::SelectAllOfKind(int k)
{
    const int hidden = ModelApp().showHiddenElements;
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
        if (IsListable(e, hidden) && e->kind == k)
            e->selected = 1;
}

namespace {

void UpdateActiveViews()
{
    if (CConstructionDoc* doc = ModelApp().activeConstruction)
        doc->UpdateViews();
}

}  // namespace

// Tells whether the selection has any ancestors and, with apply, selects them in its place. If P
// and S are selected and S is built on P, P stays selected as an ancestor of S while S is dropped,
// unless another selected element depends on it. The numbering is lost, as index holds the visits.
int CElementList::SelectAncestors(int apply)
{
    ClearVisitMarks();
    for (CElement* e = head; e != nullptr; e = e->next) {
        if (!e->selected)
            continue;
        const int before = e->index;
        WalkAncestors(e, [](CElement* x) -> std::int32_t& { return x->index; });
        // The element itself counts only as another selected element's ancestor.
        e->index = before;
    }
    int any = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        any |= e->index ? 1 : 0;
    if (apply) {
        for (CElement* e = head; e != nullptr; e = e->next)
            e->selected = e->index ? 1 : 0;
        UpdateActiveViews();
    }
    return any;
}

// The counterpart of SelectAncestors, working in mark. Without apply the selection is unchanged
// and only the answer is given, but the marks are still rewritten.
int CElementList::SelectDescendants(int apply)
{
    ClearMarks();
    std::vector<CElement*> selectedOnes;
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->selected)
            selectedOnes.push_back(e);
    for (CElement* s : selectedOnes) {
        // A marked element was reached from an earlier selected one, whose pass has marked its
        // descendants too. It also keeps its mark, being a descendant itself.
        if (s->mark)
            continue;
        // One pass after s, keeping marks from earlier passes.
        MarkDescendants(s, 0);
        s->mark = 0;
    }
    int any = 0;
    for (CElement* e = head; e != nullptr; e = e->next)
        any |= e->mark;
    if (apply) {
        for (CElement* e = head; e != nullptr; e = e->next)
            e->selected = e->mark ? 1 : 0;
        UpdateActiveViews();
    }
    return any;
}

// ---- Animation table

int CElementList::FindAnimation(const CElement* e, const AnimationEntry* table)
{
    for (int i = 0; i < kAnimationSlots && table[i].element != nullptr; ++i)
        if (table[i].element == e)
            return i;
    return -1;
}

// Does not look for an existing entry, so adding an element twice gives it two; RemoveAnimation
// takes out both.
void CElementList::AddAnimation(CElement* e, AnimationEntry* table)
{
    const int n = CountAnimations(table);
    if (n >= kAnimationSlots - 1)
        return;  // the end marker needs the last slot
    table[n] = AnimationEntry{e, 1, 15};
    table[n + 1] = AnimationEntry{};
}

void CElementList::RemoveAnimation(const CElement* e, AnimationEntry* table)
{
    // Every entry of the element goes: one left behind would outlive it.
    if (e == nullptr || FindAnimation(e, table) < 0)
        return;
    int w = 0;
    for (int r = 0; r < kAnimationSlots && table[r].element != nullptr; ++r)
        if (table[r].element != e)
            table[w++] = table[r];
    // Clears the rest of the table and not just one slot, so no pointer to the element stays
    // behind the end marker.
    for (; w < kAnimationSlots; ++w)
        table[w] = AnimationEntry{};
}

// The slot bound keeps the count inside the table even if no end marker is found.
int CElementList::CountAnimations(const AnimationEntry* table)
{
    int n = 0;
    while (n < kAnimationSlots && table[n].element != nullptr)
        ++n;
    return n;
}

// Matches by index, so this list's elements must already carry the indices of the source elements
// they stand for. With renumber only the source is numbered. Entries without a match are dropped.
void CElementList::CopyAnimations(CElementList* source, int renumber)
{
    if (renumber)
        source->NumberElements();
    if (source->animations[0].element == nullptr) {
        animations[0] = AnimationEntry{};
        return;
    }
    std::vector<CElement*> byIndex;
    for (CElement* e = head; e != nullptr; e = e->next)
        byIndex.push_back(e);
    int w = 0;
    for (int i = 0; i < kAnimationSlots && source->animations[i].element != nullptr; ++i) {
        const int k = source->animations[i].element->index;
        // Our elements carry the source's indices; find by index.
        CElement* mine = nullptr;
        // Usually index and position agree and no search is needed. If a source of 3 has only its
        // elements 0 and 2 here, k = 2 is past the end of byIndex, and FindByIndex finds the
        // element at position 1.
        if (k >= 0 && k < static_cast<int>(byIndex.size()) && byIndex[k]->index == k)
            mine = byIndex[k];
        else
            mine = FindByIndex(k, 0);
        if (mine == nullptr)
            continue;
        animations[w] = source->animations[i];
        animations[w].element = mine;
        ++w;
    }
    animations[w] = AnimationEntry{};
}

// Used right after CopyFrom has numbered the source, so an element's index is also its place in
// byPosition. An animated element without a clone loses its entry.
void CElementList::CopyAnimationsByPosition(const CElementList* source,
                                            const std::vector<CElement*>& byPosition)
{
    const int n = static_cast<int>(byPosition.size());
    int w = 0;
    for (int i = 0; i < kAnimationSlots && source->animations[i].element != nullptr; ++i) {
        const int k = source->animations[i].element->index;
        CElement* mine = (k >= 0 && k < n) ? byPosition[static_cast<std::size_t>(k)] : nullptr;
        if (mine == nullptr)
            continue;
        animations[w] = source->animations[i];
        animations[w].element = mine;
        ++w;
    }
    animations[w] = AnimationEntry{};
}

void CElementList::ResetMotionButtons()
{
    for (CElement* e = head; e != nullptr; e = e->next)
        if (e->code == 12005)
            e->ReleaseMotion();
}

// ---- Recomputation and drawing

namespace {

// An element without parents passes, so free elements can always be computed.
bool AllParentsDefined(const CElement* e)
{
    for (int i = 0; i < e->parentCount; ++i)
        if (e->parents[i] == nullptr || !e->parents[i]->defined)
            return false;
    return true;
}

// Decides whether an element may be computed although some of its parents are undefined.
bool CanCompute(const CElement* e)
{
    // An iteration needs just one defined parent.
    if (e->kind == kKindIteration) {
        for (int i = 0; i < e->parentCount; ++i)
            if (e->parents[i] != nullptr && e->parents[i]->defined)
                return true;
        return false;
    }
    if (e->kind == kKindCurve || e->kind == kKindSurface) {
        if (AllParentsDefined(e))
            return true;
        // A curve or surface is also computed when its first parent is undefined but its second is
        // defined; further parents are not looked at in that case. Its Compute must therefore cope
        // with an undefined first parent.
        return e->parentCount >= 2 && e->parents[0] != nullptr && e->parents[1] != nullptr &&
               !e->parents[0]->defined && e->parents[1]->defined;
    }
    return AllParentsDefined(e);
}

}  // namespace

// Sub-elements go with their owner, because RecomputeAll steps over those of coordinates and
// polygons, which would otherwise keep their old defined flag.
void CElementList::MakeUndefined(CElement* e) const
{
    e->defined = 0;
    CElement* sub = e->next;
    for (int n = SubElementCount(e); n > 0 && sub != nullptr; --n, sub = sub->next)
        sub->defined = 0;
}

// Goes through the chain once, so each element finds its parents already up to date. With
// iterationPassOnly just the elements flagged for the pass are touched, and the others keep their
// values.
void CElementList::RecomputeAll(int angleMode, double unitScale, int iterationPassOnly,
                                CElement* iteration, const IterationValue* values)
{
    CElement* passOwner = iterationPassOnly ? iteration : nullptr;
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0)) {
        // Defined without being computed, and in an iteration pass too, as this comes before the
        // test for it.
        if (e->code == 12000) {
            e->defined = 1;
            continue;
        }
        if (iterationPassOnly && !e->iterationPass)
            continue;
        if (CanCompute(e)) {
            e->Compute(this, angleMode, unitScale);
            // An owner rewrites its sub-elements, which may be initial objects
            // of the pass: they take their level values back.
            if (passOwner != nullptr && SubElementCount(e) > 0)
                passOwner->ResetInitialObjects(values);
        } else {
            MakeUndefined(e);
        }
    }
}

// Curves, surfaces, iterations and buttons are left out even when marked, so plain
// AllParentsDefined is enough here: the exceptions in CanCompute concern only kinds that are
// skipped.
void CElementList::RecomputeMarked(int angleMode, double unitScale)
{
    for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0)) {
        if (!e->mark || e->kind == kKindCurve || e->kind == kKindSurface ||
            e->kind == kKindIteration || e->kind == kKindButton)
            continue;
        if (AllParentsDefined(e)) {
            e->Compute(this, angleMode, unitScale);
        } else {
            MakeUndefined(e);
        }
    }
}

void CElementList::DrawAll(int showHidden, COLORREF hiddenColour, COLORREF selectedColour,
                           int projection, const RenderTarget* dc, int onGLWindow,
                           const CFont* labelFont, int labelListBase, COLORREF labelColour,
                           BoundVector lineOfSight)
{
    std::vector<DrawQueueItem> order;
    CollectDrawOrder(showHidden, lineOfSight, &order);
    for (const DrawQueueItem& item : order)
        DrawItem(item.element, hiddenColour, selectedColour, projection, dc, onGLWindow, labelFont, labelListBase,
                 labelColour);
}

void CElementList::CollectDrawOrder(int showHidden, BoundVector lineOfSight, std::vector<DrawQueueItem>* order)
{
    order->clear();
    // Surfaces last, the farthest first; of equal depths, in list order.
    std::vector<DrawQueueItem> deferred;
    // A NaN depth gives no consistent ordering, which std::stable_sort requires. One such value
    // sends the whole set through insertion one by one.
    bool unordered = false;
    for (CElement* e = head; e != nullptr;) {
        if (e->defined && (e->shown || showHidden) && !e->auxiliary) {
            if (e->IsSurfaceLike() && e->kind != kKindRegularPolygon &&
                e->kind != kKindRegularPolyhedron) {
                double depth = 0.0;
                e->GetDepth(lineOfSight, &depth);
                deferred.push_back(DrawQueueItem{e, 0, depth});
                unordered = unordered || std::isnan(depth);
            } else {
                order->push_back(DrawQueueItem{e, 0, 0.0});
            }
        }
        // The sub-elements of coordinates are not drawn separately, while those of polygons and
        // polyhedra are queued as elements in their own right.
        e = e->kind == kKindCoordinates ? NextTopLevel(e, 0, 1) : e->next;
    }
    drawQueue.clear();
    if (!unordered) {
        // What inserting each in turn gives, without the quadratic cost.
        std::stable_sort(deferred.begin(), deferred.end(),
                         [](const DrawQueueItem& a, const DrawQueueItem& b) { return a.depth > b.depth; });
        drawQueue = std::move(deferred);
    } else {
        for (const DrawQueueItem& item : deferred)
            InsertDeferredByDepth(item.element, 0, lineOfSight);
    }
    // Everything that is not deferred comes first, in list order. The colour in these items is 0,
    // as DrawItem chooses the colour itself.
    order->insert(order->end(), drawQueue.begin(), drawQueue.end());
}

void CElementList::DrawItem(CElement* e, COLORREF hiddenColour, COLORREF selectedColour, int projection,
                            const RenderTarget* dc, int onGLWindow, const CFont* labelFont, int labelListBase,
                            COLORREF labelColour)
{
    // Selection wins over hiding: a selected hidden element takes the selection colour, an
    // unselected one the hidden colour.
    const COLORREF colour = e->selected ? selectedColour : (e->shown ? e->style.colour : hiddenColour);
    e->Draw(colour, projection, dc);
    if (e->labelShown && e->name.has_value())
        e->DrawLabel(dc, onGLWindow, labelListBase, labelFont, labelColour);
}

void CElementList::InsertDeferredByDepth(CElement* e, COLORREF colour, BoundVector lineOfSight)
{
    double depth = 0.0;
    e->GetDepth(lineOfSight, &depth);
    auto it = drawQueue.begin();
    // Stops at the first smaller depth, so equal depths stay in order of arrival: 5 put into 9, 5,
    // 2 lands between 5 and 2. A NaN depth compares false with everything and goes to the end.
    while (it != drawQueue.end() && !(it->depth < depth))
        ++it;
    drawQueue.insert(it, DrawQueueItem{e, colour, depth});
}

// ---- Dragging

void CElementList::CollectDragTargets(CElement* hovered, DragTargets* targets)
{
    *targets = DragTargets{};
    // The marks are part of how the targets are found and stay set on return.
    ClearMarks();
    if (hovered == nullptr)
        return;
    // Points on objects and screen elements are dragged as themselves, so they do not pull their
    // ancestors along.
    auto movedByItsPoints = [](const CElement* e) { return e->code != 11500 && !IsScreenElement(e); };
    // The element and its ancestors, but not what a point on an object stands
    // on: the point slides with its host, which stays where it is.
    auto markMoved = [](CElement* e) {
        e->mark = 1;
        WalkAncestors(e, [](CElement* x) -> std::int32_t& { return x->mark; },
                      [](const CElement* x) { return x->code == 11500; });
    };
    // An unselected element is dragged alone, whatever else is selected; dragging a selected one
    // moves the whole selection.
    if (!hovered->selected) {
        if (movedByItsPoints(hovered))
            markMoved(hovered);
    } else {
        for (CElement* e = head; e != nullptr; e = NextTopLevel(e, 0, 0))
            if (e->selected && movedByItsPoints(e))
                markMoved(e);
    }
    const bool bothSelected = hovered->selected != 0;
    for (CElement* q = head; q != nullptr; q = NextTopLevel(q, 0, 0)) {
        // Selected elements and the hovered one are let through unmarked, because points on
        // objects and screen elements never start a marking above.
        if (!q->mark && q != hovered && !q->selected)
            continue;
        const bool withHovered = q == hovered || (bothSelected && q->selected);
        if (IsScreenElement(q)) {
            if (withHovered)
                targets->screenObjects.push_back(q);
        } else if (q->code == 11500) {
            // Other selected points on objects join in only when the hovered element is such a
            // point too; a drag begun on anything else leaves them out.
            if (q == hovered || (bothSelected && hovered->code == 11500 && q->selected))
                targets->pointsOnObjects.push_back(q);
        } else if (q->code == 10000 && (withHovered || q->mark)) {
            // Reached mostly through the marks: dragging a segment built on two such points
            // collects both of them, though neither is hovered or selected.
            targets->freePoints.push_back(q);
        }
    }
}

// ---- Other

void CElementList::PurgeAuxiliary()
{
    std::vector<CElement*> chain;
    bool anyAuxiliary = false;
    for (CElement* e = head; e != nullptr; e = e->next) {
        chain.push_back(e);
        anyAuxiliary = anyAuxiliary || e->auxiliary;
    }
    // Returns before the marks are written, so they change only when there is something auxiliary
    // to examine.
    if (!anyAuxiliary)
        return;
    // One backward pass: an element is needed when it is not auxiliary or a
    // needed element after it has it as a parent. The auxiliary elements that
    // nothing needs go, each with its dependants (auxiliary too, and unneeded).
    std::unordered_map<const CElement*, std::size_t> position;
    position.reserve(chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i)
        position.emplace(chain[i], i);
    std::vector<char> needed(chain.size());
    // Children come before their parents in this direction, so an element's need is settled when
    // it is reached. If auxiliary X feeds auxiliary Y and the ordinary S, S makes X needed, while
    // Y stays unneeded and is deleted.
    for (std::size_t i = chain.size(); i-- > 0;) {
        CElement* e = chain[i];
        needed[i] = needed[i] || !e->auxiliary;
        if (!needed[i])
            continue;
        for (int k = 0; k < e->parentCount; ++k) {
            const auto p = position.find(e->parents[k]);
            // A parent standing after i has already been passed, so flagging it now would not
            // reach its own parents. Null parents and those of other lists are not in the map.
            if (p != position.end() && p->second < i)
                needed[p->second] = 1;
        }
    }
    // Every mark is written, because DeleteMarked would also delete elements marked by an earlier
    // call.
    for (std::size_t i = 0; i < chain.size(); ++i)
        chain[i]->mark = needed[i] ? 0 : 1;
    DeleteMarked();
}

namespace {

// True in either direction: the point was placed on y or is an intersection involving y, or y was
// built through the point. Which parents of y count as points on it depends on its code.
bool IsDefiningPointOf(const CElement* point, const CElement* y)
{
    if (point == nullptr || y == nullptr)
        return false;
    if (point->code == 11500 && point->parentCount >= 1 && point->parents[0] == y)
        return true;
    if (IsIntersectionCode(point->code) && point->parentCount >= 2 &&
        (point->parents[0] == y || point->parents[1] == y))
        return true;
    // Checks the index against parentCount, so an element with fewer parents than its code
    // suggests gives false instead of a read past the end.
    auto parentIs = [&](int i) { return i < y->parentCount && y->parents[i] == point; };
    switch (y->code) {
    case 10040:
        return parentIs(0) || parentIs(1) || parentIs(2) || parentIs(3) || parentIs(4);
    case 10010: case 10015: case 10020: case 10025:
        return parentIs(0) || parentIs(1);
    case 10060: case 10080: case 10081: case 10085: case 10090: case 10091:
        return parentIs(1);
    case 10030: case 10045: case 10050:
        return parentIs(0) || parentIs(1) || parentIs(2);
    case 10110:
        return parentIs(2);
    case 10031: case 10061:
        return parentIs(0);
    case 10062:
        return parentIs(0) || parentIs(2);
    default:
        return false;
    }
}

// Finds up to two of x's defining points that also define or lie on y, trying x's parents in
// order. Returns how many positions were written.
int DefiningPointsOn(const CElement* x, const CElement* y, Point3* p1, Point3* p2)
{
    std::vector<const CElement*> candidates;
    auto parent = [&](int i) -> const CElement* {
        return i < x->parentCount ? x->parents[i] : nullptr;
    };
    auto add = [&](const CElement* p) {
        // The limit of two matches the two output points and keeps the write through outs in
        // range.
        if (p != nullptr && candidates.size() < 2 && IsDefiningPointOf(p, y))
            candidates.push_back(p);
    };
    switch (x->code) {
    case 10010: case 10015: case 10020: case 10025:
        add(parent(0));
        add(parent(1));
        break;
    case 10030: case 10045: case 10050:
        add(parent(0));
        add(parent(1));
        if (candidates.size() < 2)
            add(parent(2));
        break;
    case 10031: case 10061:
        add(parent(0));
        break;
    case 10060: case 10080: case 10081: case 10085: case 10090: case 10091:
        add(parent(1));
        break;
    case 10062:
        add(parent(0));
        add(parent(2));
        break;
    case 10110:
        add(parent(2));
        break;
    default:
        break;
    }
    Point3* outs[2] = {p1, p2};
    int n = 0;
    for (const CElement* c : candidates) {
        Point3 pos;
        // A candidate without a position is passed over and the next one takes its place, so if
        // only the second has one it goes to p1.
        if (ElementPosition(c, &pos))
            *outs[n++] = pos;
    }
    return n;
}

}  // namespace

// Searches from a first and turns to b only when a gave fewer than two points. Only as many of p1
// and p2 as the returned count are meaningful; p2 may be overwritten even when the result is 1.
int CElementList::FindCommonPoints(CElement* a, CElement* b, Point3* p1, Point3* p2)
{
    int countA = DefiningPointsOn(a, b, p1, p2);
    int countB = 0;
    if (countA < 2) {
        Point3 q1, q2;
        countB = DefiningPointsOn(b, a, &q1, &q2);
        if (countA == 0) {
            *p1 = q1;
            *p2 = q2;
        } else if (countA == 1 && countB == 1) {
            // One point from each side gives two common points only if they differ. Within 1e-6
            // they are taken as the same point and the count stays at 1.
            if (Distance(q1, *p1) > 1e-6) {
                *p2 = q1;
                countA = 2;
            }
        } else if (countA == 1 && countB == 2) {
            *p1 = q1;
            *p2 = q2;
        }
    }
    return countA > countB ? countA : countB;
}

// Fails on a null parent and on one from another list as well as on one standing after its child.
// An empty list passes.
bool CElementList::CheckOrder() const
{
    std::unordered_set<const CElement*> seen;
    for (CElement* e = head; e != nullptr; e = e->next) {
        for (int i = 0; i < e->parentCount; ++i)
            if (e->parents[i] == nullptr || !seen.count(e->parents[i]))
                return false;
        seen.insert(e);
    }
    return true;
}

// ---- Correspondence

ListCorrespondence::ListCorrespondence(const CElementList* from, const CElementList* to)
{
    if (from == nullptr || to == nullptr)
        return;
    same_ = from == to;
    if (same_)
        return;
    for (const CElement* e = from->head; e != nullptr; e = e->next)
        from_.insert(e);
    // Each clone names its source element, so the map can be filled directly from the copy.
    if (to->copiedFromList == from->serial) {
        for (CElement* c = to->head; c != nullptr; c = c->next)
            if (c->copiedFrom != nullptr)
                to_[c->copiedFrom] = c;
    } else if (from->copiedFromList == to->serial) {
        // In this direction the copy is from. Its source elements may have been deleted since, so
        // copiedFrom is only compared by address with the present members of to and is not
        // followed.
        std::unordered_set<const CElement*> members;
        for (const CElement* c = to->head; c != nullptr; c = c->next)
            members.insert(c);
        for (const CElement* e = from->head; e != nullptr; e = e->next)
            if (e->copiedFrom != nullptr && members.count(e->copiedFrom))
                to_[e] = const_cast<CElement*>(e->copiedFrom);
    } else {
        // Neither list was copied from the other, so nothing corresponds. Two copies of one source
        // end up here as well.
        from_.clear();
    }
}

// Answers from the state of both lists at construction, so elements added or deleted later are not
// taken into account. When both lists are the same, e is returned without checking that it belongs
// to the list.
CElement* ListCorrespondence::Counterpart(const CElement* e) const
{
    if (e == nullptr)
        return nullptr;
    if (same_)
        return const_cast<CElement*>(e);
    if (!from_.count(e))
        return nullptr;
    const auto it = to_.find(e);
    return it != to_.end() ? it->second : nullptr;
}
