/*
 * Computes, draws, labels and picks an arc given by three points. Compute takes the points from
 * the parents or maps those of a source arc, then ComputeShape classifies them and derives the
 * centre, axis, radius and sweep. Drawing, picking and parameters branch on the resulting
 * arcShape, so they rely on a Compute that left the element defined. Collinear points are still a
 * valid element, drawn as a segment or as two rays.
 */
#include "model/elements/arc.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/circle.h"
#include "model/elements/label.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "render/curves2d.h"
#include "render/lines.h"
#include "render/styles.h"

#include <cmath>

CArc::CArc(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count) {}

void CArc::Compute(CElementList*, int angleMode, double)
{
    arcShape = kArcTrue;
    if (code == 10045) {
        firstPoint = PositionOf(parents[0]);
        middlePoint = PositionOf(parents[1]);
        lastPoint = PositionOf(parents[2]);
        defined = 1;
    } else if (IsTransformCode(code)) {
        // The last decimal digit of the code selects the transformation. The first parent must be
        // an arc, as the cast is unchecked.
        const int t = (code - 10800) % 10;
        const auto* source = static_cast<const CArc*>(parents[0]);
        CElement* const* ps = parents.get();
        // The images go into temporaries, so a mapping that fails part way leaves the element's
        // old points whole.
        Point3 a, b, c;
        defined = MapByImageParents(t, source->firstPoint, ps, angleMode, &a) &&
                          MapByImageParents(t, source->middlePoint, ps, angleMode, &b) &&
                          MapByImageParents(t, source->lastPoint, ps, angleMode, &c)
                      ? 1
                      : 0;
        if (defined) {
            firstPoint = a;
            middlePoint = b;
            lastPoint = c;
        }
    } else {
        return;
    }
    if (!defined)
        return;
    ComputeShape();
    // An overflowing result is no arc: undefined, so the construction stays savable.
    if (defined && !(PointIsFinite(firstPoint) && PointIsFinite(middlePoint) &&
                     PointIsFinite(lastPoint) && PointIsFinite(centre) && std::isfinite(radius) &&
                     std::isfinite(sweepAngle) && PointIsFinite(axis.origin) &&
                     PointIsFinite(axis.end)))
        defined = 0;
}

// Expects defined to be set already: the straight and degenerate shapes leave it as it is, and
// only the true arc decides it anew.
void CArc::ComputeShape()
{
    const Point3 p0 = firstPoint, p1 = middlePoint, p2 = lastPoint;
    const bool coincide = PointsCoincide(p0, p1, p2);
    if (coincide || PointsCollinear(p0, p1, p2)) {
        if (coincide) {
            arcShape = kArcDegenerate;
        } else {
            arcShape = kArcSegment;
            // The number names the point facing the longest side, which is the one lying between
            // the other two. 1 turns the shape into 1|2 = 3 (first between), 3 into 1|4 = 5 (last
            // between), and 2 leaves the plain segment.
            const int longest = OppositeLongestSide(p0, p1, p2);
            if (longest == 1)
                arcShape |= 2;
            else if (longest == 3)
                arcShape |= 4;
        }
        axis = ZeroVector();
        // With no circle, the middle point stands in as start and centre, which also makes it the
        // label's anchor.
        startPoint = p1;
        centre = startPoint;
        sweepAngle = 0.0;
        radius = 0.0;
        return;
    }
    // A true arc needs its points farther apart than the kernel's tolerance.
    defined = Distance(p0, p1) > 1e-4 && Distance(p0, p2) > 1e-4 && Distance(p1, p2) > 1e-4 &&
              CircleThroughPoints(p0, p1, p2, &centre, &axis, &radius);
    if (!defined)
        return;
    startPoint = p0;
    // The middle point takes part only through the circle and its axis; the sweep itself runs from
    // the first point to the last.
    sweepAngle = TurnAngleOf(p0, centre, axis, p2);
}

void CArc::Draw(COLORREF colour, int projection, const RenderTarget*)
{
    const int size = style.size, shape = style.shape;
    Point3 away;
    switch (arcShape) {
    case kArcTrue:
        DrawArcPrimitive(startPoint, axis, sweepAngle, colour, size, shape, projection);
        break;
    case kArcSegment:
        DrawSegmentPrimitive(firstPoint, lastPoint, colour, size, shape, projection, 0);
        break;
    case kArcFirstBetween:
        // Two rays leave the gap between the ends open. With middle, first and last at 0, 1 and 3
        // on a line, one ray runs from 1 towards 0; reflecting the first point in the last gives
        // 5, so the other runs from 3 towards 5.
        DrawRayPrimitive(firstPoint, middlePoint, colour, size, shape, projection);
        if (ReflectInPoint(firstPoint, lastPoint, &away))
            DrawRayPrimitive(lastPoint, away, colour, size, shape, projection);
        break;
    case kArcLastBetween:
        DrawRayPrimitive(lastPoint, middlePoint, colour, size, shape, projection);
        if (ReflectInPoint(lastPoint, firstPoint, &away))
            DrawRayPrimitive(firstPoint, away, colour, size, shape, projection);
        break;
    default:
        break;
    }
}

void CArc::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                     const CFont* labelFont, COLORREF labelColour)
{
    // A true arc carries its label halfway along the sweep, the other shapes at startPoint.
    Point3 anchor = startPoint;
    if (arcShape == kArcTrue)
        RotatePointAboutAxis(axis, startPoint, sweepAngle / 2.0, &anchor);
    DrawElementLabel(this, anchor, 0.1, dc, onGLWindow, labelListBase, labelFont, labelColour);
}

int CArc::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    if (arcShape == kArcTrue) {
        // About ten chords per unit of arc length, kept within 29 to 199: length 2.9 gives 20,
        // raised to 29, and length 12.5 gives 120. Capping the length before the cast keeps the
        // integer from overflowing.
        int n = 10 * static_cast<int>(std::fmin(radius * sweepAngle, 1e6));
        if (n < 29)
            n = 29;
        if (n > 199)
            n = 199;
        return HitTestChords(startPoint, centre, radius, axis, sweepAngle / n, n, ray, projection,
                             style.size, &hitPoint, hit);
    }
    // Bit 0 is set in shapes 1, 3 and 5 but not in 8, so a degenerate arc is never hit.
    if (arcShape & 1)
        return HitTestStraight(ray, projection, hit);
    return 0;
}

int CArc::HitTestStraight(BoundVector ray, int projection, Point3* hit)
{
    Point3 onRay, out;
    double dist = 0.0;
    if (ClosestPointsOfLines(ray, BoundVector{firstPoint, lastPoint}, &onRay, &out, &dist) == 0)
        return 0;
    // Stored before any move to an end, so hitPoint may lie on the undrawn part of the line, even
    // after a miss.
    hitPoint = out;
    Point3 clamped;
    int result = ClampToRay(out, ray.origin, ray.end, &clamped);
    if (result) {
        Point3 end;
        const int between = ClampToSegment(out, firstPoint, lastPoint, 1, &end);
        // Beyond the ends of a segment the pick misses, but the nearer end is still reported
        // through hit.
        if (arcShape == kArcSegment && !between) {
            out = end;
            result = 0;
        } else if (arcShape != kArcSegment && between) {
            // In the gap between the ends: the nearer end is the nearest drawn point.
            out = Distance(out, lastPoint) > Distance(out, firstPoint) ? firstPoint : lastPoint;
            result = 0;
        }
    }
    if (hit)
        *hit = out;
    if (!result)
        return 0;
    // The pick tolerance grows with distance from the ray's origin and never falls below the line
    // width: at distance 20 the factor is 4 for projection 0 and 1 otherwise. Lines thinner than
    // size 1 are picked as if they had that size.
    double f = Distance(ray.origin, out) / (projection == 0 ? 5.0 : 300.0);
    if (f < 1.0)
        f = 1.0;
    const float width = std::fmax(LineWidthForStyle(style.size, 0), LineWidthForStyle(1, 0));
    return width * f > dist ? 1 : 0;
}

// Writes only u, answers 1 for every shape, and leaves u untouched for a degenerate arc. On a true
// arc u is not clamped: half a turn along a quarter arc gives 2.
int CArc::GetParameters(Point3 p, double* u, double*)
{
    switch (arcShape) {
    case kArcTrue:
        *u = TurnAngleOf(startPoint, centre, axis, p) / sweepAngle;
        break;
    case kArcSegment: {
        const BoundVector chord{firstPoint, lastPoint};
        const double length = VectorLength(chord);
        // Distance has no sign, so a point behind the first end is found by the dot product. With
        // ends at 0 and 4, a point at -1 gives 0.25, turned to -0.25 and clamped to 0.
        double t = length > 0.0 ? Distance(firstPoint, p) / length : 0.0;
        if (DotProduct(BoundVector{p, firstPoint}, chord) > 1e-6)
            t = -t;
        *u = std::fmin(std::fmax(t, 0.0), 1.0);
        break;
    }
    case kArcFirstBetween:
    case kArcLastBetween:
        *u = 0.0;
        break;
    default:
        break;
    }
    return 1;
}

namespace {

CElement* MakeArc(int code, KindDefaultStyle row, int count) { return new CArc(code, row, count); }

// The defaulted copy constructor takes over the computed shape along with the points. The argument
// must really be a CArc.
CElement* CloneArc(const CElement* e) { return new CArc(static_cast<const CArc&>(*e)); }

}  // namespace

void RegisterArcElementClass()
{
    // The record is the base record only: nothing of the class's own to check.
    RegisterElementClass(ElementClass::Arc, MakeArc, nullptr);
    RegisterCloneFunction(ElementClass::Arc, CloneArc);
}
