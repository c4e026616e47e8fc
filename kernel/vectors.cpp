/*
 * Tests, measures and builds bound vectors, and finds feet and closest points on lines, planes and
 * circles. Most functions reduce a vector to its direction, end minus origin, and work on that
 * with the small helpers below. Lengths come from Distance, which gives exactly 0 below 1e-8, so a
 * very short vector counts as having no length. Functions with a status return 0 for degenerate
 * input before writing their outputs.
 */
#include "kernel/vectors.h"

#include <cmath>

#include "kernel/checked_math.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"

namespace {

Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Add(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Scale(Point3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Cross(Point3 a, Point3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point3 Dir(BoundVector v) { return Sub(v.end, v.origin); }
BoundVector FromOrigin(Point3 end) { return {ZeroPoint(), end}; }

// Absolute cosine of the angle between two directions; -1 when either has
// no length (no caller passes one).
double AbsCosine(BoundVector u, BoundVector v)
{
    const double den = VectorLength(u) * VectorLength(v);
    if (den == 0.0)
        return -1.0;
    return std::fabs(DotProduct(u, v) / den);
}

}  // namespace

int PointsDifferNearTolerance(Point3 a, Point3 b) { return Distance(a, b) > kPointTolerance ? 1 : 0; }

int PointsFormTriangleByLengths(Point3 a, Point3 b, Point3 c)
{
    // The side lengths of the point tests serve the strict parallel test too.
    const double ab = Distance(a, b);
    // Written as a negation so that a NaN length is rejected too.
    if (!(ab > kPointTolerance))
        return 0;
    const double ac = Distance(a, c);
    if (!(ac > kPointTolerance) || !PointsDiffer(b, c))
        return 0;
    const double cosine = std::fabs(Dot(Sub(b, a), Sub(c, a)) / (ab * ac));
    return (cosine > 1.0 - kStrictParallel && cosine < 1.0 + kStrictParallel) ? 0 : 1;
}

int PointsCoincide(Point3 a, Point3 b, Point3 c)
{
    // All three pairs are tested because closeness does not carry over: points at 0, 0.8e-6 and
    // 1.6e-6 on a line are close in turn, but the outer two are not.
    return Distance(a, b) < kPointTolerance && Distance(a, c) < kPointTolerance &&
                   Distance(b, c) < kPointTolerance
               ? 1
               : 0;
}

int PointsCollinear(Point3 a, Point3 b, Point3 c)
{
    // Coinciding points do not count as collinear, and the check also keeps zero lengths out of
    // the cosine.
    if (!PointsDiffer(a, b) || !PointsDiffer(a, c) || !PointsDiffer(b, c))
        return 0;
    return VectorsParallel({a, b}, {a, c}, 1);
}

int VectorsParallel(BoundVector u, BoundVector v, int loose)
{
    const double c = AbsCosine(u, v);
    // The tolerance applies to the cosine, not the angle: 1e-8 lets through about 1.4e-4 radians,
    // 1e-12 about 1.4e-6. The -1 of a vector without length lies outside both ranges, so it is
    // parallel to nothing.
    const double tol = loose != 0 ? kSnapTolerance : kStrictParallel;
    return (c > 1.0 - tol && c < 1.0 + tol) ? 1 : 0;
}

int VectorsPerpendicular(BoundVector u, BoundVector v)
{
    // A cosine well above the tolerance decides on squares, without the roots.
    const Point3 du = Dir(u);
    const Point3 dv = Dir(v);
    const double uu = Dot(du, du);
    const double vv = Dot(dv, dv);
    const double uv = Dot(du, dv);
    // The factor 1e-10 means a cosine above 1e-5, ten times the tolerance, so rounding cannot
    // change the answer here. The upper bounds send overflowed squares to the slower test.
    if (uu <= 1.7976931348623157e308 && vv <= 1.7976931348623157e308 &&
        uv * uv > 1e-10 * (uu * vv))
        return 0;
    const double c = AbsCosine(u, v);
    // The lower bound excludes the -1 that stands for a vector without length.
    return (c >= 0.0 && c < kPointTolerance) ? 1 : 0;
}

int PointOnPlane(Point3 p, Point3 a, Point3 b, Point3 c)
{
    Point3 foot;
    double dist = 0.0;
    if (!ProjectPointOnPlane(p, a, b, c, &foot, &dist))
        return 0;
    return dist < kPointTolerance ? 1 : 0;
}

double Distance2D(double x1, double y1, double x2, double y2)
{
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return CheckedSqrt(dx * dx + dy * dy);
}

double DotProduct(BoundVector u, BoundVector v) { return Dot(Dir(u), Dir(v)); }

BoundVector MoveVectorTo(BoundVector v, Point3 p) { return {p, Add(p, Dir(v))}; }

BoundVector AddVectorToPoint(BoundVector v, Point3 p) { return FromOrigin(Add(p, Dir(v))); }

// Scales the coordinates of the end, not the direction, so it is a true scaling only for a vector
// from the coordinate origin. From (1, 0, 0) to (2, 0, 0) with k = 3 the end becomes (6, 0, 0) and
// the length 5.
BoundVector ScaleVectorEnd(BoundVector v, double k) { return {v.origin, Scale(v.end, k)}; }

Point3 PointAlongVector(BoundVector v, double d)
{
    return Add(v.origin, Scale(UnitVector(v).end, d));
}

BoundVector VectorSum(BoundVector u, BoundVector v) { return FromOrigin(Add(Dir(u), Dir(v))); }

BoundVector ReverseVector(BoundVector v) { return {v.end, v.origin}; }

BoundVector PerpendicularUnitVector(BoundVector v)
{
    // Components below 1e-6 are cleared first so that noise does not choose the branch. Each
    // branch then swaps two components and negates one, which makes the dot product with u zero:
    // (0.6, 0, 0.8) gives (0, -0.8, 0), normalised to (0, -1, 0). A direction along x or y alone
    // borrows a 1 in another component, since r would otherwise be zero. A zero vector yields a
    // zero vector.
    Point3 u = UnitVector(v).end;
    if (std::fabs(u.x) < kPointTolerance)
        u.x = 0.0;
    if (std::fabs(u.y) < kPointTolerance)
        u.y = 0.0;
    if (std::fabs(u.z) < kPointTolerance)
        u.z = 0.0;
    Point3 r;
    if (u.x != 0.0) {
        if (u.y == 0.0 && u.z == 0.0)
            u.y = 1.0;
        r = {0.0, -u.z, u.y};
    } else if (u.y != 0.0) {
        if (u.z == 0.0)
            u.x = 1.0;
        r = {-u.z, 0.0, u.x};
    } else if (u.z != 0.0) {
        r = {0.0, 1.0, 0.0};
    }
    return UnitVector(FromOrigin(r));
}

BoundVector UnitVectorOfDirection(PlaneCoeffs p) { return UnitVector(FromOrigin({p.A, p.B, p.C})); }

Point3 Midpoint(Point3 a, Point3 b)
{
    return {a.x + (b.x - a.x) / 2.0, a.y + (b.y - a.y) / 2.0, a.z + (b.z - a.z) / 2.0};
}

Point3 ZeroPoint() { return {0.0, 0.0, 0.0}; }

BoundVector ZeroVector() { return {ZeroPoint(), ZeroPoint()}; }

BoundVector UnitXVector() { return {ZeroPoint(), {1.0, 0.0, 0.0}}; }

void SnapToZero(double* x)
{
    if (std::fabs(*x) < kSnapTolerance)
        *x = 0.0;
}

int ProjectPointOnPlane(Point3 p, Point3 a, Point3 b, Point3 c, Point3* foot, double* dist)
{
    if (!PointsFormTriangle(a, b, c))
        return 0;
    // The normal is not normalised; dividing by n.n makes up for its length in both uses. For a =
    // (0, 0, 0), b = (2, 0, 0), c = (0, 2, 0) and p = (0, 0, 3), n is (0, 0, 4), t is 12 / 16 =
    // 0.75 and the foot is the origin.
    const Point3 n = Cross(Sub(b, a), Sub(c, a));
    const double t = Dot(Sub(p, a), n) / Dot(n, n);
    const Point3 f = Sub(p, Scale(n, t));
    *foot = f;
    *dist = Distance(p, f);
    return 1;
}

int ClosestPointsOfLines(BoundVector l1, BoundVector l2, Point3* p1, Point3* p2, double* dist)
{
    if (!PointsDiffer(l1.origin, l1.end) || !PointsDiffer(l2.origin, l2.end))
        return 0;
    // Parallel lines have no single closest pair, so the origin of l1 and its foot on l2 are
    // taken. This also keeps den below away from 0.
    if (VectorsParallel(l1, l2, 1)) {
        Point3 foot;
        double d = 0.0;
        if (!ProjectPointOnLine(l1.origin, l2, &foot, &d))
            return 0;
        *p1 = l1.origin;
        *p2 = foot;
        *dist = d;
        return 2;
    }
    auto degenerate = [](Point3 v) {
        return std::fabs(v.x) < kDegenerateDirection && std::fabs(v.y) < kDegenerateDirection &&
               std::fabs(v.z) < kDegenerateDirection;
    };
    const Point3 u = Dir(l1);
    if (degenerate(u))
        return 0;
    const Point3 w = Sub(l1.origin, l2.origin);
    const Point3 v = Dir(l2);
    if (degenerate(v))
        return 0;
    const double a = Dot(u, u);
    const double c = Dot(v, v);
    const double b = Dot(u, v);
    const double d = Dot(w, u);
    const double e = Dot(w, v);
    const double den = a * c - b * b;
    if (std::fabs(den) < kDegenerateDirection)
        return 0;
    // s makes the joining segment perpendicular to both lines, and t is then the foot of q1 on l2.
    // For the x axis and a line through (2, 3, 5) along y, s = 2 and t = -3, giving (2, 0, 0), (2,
    // 0, 5) and distance 5.
    const double s = (e * b - d * c) / den;
    const Point3 q1 = Add(l1.origin, Scale(u, s));
    const double t = (b * s + e) / c;
    const Point3 q2 = Add(l2.origin, Scale(v, t));
    *p1 = q1;
    *p2 = q2;
    *dist = Distance(q1, q2);
    return 1;
}

int ClosestPointOnCircle(Point3 p, Point3 centre, Point3 onCircle, BoundVector axis, double* dist,
                         Point3* out)
{
    ElementFrame frame;
    if (!PerpendicularPlanePoints(axis, centre, &frame))
        return 0;
    Point3 foot;
    double d = 0.0;
    if (!ProjectPointOnPlane(p, frame.p0, frame.p1, frame.p2, &foot, &d))
        return 0;
    // With the foot at the centre all points of the circle are equally near and there is no
    // direction to follow, so the given circle point is the answer.
    Point3 q = onCircle;
    if (Distance(centre, foot) > kPointTolerance)
        q = PointAlongVector({centre, foot}, Distance(centre, onCircle));
    *dist = Distance(p, q);
    *out = q;
    return 1;
}

Point3 MatchCirclePointOrAntipode(Point3 prevPoint, Point3 prevCentre, Point3 point, Point3 centre)
{
    // Antipodes as the central symmetry makes them.
    auto antipode = [](Point3 q, Point3 m) {
        Point3 r = q;
        ReflectInPoint(q, m, &r);
        return r;
    };
    const Point3 a0 = antipode(prevPoint, prevCentre);
    const Point3 a1 = antipode(point, centre);
    // Compares the summed moves of both diameter ends under the two pairings, so that the point
    // does not jump across the circle. With both centres at the origin, (1, 0, 0) before and (-1,
    // 0, 0) now, straight is 4 and crossed 0, so the antipode (1, 0, 0) is returned. A tie also
    // gives the antipode.
    const double straight = Distance(prevPoint, point) + Distance(a0, a1);
    const double crossed = Distance(prevPoint, a1) + Distance(a0, point);
    return crossed > straight ? point : a1;
}

