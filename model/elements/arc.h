// The arc element (kind 7): from a first point through a middle point to a
// last point, and its transformed images. Collinear or coinciding points give
// the straight and degenerate shapes.
#pragma once

#include "model/element.h"

// Arc shapes; bit 0 marks the collinear ones.
enum ArcShape : int {
    kArcTrue = 0,
    kArcSegment = 1,        // middle point between the ends
    kArcFirstBetween = 3,   // the line without the open segment between the ends
    kArcLastBetween = 5,
    kArcDegenerate = 8,     // all three points coincide
};

class CArc : public CElement {
public:
    CArc(int code, KindDefaultStyle row, int parentCount);
    CArc(const CArc& source) = default;
    ~CArc() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    // u the fraction of the sweep (true arc) or of the segment; 0 on the
    // other straight shapes; nothing for a degenerate arc.
    int GetParameters(Point3 p, double* u, double* v) override;

    Point3 firstPoint;
    Point3 middlePoint;
    Point3 lastPoint;
    Point3 centre;      // the startPoint unless a true arc
    Point3 startPoint;  // angles start here
    double radius = 0.0;
    double sweepAngle = 0.0;  // right-hand about the axis, in (0, 2pi)
    BoundVector axis;         // unit normal at the centre; zero unless a true arc
    std::int32_t arcShape = kArcTrue;

private:
    void ComputeShape();
    int HitTestStraight(BoundVector ray, int projection, Point3* hit);
};
