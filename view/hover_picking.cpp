/*
 * Works out what the mouse hovers by testing the pick ray against the document's visible elements.
 * CollectHits gathers the hits, Takes ranks those the tool allows into doc.hovered, and
 * ProposeAmong builds trial intersection points from the same hits and keeps the nearest.
 * PickHoverElement ranks first, because a point is proposed only where ranking found none, and
 * then hands the proposal to the document; PickIntersectionNearCursor runs the proposal step
 * alone. Distances run from the ray's origin to each element's own hitPoint, read after its
 * HitTest.
 */
#include "view/hover_picking.h"

#include "kernel/helpers.h"
#include "kernel/vectors.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/intersection_point.h"
#include "model/elements/number.h"
#include "view/tool_rules.h"

#include <vector>

namespace {

constexpr int kPointOnObject = 11500;

// showHidden lifts only the shown flag; an undefined or auxiliary element stays out either way.
bool Visible(const CElement* e, int showHidden) { return e->defined && (e->shown || showHidden) && !e->auxiliary; }

bool IsComponentNumber(const CElement* e) { return e->code == 10305 || e->code == 10310 || e->code == 10315; }

bool InList(const std::vector<CElement*>& list, const CElement* e)
{
    // The find gets a bare pointer without a length, so an empty vector, whose data() may be null,
    // is answered here.
    return !list.empty() && ElementPtrListFind(list.data(), e) >= 0;
}

bool IsReferenceLocked(const CElement* e)
{
    // The kind is tested first because the cast holds only for a CNumber.
    return e->kind == kKindNumber && static_cast<const CNumber*>(e)->referenceLock != 0;
}

// Whether the tool lets e be hovered (its hit aside).
bool IsCandidate(const CElement* e, const HoverTool& tool)
{
    const ToolPickState& pick = *tool.pick;
    const int mode = tool.toolMode;
    // Outside modes 2, 3 and 53 an element already among the tool's inputs cannot be hovered
    // again.
    if (mode != 2 && mode != 3 && mode != 53 && InList(pick.toolInputs, e))
        return false;
    // Such a number follows its first parent: when that is hidden, the number is no candidate even
    // if its own shown flag let it through Visible.
    if (IsComponentNumber(e) && e->parentCount > 0 && e->parents[0] != nullptr && !e->parents[0]->shown &&
        !tool.showHidden)
        return false;
    // The range test guards the index into pickableKinds. An element whose kind is not pickable
    // can still pass as a host for a point.
    const bool pickable = e->kind >= 0 && e->kind < kKindCount && pick.pickableKinds[e->kind] > 0;
    if (!pickable && !AcceptsPointOnHost(mode, pick, e))
        return false;
    return !(mode == 43 && IsReferenceLocked(e));
}

// An element of the walk the ray hits, with its hit point.
struct Hit {
    CElement* element;
    Point3 point;
};

// Every visible element of the walk that the ray hits, in list order.
void CollectHits(CConstructionDoc& doc, const HoverTool& tool, int x, int y, BoundVector ray, std::vector<Hit>* hits)
{
    hits->clear();
    CElementList* list = doc.elements;
    if (list == nullptr)
        return;
    const int n = tool.pick->walkNumbers;
    const int p = tool.pick->walkParts;
    for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, n, p)) {
        if (!Visible(e, tool.showHidden))
            continue;
        Point3 at;
        if (e->HitTest(x, y, ray, doc.projection, &at))
            hits->push_back({e, at});
    }
}

// The intersection Q, computed; kept when it is defined and under the mouse.
bool Keep(CConstructionDoc& doc, CIntersectionPoint* q, int x, int y, BoundVector ray, Point3* at)
{
    // A new point must be computed before its defined flag and hit test mean anything. On false
    // the caller still owns q and deletes it.
    q->Compute(doc.elements, doc.angleMode, 1.0);
    return q->defined && q->HitTest(x, y, ray, doc.projection, at);
}

// Tries each pair of hits with solutions 0 and 1; for two planar elements, solution 0 needs a
// third planar hit instead. Points that lose or are replaced are deleted here. When nothing is
// found, *proposal and *hit keep what they held, so *proposal must start as null or as a point
// that may be deleted.
bool ProposeAmong(CConstructionDoc& doc, const std::vector<Hit>& hits, int x, int y, BoundVector ray,
                  CElement** proposal, Point3* hit)
{
    double best = 0.0;
    bool found = false;
    const std::size_t n = hits.size();
    for (std::size_t i = 0; i < n; ++i) {
        CElement* a = hits[i].element;
        for (std::size_t j = i + 1; j < n; ++j) {
            CElement* b = hits[j].element;
            for (int solution = 0; solution <= 1; ++solution) {
                CIntersectionPoint* q = nullptr;
                Point3 at;
                if (solution == 0 && IsPlanarKind(a->kind) && IsPlanarKind(b->kind)) {
                    // k starts after j, so planar hits A, B, C are tried as one triple and not in
                    // every order. The first third plane that gives a kept point ends the search;
                    // the pair (A, C) finds none left and goes on to solution 1.
                    for (std::size_t k = j + 1; k < n && q == nullptr; ++k) {
                        CElement* c = hits[k].element;
                        if (!IsPlanarKind(c->kind))
                            continue;
                        q = MakeIntersectionPoint(doc, a, b, c, 0);
                        if (q != nullptr && !Keep(doc, q, x, y, ray, &at)) {
                            delete q;
                            q = nullptr;
                        }
                    }
                    if (q == nullptr)
                        continue;
                } else {
                    q = MakeIntersectionPoint(doc, a, b, nullptr, solution);
                    if (q == nullptr)
                        continue;
                    if (!Keep(doc, q, x, y, ray, &at)) {
                        delete q;
                        continue;
                    }
                }
                const double d = Distance(q->hitPoint, ray.origin);
                // Zero in best means nothing is kept yet, so the first point is taken at whatever
                // distance. On a tie the earlier point stays.
                if (d < best || best == 0.0) {
                    delete *proposal;
                    *proposal = q;
                    *hit = at;
                    best = d;
                    found = true;
                } else {
                    delete q;
                }
            }
        }
    }
    return found;
}

// Whether e at distance d replaces the hovered element b (best distance *best).
bool Takes(const CElement* e, double d, const CElement* b, double best)
{
    // Class counts before distance: a point displaces other elements and a surface gives way to
    // what is not one, however near it lies. Distance decides only between elements these tests
    // leave equal.
    const bool eSurface = e->IsSurfaceLike() != 0;
    const bool bSurface = b != nullptr && b->IsSurfaceLike() != 0;
    const bool bPoint = b != nullptr && b->kind == kKindPoint;
    if (eSurface && b != nullptr && !bSurface)
        return false;
    if (e->kind == kKindPoint && b != nullptr && !bPoint)
        return true;
    if (!eSurface && bSurface)
        return true;
    if (b != nullptr && e->kind != kKindPoint && bPoint)
        return false;
    if (e->code == kPointOnObject && HasDegenerateHost(e) && bPoint)
        return false;
    // The slack lets the later of two practically equal hits win: with best at 5.0, one at
    // 5.0000005 still takes over. A hovered point on an object yields here only to another of its
    // code.
    return (d < best + 1e-6 || best == 0.0) && (b == nullptr || b->code != kPointOnObject || e->code == kPointOnObject);
}

// Tells whether a proposal would only double an input point. The inputs end at the first null
// entry.
bool NearAnInputPoint(const CElement* q, const std::vector<CElement*>& inputs)
{
    Point3 at;
    if (!ElementPosition(q, &at))
        return false;
    for (const CElement* e : inputs) {
        if (e == nullptr)
            break;
        Point3 p;
        if (ElementPosition(e, &p) && Distance(p, at) < 1e-6)
            return true;
    }
    return false;
}

}  // namespace

bool PickIntersectionNearCursor(CConstructionDoc& doc, const HoverTool& tool, int x, int y, BoundVector ray,
                                CElement** proposal, Point3* hit)
{
    // Cleared up front because a search that finds nothing leaves *proposal untouched, and the
    // caller would be left with a deleted point.
    delete *proposal;
    *proposal = nullptr;
    std::vector<Hit> hits;
    CollectHits(doc, tool, x, y, ray, &hits);
    return ProposeAmong(doc, hits, x, y, ray, proposal, hit);
}

bool PickHoverElement(CConstructionDoc& doc, const HoverTool& tool, int x, int y, BoundVector ray)
{
    // Read before the hover is cleared: losing the hover needs a redraw too.
    const bool wasHovered = doc.hoverValid != 0;
    doc.ClearHover();
    doc.mouseX = x;
    doc.mouseY = y;
    ToolPickState& pick = *tool.pick;

    // One hit test per element serves the ranking and the proposal.
    std::vector<Hit> hits;
    CollectHits(doc, tool, x, y, ray, &hits);
    double best = 0.0;
    for (const Hit& h : hits) {
        CElement* e = h.element;
        // A hit the tool may not hover is skipped only in the ranking; it stays in hits and can
        // still carry a proposed intersection.
        if (!IsCandidate(e, tool))
            continue;
        const double d = Distance(ray.origin, e->hitPoint);
        if (Takes(e, d, doc.hovered, best)) {
            doc.hovered = e;
            doc.hoverPoint = h.point;
            best = d;
        }
    }

    // Closing a polygon: its first vertices may be hovered again.
    bool closing = false;
    // IsCandidate kept the inputs out in this mode, so they are hit-tested again here, from the
    // third pick on. The first one hit overrides the ranking.
    if (tool.toolMode == 19 && pick.pickCount > 2) {
        for (CElement* e : pick.toolInputs) {
            if (e == nullptr)
                break;
            Point3 at;
            if (e->HitTest(x, y, ray, doc.projection, &at)) {
                doc.hovered = e;
                closing = true;
                break;
            }
        }
    }

    if (!closing && (doc.hovered == nullptr || doc.hovered->kind != kKindPoint) &&
        ToolAcceptsAutoPoint(tool.toolMode, pick, doc.hovered)) {
        CElement* proposal = nullptr;
        Point3 at;
        if (ProposeAmong(doc, hits, x, y, ray, &proposal, &at)) {
            // A proposal on top of an input point is dropped and the ranked element stays hovered;
            // otherwise the document is given the point.
            if (NearAnInputPoint(proposal, pick.toolInputs)) {
                delete proposal;
            } else {
                doc.SetProposedIntersection(proposal);
                doc.hovered = proposal;
            }
        }
    }

    doc.hoverValid = doc.hovered != nullptr ? 1 : 0;
    // The pointer grabs at the hit point (it has neither proposals nor the
    // polygon's closing, so the hit is the ranked one's).
    if (tool.toolMode == 0 && doc.hovered != nullptr) {
        pick.cursor.position = doc.hoverPoint;
        pick.cursor.previous = doc.hoverPoint;
    }
    return doc.hoverValid || wasHovered;
}
