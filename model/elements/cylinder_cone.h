// Finite circular cylinders and cones, each held as the centre of its base
// circle, a second axis point (the far end centre or the apex), one point of
// the base circle where angles about the axis start, and the base radius.
#pragma once

#include "model/element.h"

// What cylinders and cones share: their fields, their transformed images and
// their label, picking and parameter steps, which differ only by the class.
class CAxialSolid : public CElement {
public:
    CAxialSolid(int code, KindDefaultStyle row, int parentCount);
    CAxialSolid(const CAxialSolid& source) = default;
    ~CAxialSolid() override = default;

    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int GetParameters(Point3 p, double* u, double* v) override;

    // The point of the lateral surface at angle u about the axis and axis
    // parameter v (distance along the axis from the base; from the apex for a
    // cone): what a point placed on the solid with these parameters holds.
    Point3 SurfacePoint(double u, double v) const;

    Point3 baseCentre;
    Point3 axisEnd;  // cylinder: centre of the far end circle; cone: apex
    Point3 basePoint;
    double radius = 0.0;

protected:
    bool IsCone() const { return kind == kKindCone; }
    // Images (codes 10900..10914): the three points of the source mapped,
    // its radius kept. Returns 1 when the code is an image code.
    int ComputeImage(int angleMode);
    // An overflowing result makes the solid undefined.
    void CheckFinite();
};

class CCylinder : public CAxialSolid {
public:
    CCylinder(int code, KindDefaultStyle row, int parentCount);
    CCylinder(const CCylinder& source) = default;
    ~CCylinder() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
};

class CCone : public CAxialSolid {
public:
    CCone(int code, KindDefaultStyle row, int parentCount);
    CCone(const CCone& source) = default;
    ~CCone() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
};
