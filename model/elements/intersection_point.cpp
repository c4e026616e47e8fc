/*
 * Finds where two elements, or three planes, meet and keeps the result as the position of a point.
 * Compute calls ComputeCrossing, which has Cross pick a kernel function by element code and then
 * chooses between at most two candidates, by solutionIndex or by what the list already knows.
 * Compute tests the chosen point against the bounded part of each parent; on failure it puts the
 * earlier position back and marks the point undefined. Parents are cast by code without a check,
 * so the code and the order of the parents must agree.
 */
#include "model/elements/intersection_point.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/conic_intersections.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"

#include <cstring>

namespace {

// The candidates of one intersection: a count and the kernel's first and
// second point. `single` marks a function that only ever gives one point and
// wrote it into a.
struct Crossing {
    // Stays 0 for an unknown code; b is read only when this is 2.
    int n = 0;
    Point3 a;
    Point3 b;
    bool single = false;
};

// The cast is unchecked, so the caller must know from the code that e is a straight element. Only
// the two defining points go on; the ends of a segment or ray come into play later, in
// OnBoundedPart.
BoundVector LineOf(const CElement* e)
{
    const auto* s = static_cast<const CStraightElement*>(e);
    return BoundVector{s->point1, s->point2};
}

// A circle or arc as it enters an intersection: a circle, or the line
// through the ends of an arc whose points are collinear.
struct Round {
    bool straight = false;
    BoundVector line;
    Point3 centre;
    double radius = 0.0;
    BoundVector axis;
};

// Whatever is not a circle is taken for an arc. When straight is set, centre, radius and axis keep
// their defaults, so callers test straight before they use them.
Round RoundOf(const CElement* e)
{
    Round r;
    if (e->kind == kKindCircle) {
        const auto* c = static_cast<const CCircle*>(e);
        r.centre = c->centre;
        r.radius = c->radius;
        r.axis = c->axis;
        return r;
    }
    const auto* a = static_cast<const CArc*>(e);
    if (a->arcShape & 1) {
        r.straight = true;
        r.line = BoundVector{a->firstPoint, a->lastPoint};
        return r;
    }
    r.centre = a->centre;
    r.radius = a->radius;
    r.axis = a->axis;
    return r;
}

// Any status other than 1 counts as no crossing, so n is 0 or 1 here whatever the kernel reports.
Crossing Single(int status, Point3 p)
{
    Crossing c;
    c.n = status == 1 ? 1 : 0;
    c.a = p;
    c.single = true;
    return c;
}

// The last plane a line was crossed with: the edges that cross one plane
// come one after another, and the plane's part of the work is the same for
// all of them. Keyed by the frame's bits, so it never outlives a change.
const CrossingPlane& CrossingPlaneOf(const ElementFrame& f)
{
    // Each thread keeps its own cache, so no lock is needed. The returned reference names this
    // storage, and the next call with another frame overwrites it.
    thread_local ElementFrame frame;
    thread_local CrossingPlane plane;
    thread_local bool ready = false;
    // Without ready, a first frame with the same bits as the initial one would match and hand out
    // a plane that was never prepared.
    if (!ready || std::memcmp(&frame, &f, sizeof f) != 0) {
        plane = PrepareCrossingPlane(f.p0, f.p1, f.p2);
        frame = f;
        ready = true;
    }
    return plane;
}

Crossing LinePlane(BoundVector line, const ElementFrame& f)
{
    Point3 p;
    return Single(IntersectLineCrossingPlane(line, CrossingPlaneOf(f), &p), p);
}

Crossing Lines(BoundVector l1, BoundVector l2)
{
    Point3 p;
    return Single(IntersectLines(l1, l2, &p), p);
}

Crossing LineSphere(BoundVector line, const CElement* s)
{
    const auto* sphere = static_cast<const CSphere*>(s);
    Crossing c;
    c.n = IntersectLineSphere(line, sphere->centre, sphere->surfacePoint, &c.a, &c.b);
    return c;
}

Crossing LineRound(BoundVector line, const Round& r)
{
    Crossing c;
    c.n = IntersectLineCircle(line, r.centre, r.radius, r.axis, &c.a, &c.b);
    return c;
}

// One crossing of the parents by the code's kernel function.
Crossing Cross(int code, CElement* const* p)
{
    Crossing c;
    // Each case expects its parents in a fixed order: 11100 takes the line first and the plane
    // second, 11115 the circle or arc first, 11155 the plane first and the conic second.
    switch (code) {
    case 11100:
        return LinePlane(LineOf(p[0]), p[1]->GetFrame());
    case 11105:
        return LineSphere(LineOf(p[0]), p[1]);
    case 11110:
        return Lines(LineOf(p[0]), LineOf(p[1]));
    case 11115: {
        const Round r = RoundOf(p[0]);
        const ElementFrame f = p[1]->GetFrame();
        if (r.straight)
            return LinePlane(r.line, f);
        c.n = IntersectCirclePlane(r.centre, r.radius, r.axis, f.p0, f.p1, f.p2, &c.a, &c.b);
        return c;
    }
    case 11120: {
        const Round r = RoundOf(p[0]);
        if (r.straight)
            return LineSphere(r.line, p[1]);
        const auto* s = static_cast<const CSphere*>(p[1]);
        c.n = IntersectCircleSphere(r.centre, r.radius, r.axis, s->centre, s->surfacePoint, &c.a,
                                    &c.b);
        return c;
    }
    case 11125: {
        const Round r0 = RoundOf(p[0]);
        const Round r1 = RoundOf(p[1]);
        // Two straight arcs give a single point. One straight arc against a circle still gives up
        // to two, so solutionIndex keeps its meaning there.
        if (r0.straight && r1.straight)
            return Lines(r0.line, r1.line);
        if (r0.straight)
            return LineRound(r0.line, r1);
        if (r1.straight)
            return LineRound(r1.line, r0);
        c.n = IntersectCircles(r0.centre, r0.radius, r0.axis, r1.centre, r1.radius, r1.axis, &c.a,
                               &c.b);
        return c;
    }
    case 11130: {
        const Round r = RoundOf(p[1]);
        if (r.straight)
            return Lines(LineOf(p[0]), r.line);
        return LineRound(LineOf(p[0]), r);
    }
    case 11135: {
        PlaneCoeffs planes[3];
        for (int i = 0; i < 3; ++i) {
            const ElementFrame f = p[i]->GetFrame();
            // One frame that yields no plane settles the whole case as no crossing.
            if (!PlaneThroughPoints(f.p0, f.p1, f.p2, &planes[i]))
                return Single(0, Point3{});
        }
        Point3 out;
        return Single(IntersectThreePlanes(planes[0], planes[1], planes[2], &out), out);
    }
    case 11140: {
        const auto* s = static_cast<const CAxialSolid*>(p[1]);
        c.n = IntersectLineCylinder(LineOf(p[0]), BoundVector{s->baseCentre, s->axisEnd},
                                    s->radius, &c.a, &c.b);
        return c;
    }
    case 11145: {
        const auto* s = static_cast<const CAxialSolid*>(p[1]);
        // The cone's points run from axisEnd to the base, the reverse of the cylinder's order
        // above.
        c.n = IntersectLineCone(LineOf(p[0]), s->axisEnd, s->baseCentre, s->basePoint, &c.a,
                                &c.b);
        return c;
    }
    case 11150:
        c.n = IntersectLineConic(LineOf(p[0]), static_cast<const CConic*>(p[1])->Geometry(), &c.a,
                                 &c.b);
        return c;
    case 11155: {
        const ElementFrame f = p[0]->GetFrame();
        c.n = IntersectPlaneConic(f.p0, f.p1, f.p2, static_cast<const CConic*>(p[1])->Geometry(),
                                  &c.a, &c.b);
        return c;
    }
    default:
        return c;
    }
}

// Whether p lies on the bounded part of a parent; unbounded parents always hold it.
bool OnBoundedPart(const CElement* e, Point3 p)
{
    Point3 unused;
    switch (e->kind) {
    case kKindPolygon: {
        const auto* poly = AsPolygon(e);
        return poly == nullptr || poly->Contains(p) != 0;
    }
    case kKindVector:
    case kKindSegment: {
        const auto* s = static_cast<const CStraightElement*>(e);
        // Only the answer matters: the clamped point goes to unused, and p is not moved onto the
        // segment.
        return ClampToSegment(p, s->point1, s->point2, 1, &unused) != 0;
    }
    case kKindRay: {
        const auto* s = static_cast<const CStraightElement*>(e);
        return ClampToRay(p, s->point1, s->point2, &unused) != 0;
    }
    case kKindArc: {
        const auto* a = static_cast<const CArc*>(e);
        // A true arc is tested through its middle point, since its two ends alone do not tell
        // which way round it runs. A degenerate arc holds no point, so an intersection with it
        // becomes undefined.
        switch (a->arcShape) {
        case kArcTrue:
            return PointOnArc(p, a->firstPoint, a->middlePoint, a->lastPoint) != 0;
        case kArcSegment:
            return ClampToSegment(p, a->firstPoint, a->lastPoint, 1, &unused) != 0;
        case kArcDegenerate:
            return false;
        default:
            // The line without the segment between the ends.
            return ClampToSegment(p, a->firstPoint, a->lastPoint, 1, &unused) == 0;
        }
    }
    default:
        return true;
    }
}

// The codes that give at most one point. For these solutionIndex is never looked at.
bool IsStepOneCode(int code) { return code == 11100 || code == 11110 || code == 11135; }

}  // namespace

CIntersectionPoint::CIntersectionPoint(int code_, KindDefaultStyle row, int index)
    : CPointElement(code_, row, 0), solutionIndex(index)
{
}

// -1: the index chooses nothing, the point stays as it was.
int CIntersectionPoint::ComputeCrossing(CElementList* list)
{
    const Crossing c = Cross(code, parents.get());
    if (IsStepOneCode(code)) {
        if (c.n != 1)
            return 0;
        position = c.a;
        return 1;
    }
    if (c.n <= 0)
        return 0;
    // Tested after the count, so a missing crossing gives 0 even with an odd index such as 5; with
    // a crossing, that index gives -1.
    if (solutionIndex != 0 && solutionIndex != 1)
        return -1;
    if (c.single) {
        // A straight arc made it a line case: its one point serves either index.
        position = c.a;
        return 1;
    }
    // With one crossing in a two-point case, index 0 takes it and index 1 fails, so the second
    // point is undefined rather than laid on the first.
    if (solutionIndex == 0)
        position = c.a;
    else if (c.n == 2)
        position = c.b;
    else
        return 0;
    // If the list knows one common point of the parents, the other crossing is taken, whatever the
    // index. With candidates (0,0,0) and (4,0,0) and the first one known, the distance is 0, below
    // 1e-6, so b is chosen even for index 0.
    if (c.n == 2 && list != nullptr) {
        Point3 known, other;
        if (list->FindCommonPoints(parents[0], parents[1], &known, &other) == 1)
            position = Distance(c.a, known) < 1e-6 ? c.b : c.a;
    }
    return 1;
}

void CIntersectionPoint::Compute(CElementList* list, int, double)
{
    // ComputeCrossing overwrites position before the bounds are tested, so the old one must be
    // kept first.
    const Point3 last = position;
    const int result = ComputeCrossing(list);
    // defined is left alone as well, so the point stays as visible or hidden as it was.
    if (result < 0) {
        position = last;
        return;
    }
    bool ok = result == 1 && PointIsFinite(position);
    for (int i = 0; ok && i < parentCount; ++i)
        ok = OnBoundedPart(parents[i], position);
    if (!ok) {
        position = last;
        defined = 0;
        return;
    }
    defined = 1;
}

int CIntersectionPoint::Save(BinaryWriter& file)
{
    CPointElement::Save(file);
    file.writeI32(solutionIndex);
    return 1;
}

int CIntersectionPoint::Load(BinaryReader& file, int fileVersion)
{
    if (!CPointElement::Load(file, fileVersion))
        return 0;
    // The index is not range-checked on reading; ComputeCrossing deals with values other than 0
    // and 1.
    std::int32_t index = 0;
    if (!file.readI32(index))
        return 0;
    solutionIndex = index;
    return 1;
}

namespace {

CElement* MakeIntersectionPoint(int code, KindDefaultStyle row, int)
{
    // Index 0 holds only until Load reads the stored one.
    return new CIntersectionPoint(code, row, 0);
}

// Tests the position alone; parents and solutionIndex are not looked at.
bool CheckIntersectionPoint(const CElement* e)
{
    return PointIsFinite(static_cast<const CIntersectionPoint*>(e)->position);
}

CElement* CloneIntersectionPoint(const CElement* e)
{
    return new CIntersectionPoint(static_cast<const CIntersectionPoint&>(*e));
}

}  // namespace

void RegisterIntersectionPointClass()
{
    RegisterElementClass(ElementClass::IntersectionPoint, MakeIntersectionPoint,
                         CheckIntersectionPoint);
    RegisterCloneFunction(ElementClass::IntersectionPoint, CloneIntersectionPoint);
}
