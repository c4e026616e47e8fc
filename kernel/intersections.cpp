/*
 * Computes where lines, planes, circles, spheres, cylinders and cones meet, and five points on
 * plane sections of cylinders and cones. The cases are reduced to one another: a line and a plane
 * become three planes, a circle and a plane become a line and a circle, and a circle and a sphere
 * become two circles. The result is a number of points, or 1 and 0 for success and failure. Output
 * arguments may have been written although the result is 0, so callers must test the result before
 * using them.
 */
#include "kernel/intersections.h"

#include <cmath>

#include "kernel/checked_math.h"
#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

Point3 Add(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Direction(BoundVector v) { return Sub(v.end, v.origin); }

int LineDegenerate(BoundVector v) { return !PointsDiffer(v.origin, v.end); }

// The point d along the unit direction of v, starting from p.
Point3 PointFrom(Point3 p, BoundVector v, double d) { return PointAlongVector(MoveVectorTo(v, p), d); }

// The two points h ahead of and behind p along v: out1 = p + h u, out2 = p - h u.
void PointsEitherSide(Point3 p, BoundVector v, double h, Point3* out1, Point3* out2)
{
    *out1 = PointFrom(p, v, h);
    *out2 = PointFrom(p, v, -h);
}

// p lies on the circle about centre with radius r, to 1e-6.
bool OnCircle(Point3 p, Point3 centre, double r)
{
    return std::fabs(Distance(centre, p) - r) <= kPointTolerance;
}

// Five points where lines through the point start turned by fifths of a turn about
// axis meet the plane a, b, c; lineThrough(P) gives the line through a turned point.
template <class LineThrough>
int FifthsOfATurnOnPlane(BoundVector axis, Point3 start, LineThrough lineThrough, Point3 a,
                         Point3 b, Point3 c, Point3* out)
{
    // The turns are 0, 72, 144, 216 and 288 degrees; five points in general position determine a
    // conic. One failing line fails the whole call, with the earlier entries of out already
    // written.
    for (int i = 0; i < 5; ++i) {
        Point3 P;
        if (!RotatePointAboutAxis(axis, start, i * 2 * kPi / 5, &P))
            return 0;
        if (!IntersectLinePlane(lineThrough(P), a, b, c, &out[i]))
            return 0;
    }
    return 1;
}

}  // namespace

int IntersectThreePlanes(PlaneCoeffs p1, PlaneCoeffs p2, PlaneCoeffs p3, Point3* out)
{
    // Each row is one plane A x + B y + C z + D = 0 with D moved to the right-hand side, hence the
    // minus sign in the fourth column.
    double m[3][6] = {
        {p1.A, p1.B, p1.C, -p1.D, 0.0, 0.0},
        {p2.A, p2.B, p2.C, -p2.D, 0.0, 0.0},
        {p3.A, p3.B, p3.C, -p3.D, 0.0, 0.0},
    };
    double x[3];
    if (!SolveLinearSystem(3, m, x))
        return 0;
    *out = {x[0], x[1], x[2]};
    return 1;
}

CrossingPlane PrepareCrossingPlane(Point3 a, Point3 b, Point3 c)
{
    // Holds what depends on the plane alone, so one prepared plane can serve many lines. The
    // normal and coefficients are set only when the three points form a triangle, so triangle has
    // to be tested before they are read.
    CrossingPlane p;
    p.triangle = PointsFormTriangle(a, b, c);
    if (p.triangle) {
        p.normal = PlaneUnitNormal(a, b, c);
        p.coeffs = PlaneOfTriangle(a, b, c);
    }
    return p;
}

int IntersectLineCrossingPlane(BoundVector line, const CrossingPlane& plane, Point3* out)
{
    if (LineDegenerate(line) || !plane.triangle)
        return 0;
    // A line perpendicular to the normal runs parallel to the plane. This also rejects a line
    // lying in the plane, which has no single crossing point.
    if (VectorsPerpendicular(line, plane.normal))
        return 0;
    // The line and the triangle have passed their tests above.
    PlaneCoeffs q1, q2;
    // The line is replaced by two planes that contain it; the point common to these and the given
    // plane is the crossing.
    if (!PlanesThroughLine(line.origin, line.end, &q1, &q2))
        return 0;
    return IntersectThreePlanes(q1, q2, plane.coeffs, out);
}

int IntersectLinePlane(BoundVector line, Point3 a, Point3 b, Point3 c, Point3* out)
{
    if (LineDegenerate(line))
        return 0;
    return IntersectLineCrossingPlane(line, PrepareCrossingPlane(a, b, c), out);
}

int IntersectLinePlaneCoeffs(BoundVector line, PlaneCoeffs plane, Point3* out)
{
    // Here the plane comes without a triangle or a normal, so no parallel test is made first; the
    // linear system decides whether there is a point.
    PlaneCoeffs q1, q2;
    if (LineDegenerate(line) || !PlanesThroughLine(line.origin, line.end, &q1, &q2))
        return 0;
    return IntersectThreePlanes(q1, q2, plane, out);
}

int IntersectPlanes(PlaneCoeffs p1, PlaneCoeffs p2, BoundVector* line)
{
    // The common line is at right angles to both normals, so their cross product gives its
    // direction.
    BoundVector d = UnitCrossProduct(UnitVectorOfDirection(p1), UnitVectorOfDirection(p2));
    // Nearly parallel planes leave d unnormalised and too short to be a direction.
    if (LineDegenerate(d))
        return 0;
    Point3 dir = Direction(d);
    // The third plane passes through the origin at right angles to the line and singles out one
    // point of it. For z = 1 and x = 2 the line runs along y, this plane is y = 0 and the point is
    // (2, 0, 1).
    PlaneCoeffs p3{dir.x, dir.y, dir.z, 0.0};
    Point3 p;
    if (!IntersectThreePlanes(p1, p2, p3, &p))
        return 0;
    *line = MoveVectorTo(d, p);
    return 1;
}

int IntersectLines(BoundVector l1, BoundVector l2, Point3* out)
{
    Point3 p1, p2;
    double dist = 0.0;
    // Lines in space rarely meet exactly, so they count as crossing when their closest points are
    // less than the tolerance apart, and the point on l1 is reported. out is also written when the
    // gap is too wide, and for k = 2, though both return 0.
    int k = ClosestPointsOfLines(l1, l2, &p1, &p2, &dist);
    if (k == 1) {
        *out = p1;
        return dist < kPointTolerance ? 1 : 0;
    }
    if (k == 2)
        *out = l1.origin;
    return 0;
}

int IntersectLineSphere(BoundVector line, Point3 centre, Point3 onSphere, Point3* out1,
                        Point3* out2)
{
    if (LineDegenerate(line) || !PointsDiffer(centre, onSphere))
        return 0;
    double R = Distance(centre, onSphere);
    Point3 F;
    double d = 0.0;
    if (!ProjectPointOnLine(centre, line, &F, &d))
        return 0;
    // F is the foot of the perpendicular from the centre. Touching is recognised only when d
    // equals R exactly; a slightly smaller d gives two points close together.
    if (d == R) {
        *out1 = F;
        return 1;
    }
    if (d > R)
        return 0;
    // Half the chord by Pythagoras: R = 5 and d = 3 give h = 4. The negative h below puts the
    // point behind F, against the line's direction, in out1 and the one ahead in out2.
    double h = CheckedSqrt(R * R - d * d);
    PointsEitherSide(F, line, -h, out1, out2);
    return 2;
}

int IntersectLineCircle(BoundVector line, Point3 centre, double r, BoundVector axis,
                        Point3* out1, Point3* out2)
{
    if (LineDegenerate(line) || LineDegenerate(axis))
        return 0;
    ElementFrame F;
    if (!PerpendicularPlanePoints(axis, centre, &F))
        return 0;
    // A line that pierces the circle's plane has one candidate, which counts only if it lies on
    // the circle. Failure here leaves the parallel case, where the line must lie in the plane to
    // meet the circle.
    if (IntersectLinePlane(line, F.p0, F.p1, F.p2, out1))
        return OnCircle(*out1, centre, r) ? 1 : 0;
    if (!PointOnPlane(line.origin, F.p0, F.p1, F.p2))
        return 0;
    Point3 P;
    double d = 0.0;
    // The tolerance admits a line that passes just outside the circle. Within the plane the result
    // is 2 even for a line that only touches.
    if (!ProjectPointOnLine(centre, line, &P, &d) || !(d < r + kPointTolerance))
        return 0;
    double h = CheckedSqrt(r * r - d * d);
    // Unlike in IntersectLineSphere, h is passed with a positive sign, so out1 is the point ahead
    // along the line.
    PointsEitherSide(P, line, h, out1, out2);
    return 2;
}

int IntersectLineCylinder(BoundVector line, BoundVector axis, double r, Point3* out1,
                          Point3* out2)
{
    if (LineDegenerate(line) || LineDegenerate(axis) || !(r > kPointTolerance))
        return 0;
    double d = 0.0;
    // out1 and out2 serve as scratch space for the closest points; the one on the line becomes the
    // middle of the chord.
    if (ClosestPointsOfLines(line, axis, out1, out2, &d) != 1)
        return 0;
    Point3 P = *out1;
    if (d == r)
        return 1;
    if (d > r)
        return 0;
    // s is half the chord seen along the axis. A slanted line travels further inside the cylinder,
    // so s is divided by the sine of its angle to the axis, written as the cosine of the
    // complement. r = 5, d = 3 and an angle of 30 degrees give 4 / 0.5 = 8.
    double s = CheckedSqrt(r * r - d * d);
    double theta = kHalfPi;
    AngleAtVertex(Add(P, Direction(axis)), P, Add(P, Direction(line)), &theta);
    // The sense of the two directions does not matter, so an obtuse angle is folded back to the
    // acute one.
    if (theta > kHalfPi)
        theta = kPi - theta;
    s = CheckedResult(s / CheckedCos(kHalfPi - theta));
    PointsEitherSide(P, line, -s, out1, out2);
    return 2;
}

int IntersectLineCone(BoundVector line, Point3 apex, Point3 baseCentre, Point3 basePoint,
                      Point3* out1, Point3* out2)
{
    double R = Distance(baseCentre, basePoint);
    if (LineDegenerate(line) || !PointsDiffer(baseCentre, apex) ||
        !PointsFormTriangle(apex, line.origin, line.end) || !(R > kPointTolerance))
        return 0;
    Point3 q1, q2;
    // The plane through the apex and the line contains each generatrix that the line can meet. It
    // cuts the base circle in the feet q1 and q2 of these generatrices, which are then crossed
    // with the line. A line through the apex spans no such plane and was rejected above.
    int n = IntersectCirclePlane(baseCentre, R, {baseCentre, apex}, apex, line.origin, line.end,
                                 &q1, &q2);
    if (n == 0)
        return 0;
    int result = IntersectLines({q1, apex}, line, out1) ? 1 : 0;
    // If only the second generatrix is met, its point moves to out1, so a result of 1 refers to
    // out1.
    if (n == 2 && IntersectLines({q2, apex}, line, out2)) {
        if (result == 1) {
            result = 2;
        } else {
            *out1 = *out2;
            result = 1;
        }
    }
    return result;
}

int IntersectSpheres(Point3 c1, Point3 on1, Point3 c2, Point3 on2, Point3* circleCentre,
                     Point3* circlePoint, BoundVector* axis)
{
    BoundVector ax{c1, c2};
    *axis = ax;
    if (!PointsDiffer(c1, c2))
        return 0;
    double d = Distance(c1, c2);
    double r1 = Distance(c1, on1);
    double r2 = Distance(c2, on2);
    double den = 2.0 * r2 * d;
    if (den == 0.0)
        return 0;  // a sphere of radius 0 cuts nothing
    // Law of cosines at c2: C is the cosine between the line of centres and a radius to the common
    // circle. For r1 = r2 = 5 and d = 6, C = 0.6, so the circle's centre is g = 6 - 3 = 3 from c1
    // and its radius is 4.
    double C = (CheckedPow(r2, 2.0) + CheckedPow(d, 2.0) - CheckedPow(r1, 2.0)) / den;
    // Spheres that touch, lie apart or lie one inside the other give 0. Written as a negation, the
    // test rejects NaN as well.
    if (!(C > -1.0 && C < 1.0))
        return 0;
    double g = d - r2 * C;
    Point3 centre = PointAlongVector(ax, g);
    double rho = CheckedSqrt(CheckedPow(r1, 2.0) - CheckedPow(g, 2.0));
    *circleCentre = centre;
    *circlePoint = PointFrom(centre, PerpendicularUnitVector(ax), rho);
    return 1;
}

int IntersectSpherePlane(Point3 a, Point3 b, Point3 c, Point3 centre, Point3 onSphere,
                         Point3* circleCentre, Point3* circlePoint, BoundVector* normal)
{
    if (!PointsFormTriangle(a, b, c))
        return 0;
    *normal = PlaneUnitNormal(a, b, c);
    double R = Distance(centre, onSphere);
    double d = 0.0;
    if (!ProjectPointOnPlane(centre, a, b, c, circleCentre, &d))
        return 0;
    // The tolerance keeps a plane that just touches the sphere.
    if (!(R + kPointTolerance > d))
        return 0;
    // The radius is returned only through circlePoint, as its distance from circleCentre;
    // IntersectCircleSphere reads it back that way.
    double rho = CheckedSqrt(R * R - d * d);
    *circlePoint = PointFrom(*circleCentre, PerpendicularUnitVector(*normal), rho);
    return 1;
}

int IntersectCircles(Point3 c1, double r1, BoundVector axis1, Point3 c2, double r2,
                     BoundVector axis2, Point3* out1, Point3* out2)
{
    if (LineDegenerate(axis1) || LineDegenerate(axis2))
        return 0;
    PlaneCoeffs P1, P2;
    if (!PlaneThroughPointNormal(axis1, c1, &P1) || !PlaneThroughPointNormal(axis2, c2, &P2))
        return 0;

    // Points common to both circles lie in both planes and so on their common line. That line is
    // cut with the first circle, and each point found must then lie on both circles.
    BoundVector l;
    if (IntersectPlanes(P1, P2, &l)) {
        Point3 q1, q2;
        int n = IntersectLineCircle(l, c1, r1, axis1, &q1, &q2);
        if (n == 0)
            return 0;
        auto common = [&](Point3 p) { return OnCircle(p, c1, r1) && OnCircle(p, c2, r2); };
        bool first = common(q1);
        if (n == 1) {
            if (!first)
                return 0;
            *out1 = q1;
            return 1;
        }
        bool second = common(q2);
        if (first && second) {
            *out1 = q1;
            *out2 = q2;
            return 2;
        }
        // A single common point goes to out1, whichever candidate it was.
        if (first || second) {
            *out1 = first ? q1 : q2;
            return 1;
        }
        return 0;
    }

    // Parallel planes: only coplanar circles meet.
    ElementFrame F2;
    if (!PerpendicularPlanePoints(axis2, c2, &F2) || !PointOnPlane(c1, F2.p0, F2.p1, F2.p2))
        return 0;
    double d = Distance(c1, c2);
    // Circles with the same centre give 0, even when they are identical.
    if (!(d > 0.0))
        return 0;
    double C = 0.0;
    // A second circle shrunk to a point on the first keeps C = 0 and skips a division by a value
    // near zero. M is then c2, Q is below the tolerance and one point results.
    if (!(r2 < kPointTolerance && std::fabs(d - r1) < kPointTolerance)) {
        double den = 2.0 * r2 * d;
        if (den == 0.0)
            return 0;
        C = (r2 * r2 + d * d - r1 * r1) / den;
    }
    // The small margin keeps circles that touch but land just beyond 1 through rounding.
    if (!(C >= -1.000001 && C <= 1.000001))
        return 0;
    BoundVector centres{c2, c1};
    // M is where the common chord crosses the line of centres, measured from c2, and Q is half the
    // chord. For r1 = 4, r2 = 3 and d = 5, C = 0.6, so M is 1.8 from c2 and Q = 2.4.
    Point3 M = PointAlongVector(centres, r2 * C);
    BoundVector g = UnitCrossProduct(axis1, centres);
    double Q = CheckedSqrt(r2 * r2 - (r2 * C) * (r2 * C));
    if (std::fabs(Q) < kPointTolerance) {
        *out1 = M;
        return 1;
    }
    PointsEitherSide(M, g, Q, out1, out2);
    return 2;
}

int IntersectCirclePlane(Point3 centre, double r, BoundVector axis, Point3 a, Point3 b,
                         Point3 c, Point3* out1, Point3* out2)
{
    if (LineDegenerate(axis) || !PointsFormTriangle(a, b, c))
        return 0;
    PlaneCoeffs Pc, P;
    if (!PlaneThroughPointNormal(axis, centre, &Pc) || !PlaneThroughPoints(a, b, c, &P))
        return 0;
    BoundVector l;
    // Parallel planes give 0, even when the circle lies in the given plane.
    if (!IntersectPlanes(Pc, P, &l))
        return 0;
    return IntersectLineCircle(l, centre, r, axis, out1, out2);
}

int IntersectCircleSphere(Point3 centre, double r, BoundVector axis, Point3 sphereCentre,
                          Point3 onSphere, Point3* out1, Point3* out2)
{
    ElementFrame F;
    if (LineDegenerate(axis) || !PerpendicularPlanePoints(axis, centre, &F))
        return 0;
    Point3 s, t;
    BoundVector N;
    // The sphere is first cut with the circle's own plane. The section is a circle in that plane,
    // so the two are compared as coplanar circles.
    if (!IntersectSpherePlane(F.p0, F.p1, F.p2, sphereCentre, onSphere, &s, &t, &N))
        return 0;
    return IntersectCircles(centre, r, axis, s, Distance(s, t), N, out1, out2);
}

int CylinderSectionPoints(Point3 a, Point3 b, Point3 c, Point3 axisEnd, Point3 baseCentre,
                          Point3 surfacePoint, double r, Point3* out)
{
    BoundVector axis{baseCentre, axisEnd};
    if (!PointsDiffer(baseCentre, axisEnd) || !PointsFormTriangle(a, b, c) ||
        !(r > kPointTolerance))
        return 0;
    Point3 dir = Direction(axis);

    if (VectorsPerpendicular(axis, PlaneUnitNormal(a, b, c))) {
        // Plane parallel to the axis: two generatrices.
        Point3 foot;
        double d = 0.0;
        // A plane that only touches the cylinder is refused, since two separate generatrices are
        // needed.
        if (!ProjectPointOnPlane(baseCentre, a, b, c, &foot, &d) || !(d < r))
            return 0;
        if (IntersectCirclePlane(baseCentre, r, axis, a, b, c, &out[0], &out[1]) != 2)
            return 0;
        // out[0], out[2] and out[4] lie on one generatrix, out[1] and out[3] on the other.
        out[2] = Add(out[0], dir);
        out[3] = Add(out[1], dir);
        out[4] = Midpoint(out[0], out[2]);
        return 1;
    }

    // The generatrices through the base point turned by fifths of a turn.
    return FifthsOfATurnOnPlane(
        axis, surfacePoint, [dir](Point3 P) { return BoundVector{P, Add(P, dir)}; }, a, b, c, out);
}

int ConeSectionPoints(Point3 a, Point3 b, Point3 c, Point3 apex, Point3 baseCentre,
                      Point3 basePoint, double r, Point3* out)
{
    BoundVector axis{baseCentre, apex};
    if (!PointsDiffer(baseCentre, apex) || !PointsFormTriangle(a, b, c) ||
        !(r > kPointTolerance))
        return 0;
    Point3 foot;
    double d = 0.0;
    if (!ProjectPointOnPlane(apex, a, b, c, &foot, &d))
        return 0;

    if (d < kPointTolerance) {
        // Plane through the apex: a line pair.
        if (IntersectCirclePlane(baseCentre, r, axis, a, b, c, &out[0], &out[1]) != 2)
            return 0;
        // The apex belongs to both lines; out[0] and out[3] lie on the first, out[1] and out[4] on
        // the second.
        out[2] = apex;
        out[3] = Midpoint(out[0], apex);
        out[4] = Midpoint(out[1], apex);
        return 1;
    }

    ElementFrame F;
    // The plane through the apex parallel to the cutting plane contains the generatrices that
    // cannot meet the latter, so its cuts with the base circle tell the kind of section.
    if (!ParallelPlanePoints(a, b, c, apex, &F))
        return 0;
    Point3 q1, q2;
    int n = IntersectCirclePlane(baseCentre, r, axis, F.p0, F.p1, F.p2, &q1, &q2);
    if (n == 2) {
        // Hyperbola or parabola: generatrices at sevenths of a turn from q1, skipping
        // at most one that is parallel to the plane.
        int skip = 0;
        for (int i = 0; i < 5; ++i) {
            Point3 P;
            // q1 belongs to a parallel generatrix itself, so the turns start at one seventh. Six
            // positions remain for five points, which leaves room for one skip.
            if (!RotatePointAboutAxis(axis, q1, (i + skip + 1) * 2 * kPi / 7, &P))
                return 0;
            if (!IntersectLinePlane({apex, P}, a, b, c, &out[i])) {
                if (skip == 1)
                    return 0;
                // The same entry is tried again one seventh further on. If i = 2 fails at 3/7 of a
                // turn, it is repeated at 4/7, and the last entry then uses 6/7. A second failure
                // gives up.
                skip = 1;
                --i;
            }
        }
        return 1;
    }
    if (n == 0) {
        // Ellipse: every generatrix meets the plane.
        return FifthsOfATurnOnPlane(
            axis, basePoint, [apex](Point3 P) { return BoundVector{apex, P}; }, a, b, c, out);
    }
    return 0;
}
