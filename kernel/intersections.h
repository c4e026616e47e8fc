// Intersections of lines, planes, spheres, circles, cylinders and cones.
//
// Lines are infinite lines through their origin and end. Planes are three points
// a, b, c or PlaneCoeffs. A sphere is its centre and a point on it; a circle is its
// centre, radius and an axis whose direction is the circle's normal (the axis's
// position is not used). Results are counts 0, 1, 2 (or 1/0); with two points the
// order of out1 and out2 is fixed per operation. Outputs of a failed call are left
// as they were, except where a comment says otherwise.
#pragma once

#include "kernel/types.h"

// The common point of three planes; 0 when the system is singular (pivot below 1e-12).
int IntersectThreePlanes(PlaneCoeffs p1, PlaneCoeffs p2, PlaneCoeffs p3, Point3* out);

// 0 when the line is degenerate, a, b, c form no triangle or the line is parallel
// to the plane.
int IntersectLinePlane(BoundVector line, Point3 a, Point3 b, Point3 c, Point3* out);

// The plane a, b, c made ready for many lines: IntersectLineCrossingPlane
// gives exactly what IntersectLinePlane gives for the same three points.
struct CrossingPlane {
    int triangle = 0;  // a, b, c form a triangle; the rest is set only then
    BoundVector normal;
    PlaneCoeffs coeffs;
};
CrossingPlane PrepareCrossingPlane(Point3 a, Point3 b, Point3 c);
int IntersectLineCrossingPlane(BoundVector line, const CrossingPlane& plane, Point3* out);

// 0 when the line is degenerate or the system is singular.
int IntersectLinePlaneCoeffs(BoundVector line, PlaneCoeffs plane, Point3* out);

// The line where two planes meet: origin = its point nearest the coordinate origin,
// end = origin + unit(N1 x N2). 0 for parallel planes.
int IntersectPlanes(PlaneCoeffs p1, PlaneCoeffs p2, BoundVector* line);

// 1 when the lines meet (closest points less than 1e-6 apart), out = the point on l1.
// On failure out is still written: the closest point on l1 for skew lines, l1.origin
// for parallel lines; untouched when no closest points exist (a degenerate line).
int IntersectLines(BoundVector l1, BoundVector l2, Point3* out);

// 2: out1 behind the centre's foot on the line, out2 ahead of it. 1 for an exactly
// tangent line (out1 = the foot).
int IntersectLineSphere(BoundVector line, Point3 centre, Point3 onSphere, Point3* out1,
                        Point3* out2);

// A line crossing the circle's plane: 1 when the crossing point is on the circle (to
// 1e-6); out1 holds the crossing point also when 0 is returned. A line in the plane:
// 2 with out1 ahead of the centre's foot and out2 behind it (a tangent gives two
// equal points).
int IntersectLineCircle(BoundVector line, Point3 centre, double r, BoundVector axis,
                        Point3* out1, Point3* out2);

// 2: out1 behind, out2 ahead of the line's point nearest the axis; 1 when exactly
// tangent. On failure after the closest-point step, out1 and out2 hold the closest
// points of the line and the axis.
int IntersectLineCylinder(BoundVector line, BoundVector axis, double r, Point3* out1,
                          Point3* out2);

// The points where the line meets the cone's two generatrices in the plane through
// the apex and the line; a single hit is out1. A generatrix that misses the line
// still leaves a point of it in out1 or out2: its point nearest the line, or its
// base point when it is parallel to the line.
int IntersectLineCone(BoundVector line, Point3 apex, Point3 baseCentre, Point3 basePoint,
                      Point3* out1, Point3* out2);

// The circle where two spheres meet. axis = (c1, c2) is written in every case.
// Touching spheres give 0.
int IntersectSpheres(Point3 c1, Point3 on1, Point3 c2, Point3 on2, Point3* circleCentre,
                     Point3* circlePoint, BoundVector* axis);

// The section circle of a sphere by the plane a, b, c. Once a, b, c form a triangle,
// normal (the plane's unit normal) and circleCentre (the foot of the centre) are
// written even when the plane misses the sphere.
int IntersectSpherePlane(Point3 a, Point3 b, Point3 c, Point3 centre, Point3 onSphere,
                         Point3* circleCentre, Point3* circlePoint, BoundVector* normal);

// The points common to two circles (each within 1e-6 of both).
int IntersectCircles(Point3 c1, double r1, BoundVector axis1, Point3 c2, double r2,
                     BoundVector axis2, Point3* out1, Point3* out2);

// The points of the circle on the plane a, b, c; out1 ahead along unit(Nc x Np).
int IntersectCirclePlane(Point3 centre, double r, BoundVector axis, Point3 a, Point3 b,
                         Point3 c, Point3* out1, Point3* out2);

// The points of the circle on the sphere.
int IntersectCircleSphere(Point3 centre, double r, BoundVector axis, Point3 sphereCentre,
                          Point3 onSphere, Point3* out1, Point3* out2);

// Five points of the section of a cylinder (axis baseCentre -> axisEnd, radius r) by
// the plane a, b, c; out holds five points.
int CylinderSectionPoints(Point3 a, Point3 b, Point3 c, Point3 axisEnd, Point3 baseCentre,
                          Point3 surfacePoint, double r, Point3* out);

// Five points of the section of a cone (axis baseCentre -> apex, base radius r) by the
// plane a, b, c; out holds five points.
int ConeSectionPoints(Point3 a, Point3 b, Point3 c, Point3 apex, Point3 baseCentre,
                      Point3 basePoint, double r, Point3* out);
