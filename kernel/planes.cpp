/*
 * Solves small linear systems and describes planes in three forms: coefficients, three-point
 * frames and orthonormal bases. The builders that can fail test their points first and return 0
 * for degenerate input. For a polygon, PolygonPlanePoints picks three of its vertices as a frame,
 * and ToPlaneCoordinates turns such a frame into a basis and rewrites the points in it.
 */
#include "kernel/planes.h"

#include <cmath>

#include "kernel/vectors.h"

namespace {

// Multiplies all four coefficients alike, so the plane stays the same. PlaneThroughPointNormal
// does not apply it, so coefficient sizes from the two routes are not comparable.
constexpr double kPlaneScale = 100000.0;

Point3 Sub(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Add(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Scale(Point3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Cross(Point3 a, Point3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

// Gaussian elimination with partial pivoting; the size is a constant so
// that the loops unroll.
template <int n>
int SolveFixed(double (*m)[6], double* x)
{
    for (int i = 0; i < n - 1; ++i) {
        int p = i;
        for (int j = i + 1; j < n; ++j)
            if (std::fabs(m[j][i]) > std::fabs(m[p][i]))
                p = j;
        if (std::fabs(m[p][i]) < kStrictParallel)
            return 0;
        if (p != i)
            for (int k = 0; k <= n; ++k) {
                const double t = m[i][k];
                m[i][k] = m[p][k];
                m[p][k] = t;
            }
        // Columns run from right to left because m[j][i] is part of the multiplier and must be
        // overwritten last. Rows 2 1 | 5 and 4 3 | 11 are swapped, then the lower becomes 0 -0.5 |
        // -0.5, giving x = 2, 1.
        for (int j = i + 1; j < n; ++j)
            for (int k = n; k >= i; --k)
                m[j][k] = m[j][k] - m[i][k] * m[j][i] / m[i][i];
    }
    // The loop stops before the last pivot, so it is tested here; for n = 1 this is the only test.
    if (std::fabs(m[n - 1][n - 1]) < kStrictParallel)
        return 0;
    double r[5];
    for (int i = n - 1; i >= 0; --i) {
        double s = m[i][n];
        for (int j = i + 1; j < n; ++j)
            s -= m[i][j] * r[j];
        r[i] = s / m[i][i];
    }
    for (int i = 0; i < n; ++i)
        x[i] = r[i];
    return 1;
}

int SolveLinearSystem(int n, double (*m)[6], double* x)
{
    // Five is the limit because a row of six must also hold the right-hand side.
    switch (n) {
    case 1: return SolveFixed<1>(m, x);
    case 2: return SolveFixed<2>(m, x);
    case 3: return SolveFixed<3>(m, x);
    case 4: return SolveFixed<4>(m, x);
    case 5: return SolveFixed<5>(m, x);
    default: return 0;
    }
}

PlaneCoeffs PlaneOfTriangle(Point3 a, Point3 b, Point3 c)
{
    // The normal is (b - a) x (c - a), not of unit length, and the last coefficient makes a
    // satisfy the equation. For (0,0,0), (1,0,0), (0,1,0) the result is 0, 0, 100000, 0.
    const Point3 u = Sub(b, a);
    const Point3 w = Sub(c, a);
    const double A = u.y * w.z - w.y * u.z;
    const double B = u.z * w.x - w.z * u.x;
    const double C = w.y * u.x - u.y * w.x;
    return {A * kPlaneScale, B * kPlaneScale, C * kPlaneScale,
            -(A * a.x + B * a.y + C * a.z) * kPlaneScale};
}

int PlaneThroughPoints(Point3 a, Point3 b, Point3 c, PlaneCoeffs* out)
{
    if (!PointsFormTriangle(a, b, c))
        return 0;
    *out = PlaneOfTriangle(a, b, c);
    return 1;
}

int PlaneThroughPointNormal(BoundVector normal, Point3 p, PlaneCoeffs* out)
{
    if (!PointsDiffer(normal.origin, normal.end))
        return 0;
    const Point3 n = Sub(normal.end, normal.origin);
    *out = {n.x, n.y, n.z, -(n.x * p.x + n.y * p.y + n.z * p.z)};
    return 1;
}

int PlanesThroughLine(Point3 a, Point3 b, PlaneCoeffs* first, PlaneCoeffs* second)
{
    if (!PointsDiffer(a, b))
        return 0;
    const BoundVector l = PerpendicularUnitVector({a, b});
    const BoundVector g = UnitCrossProduct({a, b}, l);
    // Locals keep both outputs untouched unless both planes succeed.
    PlaneCoeffs p1;
    PlaneCoeffs p2;
    if (!PlaneThroughPoints(a, b, Add(a, l.end), &p1) ||
        !PlaneThroughPoints(a, b, Add(a, g.end), &p2))
        return 0;
    *first = p1;
    *second = p2;
    return 1;
}

BoundVector PlaneUnitNormal(Point3 a, Point3 b, Point3 c)
{
    return UnitCrossProduct({a, b}, {a, c});
}

int PerpendicularPlanePoints(BoundVector axis, Point3 q, ElementFrame* out)
{
    if (!PointsDiffer(axis.origin, axis.end))
        return 0;
    const BoundVector u1 = PerpendicularUnitVector(axis);
    const BoundVector u2 = UnitCrossProduct(axis, u1);
    *out = {q, Add(q, u1.end), Add(q, u2.end)};
    return 1;
}

int ParallelPlanePoints(Point3 a, Point3 b, Point3 c, Point3 q, ElementFrame* out)
{
    if (!PointsFormTriangle(a, b, c))
        return 0;
    *out = {q, Add(q, Sub(b, a)), Add(q, Sub(c, a))};
    return 1;
}

ElementFrame HorizontalPlanePoints(double z) { return {{0.0, 0.0, z}, {1.0, 0.0, z}, {0.0, 1.0, z}}; }

int PolygonPlanePoints(int n, const Point3* vertices, ElementFrame* frame)
{
    if (n < 3)
        return 0;
    const Point3 p0 = vertices[0];
    int i = 1;
    // Skips vertices that coincide with the first, and stops early enough to leave one for the
    // third frame point.
    while (i < n - 1 && !PointsDiffer(p0, vertices[i]))
        ++i;
    if (i >= n - 1)
        return 0;
    frame->p0 = p0;
    frame->p1 = vertices[i];
    int j = i + 1;
    for (; j < n; ++j) {
        frame->p2 = vertices[j];
        if (PointsFormTriangle(frame->p0, frame->p1, frame->p2))
            break;
    }
    if (j >= n)
        return 0;
    // PointOnPlane for each further vertex, with the frame's normal found once
    // (the frame has passed its triangle test).
    const Point3 a = frame->p0;
    const Point3 normal = Cross(Sub(frame->p1, a), Sub(frame->p2, a));
    const double nn = Dot(normal, normal);
    // Vertices passed over before j are not checked again; they formed no triangle with the first
    // two frame points.
    for (int k = j + 1; k < n; ++k) {
        const Point3 p = vertices[k];
        const double t = Dot(Sub(p, a), normal) / nn;
        // Goes through the rounded foot p - t * normal, so d carries that rounding and may differ
        // slightly from t * normal.
        const Point3 d = Sub(p, Sub(p, Scale(normal, t)));
        // Squares well clear of the tolerance decide without the root.
        const double s = Dot(d, d);
        if (s < 0.25 * kPointTolerance * kPointTolerance)
            continue;
        // Distances between half and twice the tolerance fall through to PointOnPlane, as do an
        // infinite or NaN s.
        if (s > 4.0 * kPointTolerance * kPointTolerance && s <= 1.7976931348623157e308)
            return 0;
        if (!PointOnPlane(p, frame->p0, frame->p1, frame->p2))
            return 0;
    }
    return 1;
}

PlaneBasis PlaneBasisWithNormal(BoundVector Z, Point3 a, Point3 b)
{
    // Z is stored as given, so it must already be a unit normal of the plane holding a and b. With
    // Z = (0,0,1) and b - a = (2,0,0), X is (1,0,0) and Y is (0,1,0).
    const BoundVector X = UnitVector({a, b});
    const BoundVector Y = UnitVector(UnitCrossProduct(Z, {a, b}));
    return {X, Y, Z};
}

PlaneBasis PlaneBasisOf(Point3 a, Point3 b, Point3 c)
{
    return PlaneBasisWithNormal(PlaneUnitNormal(a, b, c), a, b);
}

void ToPlaneCoordinates(int n, Point3* points, Point3 a, Point3 b, Point3 c)
{
    // The basis is fixed before any point changes. Coordinates are plain dot products without a
    // shift, so a does not become the origin; points of one plane share their third coordinate
    // instead.
    const PlaneBasis basis = PlaneBasisOf(a, b, c);
    for (int i = 0; i < n; ++i)
        points[i] = ChangeBasis(points[i], basis.X, basis.Y, basis.Z, 0);
}
