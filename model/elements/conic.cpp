/*
 * Fits a conic to five coplanar points, then draws, labels, picks and parametrises it. Compute
 * obtains the points from the parents in one of three ways and hands them to Fit, which builds the
 * plane basis, the coefficients, the class and that class's axes, asymptotes or lines. The other
 * methods read those fields and branch on conicClass, so a successful Compute has to come first.
 * Curve points are found in plane coordinates and ToSpace brings them back. PointAt and
 * GetParameters share one parametrisation, so a change to either has to be matched in the other.
 */
#include "model/elements/conic.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/conic_intersections.h"
#include "kernel/expression.h"
#include "kernel/intersections.h"
#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/label.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "render/curves2d.h"
#include "render/lines.h"
#include "render/styles.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// A fit larger than this in plane units and nearly flat is taken as a parabola.
constexpr double kHugeAxis = 1e9;
// Enough nudges to walk from any parameter of 0..1 out of its unusable band.
constexpr int kMaxNudges = 4096;

// How HitTestCurve picks the third point of a cutting plane that already contains the pick ray:
// the centre, a step from the ray's origin along the normal or along the axis, or the axis point
// closest to the ray.
enum Strategy { kThroughCentre, kAlongNormal, kAlongAxis, kThroughAxisPoint };

bool Finite(const BoundVector& v) { return PointIsFinite(v.origin) && PointIsFinite(v.end); }

// The distance starts at infinity, so a projection that leaves it unwritten counts as farther away
// than any pick tolerance.
double RayDistance(Point3 p, BoundVector ray)
{
    Point3 foot;
    double d = std::numeric_limits<double>::infinity();
    ProjectPointOnLine(p, ray, &foot, &d);
    return d;
}

// Moves p by the full length of direction. HitTestCurve uses the result to make a plane hold both
// the ray and that direction.
Point3 Offset(Point3 p, BoundVector direction)
{
    return Point3{p.x + (direction.end.x - direction.origin.x),
                  p.y + (direction.end.y - direction.origin.y),
                  p.z + (direction.end.z - direction.origin.z)};
}

}  // namespace

CConic::CConic(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count) {}

// Level() replaces p.z, so callers may pass points worked out in x and y alone. The last argument
// 1 selects the way back to space, opposite to the 0 that Fit passes. planePoints must be filled
// first, because Level reads planePoints[0].
Point3 CConic::ToSpace(Point3 p) const
{
    return ChangeBasis(Point3{p.x, p.y, Level()}, axisU, axisV, normal, 1);
}

// The fit is copied, so the result goes stale at the next Compute. The line pair goes in as line1
// and line2, which are in space, not as the plane versions.
ConicGeometry CConic::Geometry() const
{
    ConicGeometry g;
    g.defined = defined;
    g.conicClass = conicClass;
    g.coeffs = coeffs;
    g.frame = frame;
    g.axisU = axisU;
    g.axisV = axisV;
    g.normal = normal;
    g.level = Level();
    for (int i = 0; i < 5; ++i)
        g.points[i] = points[i];
    g.line1 = line1;
    g.line2 = line2;
    return g;
}

// Each construction fills points and frame and sets defined; Fit runs only after success. A code
// outside the three cases returns early and leaves the earlier state as it was.
void CConic::Compute(CElementList*, int angleMode, double)
{
    if (code == 10040) {
        for (int i = 0; i < 5; ++i)
            points[i] = PositionOf(parents[i]);
        defined = PolygonPlanePoints(5, points, &frame);
    } else if (code == 11003) {
        // The cutting plane's own frame becomes the conic's frame, so the basis follows that
        // plane. The other two constructions derive the frame from the five points instead.
        frame = parents[0]->GetFrame();
        const CElement* host = parents[1];
        const auto* solid = static_cast<const CAxialSolid*>(host);
        // Stays 0 for a host that is neither cylinder nor cone, which makes the conic undefined.
        int n = 0;
        if (host->kind == kKindCylinder)
            n = CylinderSectionPoints(frame.p0, frame.p1, frame.p2, solid->axisEnd,
                                      solid->baseCentre, solid->basePoint, solid->radius, points);
        else if (host->kind == kKindCone)
            n = ConeSectionPoints(frame.p0, frame.p1, frame.p2, solid->axisEnd,
                                  solid->baseCentre, solid->basePoint, solid->radius, points);
        defined = n != 0 ? 1 : 0;
    } else if (IsTransformCode(code)) {
        // A new fit through the five mapped points.
        const int t = (code - 10800) % 10;
        const auto* source = static_cast<const CConic*>(parents[0]);
        // A rotation takes the number's stored value, with or without its flag.
        const double angle = t == 4 ? AngleToRadians(NumberValueOf(parents[2]), angleMode) : 0.0;
        // Starts at 1 so that the loop runs; the first point that fails to map ends it and skips
        // the fit. For code 10904, t is 104 % 10 = 4, the rotation, which takes its axis from
        // parents[1] and its angle from parents[2].
        defined = 1;
        for (int i = 0; i < 5 && defined; ++i)
            defined = t == 4 ? RotatePointAboutAxis(
                                   static_cast<const CStraightElement*>(parents[1])->boundVector,
                                   source->points[i], angle, &points[i])
                             : MapByImageParents(t, source->points[i], parents.get(), angleMode,
                                                 &points[i]);
        if (defined)
            defined = PolygonPlanePoints(5, points, &frame);
    } else {
        return;
    }
    if (defined)
        Fit();
}

void CConic::Fit()
{
    // axisU runs from p0 to p1, and axisV is perpendicular to it within the plane. With the normal
    // as third axis the five points share one third coordinate up to rounding, which is what lets
    // Level read it from the first point and the fit use x and y alone.
    const BoundVector first{frame.p0, frame.p1};
    normal = UnitVector(PlaneUnitNormal(frame.p0, frame.p1, frame.p2));
    axisV = UnitVector(UnitCrossProduct(normal, first));
    axisU = UnitVector(first);
    for (int i = 0; i < 5; ++i)
        planePoints[i] = ChangeBasis(points[i], axisU, axisV, normal, 0);

    conicClass = ConicThroughFivePoints(planePoints, &coeffs);
    switch (conicClass) {
    case kConicNone:
        defined = 0;
        break;
    case kConicLinePair:
    case kConicDegenerate: {
        Point3 a1, a2, b1, b2;
        if (!LinePairPoints(planePoints, &a1, &a2, &b1, &b2)) {
            defined = 0;
            break;
        }
        // Both lines are kept in plane coordinates and in space; drawing, picking and parameters
        // use the space copies.
        planeLine1 = BoundVector{a1, a2};
        planeLine2 = BoundVector{b1, b2};
        line1 = BoundVector{ToSpace(a1), ToSpace(a2)};
        line2 = BoundVector{ToSpace(b1), ToSpace(b2)};
        break;
    }
    case kConicEllipse: {
        const int ok1 = ConicCentre(coeffs, &centre);
        const int ok2 = ConicAxisPoints(coeffs, kConicEllipse, centre, &axisA, &axisB);
        // Both conditions must hold for a huge ellipse to become a parabola: axes of 2e9 and 1e7
        // give a ratio of 0.005 and are reclassified, while 2e9 and 1e8 give 0.05 and stay an
        // ellipse. A missing centre or axis reclassifies at any size.
        const double a = DistanceXY(axisA.origin, axisA.end);
        if (!ok1 || !ok2 || (a > kHugeAxis && DistanceXY(axisB.origin, axisB.end) / a < 0.01))
            conicClass = kConicParabola;
        break;
    }
    case kConicHyperbola: {
        const int ok1 = ConicCentre(coeffs, &centre);
        const int ok2 = ConicAxisPoints(coeffs, kConicHyperbola, centre, &axisA, &axisB);
        HyperbolaAsymptotes(coeffs, centre, &asymptote1, &asymptote2);
        double beta = 0.0;
        // The angle between the asymptotes plays the part of the ellipse's axis ratio: a huge
        // hyperbola whose asymptotes nearly coincide is handled as a parabola.
        AngleAtVertexXY(asymptote1.end, centre, asymptote2.end, &beta);
        if (!ok1 || !ok2 || (DistanceXY(axisA.origin, axisA.end) > kHugeAxis && beta < 0.01))
            conicClass = kConicParabola;
        break;
    }
    default:
        break;
    }
    // A fitted or reclassified parabola without an axis has nothing to draw or
    // place points on; nor has one whose vertex, found by rounding off the
    // curve (a nearly exact parabola), gives no point on either arm.
    if (defined && conicClass == kConicParabola) {
        // PointAtOnce branches on conicClass and reads axisA, so the reclassification above and
        // the new axis points must both be in place before it is called. Parameters 0.25 and 0.75
        // look along lines at 45 and 135 degrees to the axis, one for each arm.
        Point3 arm;
        if (!ConicAxisPoints(coeffs, kConicParabola, Point3{}, &axisA, &axisB) ||
            (!PointAtOnce(0.25, &arm) && !PointAtOnce(0.75, &arm)))
            defined = 0;
    }

    // Puts the derived points on the conic's plane. A level that is not finite thereby also
    // reaches the finiteness checks below.
    const double level = Level();
    centre.z = level;
    for (BoundVector* v : {&axisA, &axisB, &asymptote1, &asymptote2}) {
        v->origin.z = level;
        v->end.z = level;
    }

    // An overflowing result is no conic.
    if (!defined)
        return;
    bool finite = PointIsFinite(frame.p0) && PointIsFinite(frame.p1) && PointIsFinite(frame.p2) &&
                  Finite(axisU) && Finite(axisV) && Finite(normal) &&
                  std::isfinite(coeffs.c0) && std::isfinite(coeffs.c1) &&
                  std::isfinite(coeffs.c2) && std::isfinite(coeffs.c3) &&
                  std::isfinite(coeffs.c4) && std::isfinite(coeffs.c5);
    for (const Point3& p : points)
        finite = finite && PointIsFinite(p);
    // Only the fields that belong to the class are tested. The others may still hold values of an
    // earlier fit and must not decide whether this one is defined.
    switch (conicClass) {
    case kConicEllipse:
        finite = finite && PointIsFinite(centre) && Finite(axisA) && Finite(axisB);
        break;
    case kConicHyperbola:
        finite = finite && PointIsFinite(centre) && Finite(axisA) && Finite(asymptote1) &&
                 Finite(asymptote2);
        break;
    case kConicParabola:
        finite = finite && Finite(axisA);
        break;
    default:
        finite = finite && Finite(line1) && Finite(line2);
        break;
    }
    if (!finite)
        defined = 0;
}

void CConic::Draw(COLORREF colour, int projection, const RenderTarget*)
{
    const double level = Level();
    switch (conicClass) {
    case kConicEllipse:
        DrawEllipsePrimitive(&coeffs, axisU, axisV, normal, level, colour, style.size,
                             style.shape, projection);
        break;
    case kConicHyperbola:
        DrawHyperbolaPrimitive(&coeffs, axisU, axisV, normal, level, colour, style.size,
                               style.shape, projection);
        break;
    case kConicParabola:
        DrawParabolaPrimitive(&coeffs, axisU, axisV, normal, level, colour, style.size,
                              style.shape, projection);
        break;
    case kConicLinePair:
    case kConicDegenerate:
        DrawLinePrimitive(line1.origin, line1.end, colour, style.size, style.shape, projection);
        DrawLinePrimitive(line2.origin, line2.end, colour, style.size, style.shape, projection);
        break;
    default:
        break;
    }
}

void CConic::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                       const CFont* labelFont, COLORREF labelColour)
{
    // Parameter 0 points along axisA.end, 0.25 is the hyperbola's axis direction, and 0.2505 lies
    // just past the middle of line1, at 2 * 0.2505 = 0.501 of its length.
    double t = 0.0;
    switch (conicClass) {
    case kConicEllipse: t = 0.0; break;
    case kConicHyperbola: t = 0.25; break;
    case kConicParabola: t = 0.6; break;
    case kConicLinePair:
    case kConicDegenerate: t = 0.2505; break;
    default: return;
    }
    Point3 anchor;
    if (PointAt(t, &anchor))
        DrawElementLabel(this, anchor, 0.1, dc, onGLWindow, labelListBase, labelFont, labelColour);
}

// The full angle between the asymptotes on the side that holds the curve. asymptote1.end may lie
// on either side of the centre, so an obtuse angle is folded first: 150 degrees becomes 30, and
// the opening is 60.
double CConic::HyperbolaOpening() const
{
    double alpha = 0.0;
    AngleAtVertexXY(axisA.end, centre, asymptote1.end, &alpha);
    if (alpha > kPi / 2.0)
        alpha = kPi - alpha;
    return 2.0 * alpha;
}

// A single try: a line through the centre or vertex, turned by an angle that depends on t, is
// crossed with the conic. A return of 0 leaves *out untouched, and PointAt then shifts t.
int CConic::PointAtOnce(double t, Point3* out) const
{
    Point3 o1, o2;
    Point3 point;
    switch (conicClass) {
    case kConicEllipse: {
        const Point3 r = RotatePointXY(centre, axisA.end, 2.0 * kPi * t);
        if (IntersectLineConicXY(centre, r, coeffs, &o1, &o2) < 1)
            return 0;
        point = o1;
        break;
    }
    case kConicHyperbola: {
        // These three parameters point along the asymptotes, which the curve does not meet.
        if (t == 0.0 || t == 0.5 || t == 1.0)
            return 0;
        // The first half of the range sweeps one arm from -alpha/2 to alpha/2 and the second half
        // sweeps back for the other arm. With alpha = 1.2, t = 0.1 and t = 0.9 both give theta =
        // -0.36; the first takes o1 and the second o2.
        const double alpha = HyperbolaOpening();
        const double theta =
            t <= 0.5 ? 2.0 * t * alpha - alpha / 2.0 : 2.0 * (1.0 - t) * alpha - alpha / 2.0;
        const Point3 r = RotatePointXY(centre, axisA.end, theta);
        const int n = IntersectLineConicXY(centre, r, coeffs, &o1, &o2);
        if (n < 1)
            return 0;
        point = n == 2 && t > 0.5 ? o2 : o1;
        break;
    }
    case kConicParabola: {
        // Near 0 and 1 the line runs along the axis and meets the parabola only at the vertex, so
        // no arm point exists there.
        if (std::fabs(t) < 0.0001 || std::fabs(1.0 - t) < 0.0001)
            return 0;
        const Point3 vertex = axisA.origin;
        const Point3 r = RotatePointXY(vertex, axisA.end, kPi * t);
        const int n = IntersectLineConicXY(vertex, r, coeffs, &o1, &o2);
        if (n < 1)
            return 0;
        // A line through the vertex has the vertex itself as one crossing; the other one is the
        // wanted point.
        point = n == 2 && DistanceXY(o1, vertex) < 1e-6 ? o2 : o1;
        break;
    }
    case kConicLinePair:
    case kConicDegenerate:
        // Each line takes half of the range: 0.125 is a quarter of the way along line1 and 0.625 a
        // quarter of the way along line2.
        if (t <= 0.5)
            *out = PointAlongVector(line1, 2.0 * t * VectorLength(line1));
        else
            *out = PointAlongVector(line2, 2.0 * (t - 0.5) * VectorLength(line2));
        return 1;
    default:
        return 0;
    }
    *out = ToSpace(point);
    return 1;
}

int CConic::PointAt(double t, Point3* out) const
{
    // Parameters without a crossing are nudged towards usable ones; the walk
    // is bounded, and ends when even the quarter parameter gives nothing.
    for (int i = 0; i < kMaxNudges; ++i) {
        // The first parameter that works wins, so hyperbola parameter 0 ends at 0.0001 or a little
        // above. The widest band, 0.4 to 0.6, needs about 2000 steps, well within the limit. Any
        // other failing value jumps to 0.25, which is assigned exactly and can therefore be
        // compared with ==.
        if (PointAtOnce(t, out))
            return 1;
        if (t < 0.1)
            t += 0.0001;
        else if (std::fabs(t - 0.5) < 0.1)
            t += 0.0001;
        else if (1.0 - t < 0.1)
            t -= 0.0001;
        else if (t == 0.25)
            return 0;
        else
            t = 0.25;
    }
    return 0;
}

int CConic::GetParameters(Point3 p, double* u, double*)
{
    const Point3 q = ChangeBasis(p, axisU, axisV, normal, 0);
    // Distance from p to the conic's point of parameter t.
    auto away = [this, p](double t) {
        Point3 at;
        return PointAt(t, &at) ? Distance(p, at) : std::numeric_limits<double>::infinity();
    };
    switch (conicClass) {
    case kConicEllipse: {
        double phi = 0.0;
        // The angle carries no sign, so it fits two mirrored points. A quarter turn is tried as
        // 0.25, and becomes 0.75 if the curve point there is more than 0.01 from p.
        AngleAtVertexXY(axisA.end, centre, q, &phi);
        *u = phi / (2.0 * kPi);
        if (away(*u) > 0.01)
            *u = (2.0 * kPi - phi) / (2.0 * kPi);
        break;
    }
    case kConicHyperbola: {
        const double alpha = HyperbolaOpening();
        double beta = 0.0;
        AngleAtVertexXY(axisA.end, centre, q, &beta);
        if (beta > kPi / 2.0)
            beta = kPi - beta;
        *u = 0.25;
        if (alpha <= 0.0)
            break;
        // These solve the theta formula of PointAtOnce for theta = beta and theta = -beta; 1 - u
        // is the same direction on the other arm. With alpha = 1.2 and beta = 0.36 the candidates
        // are 0.4, 0.6, 0.1 and 0.9. If none lies within 0.01 of p, 0.25 remains.
        const double u1 = (alpha / 2.0 + beta) / (2.0 * alpha);
        const double u2 = (alpha / 2.0 - beta) / (2.0 * alpha);
        for (double c : {u1, 1.0 - u1, u2, 1.0 - u2})
            if (away(c) <= 0.01) {
                *u = c;
                break;
            }
        break;
    }
    case kConicParabola: {
        const Point3 vertex = axisA.origin;
        // At the vertex no angle can be measured, so a value just below 0.5, the tangent
        // direction, stands in for it. Elsewhere the unsigned angle leaves two mirrored
        // candidates, as with the ellipse.
        double gamma = 0.0;
        AngleAtVertexXY(axisA.end, vertex, q, &gamma);
        *u = DistanceXY(q, vertex) < 1e-6 ? 0.499999 : gamma / kPi;
        if (away(*u) > 0.01)
            *u = 1.0 - *u;
        break;
    }
    case kConicLinePair:
    case kConicDegenerate: {
        Point3 foot;
        double d = 1.0;
        if (ProjectPointOnLine(p, line1, &foot, &d) && d < 1e-6)
            *u = Distance(line1.origin, p) / VectorLength(line1) / 2.0;
        else
            *u = Distance(line2.origin, p) / VectorLength(line2) / 2.0 + 0.5;
        if (*u > 1.0)
            *u = 1.0;
        break;
    }
    default:
        break;
    }
    return 1;
}

BoundVector CConic::AxisLine() const
{
    return BoundVector{ToSpace(axisA.origin), ToSpace(axisA.end)};
}

int CConic::HitTestCurve(int strategy, BoundVector ray, int projection, Point3* hit)
{
    const BoundVector axis = AxisLine();
    Point3 third;
    switch (strategy) {
    case kThroughCentre:
        third = ToSpace(centre);
        break;
    case kAlongNormal:
        third = Offset(ray.origin, normal);
        break;
    case kAlongAxis:
        third = Offset(ray.origin, axis);
        break;
    default: {
        Point3 onRay;
        double d = 0.0;
        if (!ClosestPointsOfLines(ray, axis, &onRay, &third, &d))
            return 0;
        break;
    }
    }
    const ConicGeometry g = Geometry();
    Point3 c[2];
    int n = IntersectPlaneConic(ray.origin, ray.end, third, g, &c[0], &c[1]);
    // The centre strategy needs two crossings. The others fall back to the points where the axis
    // meets the conic, so a near miss can still report a point.
    if (n < 2) {
        if (strategy == kThroughCentre)
            return 0;
        n = IntersectLineConic(axis, g, &c[0], &c[1]);
        if (n < 1)
            return 0;  // no candidate at all
    }
    Point3 best = c[0];
    double d = RayDistance(c[0], ray);
    if (n == 2) {
        const double d2 = RayDistance(c[1], ray);
        if (d2 <= d) {
            best = c[1];
            d = d2;
        }
    }
    hitPoint = best;
    if (hit)
        *hit = best;
    // The tolerance grows with the distance from the ray's origin: at 600 the factor is 300 for
    // projection 0 and 2 otherwise. By now hitPoint and *hit are already written, so a miss
    // reports its nearest candidate too.
    double f = Distance(ray.origin, best) / (projection == 0 ? 2.0 : 300.0);
    if (f < 1.0)
        f = 1.0;
    Point3 clamped;
    return CurveWidthForStyle(style.size, 0) * f > d &&
                   ClampToRay(best, ray.origin, ray.end, &clamped) == 1
               ? 1
               : 0;
}

// 1 hit, 0 miss with *point written, -1 miss with nothing written.
int CConic::HitTestLine(BoundVector line, BoundVector ray, int projection, Point3* point)
{
    Point3 onRay;
    double d = 0.0;
    if (!ClosestPointsOfLines(ray, line, &onRay, point, &d))
        return -1;
    hitPoint = *point;
    Point3 clamped;
    if (!ClampToRay(*point, ray.origin, ray.end, &clamped))
        return 0;
    double f = Distance(ray.origin, *point) / (projection == 0 ? 5.0 : 300.0);
    if (f < 1.0)
        f = 1.0;
    // The width for size 1 is the floor, so a thinner line stays as easy to pick.
    const float w = std::max(LineWidthForStyle(style.size, 0), LineWidthForStyle(1, 0));
    return w * f > d ? 1 : 0;
}

int CConic::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    switch (conicClass) {
    case kConicEllipse: {
        double angle = 0.0;
        // A plane through ray and centre cuts a roundish ellipse well when the ray is steep. For a
        // grazing ray that plane nearly coincides with the conic's own, and for a long one, such
        // as 20 by 2 with ratio 10, the crossing can lie far from the nearest curve point, so the
        // normal is used.
        AngleLinePlane(ray.origin, ray.end, frame.p0, frame.p1, frame.p2, &angle);
        const double minor = DistanceXY(axisB.origin, axisB.end);
        const bool round = minor > 0.0 && DistanceXY(axisA.origin, axisA.end) / minor < 9.0;
        return HitTestCurve(angle > 0.1 && round ? kThroughCentre : kAlongNormal, ray,
                            projection, hit);
    }
    case kConicHyperbola:
        if (HitTestCurve(kAlongNormal, ray, projection, hit))
            return 1;
        // If this second try finds a candidate, it replaces the point written by the first.
        return HitTestCurve(kAlongAxis, ray, projection, hit);
    case kConicParabola:
        return HitTestCurve(kThroughAxisPoint, ray, projection, hit);
    case kConicLinePair:
    case kConicDegenerate: {
        Point3 p1, p2;
        const int r1 = HitTestLine(line1, ray, projection, &p1);
        if (r1 == 1) {
            if (hit)
                *hit = p1;
            return 1;
        }
        // Reached only when line1 was missed. A result of -1 leaves its point unset, which is why
        // p1 and p2 are read below only for results of 0 or more.
        const int r2 = HitTestLine(line2, ray, projection, &p2);
        if (hit) {
            if (r1 >= 0 && r2 >= 0)
                *hit = RayDistance(p2, ray) <= RayDistance(p1, ray) ? p2 : p1;
            else if (r2 >= 0)
                *hit = p2;
            else if (r1 >= 0)
                *hit = p1;
        }
        return r2 == 1 ? 1 : 0;
    }
    default:
        return 0;
    }
}

namespace {

CElement* MakeConic(int code, KindDefaultStyle row, int count)
{
    return new CConic(code, row, count);
}

// The cast is unchecked, so e must really be a CConic.
CElement* CloneConic(const CElement* e) { return new CConic(static_cast<const CConic&>(*e)); }

}  // namespace

// The make and clone functions are local to this translation unit, so the registry is how other
// code reaches them.
void RegisterConicElementClass()
{
    // The record is the base record only: nothing of its own to check.
    RegisterElementClass(ElementClass::Conic, MakeConic, nullptr);
    RegisterCloneFunction(ElementClass::Conic, CloneConic);
}
