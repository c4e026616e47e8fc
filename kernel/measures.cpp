/*
 * Computes angles, polygon lengths and areas, and closed-form measures of solids. The line and
 * plane angles are reduced to AngleAtVertex by building three points from their input, and a
 * polygon in space is flattened to plane coordinates so that the 2D sum can finish it. An int
 * result of 1 means the value was written, 0 that it was left alone.
 */
#include "kernel/measures.h"

#include <cstddef>
#include <vector>

#include "kernel/checked_math.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

double Pow(double x, double y) { return CheckedPow(x, y); }

}  // namespace

int AngleAtVertex(Point3 a, Point3 vertex, Point3 b, double* angle)
{
    if (Distance(vertex, a) < kPointTolerance || Distance(vertex, b) < kPointTolerance)
        return 0;
    const BoundVector va{vertex, a};
    const BoundVector vb{vertex, b};
    double c = DotProduct(va, vb) / (VectorLength(va) * VectorLength(vb));
    // Rounding can carry the quotient just past 1 in size, outside the arc cosine's domain. The
    // negated test also catches NaN, which becomes -1.
    if (!(c >= -1.0))
        c = -1.0;
    else if (c > 1.0)
        c = 1.0;
    *angle = CheckedAcos(c);
    return 1;
}

int AngleLinePlane(Point3 p1, Point3 p2, Point3 a, Point3 b, Point3 c, double* angle)
{
    if (!PointsDiffer(p1, p2) || !PointsFormTriangle(a, b, c))
        return 0;
    Point3 x;
    // Degenerate lines and triangles are already gone, so a failure here means a parallel line;
    // one lying in the plane also gets 0.
    if (!IntersectLinePlane({p1, p2}, a, b, c, &x)) {
        *angle = 0.0;
        return 1;
    }
    Point3 q = Distance(x, p2) >= Distance(x, p1) ? p2 : p1;
    // Close to the crossing, the foot falls within the point tolerance of it
    // for any steep line (or the vertex test fails outright), which would read
    // as perpendicular: measure from a point at unit distance along the line.
    if (Distance(x, q) < 1.0)
        q = PointAlongVector({x, q}, 1.0);
    Point3 foot;
    double dist = 0.0;
    if (!ProjectPointOnPlane(q, a, b, c, &foot, &dist))
        return 0;
    // The vertex test fails when the foot coincides with the crossing, that is, for a
    // perpendicular line.
    double v = 0.0;
    *angle = AngleAtVertex(q, x, foot, &v) ? v : kHalfPi;
    return 1;
}

int AngleBetweenPlanes(Point3 a1, Point3 b1, Point3 c1, Point3 a2, Point3 b2, Point3 c2,
                       double* angle)
{
    if (!PointsFormTriangle(a1, b1, c1) || !PointsFormTriangle(a2, b2, c2))
        return 0;
    const Point3 n1 = PlaneUnitNormal(a1, b1, c1).end;
    const Point3 n2 = PlaneUnitNormal(a2, b2, c2).end;
    // Both normals start at a1. The angle depends on vertex order and is not folded to the acute
    // one: swapping b2 and c2 turns v into pi - v.
    return AngleAtVertex({a1.x + n1.x, a1.y + n1.y, a1.z + n1.z}, a1,
                         {a1.x + n2.x, a1.y + n2.y, a1.z + n2.z}, angle);
}

double PolygonPerimeter(int n, const Point3* vertices)
{
    if (n < 1)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        sum += Distance(vertices[i], vertices[i + 1]);
    // The closing edge: two vertices count their distance twice, a single one gives 0.
    return sum + Distance(vertices[n - 1], vertices[0]);
}

double PolygonArea2D(int n, const double* xy)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // Unit square (0,0), (1,0), (1,1), (0,1): terms 0, 1, 1, 0, sum 2, area 1. Clockwise order
        // only flips the sign.
        sum += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    return (sum < 0.0 ? -sum : sum) / 2.0;
}

int PolygonArea(int n, const Point3* vertices, double* area)
{
    if (n < 3)
        return 0;
    std::vector<Point3> copy(vertices, vertices + n);
    ElementFrame frame;
    if (!PolygonPlanePoints(n, copy.data(), &frame))
        return 0;
    // Overwrites the points, hence the copy. Their third coordinate then agrees within tolerance,
    // so it can be dropped.
    ToPlaneCoordinates(n, copy.data(), frame.p0, frame.p1, frame.p2);
    std::vector<double> xy(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        xy[2 * i] = copy[i].x;
        xy[2 * i + 1] = copy[i].y;
    }
    *area = PolygonArea2D(n, xy.data());
    return 1;
}

int SphereArea(double r, double* out)
{
    *out = 12.566370614359172 * r * r;
    return 1;
}

int SphereVolume(double r, double* out)
{
    *out = 4.1887902047863905 * r * r * r;
    return 1;
}

int TetrahedronArea(double a, double* out)
{
    *out = Pow(a, 2.0) * CheckedSqrt(3.0);
    return 1;
}

int TetrahedronVolume(double a, double* out)
{
    *out = Pow(a, 3.0) * CheckedSqrt(2.0) / 12.0;
    return 1;
}

int CubeArea(double a, double* out)
{
    *out = 6.0 * Pow(a, 2.0);
    return 1;
}

int CubeVolume(double a, double* out)
{
    *out = Pow(a, 3.0);
    return 1;
}

int OctahedronArea(double a, double* out)
{
    *out = 2.0 * Pow(a, 2.0) * CheckedSqrt(3.0);
    return 1;
}

int OctahedronVolume(double a, double* out)
{
    *out = Pow(a, 3.0) * CheckedSqrt(2.0) / 3.0;
    return 1;
}

int DodecahedronArea(double a, double* out)
{
    *out = 3.0 * Pow(a, 2.0) * CheckedSqrt(5.0 * (2.0 * CheckedSqrt(5.0) + 5.0));
    return 1;
}

int DodecahedronVolume(double a, double* out)
{
    *out = Pow(a, 3.0) * (7.0 * CheckedSqrt(5.0) + 15.0) / 4.0;
    return 1;
}

// Twenty equilateral faces of a * a * sqrt(3) / 4 each give the factor 5.
int IcosahedronArea(double a, double* out)
{
    *out = 5.0 * Pow(a, 2.0) * CheckedSqrt(3.0);
    return 1;
}

int IcosahedronVolume(double a, double* out)
{
    *out = 5.0 * Pow(a, 3.0) * (CheckedSqrt(5.0) + 3.0) / 12.0;
    return 1;
}
