/*
 * Decides from the tool mode, the pickable-kind flags and the element under the mouse whether a
 * click may create a point, and which intersection point two or three elements give. The click
 * rules read their arguments and change nothing. For intersections, IntersectionCodeOf classifies
 * the elements and may reorder the first two, and MakeIntersectionPoint builds the point from that
 * code and order. A code of 0 means there is no such point.
 */
#include "view/tool_rules.h"

#include "model/document.h"
#include "model/element.h"
#include "model/elements/intersection_point.h"

#include <utility>

namespace {

// The range test comes first because kind indexes pickableKinds; a kind outside it counts as not
// pickable.
bool Pickable(const ToolPickState& pick, int kind)
{
    return kind >= 0 && kind < kKindCount && pick.pickableKinds[kind] > 0;
}

bool IsCircular(int kind) { return IsRoundKind(kind) != 0; }
bool IsSolid(int kind) { return kind == kKindSphere || kind == kKindCylinder || kind == kKindCone; }
// Kinds that may meet another element twice.
bool HasTwoSolutions(int kind) { return IsCircular(kind) || kind == kKindConic || IsSolid(kind); }

}  // namespace

bool OnlyPointsPickable(const ToolPickState& pick)
{
    if (!Pickable(pick, kKindPoint))
        return false;
    for (int k = 0; k < kKindCount; ++k)
        if (k != kKindPoint && Pickable(pick, k))
            return false;
    return true;
}

bool ToolAcceptsAutoPoint(int toolMode, const ToolPickState& pick, const CElement* hovered)
{
    // Mode 5 is answered before the flag test, so it takes a point even when points are not
    // flagged as pickable.
    if (toolMode == 5)
        return true;
    if (!Pickable(pick, kKindPoint))
        return false;
    switch (toolMode) {
    case 1: return true;
    // With nothing picked yet the answer is no; AcceptsPointOnHost holds back the first pick of
    // this mode in the same way.
    case 7: return pick.pickCount > 0;
    case 10: case 11: case 12: case 13: case 14: case 15: case 16:
    case 18: case 19: case 20: case 22: case 23: case 24: case 26:
    case 28: case 29: case 30: case 31:
        return true;
    case 21: {
        // After the centre a vector, segment or number gives the radius.
        const bool radius = hovered != nullptr && (hovered->kind == kKindVector || hovered->kind == kKindSegment ||
                                                   hovered->kind == kKindNumber);
        // With one pick made, a hovered segment gives false, so no automatic point takes its
        // place; over empty space, or before the first pick, the answer is true.
        return !(pick.pickCount == 1 && radius);
    }
    default: return false;
    }
}

bool AcceptsPointOnHost(int toolMode, const ToolPickState& pick, const CElement* element)
{
    switch (toolMode) {
    case 2: case 3: case 4: case 25: case 32: case 35: case 37: case 38:
    case 39: case 42: case 49: case 54:
        return false;
    case 7:
        if (pick.pickCount == 0)
            return false;
        break;
    default: break;
    }
    if (element == nullptr)
        return false;
    const int kind = element->kind;
    if (!((kind >= kKindVector && kind <= kKindPolygon) || IsSolid(kind)))
        return false;
    // Outside mode 5, an element the tool can take itself wins over a new point on it. With points
    // and spheres pickable, a sphere gives false; with points and segments pickable, it gives
    // true.
    return toolMode == 5 || OnlyPointsPickable(pick) || (!Pickable(pick, kind) && Pickable(pick, kKindPoint));
}

int IntersectionCodeOf(CElement** pa, CElement** pb, CElement* c, int index)
{
    CElement*& a = *pa;
    CElement*& b = *pb;
    if (a == nullptr || b == nullptr || a == b || (c != nullptr && (c == a || c == b)))
        return 0;
    // A second solution needs at least one element that can be met twice, so two straight elements
    // with index 1 give 0.
    if (index == 1 && !HasTwoSolutions(a->kind) && !HasTwoSolutions(b->kind))
        return 0;
    if (c != nullptr)
        return IsPlanarKind(a->kind) && IsPlanarKind(b->kind) && IsPlanarKind(c->kind) ? 11135 : 0;
    {
        // Brings the pair into the order the tests below expect: straight before the rest, round
        // before solids, a conic last. The swap writes through pa and pb, so the caller's pointers
        // change too, even when the result is 0. A plane and a line become line, plane and give
        // 11100.
        const int ka = a->kind;
        const int kb = b->kind;
        const bool bStraight = IsStraightKind(kb) != 0;
        if ((IsPlanarKind(ka) && bStraight) || (IsCircular(ka) && bStraight) || ka == kKindConic ||
            (IsSolid(ka) && bStraight) || (!IsStraightKind(ka) && !IsCircular(ka) && IsCircular(kb)))
            std::swap(a, b);
    }
    const int ka = a->kind;
    const int kb = b->kind;
    if (IsStraightKind(ka)) {
        if (IsPlanarKind(kb))
            return 11100;
        switch (kb) {
        case kKindSphere: return 11105;
        case kKindCylinder: return 11140;
        case kKindCone: return 11145;
        case kKindConic: return 11150;
        default: break;
        }
        if (IsStraightKind(kb))
            return 11110;
        if (IsCircular(kb))
            return 11130;
        return 0;
    }
    if (IsCircular(ka)) {
        if (IsPlanarKind(kb))
            return 11115;
        if (kb == kKindSphere)
            return 11120;
        if (IsCircular(kb))
            return 11125;
        return 0;
    }
    if (IsPlanarKind(ka) && kb == kKindConic)
        return 11155;
    return 0;
}

CIntersectionPoint* MakeIntersectionPoint(const CConstructionDoc& doc, CElement* a, CElement* b, CElement* c,
                                          int index)
{
    // Passing the addresses lets a swap reach a and b here, so the parents stored below match the
    // order the code stands for. The caller owns the returned point.
    const int code = IntersectionCodeOf(&a, &b, c, index);
    if (code == 0)
        return nullptr;
    auto* point = new CIntersectionPoint(code, doc.kindDefaults[kKindPoint], index);
    point->parents[0] = a;
    point->parents[1] = b;
    if (c != nullptr)
        point->parents[2] = c;
    return point;
}
