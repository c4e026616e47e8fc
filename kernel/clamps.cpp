/*
 * Decides whether points lie on bounded parts of lines, circles and planes, and builds regular
 * polygons. The segment and ray tests read the sign of a dot product, and the arc test reduces to
 * the segment test on its chord. Polygon tests in space pass through plane coordinates to the 2D
 * test, which counts crossings first and looks at the boundary only if they say outside.
 */
#include "kernel/clamps.h"

#include <cmath>
#include <vector>

#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"

namespace {

// (a - p) . (b - q)
double DotOfDifferences(Point3 a, Point3 p, Point3 b, Point3 q)
{
    return (a.x - p.x) * (b.x - q.x) + (a.y - p.y) * (b.y - q.y) + (a.z - p.z) * (b.z - q.z);
}

}  // namespace

int PointInRect(int x, int y, int left, int top, int right, int bottom)
{
    return left <= x && x <= right && top <= y && y <= bottom ? 1 : 0;
}

int ClampToSegment(Point3 p, Point3 a, Point3 b, int loose, Point3* nearestEnd)
{
    double tol = loose ? 1e-6 : 1e-12;
    // The vectors from p to the two ends point opposite ways when p is between them. With a = 0, b
    // = 4 on a line, p = 1 gives -1 * 3 = -3, and p = 5 gives -5 * -1 = 5, so b is the nearer end.
    if (DotOfDifferences(a, p, b, p) <= tol)
        return 1;
    *nearestEnd = Distance(p, b) > Distance(p, a) ? a : b;
    return 0;
}

int ClampToRay(Point3 p, Point3 origin, Point3 through, Point3* out)
{
    if (DotOfDifferences(origin, p, through, origin) <= 1e-6)
        return 1;
    *out = origin;
    return 0;
}

int PointOnArc(Point3 p, Point3 start, Point3 middle, Point3 end)
{
    // The ends are settled first, because there the crossing falls on an end of the chord and the
    // test below could go either way.
    if (Distance(p, start) < kSnapTolerance || Distance(p, end) < kSnapTolerance)
        return 1;
    Point3 X;
    if (!IntersectLines({start, end}, {p, middle}, &X))
        return 1;
    // Two points of one circle lie on opposite arcs exactly when the line through
    // them crosses the chord between its ends.
    Point3 unused;
    return ClampToSegment(X, start, end, 1, &unused) ? 0 : 1;
}

int PointInPolygon2D(double x, double y, int n, const double* pairs)
{
    if (n < 1)
        return 0;
    auto vx = [&](int i) { return pairs[2 * i]; };
    auto vy = [&](int i) { return pairs[2 * i + 1]; };
    // Side i runs from vertex i to the next one; the last side closes the polygon.
    auto next = [n](int i) { return i + 1 < n ? i + 1 : 0; };

    // Inside by the crossings, or on the boundary: the crossings come first,
    // they need no roots.
    int count = 0;
    for (int l = 0; l < n; ++l) {
        int m = next(l);
        double dx = vx(m) - vx(l);
        // A vertical side has no single height at x, and skipping it also avoids dividing by zero.
        // The half-open spans below count a corner shared by two sides once when the outline
        // passes through it from left to right.
        if (dx == 0.0)
            continue;
        bool spans = (vx(l) <= x && x < vx(m)) || (vx(m) <= x && x < vx(l));
        if (spans && vy(l) + (x - vx(l)) * (vy(m) - vy(l)) / dx > y)
            ++count;
    }
    if (count % 2 == 1)
        return 1;

    // Each side's far-end distance is the next side's near-end one.
    const double toFirst = Distance2D(x, y, vx(0), vy(0));
    double toStart = toFirst;
    for (int i = 0; i < n; ++i) {
        int j = next(i);
        const double toEnd = j == 0 ? toFirst : Distance2D(x, y, vx(j), vy(j));
        double around = toStart + toEnd;
        if (std::fabs(around - Distance2D(vx(i), vy(i), vx(j), vy(j))) < 1e-6)
            return 1;
        toStart = toEnd;
    }
    return 0;
}

int PointInPolygonOnBasis(Point3 p, int n, const Point3* vertices, const PlaneBasis& basis)
{
    if (n < 1)
        return 0;
    // Small polygons stay on the stack.
    constexpr int kLocal = 32;
    double localPairs[2 * (kLocal + 1)];
    std::vector<double> heapPairs;
    double* pairs = localPairs;
    if (n > kLocal) {
        heapPairs.resize(2 * (static_cast<std::size_t>(n) + 1));
        pairs = heapPairs.data();
    }
    // The extra round puts p itself into the last pair, outside the n vertices: with n = 4 it
    // lands at indices 8 and 9. Dropping z is what projects it onto the plane.
    for (int i = 0; i <= n; ++i) {
        const Point3 q = ChangeBasis(i < n ? vertices[i] : p, basis.X, basis.Y, basis.Z, 0);
        pairs[2 * i] = q.x;
        pairs[2 * i + 1] = q.y;
    }
    return PointInPolygon2D(pairs[2 * n], pairs[2 * n + 1], n, pairs);
}

int PointInPolygon(Point3 p, int n, const Point3* vertices, Point3 a, Point3 b, Point3 c)
{
    if (n < 1 || !PointsFormTriangle(a, b, c))
        return 0;
    return PointInPolygonOnBasis(p, n, vertices, PlaneBasisOf(a, b, c));
}

void RegularPolygonVertices(int n, Point3 centre, Point3 first, BoundVector axis, Point3* out)
{
    if (n < 1 || !PointsDiffer(axis.origin, axis.end))
        return;
    // The axis gives only the direction; it is moved so that the turn is about the centre. With n
    // = 4 the step is a quarter turn, and i = 0 gives the first vertex.
    BoundVector moved = MoveVectorTo(axis, centre);
    double step = 6.283185307179586 / n;
    for (int i = 0; i < n; ++i)
        RotatePointAboutAxis(moved, first, i * step, &out[i]);
}

int OppositeLongestSide(Point3 a, Point3 b, Point3 c)
{
    double m = Distance(a, b);
    double o = Distance(a, c);
    double r = Distance(b, c);
    // Strict comparisons send ties for the longest side to 1: ab = ac = 5 with bc = 2 gives 1.
    if (m > o && m > r)
        return 3;
    if (o > m && o > r)
        return 2;
    return 1;
}
