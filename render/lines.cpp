/*
 * Turns points, segments, lines, rays, arrows and axes into OpenGL calls in the current context.
 * An infinite line or a ray is first cut to a finite piece around a reference point taken from the
 * current view, then passed to the segment drawing, so the viewing matrices must be loaded before
 * these calls. Tubes and cones are built along the local z axis, which is turned to the wanted
 * direction inside a pushed matrix. Segments and arrows switch the depth fog on at the start and
 * off at the end.
 */
#include "render/lines.h"


#include "kernel/clamps.h"
#include "kernel/vectors.h"
#include "platform/gl_context.h"
#include "render/align.h"
#include "render/frame_bounds.h"
#include "render/projection.h"
#include "render/styles.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

namespace {

Point3 Sub(Point3 a, Point3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

BoundVector Vec(Point3 a, Point3 b)
{
    return {a, b};
}

// The reference point M of the line (p1, p2) and the half length of the drawn piece.
void LineReference(Point3 p1, Point3 p2, int projection, Point3* m, double* half)
{
    // The sight ray belongs to window pixel (0, 0) under the matrices current at this moment. In
    // parallel projection all sight lines share a direction, so M is the point of the line closest
    // to this one; otherwise M is the foot of the perpendicular from the ray's near point.
    const BoundVector sight = WindowPointToRay(0, 0, 0, 0);
    const BoundVector line = Vec(p1, p2);
    double dist = 0.0;
    if (projection == 1) {
        *half = 499.0;
        Point3 onSight;
        ClosestPointsOfLines(sight, line, &onSight, m, &dist);
    } else {
        *half = 99.0;
        ProjectPointOnLine(sight.origin, line, m, &dist);
    }
}

} // namespace

void EnableDepthFog(int projection)
{
    if (projection != 0)
        return;
    glEnable(GL_FOG);
    // With GL_EXP the fog factor is exp(-density * depth): at density 0.01 an element 100 units
    // away keeps about 37 percent of its colour. The rest comes from the clear colour read below,
    // so distant lines fade into the background.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_START, 10.0f);
    glFogf(GL_FOG_END, 100.0f);
    glFogf(GL_FOG_DENSITY, 0.01f);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glFogfv(GL_FOG_COLOR, clear);
}

void DisableDepthFog()
{
    glDisable(GL_FOG);
}

void DrawPointPrimitive(Point3 p, COLORREF colour, int size, int shape)
{
    // The same number serves two units: pixels for the flat point, and the sphere's radius in
    // space units below.
    const float r = PointSizeForStyle(size, shape);
    SetGLColor(colour);
    if (shape == 1) {
        glPointSize(r);
        BeginShape(GL_POINTS);
        GLVertex(p);
        EndShape();
        return;
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPushMatrix();
    glTranslated(p.x, p.y, p.z);
    DrawQuadricSphere(GLUQuadric, r, 10, 10);
    glPopMatrix();
}

void DrawMarkerLine(Point3 a, Point3 b, COLORREF colour, int dashed, int guide)
{
    SetGLColor(colour);
    glLineWidth(1.0f);
    // Read before the switches go off, so that a caller that had smoothing or lighting on gets it
    // back and one that had it off does not find it on.
    const GLboolean smooth = glIsEnabled(GL_LINE_SMOOTH);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_LIGHTING);
    if (dashed) {
        glEnable(GL_LINE_STIPPLE);
        // The guide pattern alternates bits stretched by 5, giving 5 pixels on and 5 off. The
        // other pattern sets one bit in four unstretched, giving one pixel on and three off.
        if (guide)
            glLineStipple(5, 0x5555);
        else
            glLineStipple(1, 0x2222);
    }
    BeginShape(GL_LINES);
    GLVertex(a);
    GLVertex(b);
    EndShape();
    glPointSize(guide ? 3.0f : 2.0f);
    BeginShape(GL_POINTS);
    GLVertex(a);
    // A guide has no dot at b, because the coordinate guides pass the shared point p as b and the
    // foot on the plane as a.
    if (!guide)
        GLVertex(b);
    EndShape();
    if (smooth)
        glEnable(GL_LINE_SMOOTH);
    if (lighting)
        glEnable(GL_LIGHTING);
    if (dashed)
        glDisable(GL_LINE_STIPPLE);
}

void DrawCoordinateGuides(Point3 p, int useColour, COLORREF colour)
{
    // Each foot is p with one coordinate set to zero, and the sign of that coordinate decides the
    // dashes. For p = (2, -1, 3) the second guide starts at (2, 0, 3) and is the only dashed one.
    const Point3 feet[3] = {{0.0, p.y, p.z}, {p.x, 0.0, p.z}, {p.x, p.y, 0.0}};
    // COLORREF holds red in the low byte, then green, then blue, so the x, y and z guides get dark
    // red, green and blue.
    const COLORREF own[3] = {120u, 120u << 8, 120u << 16};
    const bool negative[3] = {p.x < 0.0, p.y < 0.0, p.z < 0.0};
    for (int i = 0; i < 3; ++i)
        DrawMarkerLine(feet[i], p, useColour ? colour : own[i], negative[i] ? 1 : 0, 1);
}

void DrawSegmentPrimitive(Point3 p1, Point3 p2, COLORREF colour, int size, int shape,
                          int projection, int extend)
{
    EnableDepthFog(projection);
    const float w = LineWidthForStyle(size, shape);
    SetGLColor(colour);
    if (shape == 1) {
        const GLboolean lighting = glIsEnabled(GL_LIGHTING);
        glDisable(GL_LIGHTING);
        glLineWidth(w);
        BeginShape(GL_LINES);
        GLVertex(p1);
        GLVertex(p2);
        EndShape();
        if (lighting)
            glEnable(GL_LIGHTING);
    } else {
        double length = VectorLength(Vec(p2, p1));
        // The overlap is 5 percent of the length but at most 0.02: a piece of 0.2 grows by 0.01,
        // and pieces of 0.4 or longer grow by 0.02.
        if (extend)
            length += std::min(0.05 * length, 0.02);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glPushMatrix();
        glTranslated(p1.x, p1.y, p1.z);
        // Local z points from p2 back to p1. Stepping back by length therefore starts the tube at
        // p2, or past it when extended, and the tube ends exactly at p1.
        AlignZToDirection(Sub(p1, p2));
        glTranslated(0.0, 0.0, -length);
        DrawQuadricCylinder(GLUQuadric, w, w, length, 18, 1);
        glPopMatrix();
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    }
    // Fog is switched off whatever its state was on entry, so it does not carry over to what is
    // drawn next.
    DisableDepthFog();
}

void DrawArrowPrimitive(Point3 from, Point3 tip, COLORREF colour, int size, int shape,
                        int projection, float axisScale)
{
    EnableDepthFog(projection);
    // For size -1 the shaft radius follows the axis scale and the style table is not asked.
    const float w = (size == -1) ? axisScale * 0.02f : LineWidthForStyle(size, shape);
    SetGLColor(colour);
    if (shape == 1) {
        glLineWidth(w);
        BeginShape(GL_LINES);
        GLVertex(from);
        GLVertex(tip);
        EndShape();
    }
    const double length = Distance(from, tip);
    double h = 0.3;
    double r = 0.1;
    if (size == -1) {
        // An axis head scales with the arrow: a length of 7 gives a cone 1 high with base radius
        // 0.5. Other arrows keep the fixed 0.3 by 0.1 head whatever their length.
        h = length / 7.0;
        r = h / 2.0;
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPushMatrix();
    glTranslated(tip.x, tip.y, tip.z);
    // Local z points towards the tip. After the step back by h the cone opens with radius r at its
    // base and narrows to zero exactly at the tip.
    AlignZToDirection(Sub(tip, from));
    glTranslated(0.0, 0.0, -h);
    DrawQuadricCylinder(GLUQuadric, r, 0.0, h, 15, 1);
    if (shape == 0 && length > h) {
        // A vector shorter than its head has no shaft.
        glTranslated(0.0, 0.0, h - length);
        // The two steps back add up to length, so the shaft starts at from and its length - h ends
        // at the base of the cone.
        DrawQuadricCylinder(GLUQuadric, w, w, length - h, 18, 1);
    }
    glPopMatrix();
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    DisableDepthFog();
}

void DrawLinePrimitive(Point3 p1, Point3 p2, COLORREF colour, int size, int shape,
                       int projection)
{
    Point3 m = p1;
    double half = 0.0;
    LineReference(p1, p2, projection, &m, &half);
    // M may coincide with one of the two points, which would leave no direction. Taking the point
    // farther from M avoids that whenever p1 and p2 differ. The piece then reaches half to both
    // sides of M, 998 units in all in parallel projection and 198 otherwise.
    const Point3 far = (Distance(m, p2) < Distance(m, p1)) ? p1 : p2;
    const Point3 a = PointAlongVector(Vec(m, far), -half);
    const Point3 b = PointAlongVector(Vec(m, far), half);
    DrawSegmentPrimitive(a, b, colour, size, shape, projection, 0);
}

void DrawRayPrimitive(Point3 origin, Point3 through, COLORREF colour, int size, int shape,
                      int projection)
{
    Point3 m = origin;
    double half = 0.0;
    LineReference(origin, through, projection, &m, &half);
    const BoundVector dir = Vec(origin, through);
    Point3 clamped;
    // Only the far end depends on M: it lies half beyond M when ClampToRay accepts it, else half
    // beyond the origin. The drawn piece starts at the origin in both cases.
    const Point3 start = ClampToRay(m, origin, through, &clamped) ? m : origin;
    const Point3 b = PointAlongVector(MoveVectorTo(dir, start), half);
    DrawSegmentPrimitive(origin, b, colour, size, shape, projection, 0);
}

void DrawAxes(int solid, float length, int projection)
{
    const double l = length;
    if (solid) {
        const Point3 o{0.0, 0.0, 0.0};
        // Size -1 makes the whole arrow proportional to length: for length 7 the shaft radius is
        // 0.14 and the head is 1 long.
        DrawArrowPrimitive(o, {l, 0.0, 0.0}, 0x0000FFu, -1, 0, projection, length);
        DrawArrowPrimitive(o, {0.0, l, 0.0}, 0x00FF00u, -1, 0, projection, length);
        DrawArrowPrimitive(o, {0.0, 0.0, l}, 0xFF0000u, -1, 0, projection, length);
        return;
    }
    const float L = length;
    glLineWidth(1.0f);
    BeginShape(GL_LINES);
    glColor3f(1.0f, 0.0f, 0.0f);
    ShapeVertex(0.0f, 0.0f, 0.0f);
    ShapeVertex(L, 0.0f, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    ShapeVertex(0.0f, 0.0f, 0.0f);
    ShapeVertex(0.0f, L, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    ShapeVertex(0.0f, 0.0f, 0.0f);
    ShapeVertex(0.0f, 0.0f, L);
    EndShape();
    BeginShape(GL_LINES);
    // GL_LINES takes the vertices in pairs, so a stroke must be added or removed as two vertices
    // or all later strokes shift. For each axis the letter comes first, between 1.1 and 1.2 times
    // L, followed by the two strokes of the arrowhead.
    glColor3f(1.0f, 0.0f, 0.0f);
    ShapeVertex(1.1f * L, 0.05f * L, 0.0f);
    ShapeVertex(1.2f * L, -0.05f * L, 0.0f);
    ShapeVertex(1.2f * L, 0.05f * L, 0.0f);
    ShapeVertex(1.1f * L, -0.05f * L, 0.0f);
    ShapeVertex(L, 0.0f, 0.0f);
    ShapeVertex(0.9f * L, 0.1f * L, 0.0f);
    ShapeVertex(L, 0.0f, 0.0f);
    ShapeVertex(0.9f * L, -0.1f * L, 0.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    ShapeVertex(-0.05f * L, 1.2f * L, 0.0f);
    ShapeVertex(0.0f, 1.15f * L, 0.0f);
    ShapeVertex(0.05f * L, 1.2f * L, 0.0f);
    ShapeVertex(0.0f, 1.15f * L, 0.0f);
    ShapeVertex(0.0f, 1.15f * L, 0.0f);
    ShapeVertex(0.0f, 1.1f * L, 0.0f);
    ShapeVertex(0.0f, L, 0.0f);
    ShapeVertex(0.1f * L, 0.9f * L, 0.0f);
    ShapeVertex(0.0f, L, 0.0f);
    ShapeVertex(-0.1f * L, 0.9f * L, 0.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    ShapeVertex(0.0f, -0.05f * L, 1.2f * L);
    ShapeVertex(0.0f, 0.05f * L, 1.2f * L);
    ShapeVertex(0.0f, 0.05f * L, 1.2f * L);
    ShapeVertex(0.0f, -0.05f * L, 1.1f * L);
    ShapeVertex(0.0f, -0.05f * L, 1.1f * L);
    ShapeVertex(0.0f, 0.05f * L, 1.1f * L);
    ShapeVertex(0.0f, 0.0f, L);
    ShapeVertex(0.0f, 0.1f * L, 0.9f * L);
    ShapeVertex(0.0f, 0.0f, L);
    ShapeVertex(0.0f, -0.1f * L, 0.9f * L);
    EndShape();
}
