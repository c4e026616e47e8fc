// The circle element (kind 6): through three points, traced by a point
// turning about an axis, sections of spheres and planes, and the transformed
// images of a circle. Also the pieces that arcs share with it.
#pragma once

#include "model/element.h"

class CCircle : public CElement {
public:
    CCircle(int code, KindDefaultStyle row, int parentCount);
    CCircle(const CCircle& source) = default;
    ~CCircle() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    // u the angle from circlePoint, right-hand about the axis, in 0..2pi.
    int GetParameters(Point3 p, double* u, double* v) override;

    Point3 centre;
    Point3 circlePoint;
    double radius = 0.0;
    BoundVector axis;  // direction normal to the circle's plane

private:
    void ComputeFields(int angleMode);
};

// The circle through three points: 0 when they form no triangle or their
// plane and the bisector planes of p0p1 and p0p2 have no common point (the
// centre). The axis is the plane's unit normal moved to the centre. Outputs
// are written only on success.
int CircleThroughPoints(Point3 p0, Point3 p1, Point3 p2, Point3* centre, BoundVector* axis,
                        double* radius);

// Angle of p from start about the axis through the centre, right-hand, in
// 0..2pi; 0 when p or start coincides with the centre.
double TurnAngleOf(Point3 start, Point3 centre, BoundVector axisAtCentre, Point3 p);

// The chord walk that picks circles and arcs: n chords from start, each turned
// by step about the axis through the centre, n at most 199 (more are cut to
// that). hitPoint and *out get the nearest
// candidate also on a miss. 1 on a hit in front of the ray's near point.
int HitTestChords(Point3 start, Point3 centre, double radius, BoundVector axisAtCentre,
                  double step, int n, BoundVector ray, int projection, int size,
                  Point3* hitPoint, Point3* out);
