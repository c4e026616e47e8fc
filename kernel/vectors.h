// Elementary operations on points and bound vectors: tests, distances,
// products, vector construction, projections and closest points.
#pragma once

#include "kernel/types.h"

// Tests (1 or 0).
int PointsDiffer(Point3 a, Point3 b);
int PointsFormTriangle(Point3 a, Point3 b, Point3 c);
int PointsCoincide(Point3 a, Point3 b, Point3 c);
int PointsCollinear(Point3 a, Point3 b, Point3 c);
int VectorsParallel(BoundVector u, BoundVector v, int loose);
int VectorsPerpendicular(BoundVector u, BoundVector v);
int PointOnPlane(Point3 p, Point3 a, Point3 b, Point3 c);
// 1 when all three coordinates are finite.
int PointIsFinite(Point3 p);

// Measures.
double Distance(Point3 a, Point3 b);  // below 1e-8 gives 0
double Distance2D(double x1, double y1, double x2, double y2);
double VectorLength(BoundVector v);
double DotProduct(BoundVector u, BoundVector v);

// Bound-vector operations; most return a vector from the coordinate origin.
BoundVector DirectionVector(BoundVector v);
BoundVector MoveVectorTo(BoundVector v, Point3 p);
BoundVector AddVectorToPoint(BoundVector v, Point3 p);
BoundVector ScaleVectorEnd(BoundVector v, double k);
BoundVector UnitVector(BoundVector v);
Point3 PointAlongVector(BoundVector v, double d);
BoundVector VectorSum(BoundVector u, BoundVector v);
BoundVector ReverseVector(BoundVector v);
BoundVector UnitCrossProduct(BoundVector u, BoundVector v);
BoundVector PerpendicularUnitVector(BoundVector v);
BoundVector UnitVectorOfDirection(PlaneCoeffs p);
Point3 Midpoint(Point3 a, Point3 b);
Point3 ZeroPoint();
BoundVector ZeroVector();
BoundVector UnitXVector();
void SnapToZero(double* x);

// Projections and closest points. Outputs are written only on success.
int ProjectPointOnPlane(Point3 p, Point3 a, Point3 b, Point3 c, Point3* foot, double* dist);
int ProjectPointOnLine(Point3 p, BoundVector line, Point3* foot, double* dist);
// 0 degenerate, 1 skew or crossing, 2 parallel.
int ClosestPointsOfLines(BoundVector l1, BoundVector l2, Point3* p1, Point3* p2, double* dist);
int ClosestPointOnCircle(Point3 p, Point3 centre, Point3 onCircle, BoundVector axis, double* dist,
                         Point3* out);
Point3 MatchCirclePointOrAntipode(Point3 prevPoint, Point3 prevCentre, Point3 point, Point3 centre);
