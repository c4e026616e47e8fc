// The point element (kind 1): free and typed points, points from numbers,
// midpoints and centres, a point moved by a number, and transformed images.
// Base of the intersection point, the point on an object and vertex points.
#pragma once

#include "model/element.h"

class CPointElement : public CElement {
public:
    // position is left for the creator (origin until then).
    CPointElement(int code, KindDefaultStyle row, int parentCount);
    CPointElement(const CPointElement& source) = default;
    ~CPointElement() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    Point3 position;

private:
    void ComputePosition(CElementList* list, int angleMode, double unitScale);
};

// Position of a point element; the origin for any other element.
inline Point3 PositionOf(const CElement* e)
{
    Point3 p;
    ElementPosition(e, &p);
    return p;
}
