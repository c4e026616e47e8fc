// Whether a point of an infinite carrier lies on the bounded element, and small
// polygon helpers.
#pragma once

#include "kernel/planes.h"
#include "kernel/types.h"

// 1 when left <= x <= right and top <= y <= bottom (edges included).
int PointInRect(int x, int y, int left, int top, int right, int bottom);

// For p on the line ab: 1 when p lies between a and b ((a - p) . (b - p) <= tol, tol
// 1e-6 when loose is non-zero, else 1e-12). Else 0 and nearestEnd = the end nearer to
// p (a tie gives b).
int ClampToSegment(Point3 p, Point3 a, Point3 b, int loose, Point3* nearestEnd);

// 1 when p is not behind the ray's origin; else 0 and out = origin.
int ClampToRay(Point3 p, Point3 origin, Point3 through, Point3* out);

// For p on the arc's circle: 1 when p lies on the arc from start through middle to
// end, ends included; undecidable cases count as on the arc.
int PointOnArc(Point3 p, Point3 start, Point3 middle, Point3 end);

// pairs holds n vertices as x0, y0, x1, y1, ...; the polygon closes from the last
// vertex to the first. 1 on the boundary (to about 1e-6) or inside.
int PointInPolygon2D(double x, double y, int n, const double* pairs);

// PointInPolygon2D in the plane coordinates of a, b, c; p is projected along the
// plane's normal. 0 when n < 1 or a, b, c form no triangle.
int PointInPolygon(Point3 p, int n, const Point3* vertices, Point3 a, Point3 b, Point3 c);
// The same for a plane whose three points are known to form a triangle, with
// its basis (PlaneBasisOf) worked out already.
int PointInPolygonOnBasis(Point3 p, int n, const Point3* vertices, const PlaneBasis& basis);

// out[i] = first turned about the axis moved to the centre by i * 2pi / n. A
// degenerate axis leaves out unwritten.
void RegularPolygonVertices(int n, Point3 centre, Point3 first, BoundVector axis,
                            Point3* out);

// 3 when ab is strictly the longest side, else 2 when ac is, else 1. For collinear
// points it names the middle one (3: c, 2: b, 1: a).
int OppositeLongestSide(Point3 a, Point3 b, Point3 c);
