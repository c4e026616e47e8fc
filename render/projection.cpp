/*
 * Sets up the viewport and projection, and converts between window pixels and space points. Each
 * conversion reads the viewport and both matrices from OpenGL anew, so its result belongs to the
 * camera transform loaded at that moment and needs a current context.
 */
#include "render/projection.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A snapshot of the state GLU needs. Functions that convert more than once keep one instance, so
// all their points use the same matrices.
struct Matrices {
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble modelview[16] = {};
    GLdouble projection[16] = {};

    Matrices()
    {
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
    }

    Point3 unproject(double x, double y, double depth) const
    {
        Point3 p;
        // GLU fails here when the combined matrix cannot be inverted. The caller then gets a
        // default Point3 and no sign of the failure.
        if (gluUnProject(x, y, depth, modelview, projection, viewport, &p.x, &p.y, &p.z) != GL_TRUE)
            return Point3{};
        return p;
    }

    Point3 project(const Point3& p) const
    {
        Point3 w;
        if (gluProject(p.x, p.y, p.z, modelview, projection, viewport, &w.x, &w.y, &w.z) != GL_TRUE)
            return Point3{};
        return w;
    }
};

}  // namespace

void SetupProjection(int w, int h, int projection, float distance, bool antialiasing)
{
    glViewport(0, 0, w, h);
    // A window of height zero would divide by zero, so the width alone serves as the ratio.
    const double aspect = h != 0 ? double(w) / double(h) : double(w);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (projection == 0) {
        // The near plane moves in with the camera: distance -5 gives 0.05, while 10 units or more
        // give 0.1.
        const double nearPlane = std::min(std::fabs(double(distance)) / 100.0, 0.1);
        gluPerspective(45.0, aspect, nearPlane, 1000.0);
    } else {
        // The minus sign expects a negative distance: -5 gives s = 2, so heights from -2 to 2 are
        // visible. A positive distance would swap the bounds and mirror the picture.
        const float s = float(-0.4 * double(distance));
        glOrtho(-s * aspect, s * aspect, -s, s, -1000.0, 1000.0);
    }
    // Leaves the modelview matrix selected, so that the transforms that follow do not land in the
    // projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (antialiasing) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_LINE_SMOOTH);
    } else {
        glDisable(GL_BLEND);
        glDisable(GL_POINT_SMOOTH);
        glDisable(GL_LINE_SMOOTH);
    }
}

BoundVector WindowPointToRay(int x, int y, int flagA, int flagB)
{
    const Matrices m;
    const double nearDepth = flagB ? kRayNearDepthB : (flagA ? kRayNearDepthA : kRayNearDepth);
    return BoundVector{m.unproject(x, y, nearDepth), m.unproject(x, y, kRayFarDepth)};
}

Point3 UnprojectWindowPoint(Point3 window)
{
    return Matrices().unproject(window.x, window.y, window.z);
}

Point3 ProjectToWindow(Point3 p)
{
    return Matrices().project(p);
}

BoundVector LineOfSightToPoint(Point3 p)
{
    const Matrices m;
    const Point3 w = m.project(p);
    // Going through the window keeps p's pixel and replaces only its depth, so the second point
    // lies on the near plane.
    return BoundVector{p, m.unproject(w.x, w.y, 0.0)};
}

QPoint FlipWindowY(int x, int y)
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Held within int for window positions of any size.
    const long long flipped = static_cast<long long>(viewport[3]) - static_cast<long long>(y);
    // The flip is its own inverse: at height 600, y = 100 becomes 500 and 500 becomes 100.
    return QPoint(x, static_cast<int>(std::clamp<long long>(flipped, INT_MIN, INT_MAX)));
}

COLORREF ClearColourRef()
{
    GLdouble c[4] = {0.0, 0.0, 0.0, 0.0};
    glGetDoublev(GL_COLOR_CLEAR_VALUE, c);
    auto channel = [](double v) {
        // Clamping comes first, because a channel above 1 would spill into the neighbouring byte.
        // A value of 0.5 gives 127.
        const double scaled = std::clamp(v, 0.0, 1.0) * 255.0;
        return COLORREF(static_cast<unsigned>(scaled));
    };
    return channel(c[0]) | (channel(c[1]) << 8) | (channel(c[2]) << 16);
}
