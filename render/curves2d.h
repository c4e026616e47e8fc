// Curved outlines: circles drawn as tori, arcs and angle marks as chains of segment
// pieces, and the proper conics (ellipse, hyperbola, parabola) sampled in their own
// plane and drawn as chains of segment pieces.
#pragma once

#include "kernel/conics.h"
#include "kernel/types.h"

// A circle about the axis's direction: one line loop (shape 1) or a tube.
void DrawCirclePrimitive(Point3 centre, double radius, BoundVector axis, COLORREF colour,
                         int size, int shape);
// A torus about the local z axis in the local xy plane; nothing when rings is 0.
void DrawTorus(float tubeRadius, int sides, float ringRadius, int rings);
// The arc from start turned by angle (radians, right-hand rule) about the axis,
// whose origin is the centre.
void DrawArcPrimitive(Point3 start, BoundVector axis, double angle, COLORREF colour, int size,
                      int shape, int projection);
// The arc and arm pieces that mark the angle a-vertex-b.
void DrawAngleMark(Point3 a, Point3 vertex, Point3 b, COLORREF colour, int projection);

// The conic c in plane coordinates; a plane point (X, Y) is drawn at
// X axisU + Y axisV + planeOffset normal. Nothing is drawn when the conic's centre
// or axes cannot be found.
void DrawEllipsePrimitive(const ConicCoeffs* c, BoundVector axisU, BoundVector axisV,
                          BoundVector normal, double planeOffset, COLORREF colour, int size,
                          int shape, int projection);
void DrawHyperbolaPrimitive(const ConicCoeffs* c, BoundVector axisU, BoundVector axisV,
                            BoundVector normal, double planeOffset, COLORREF colour, int size,
                            int shape, int projection);
void DrawParabolaPrimitive(const ConicCoeffs* c, BoundVector axisU, BoundVector axisV,
                           BoundVector normal, double planeOffset, COLORREF colour, int size,
                           int shape, int projection);
