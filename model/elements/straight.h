// The straight element: vectors, segments, lines and rays, each held as two
// defining points.
#pragma once

#include "model/element.h"

class CStraightElement : public CElement {
public:
    CStraightElement(int code, KindDefaultStyle row, int parentCount);
    // Copies the two points; the bound vector is rebuilt by the next Compute.
    CStraightElement(const CStraightElement& source);
    ~CStraightElement() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;
    int GetParameters(Point3 p, double* u, double* v) override;

    Point3 point1;
    Point3 point2;
    BoundVector boundVector;  // point1 to point2 after Compute
};

// Transformation t (0 central, 1 axial, 2 plane symmetry, 3 translation,
// 4 rotation) of an image element's parents applied to p: parents[1] is the
// centre point, axis, plane or vector, and for a rotation parents[2] the angle
// number, converted by angleMode. 0 when the angle has no value or the
// mapping fails.
int MapByImageParents(int t, Point3 p, CElement* const* parents, int angleMode, Point3* out);
