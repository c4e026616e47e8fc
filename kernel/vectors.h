// Elementary operations on points and bound vectors: tests, distances,
// products, vector construction, projections and closest points.
#pragma once

#include "kernel/checked_math.h"
#include "kernel/types.h"

#include <cmath>

// Tests (1 or 0).
inline int PointsDiffer(Point3 a, Point3 b);
inline int PointsFormTriangle(Point3 a, Point3 b, Point3 c);
int PointsCoincide(Point3 a, Point3 b, Point3 c);
int PointsCollinear(Point3 a, Point3 b, Point3 c);
int VectorsParallel(BoundVector u, BoundVector v, int loose);
int VectorsPerpendicular(BoundVector u, BoundVector v);
int PointOnPlane(Point3 p, Point3 a, Point3 b, Point3 c);
// 1 when all three coordinates are finite.
inline int PointIsFinite(Point3 p);

// Measures.
inline double Distance(Point3 a, Point3 b);  // below 1e-8 gives 0
double Distance2D(double x1, double y1, double x2, double y2);
inline double VectorLength(BoundVector v);
double DotProduct(BoundVector u, BoundVector v);

// Bound-vector operations; most return a vector from the coordinate origin.
inline BoundVector DirectionVector(BoundVector v);
BoundVector MoveVectorTo(BoundVector v, Point3 p);
BoundVector AddVectorToPoint(BoundVector v, Point3 p);
BoundVector ScaleVectorEnd(BoundVector v, double k);
inline BoundVector UnitVector(BoundVector v);
Point3 PointAlongVector(BoundVector v, double d);
BoundVector VectorSum(BoundVector u, BoundVector v);
BoundVector ReverseVector(BoundVector v);
inline BoundVector UnitCrossProduct(BoundVector u, BoundVector v);
BoundVector PerpendicularUnitVector(BoundVector v);
BoundVector UnitVectorOfDirection(PlaneCoeffs p);
Point3 Midpoint(Point3 a, Point3 b);
Point3 ZeroPoint();
BoundVector ZeroVector();
BoundVector UnitXVector();
void SnapToZero(double* x);

// Projections and closest points. Outputs are written only on success.
int ProjectPointOnPlane(Point3 p, Point3 a, Point3 b, Point3 c, Point3* foot, double* dist);
inline int ProjectPointOnLine(Point3 p, BoundVector line, Point3* foot, double* dist);
// 0 degenerate, 1 skew or crossing, 2 parallel.
int ClosestPointsOfLines(BoundVector l1, BoundVector l2, Point3* p1, Point3* p2, double* dist);
int ClosestPointOnCircle(Point3 p, Point3 centre, Point3 onCircle, BoundVector axis, double* dist,
                         Point3* out);
Point3 MatchCirclePointOrAntipode(Point3 prevPoint, Point3 prevCentre, Point3 point, Point3 centre);

// ---- Small hot operations, defined here so that callers can keep their
// values in registers.

inline int PointIsFinite(Point3 p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The root taken only near the tolerance.
int PointsDifferNearTolerance(Point3 a, Point3 b);

inline int PointsDiffer(Point3 a, Point3 b)
{
    // Squared distances well clear of the tolerance decide without the root.
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    const double s = dx * dx + dy * dy + dz * dz;
    if (s > 4.0 * kPointTolerance * kPointTolerance && s <= 1.7976931348623157e308)
        return 1;
    if (s >= 0.0 && s < 0.25 * kPointTolerance * kPointTolerance)
        return 0;
    return PointsDifferNearTolerance(a, b);
}

// The side lengths and the strict parallel test, for triangles near the edges.
int PointsFormTriangleByLengths(Point3 a, Point3 b, Point3 c);

inline int PointsFormTriangle(Point3 a, Point3 b, Point3 c)
{
    // Sides well clear of the tolerance and a squared cosine well below 1 (the
    // strict test allows 1e-12 off 1 in the cosine) decide on squares, without
    // the roots.
    const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z};
    const Point3 w{c.x - a.x, c.y - a.y, c.z - a.z};
    const double uu = u.x * u.x + u.y * u.y + u.z * u.z;
    const double ww = w.x * w.x + w.y * w.y + w.z * w.z;
    const double uw = u.x * w.x + u.y * w.y + u.z * w.z;
    const double far = 4.0 * kPointTolerance * kPointTolerance;
    if (uu > far && ww > far && uu <= 1.7976931348623157e308 && ww <= 1.7976931348623157e308 &&
        uu * ww <= 1.7976931348623157e308 && uw * uw < 0.999999 * (uu * ww))
        return PointsDiffer(b, c);
    return PointsFormTriangleByLengths(a, b, c);
}

inline double Distance(Point3 a, Point3 b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    const double r = CheckedSqrt(dx * dx + dy * dy + dz * dz);
    return r < kSnapTolerance ? 0.0 : r;
}

inline double VectorLength(BoundVector v) { return Distance(v.end, v.origin); }

inline BoundVector DirectionVector(BoundVector v)
{
    return {{0.0, 0.0, 0.0},
            {v.end.x - v.origin.x, v.end.y - v.origin.y, v.end.z - v.origin.z}};
}

inline BoundVector UnitVector(BoundVector v)
{
    const BoundVector d = DirectionVector(v);
    const Point3 e = d.end;
    // A direction of exactly unit square length divides by exactly 1.
    if (e.x * e.x + e.y * e.y + e.z * e.z == 1.0)
        return d;
    const double len = VectorLength(d);
    if (len == 0.0)
        return d;
    return {{0.0, 0.0, 0.0}, {e.x / len, e.y / len, e.z / len}};
}

inline BoundVector UnitCrossProduct(BoundVector u, BoundVector v)
{
    const Point3 a{u.end.x - u.origin.x, u.end.y - u.origin.y, u.end.z - u.origin.z};
    const Point3 b{v.end.x - v.origin.x, v.end.y - v.origin.y, v.end.z - v.origin.z};
    return UnitVector(
        {{0.0, 0.0, 0.0}, {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}});
}

inline int ProjectPointOnLine(Point3 p, BoundVector line, Point3* foot, double* dist)
{
    if (!PointsDiffer(line.origin, line.end))
        return 0;
    const Point3 o = line.origin;
    const Point3 d{line.end.x - o.x, line.end.y - o.y, line.end.z - o.z};
    const Point3 w{p.x - o.x, p.y - o.y, p.z - o.z};
    const double t = (w.x * d.x + w.y * d.y + w.z * d.z) / (d.x * d.x + d.y * d.y + d.z * d.z);
    const Point3 f{o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
    *foot = f;
    *dist = Distance(p, f);
    return 1;
}
