// Point transformations: reflections in a point, a line and a plane,
// translation and rotation about an axis. The image goes to the output given
// last, which is left untouched when the status is 0.
#pragma once

#include "kernel/types.h"

int ReflectInPoint(Point3 p, Point3 centre, Point3* out);
int ReflectInLine(Point3 p, BoundVector line, Point3* out);
int ReflectInPlane(Point3 p, Point3 a, Point3 b, Point3 c, Point3* out);
int TranslatePoint(Point3 p, BoundVector v, Point3* out);
// The axis comes first; angle in radians, right-hand rule about origin -> end.
int RotatePointAboutAxis(BoundVector axis, Point3 p, double angle, Point3* out);

// One point made ready to be turned about one axis by several angles: the
// foot on the axis, the distance to it and the two unit directions of the
// turn. ApplyAxisTurn with the cosine and sine of an angle gives exactly what
// RotatePointAboutAxis gives; PrepareAxisTurn fails where it fails.
struct AxisTurn {
    Point3 foot;
    double radius = 0.0;
    Point3 u;
    Point3 v;
};
int PrepareAxisTurn(BoundVector axis, Point3 p, AxisTurn* turn);
void ApplyAxisTurn(const AxisTurn& turn, double cosine, double sine, Point3* out);
