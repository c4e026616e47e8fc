// Translucent solids (sphere, open cylinder, open cone), traced curves and surfaces
// (a curve through samples, surfaces swept by a segment or by a circle or arc, and
// parametric meshes), and the colour gradient painted along them.
//
// Samples come with validity flags (nonzero: the sample exists). Nothing is joined
// across an invalid sample or across a jump of 19 units or more.
//
// Shape of solids and surfaces: 0 filled, 1 wire, 2 points (point smoothing off while
// drawing); other values draw filled.
#pragma once

#include "kernel/types.h"

void DrawSpherePrimitive(Point3 centre, double radius, COLORREF colour, unsigned int transparency,
                         int shape);
// Open cylinder from p1 to p2.
void DrawCylinderPrimitive(Point3 p1, Point3 p2, double radius, COLORREF colour,
                           unsigned int transparency, int shape);
// Open cone: base circle of the radius at p1, apex at p2.
void DrawConePrimitive(Point3 p1, Point3 p2, double radius, COLORREF colour,
                       unsigned int transparency, int shape);

// A curve as chained segments (shapes 0 and 1 only).
void DrawCurvePolyline(int n, const Point3* samples, const int* valid, COLORREF colour,
                       int gradientMode, COLORREF gradientColour1, COLORREF gradientColour2,
                       int size, int shape, int projection);
// The surface swept by a segment moving from one sample position to the next.
void DrawSegmentSweep(int n, const BoundVector* segments, const int* valid, COLORREF colour,
                      int gradientMode, COLORREF gradientColour1, COLORREF gradientColour2,
                      int shape, int projection);
// The surface swept by a circle or arc, given as rows of 51 points one after the
// other. hitTest 0 draws it and returns 0. hitTest 1 draws nothing and touches no
// OpenGL state: it tests the ray against every fifth row's strips and returns 1 with
// the crossing point in hit at the first triangle crossed, else 0. centres is not read.
int DrawCurveSweep(int rows, const Point3* samples, const Point3* centres, const int* valid,
                   COLORREF colour, int gradientMode, COLORREF gradientColour1,
                   COLORREF gradientColour2, int shape, int projection, int hitTest,
                   BoundVector ray, Point3* hit);
// DrawCurveSweep without centres, for surfaces traced by arcs.
int DrawArcSweep(int rows, const Point3* samples, const int* valid, COLORREF colour,
                 int gradientMode, COLORREF gradientColour1, COLORREF gradientColour2, int shape,
                 int projection, int hitTest, BoundVector ray, Point3* hit);
// A parametric surface of rows x cols points as triangles; returns 0.
int DrawSurfaceMesh(int rows, int cols, Point3* const* rowPoints, int* const* rowValid,
                    COLORREF colour, int gradientMode, COLORREF gradientColour1,
                    COLORREF gradientColour2, int shape, int projection);

// Colour of sample i of 0..last: mode 1 blend, 2 mirrored blend, 3 hue rainbow, 4 hue
// rainbow reversed. For modes 1 to 4 it also becomes the current OpenGL colour; any
// other mode returns colour and makes no OpenGL call.
COLORREF GradientColour(int i, int last, int mode, COLORREF colour, COLORREF colour1,
                        COLORREF colour2);
