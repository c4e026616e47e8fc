// The conic element: a conic in a plane of space through five points, the
// section of a cylinder or cone by a plane, or a transformed image. It keeps
// its plane basis, the fit in plane coordinates and the derived centre, axes,
// asymptotes or line pair, and gives the curve parameter 0..1 of its points.
#pragma once

#include "kernel/conics.h"
#include "model/element.h"

class CConic : public CElement {
public:
    CConic(int code, KindDefaultStyle row, int parentCount);
    CConic(const CConic& source) = default;
    ~CConic() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int GetParameters(Point3 p, double* u, double* v) override;

    // The point of curve parameter t in space: 1, or 0 with out untouched when
    // no parameter near t gives a point (never for a defined conic).
    int PointAt(double t, Point3* out) const;

    // What the line and plane intersections read of this conic.
    ConicGeometry Geometry() const;
    // Third plane coordinate of the conic's plane.
    double Level() const { return planePoints[0].z; }
    // A point in plane coordinates (its third coordinate ignored) in space.
    Point3 ToSpace(Point3 planePoint) const;

    ElementFrame frame;
    BoundVector axisU;
    BoundVector axisV;
    BoundVector normal;
    Point3 points[5];
    Point3 planePoints[5];
    BoundVector line1;
    BoundVector line2;
    BoundVector planeLine1;
    BoundVector planeLine2;
    ConicClass conicClass = kConicNone;
    ConicCoeffs coeffs;
    Point3 centre;
    BoundVector axisA;
    BoundVector axisB;
    BoundVector asymptote1;
    BoundVector asymptote2;

private:
    // Steps after the five points: basis, fit, class and derived fields.
    void Fit();
    int PointAtOnce(double t, Point3* out) const;
    double HyperbolaOpening() const;
    int HitTestCurve(int strategy, BoundVector ray, int projection, Point3* hit);
    int HitTestLine(BoundVector line, BoundVector ray, int projection, Point3* point);
    BoundVector AxisLine() const;
};
