/*
 * Builds vectors, segments, lines and rays from their parent elements, then draws, picks, measures
 * and stores them through two defining points. Compute picks a construction by element code, reads
 * the parents' frames, positions or bound vectors, and leaves point1, point2, boundVector and
 * defined in agreement. Since it reads the parents' current results, they have to be computed
 * first. Load restores the points and the bound vector, and the registration at the end makes the
 * class known to the element registry.
 */
#include "model/elements/straight.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/expression.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/label.h"
#include "model/elements/point.h"
#include "platform/binary_io.h"
#include "render/lines.h"
#include "render/styles.h"

CStraightElement::CStraightElement(int code_, KindDefaultStyle row, int count)
    : CElement(code_, row, count)
{
}

CStraightElement::CStraightElement(const CStraightElement& s)
    : CElement(s), point1(s.point1), point2(s.point2)
{
}

namespace {

// The cast is unchecked: a caller has to know from the element code or transformation number that
// this parent slot holds a straight element.
const CStraightElement* AsStraight(const CElement* e)
{
    return static_cast<const CStraightElement*>(e);
}

}  // namespace

int MapByImageParents(int t, Point3 p, CElement* const* parents, int angleMode, Point3* out)
{
    // parents[0] is the element being mapped and is not read here, so the mapping's own arguments
    // start at parents[1].
    switch (t) {
    case 0: return ReflectInPoint(p, PositionOf(parents[1]), out);
    case 1: return ReflectInLine(p, AsStraight(parents[1])->boundVector, out);
    case 2: {
        const ElementFrame f = parents[1]->GetFrame();
        return ReflectInPlane(p, f.p0, f.p1, f.p2, out);
    }
    case 3: {
        // The translation tool's own vector between two coincident points
        // translates nothing: no image.
        const CStraightElement* v = AsStraight(parents[1]);
        // A vector that is not auxiliary skips this test and goes on to TranslatePoint even when
        // its ends coincide.
        if (v->auxiliary && !PointsDiffer(v->point1, v->point2))
            return 0;
        return TranslatePoint(p, v->boundVector, out);
    }
    case 4: {
        double value = 0.0;
        if (!NumberHasValue(parents[2], &value))
            return 0;
        return RotatePointAboutAxis(AsStraight(parents[1])->boundVector, p,
                                    AngleToRadians(value, angleMode), out);
    }
    default: return 0;
    }
}

void CStraightElement::Compute(CElementList*, int angleMode, double)
{
    // Saved before the switch overwrites the points, because the overflow check after it puts them
    // back.
    const Point3 last1 = point1, last2 = point2;
    defined = 1;
    switch (code) {
    case 10085: {
        const auto* direction = AsStraight(parents[0]);
        const BoundVector v = MoveVectorTo(BoundVector{direction->point1, direction->point2},
                                           PositionOf(parents[1]));
        point1 = v.origin;
        point2 = v.end;
        break;
    }
    case 10090: {
        // point1 is the given point and point2 its foot on the line. If the point already lies on
        // that line, both coincide, and a line or ray then ends undefined through the last check
        // of this method.
        point1 = PositionOf(parents[1]);
        Point3 foot;
        double dist = 0.0;
        if (ProjectPointOnLine(point1, AsStraight(parents[0])->boundVector, &foot, &dist))
            point2 = foot;
        else
            defined = 0;  // no foot: never built from a stale point
        break;
    }
    case 10091: {
        const ElementFrame f = parents[0]->GetFrame();
        const BoundVector n = PlaneUnitNormal(f.p0, f.p1, f.p2);
        point1 = PositionOf(parents[1]);
        // Only the direction of the normal is used, carried over to the given point. A normal from
        // (1,1,0) to (1,1,1) and a point (4,5,6) give point2 = (4,5,7).
        point2 = Point3{point1.x + (n.end.x - n.origin.x), point1.y + (n.end.y - n.origin.y),
                        point1.z + (n.end.z - n.origin.z)};
        break;
    }
    case 11000: {
        const ElementFrame f0 = parents[0]->GetFrame();
        const ElementFrame f1 = parents[1]->GetFrame();
        PlaneCoeffs a, b;
        BoundVector line;
        // Both planes and their common line must exist; otherwise the old points stay and only
        // defined changes.
        if (PlaneThroughPoints(f0.p0, f0.p1, f0.p2, &a) &&
            PlaneThroughPoints(f1.p0, f1.p1, f1.p2, &b) && IntersectPlanes(a, b, &line)) {
            point1 = line.origin;
            point2 = line.end;
        } else {
            defined = 0;
        }
        break;
    }
    case 10110: {
        const BoundVector sum =
            VectorSum(AsStraight(parents[0])->boundVector, AsStraight(parents[1])->boundVector);
        const BoundVector v = MoveVectorTo(sum, PositionOf(parents[2]));
        point1 = v.origin;
        point2 = v.end;
        break;
    }
    default:
        if (IsTransformCode(code)) {
            // The last decimal digit of a transform code selects the mapping: 10823 would give 23
            // % 10 = 3, a translation by the vector in parents[1].
            const int t = (code - 10800) % 10;
            const auto* source = AsStraight(parents[0]);
            // Both ends are mapped into locals first, so that a failure on the second end does not
            // leave one new and one old point.
            Point3 a = point1, b = point2;
            if (MapByImageParents(t, source->point1, parents.get(), angleMode, &a) &&
                MapByImageParents(t, source->point2, parents.get(), angleMode, &b)) {
                point1 = a;
                point2 = b;
            } else {
                defined = 0;
            }
        } else {
            point1 = PositionOf(parents[0]);
            point2 = PositionOf(parents[1]);
        }
        break;
    }
    // An overflowing result is no position: undefined, keeping the last finite
    // ends so that the construction can still be written.
    if (!(PointIsFinite(point1) && PointIsFinite(point2))) {
        point1 = last1;
        point2 = last2;
        defined = 0;
    }
    // Refreshed for undefined elements too, so that it matches the points kept above. Children and
    // GetParameters read this copy.
    boundVector = BoundVector{point1, point2};
    // A line or ray takes its direction from two different points; a vector or segment may shrink
    // to a point and stay defined.
    if (defined && (kind == kKindLine || kind == kKindRay))
        defined = PointsDiffer(point1, point2);
}

void CStraightElement::Draw(COLORREF colour, int projection, const RenderTarget*)
{
    switch (kind) {
    case kKindVector:
        DrawArrowPrimitive(point1, point2, colour, style.size, style.shape, projection, 1.0f);
        break;
    case kKindSegment:
        DrawSegmentPrimitive(point1, point2, colour, style.size, style.shape, projection, 0);
        break;
    case kKindLine:
        DrawLinePrimitive(point1, point2, colour, style.size, style.shape, projection);
        break;
    case kKindRay:
        DrawRayPrimitive(point1, point2, colour, style.size, style.shape, projection);
        break;
    default:
        break;
    }
}

void CStraightElement::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                                 const CFont* labelFont, COLORREF labelColour)
{
    // The label sits midway between the defining points, also for a line or ray.
    DrawElementLabel(this, Midpoint(point1, point2), 0.1, dc, onGLWindow, labelListBase,
                     labelFont, labelColour);
}

// Finds the closest approach of the pick ray to the infinite line through both points, rejects it
// if it lies outside the real extent, then compares the gap with a tolerance taken from the line
// width.
int CStraightElement::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    Point3 onRay, out;
    double dist = 0.0;
    const BoundVector own{point1, point2};
    const int r = ClosestPointsOfLines(ray, own, &onRay, &out, &dist);
    if (r == 0)
        return 0;
    // Parallel lines (r == 2) give the ray origin and its foot on the element.
    hitPoint = out;
    // hitPoint now holds the point on the infinite line, before any clamping, and changes even
    // when the test ends as a miss. *hit receives the clamped end instead, where a clamp applies.
    int result = 1;
    Point3 clamped;
    if (!ClampToRay(out, ray.origin, ray.end, &clamped))
        result = 0;
    if (result && (kind == kKindVector || kind == kKindSegment)) {
        Point3 end;
        if (!ClampToSegment(out, point1, point2, 1, &end)) {
            out = end;
            result = 0;
        }
    } else if (result && kind == kKindRay) {
        Point3 origin;
        if (!ClampToRay(out, point1, point2, &origin)) {
            out = point1;
            result = 0;
        }
    }
    if (hit)
        *hit = out;
    if (!result)
        return 0;
    // The tolerance grows with distance. At 20 units with projection 0, f is 4, so a width of 2
    // accepts gaps below 8. With the other projection 20 / 300 is raised to 1, and the same width
    // accepts gaps below 2.
    double f = Distance(ray.origin, out) / (projection == 0 ? 5.0 : 300.0);
    if (f < 1.0)
        f = 1.0;
    float w = LineWidthForStyle(style.size, 0);
    const float w1 = LineWidthForStyle(1, 0);
    // Thin styles are picked with at least the width of style 1.
    if (w1 > w)
        w = w1;
    return w * f > dist ? 1 : 0;
}

// Gives the position of p as a fraction of the way from point1 to point2. It measures the distance
// to point1 without projecting, so p is expected to lie on the line. The second parameter is left
// untouched.
int CStraightElement::GetParameters(Point3 p, double* u, double*)
{
    const double length = VectorLength(boundVector);
    // A zero-length host has no parameter: 0, never NaN.
    double t = length > 0.0 ? Distance(point1, p) / length : 0.0;
    // Distance has no sign, so the dot product supplies it. From (0,0,0) to (4,0,0), p = (-2,0,0)
    // gives 2 / 4 = 0.5 and a product of 8, hence -0.5; a segment or ray then raises this to 0.
    if (DotProduct(BoundVector{p, point1}, boundVector) > 1e-6)
        t = -t;
    if (kind == kKindVector || kind == kKindSegment) {
        if (t < 0.0)
            t = 0.0;
        if (t > 1.0)
            t = 1.0;
    } else if (kind == kKindRay) {
        if (t < 0.0)
            t = 0.0;
    }
    *u = t;
    return 1;
}

// boundVector is not written, because Load rebuilds it from the two points. Both methods must keep
// the same order of values.
int CStraightElement::Save(BinaryWriter& file)
{
    SaveBase(file);
    for (const Point3* p : {&point1, &point2}) {
        file.writeF64(p->x);
        file.writeF64(p->y);
        file.writeF64(p->z);
    }
    return 1;
}

int CStraightElement::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    // Read into locals, so a record that breaks off here leaves the old points in place, although
    // LoadBase has already run.
    Point3 a, b;
    if (!file.readF64(a.x) || !file.readF64(a.y) || !file.readF64(a.z) || !file.readF64(b.x) ||
        !file.readF64(b.y) || !file.readF64(b.z))
        return 0;
    point1 = a;
    point2 = b;
    boundVector = BoundVector{a, b};
    return 1;
}

namespace {

CElement* MakeStraightElement(int code, KindDefaultStyle row, int count)
{
    return new CStraightElement(code, row, count);
}

// Asks only for finite coordinates. Undefined elements and coincident ends pass, since Compute
// keeps the last finite ends for the file.
bool CheckStraightElement(const CElement* e)
{
    const auto* s = static_cast<const CStraightElement*>(e);
    return PointIsFinite(s->point1) && PointIsFinite(s->point2);
}

CElement* CloneStraightElement(const CElement* e)
{
    return new CStraightElement(static_cast<const CStraightElement&>(*e));
}

}  // namespace

void RegisterStraightElementClass()
{
    RegisterElementClass(ElementClass::StraightElement, MakeStraightElement, CheckStraightElement);
    RegisterCloneFunction(ElementClass::StraightElement, CloneStraightElement);
}
