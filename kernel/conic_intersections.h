// Lines and planes in space against a conic element's geometry.
#pragma once

#include "kernel/conics.h"
#include "kernel/types.h"

// 0 when the line is degenerate or the conic is not defined. A line in the
// conic's plane: the crossings of IntersectLineConicXY (with two, out1 is the one
// farther along the line). A line crossing the plane: 1 with out1 = the crossing
// point when it lies on the conic (to 1e-6), else 0.
int IntersectLineConic(BoundVector line, const ConicGeometry& conic, Point3* out1, Point3* out2);

// The line where the plane a, b, c meets the conic's plane, against the conic.
// 0 when a, b, c do not form a triangle, the conic is not defined or the planes
// are parallel.
int IntersectPlaneConic(Point3 a, Point3 b, Point3 c, const ConicGeometry& conic, Point3* out1,
                        Point3* out2);
