// Angles (radians), polygon perimeters and areas, areas and volumes of the
// sphere and of the regular polyhedra.
#pragma once

#include "kernel/types.h"

int AngleAtVertex(Point3 a, Point3 vertex, Point3 b, double* angle);
int AngleLinePlane(Point3 p1, Point3 p2, Point3 a, Point3 b, Point3 c, double* angle);
int AngleBetweenPlanes(Point3 a1, Point3 b1, Point3 c1, Point3 a2, Point3 b2, Point3 c2,
                       double* angle);

// n >= 1 vertices, closed from the last back to the first.
double PolygonPerimeter(int n, const Point3* vertices);
// xy holds n pairs x0, y0, x1, y1, ...
double PolygonArea2D(int n, const double* xy);
// 0 (area untouched) unless the polygon is planar.
int PolygonArea(int n, const Point3* vertices, double* area);

int SphereArea(double r, double* out);
int SphereVolume(double r, double* out);
int TetrahedronArea(double a, double* out);
int TetrahedronVolume(double a, double* out);
int CubeArea(double a, double* out);
int CubeVolume(double a, double* out);
int OctahedronArea(double a, double* out);
int OctahedronVolume(double a, double* out);
int DodecahedronArea(double a, double* out);
int DodecahedronVolume(double a, double* out);
int IcosahedronArea(double a, double* out);
int IcosahedronVolume(double a, double* out);
