// The intersection-point tool (points where two curves or surfaces meet, or
// three planes) and the surface-intersection tool (the line, circle or conic
// where two surfaces meet).
#include "tools/tool_click.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/intersection_point.h"
#include "view/app_state.h"
#include "view/tool_rules.h"

namespace {

bool IsPlanar(const CElement* e) { return e->kind == kKindPlane || e->kind == kKindPolygon; }

// The kinds that have a second crossing.
bool HasTwoSolutions(const CElement* e)
{
    // Straight and planar kinds answer false. A pair with at least one curved member may cross
    // twice, and IntersectionPointStep then considers two points.
    switch (e->kind) {
    case kKindCircle:
    case kKindArc:
    case kKindConic:
    case kKindSphere:
    case kKindCylinder:
    case kKindCone: return true;
    default: return false;
    }
}

// What may follow the first input.
void NarrowAfterFirst(ToolPickState& pick, const CElement* first)
{
    // Kinds are only turned off here, never on, so what the tool did not offer at the start stays
    // unavailable. A sphere first, for example, still leaves straight elements, circles and arcs
    // pickable if they were before.
    switch (first->kind) {
    case kKindSphere:
        SetKinds(pick, {kKindConic, kKindPlane, kKindPolygon, kKindSphere, kKindCylinder, kKindCone}, 0);
        break;
    case kKindCylinder:
    case kKindCone:
        SetKinds(pick, {kKindCircle, kKindArc, kKindConic, kKindPlane, kKindPolygon, kKindSphere, kKindCylinder,
                        kKindCone}, 0);
        break;
    case kKindPlane:
    // Planes and polygons stay on after a planar first input, because two of them lead on to a
    // third.
    case kKindPolygon: SetKinds(pick, {kKindSphere, kKindCylinder, kKindCone}, 0); break;
    case kKindCircle:
    case kKindArc: SetKinds(pick, {kKindConic, kKindCylinder, kKindCone}, 0); break;
    case kKindConic:
        SetKinds(pick, {kKindCircle, kKindArc, kKindConic, kKindSphere, kKindCylinder, kKindCone}, 0);
        break;
    default: break;  // straight: nothing
    }
}

// A pair without a code (none can be picked) resets the tool rather than
// leave it waiting for nothing.
void CommitPoint(const ToolClick& click, CElement* a, CElement* b, CElement* c, int index)
{
    if (CElement* point = MakeIntersectionPoint(click.doc, a, b, c, index))
        click.Commit(point);
    else
        click.Reset();
}

}  // namespace

void IntersectionPointStep(ToolClick& click)
{
    if (!click.added)
        return;
    ToolPickState& pick = click.Pick();
    CElement* first = click.Input(0);
    if (pick.pickCount == 1) {
        NarrowAfterFirst(pick, first);
        return;
    }
    CElement* second = click.Input(1);
    if (pick.pickCount == 2) {
        // Two planes do not fix a single point, so nothing is committed until a third planar input
        // arrives.
        if (IsPlanar(first) && IsPlanar(second)) {
            SetOnlyKinds(pick, {kKindPlane, kKindPolygon});  // wait for a third plane
            return;
        }
        // Neither input is curved, so there is one crossing at most, and index 0 names it.
        if (!HasTwoSolutions(first) && !HasTwoSolutions(second)) {
            CommitPoint(click, first, second, nullptr, 0);
            return;
        }
        Point3 p1, p2;
        // Counts the points the two inputs already have in common, so that an existing crossing is
        // not built a second time.
        const int shared = click.doc.elements->FindCommonPoints(first, second, &p1, &p2);
        if (shared >= 2) {
            click.Reset();  // both crossings exist already
        } else if (shared == 1) {
            CommitPoint(click, first, second, nullptr, 0);  // the crossing that is not shared
        } else {
            CElement* a = MakeIntersectionPoint(click.doc, first, second, nullptr, 0);
            CElement* b = MakeIntersectionPoint(click.doc, first, second, nullptr, 1);
            if (a != nullptr) {
                click.Commit(a, b);
            } else {
                // The second point has not been given to Commit, so it is still owned here and
                // must be freed; deleting a null pointer does nothing.
                delete b;
                click.Reset();
            }
        }
        return;
    }
    // Only the three-plane case gets this far, since every other pair commits or resets at the
    // second pick.
    if (pick.pickCount == 3)
        CommitPoint(click, first, second, click.Input(2), 0);
}

void SurfaceIntersectionStep(ToolClick& click)
{
    if (!click.added)
        return;
    ToolPickState& pick = click.Pick();
    CElement* first = click.Input(0);
    if (pick.pickCount == 1) {
        // A sphere first rules out cylinders and cones; a cylinder or cone first also rules out
        // spheres, which leaves no pair of curved surfaces except two spheres.
        if (first->kind == kKindSphere)
            SetKinds(pick, {kKindCylinder, kKindCone}, 0);
        else if (first->kind == kKindCylinder || first->kind == kKindCone)
            SetKinds(pick, {kKindSphere, kKindCylinder, kKindCone}, 0);
        return;
    }
    if (pick.pickCount != 2)
        return;
    CElement* second = click.Input(1);
    // With the plane in front, the tests below need only one order, and the parents are stored in
    // that order too. A cone followed by a plane becomes plane, cone and gives 11003.
    if (second->kind == kKindPlane && first->kind != kKindPlane)
        std::swap(first, second);  // the plane first
    int code = 0;
    if (first->kind == kKindPlane && second->kind == kKindPlane)
        code = 11000;
    else if (first->kind == kKindSphere && second->kind == kKindSphere)
        code = 11001;
    else if (first->kind == kKindPlane && second->kind == kKindSphere)
        code = 11002;
    else if (first->kind == kKindPlane && (second->kind == kKindCylinder || second->kind == kKindCone))
        code = 11003;
    // A pair that matched no case keeps code 0 and resets the tool, so the user can start again
    // instead of being left with two dead picks.
    CElement* made = code != 0 ? NewToolElement(click.doc, code) : nullptr;
    if (made == nullptr) {
        click.Reset();
        return;
    }
    made->parents[0] = first;
    made->parents[1] = second;
    click.Commit(made);
}
