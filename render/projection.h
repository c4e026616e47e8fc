// Projection set-up and the conversions between window and space with the
// current viewport and matrices.
#pragma once

#include "kernel/types.h"

#include <QPoint>

// Near depths of the pick ray.
inline constexpr double kRayNearDepth = 0.0003;
inline constexpr double kRayNearDepthA = 0.00005;
inline constexpr double kRayNearDepthB = 0.0005;
inline constexpr double kRayFarDepth = 0.9999;

// Viewport (0, 0, w, h); central projection (projection 0: 45 degrees, near
// min(|distance| / 100, 0.1), far 1000) or parallel (projection 1: half-height
// -0.4 distance, depth -1000 to 1000); modelview identity; blending and point
// and line smoothing on with antialiasing, off without.
void SetupProjection(int w, int h, int projection, float distance, bool antialiasing);

// The ray under an OpenGL window pixel: near point at depth 0.0005 with flagB,
// else 0.00005 with flagA, else 0.0003; far point at depth 0.9999.
BoundVector WindowPointToRay(int x, int y, int flagA, int flagB);
// gluUnProject of (window x, y, depth); gluProject of a space point.
Point3 UnprojectWindowPoint(Point3 window);
Point3 ProjectToWindow(Point3 p);
// From p to the space point at window depth 0 under p's pixel.
BoundVector LineOfSightToPoint(Point3 p);
// (x, viewport height - y): window-system pixels to OpenGL window coordinates and back.
QPoint FlipWindowY(int x, int y);
// The clear colour as COLORREF, each channel times 255 cut toward zero.
COLORREF ClearColourRef();
