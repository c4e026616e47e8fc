// Primitives made of straight pieces: points, marker lines and coordinate guides,
// segments, arrows, lines, rays, the coordinate axes, and the depth fog of
// line-like elements.
//
// Every primitive draws into the current OpenGL context. It restores the switches it
// changes (lighting, smoothing, stipple, fog) and leaves point size, line width,
// colour and polygon mode as it set them; GL_LIGHT_MODEL_TWO_SIDE is left at 1.
#pragma once

#include "kernel/types.h"

// shape 1: a flat OpenGL point of the style's pixel size; other shapes: a sphere.
void DrawPointPrimitive(Point3 p, COLORREF colour, int size, int shape);
// Thin unlit line with end dots (one 3-pixel dot at a for a guide).
void DrawMarkerLine(Point3 a, Point3 b, COLORREF colour, int dashed, int guide);
// Guides from p to the three coordinate planes, dashed on the negative side.
void DrawCoordinateGuides(Point3 p, int useColour, COLORREF colour);
// A segment as a line (shape 1) or a tube. With extend, the tube reaches a little
// past p2 so that the pieces of a chain overlap at their joints.
void DrawSegmentPrimitive(Point3 p1, Point3 p2, COLORREF colour, int size, int shape,
                          int projection, int extend);
// A vector with a cone head at the tip; size -1 draws an axis scaled by axisScale.
void DrawArrowPrimitive(Point3 from, Point3 tip, COLORREF colour, int size, int shape,
                        int projection, float axisScale);
// The line through p1 and p2, as a long segment centred near the eye's view of it.
void DrawLinePrimitive(Point3 p1, Point3 p2, COLORREF colour, int size, int shape,
                       int projection);
// The ray from origin through the second point.
void DrawRayPrimitive(Point3 origin, Point3 through, COLORREF colour, int size, int shape,
                      int projection);
// The coordinate axes: solid arrows, or lines with letters.
void DrawAxes(int solid, float length, int projection);

// Exponential fog in the clear colour, in central projection (projection 0) only.
void EnableDepthFog(int projection);
void DisableDepthFog();
