// One construction's elements in dependency order (every parent before its
// children, sub-elements right after their owner), its animation table and the
// depth-ordered queue of surface-like elements waiting to be drawn.
#pragma once

#include "kernel/types.h"
#include "model/element.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct AnimationEntry {
    CElement* element = nullptr;  // null ends the table
    std::int32_t direction = 1;   // 1 forward, 0 backward
    std::int32_t speed = 15;
};

inline constexpr int kAnimationSlots = 100;  // 99 entries and the end marker

struct DrawQueueItem {
    CElement* element = nullptr;
    COLORREF colour = 0;
    double depth = 0.0;
};

// The value of an iterated initial object: a point's x, y, z or a number's
// value in the first double.
struct IterationValue {
    double v[3] = {0.0, 0.0, 0.0};
    std::int32_t valid = 0;
};

// What one step of dragging an element moves, in list order: free points by
// the 3D cursor's motion, points on objects along their hosts, screen objects
// by the mouse's pixel motion. Found once per gesture; it holds as long as
// the list, its selection and the dragged element stay the same.
struct DragTargets {
    std::vector<CElement*> freePoints;
    std::vector<CElement*> pointsOnObjects;
    std::vector<CElement*> screenObjects;
};

class CElementList {
public:
    CElementList();
    CElementList(CElementList* source, int keepIndices);
    CElementList(const CElementList&) = delete;
    CElementList& operator=(const CElementList&) = delete;
    ~CElementList();

    // Appends a clone of every source element. keepIndices 0: relinked inside
    // this list with the animation table copied; 1: parentIndices kept as they are.
    // Answers the clone of `of` (null when of is not a source element).
    CElement* CopyFrom(CElementList* source, int keepIndices, const CElement* of = nullptr);

    // ---- Chain.
    void Append(CElement* e);
    void Splice(CElementList* other);
    CElement* FindPredecessor(CElement* e) const;
    void DeleteFrom(CElement* e);
    // Deletes every element after last (all of them when last is null).
    void DeleteAfter(CElement* last);
    void DeleteElement(CElement* e, int withSubElements);
    void DeleteWithDependents(CElement* e);
    void DeleteMarked();
    void MoveToEnd(CElement* e);
    void MoveMarkedToEnd();

    // ---- Counting and numbering.
    int Count() const;
    int SubElementCount(const CElement* e) const;
    void NumberElements();
    CElement* FindByIndex(int index, int renumberFirst);
    CElement* NextTopLevel(CElement* e, int enterCoordinates, int enterPolygons) const;
    static int IsListable(const CElement* e, int includeHidden);
    int CountListable(int includeHidden) const;
    CElement* NthListable(int n, int includeHidden) const;
    void WriteParentIndices();
    // inputs: a null-ended array counted before this list's own elements, or null.
    void LinkParentsByIndex(CElement* const* inputs);
    static void ReplaceParent(CElement* e, CElement* oldParent, CElement* newParent);
    void ReplaceParentInMarked(CElement* oldParent, CElement* newParent);

    // ---- Marks.
    void ClearMarks();
    void ClearVisitMarks();
    void ClearSavedMarks();
    void ClearAuxiliaryFlags();
    void MarkDescendants(CElement* e, int clearFirst);
    int IsDescendantOf(CElement* e, CElement* ancestor);
    void MarkAncestors(CElement* e, int topCall);
    void VisitMarkAncestors(CElement* e, int topCall);
    void MarkAncestorsUntil(CElement* e, CElement* const* stop);
    // inputs: null-ended, with room for every element of the list.
    void MarkConstructibleFrom(CElement** inputs);
    CElement* FirstMarked() const;
    int CountMarked() const;
    void CollectMarked(CElement** out) const;
    void MarkSelected();
    void SaveSelection();
    void RestoreSelection();
    void LockDependentNumbers(CElement* e);
    void ClearReferenceLocks();

    // ---- Selection.
    void SelectAll(int select, int includeSubElements);
    // Said by an edit of a list it has just made as a copy (clones are never
    // selected), for the deselection that follows: with nothing selected it
    // has nothing to do. Any SelectAll forgets it.
    void AssumeNothingSelected(bool nothing) { nothingSelected_ = nothing; }
    // out: null-ended, with room for 10000 entries.
    void CollectSelected(CElement** out) const;
    int CountSelected() const;
    CElement* FirstSelected() const;
    int AnySelectedFreeNumber() const;
    int AnySelectedIteration() const;
    int AnySelectedScreenObject() const;
    int AnySelectedColourable() const;
    int AnySelectedWithFont() const;
    int AnySelectedSizable() const;
    int AnySelectedWithShape() const;
    int AnySelectedTransparent() const;
    int HasUnselectedOfKind(int kind) const;
    int HasUnselected() const;
    void SelectAllOfKind(int kind);
    int SelectAncestors(int apply);
    int SelectDescendants(int apply);

    // ---- Animation table.
    static int FindAnimation(const CElement* e, const AnimationEntry* table);
    static void AddAnimation(CElement* e, AnimationEntry* table);
    // Removes every entry of the element (a table may name one element twice).
    static void RemoveAnimation(const CElement* e, AnimationEntry* table);
    static int CountAnimations(const AnimationEntry* table);
    void CopyAnimations(CElementList* source, int renumber);
    void ResetMotionButtons();

    // ---- Recomputation and drawing.
    void RecomputeAll(int angleMode, double unitScale, int iterationPassOnly,
                      CElement* iteration, const IterationValue* values);
    void RecomputeMarked(int angleMode, double unitScale);
    void DrawAll(int showHidden, COLORREF hiddenColour, COLORREF selectedColour, int projection,
                 const RenderTarget* dc, int onGLWindow, const CFont* labelFont,
                 int labelListBase, COLORREF labelColour, BoundVector lineOfSight);
    // What DrawAll draws, in its order: surfaces last, farthest first.
    void CollectDrawOrder(int showHidden, BoundVector lineOfSight, std::vector<DrawQueueItem>* order);
    // One element as DrawAll draws it, with its label; its colour is taken as
    // it is drawn (a regular polygon's drawing sets its sides' selection).
    static void DrawItem(CElement* e, COLORREF hiddenColour, COLORREF selectedColour, int projection,
                         const RenderTarget* dc, int onGLWindow, const CFont* labelFont, int labelListBase,
                         COLORREF labelColour);
    void InsertDeferredByDepth(CElement* e, COLORREF colour, BoundVector lineOfSight);

    // ---- Dragging.
    // Clears the marks and marks what dragging `hovered` moves by its free
    // points: the element and its ancestors when it is not selected, every
    // selected element and its ancestors when it is (points on objects and
    // screen objects aside; the walk stops at a point on an object, whose
    // host stays); then sorts the marked, hovered and selected
    // top-level elements into what each kind of motion moves.
    void CollectDragTargets(CElement* hovered, DragTargets* targets);

    // ---- Other.
    void PurgeAuxiliary();
    int FindCommonPoints(CElement* a, CElement* b, Point3* p1, Point3* p2);

    // True when every element stands after its parents and every parent
    // belongs to this list.
    bool CheckOrder() const;

    CElement* head = nullptr;
    CElement* tail = nullptr;
    // This list's own number, and the number of the list it was copied from
    // (0 for none).
    const std::uint64_t serial;
    std::uint64_t copiedFromList = 0;
    AnimationEntry animations[kAnimationSlots];
    std::vector<DrawQueueItem> drawQueue;

private:
    bool nothingSelected_ = false;

    bool Unlink(CElement* e);
    // Makes the element and its sub-elements undefined.
    void MakeUndefined(CElement* e) const;
    void DestroyElement(CElement* e);
    // The source's table for a copy whose clones stand at the source positions.
    void CopyAnimationsByPosition(const CElementList* source, const std::vector<CElement*>& byPosition);
};

// Where the elements of one list stand in another, when one of the two was
// copied from the other (a copy remembers its source).
class ListCorrespondence {
public:
    ListCorrespondence(const CElementList* from, const CElementList* to);
    // The element of `to` that stands for e; null when e is no element of
    // `from`, or has no copy in `to` (the lists are not copies of one
    // another, or e was taken out of the copy).
    CElement* Counterpart(const CElement* e) const;

private:
    bool same_ = false;
    std::unordered_set<const CElement*> from_;
    std::unordered_map<const CElement*, CElement*> to_;
};
