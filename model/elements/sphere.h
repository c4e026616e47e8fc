// The sphere element (kind 13): by its centre and a point, a length or a
// number, and the transformed images of a sphere.
#pragma once

#include "model/element.h"

class CSphere : public CElement {
public:
    CSphere(int code, KindDefaultStyle row, int parentCount);
    CSphere(const CSphere& source) = default;
    ~CSphere() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    // u the elevation (-pi/2..pi/2), v the azimuth (0..2pi) of p.
    int GetParameters(Point3 p, double* u, double* v) override;

    Point3 centre;
    Point3 surfacePoint;
    double radius = 0.0;

private:
    void ComputeFields(int angleMode, double unitScale);
};
