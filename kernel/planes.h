// Linear solver, plane coefficients, standard plane frames and plane
// coordinates.
#pragma once

#include "kernel/types.h"

// Gaussian elimination with partial pivoting on n (1..5) rows of six doubles:
// columns 0..n-1 the coefficients, column n the right-hand side. Works in
// place; 0 on a pivot below 1e-12 (x untouched).
int SolveLinearSystem(int n, double (*m)[6], double* x);

// Scaled by 100000.
int PlaneThroughPoints(Point3 a, Point3 b, Point3 c, PlaneCoeffs* out);
// PlaneThroughPoints for a, b, c that are known to form a triangle.
PlaneCoeffs PlaneOfTriangle(Point3 a, Point3 b, Point3 c);
// Unscaled: (A, B, C) is the normal's direction.
int PlaneThroughPointNormal(BoundVector normal, Point3 p, PlaneCoeffs* out);
// Two perpendicular planes through the line ab, each scaled by 100000.
int PlanesThroughLine(Point3 a, Point3 b, PlaneCoeffs* first, PlaneCoeffs* second);
// a, b, c should form a triangle; otherwise a near-zero vector.
BoundVector PlaneUnitNormal(Point3 a, Point3 b, Point3 c);

int PerpendicularPlanePoints(BoundVector axis, Point3 q, ElementFrame* out);
int ParallelPlanePoints(Point3 a, Point3 b, Point3 c, Point3 q, ElementFrame* out);
ElementFrame HorizontalPlanePoints(double z);
// 1 when all vertices lie in one plane; the frame is three of them. A failure
// after the first two points were found leaves the last candidate in frame.
int PolygonPlanePoints(int n, const Point3* vertices, ElementFrame* frame);

// toWorld == 0: world -> basis coordinates; otherwise back. Only the ends of
// X, Y, Z are used.
inline Point3 ChangeBasis(Point3 v, BoundVector X, BoundVector Y, BoundVector Z, int toWorld)
{
    const Point3 x = X.end;
    const Point3 y = Y.end;
    const Point3 z = Z.end;
    if (toWorld == 0)
        return {v.x * x.x + v.y * x.y + v.z * x.z, v.x * y.x + v.y * y.y + v.z * y.z,
                v.x * z.x + v.y * z.y + v.z * z.z};
    return {v.x * x.x + v.y * y.x + v.z * z.x, v.x * x.y + v.y * y.y + v.z * z.y,
            v.x * x.z + v.y * y.z + v.z * z.z};
}
// Replaces each point by its coordinates in the basis of the plane a, b, c.
void ToPlaneCoordinates(int n, Point3* points, Point3 a, Point3 b, Point3 c);

// The basis ToPlaneCoordinates uses: Z the unit normal of a, b, c, X the unit
// direction a -> b, Y the unit Z x (b - a).
struct PlaneBasis {
    BoundVector X;
    BoundVector Y;
    BoundVector Z;
};
PlaneBasis PlaneBasisOf(Point3 a, Point3 b, Point3 c);
// The same basis from a normal Z already worked out as PlaneUnitNormal(a, b, c).
PlaneBasis PlaneBasisWithNormal(BoundVector Z, Point3 a, Point3 b);
