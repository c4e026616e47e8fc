// The plane element (kind 9): an unbounded plane held as three points, drawn
// as a square around the first.
#pragma once

#include "model/element.h"

// What picking needs of a frame, worked out once per frame: whether it forms
// a triangle and its unit normal.
struct FramePick {
    ElementFrame frame;
    int triangle = 0;
    Point3 normal;  // unit, (p1 - p0) x (p2 - p0)
};
FramePick MakeFramePick(const ElementFrame& f);
// Where the line of the ray meets the frame's plane, as IntersectLinePlane
// gives it: 0 for a degenerate ray or frame, or a ray parallel to the plane.
int MeetFramePlane(const FramePick& pick, BoundVector ray, Point3* out);
int SameFrame(const ElementFrame& a, const ElementFrame& b);

class CPlane : public CElement {
public:
    CPlane(int code, KindDefaultStyle row, int parentCount);
    // Copies the frame; the drawn square is rebuilt from it.
    CPlane(const CPlane& source);
    ~CPlane() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;
    ElementFrame GetFrame() override { return frame; }
    int GetParameters(Point3 p, double* u, double* v) override;

    // Rebuilds drawnCorners from the frame and style.size (at once when
    // either changed since the last time).
    void UpdateCorners();

    ElementFrame frame;
    // The drawn square: p0 + e d1, p0 + e d2, p0 - e d1, p0 - e d2, with e
    // half its diagonal and d1, d2 unit in-plane directions, d1 towards p1.
    Point3 drawnCorners[4];

private:
    // The square and pick data last built, and the frame and size they are for.
    FramePick pick_;
    int cornersSize_ = -2;
    Point3 d1_, d2_;  // unit diagonal directions of the square
    double halfDiagonal_ = 0.0;

    int ComputeFrame(CElementList* list, int angleMode, ElementFrame* out) const;
};

// Oblique coordinates of p in the frame, as signed lengths along unit(p1 - p0)
// and unit(p2 - p0): p = p0 + u unit(p1 - p0) + v unit(p2 - p0). Shared by
// planes and polygons.
void FrameParameters(const ElementFrame& f, Point3 p, double* u, double* v);
// The point of the frame's plane at the parameters FrameParameters gives.
Point3 FramePointAt(const ElementFrame& f, double u, double v);
// All three points finite.
int FrameIsFinite(const ElementFrame& f);
