// The polygon element (kind 10): a closed plane polygon given by its
// vertices in order, made from points, as the image of another polygon, or
// as a face of a regular polygon or polyhedron.
#pragma once

#include "model/element.h"
#include "model/elements/plane.h"

#include <typeinfo>
#include <vector>

struct PlaneBasis;

class CPolygon : public CElement {
public:
    // count: the vertices (and, for 10055, the parents). With build set the
    // vertex array is made with count entries; the file reader passes 0 and
    // lets Load read the count.
    CPolygon(int code, KindDefaultStyle row, int count, int build);
    CPolygon(const CPolygon& source) = default;
    ~CPolygon() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    void DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                   const CFont* labelFont, COLORREF labelColour) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;
    ElementFrame GetFrame() override { return frame; }
    int GetParameters(Point3 p, double* u, double* v) override;

    // Four vertices a, b, c, d with a + (b - a) + (d - a) within 1e-8 of c.
    int IsParallelogram() const;
    // PointInPolygon of p with the vertices and the frame; the frame's normal
    // and triangle test come from the last Compute while the frame is the same.
    int Contains(Point3 p) const;
    // The frame's point at u, v (FramePointAt) in *p, and Contains of it.
    int FramePointIn(double u, double v, Point3* p) const;

    std::int32_t vertexCount = 0;
    std::vector<Point3> vertices;  // vertexCount entries
    ElementFrame frame;            // three of the vertices, set by Compute

private:
    // Built by Compute: the frame's pick data and a sphere around the
    // vertices (centre, radius) that no inside point leaves.
    FramePick pick_;
    Point3 centre_;
    double radius_ = -1.0;

    int ComputeVertices(int angleMode);
    // The plane basis of the frame from the pick data, while they belong together.
    bool PickBasis(PlaneBasis* basis) const;
    // frameIsTriangle: the frame is known to pass PointsFormTriangle.
    void UpdatePick(bool frameIsTriangle = false);
    // The point of the boundary nearest to m, a point of the polygon's plane.
    Point3 NearestOnBoundary(Point3 m) const;
};

// Vertex count of a polygon element; -1 for any other element.
int PolygonVertexCount(const CElement* e);

// dynamic_cast to CPolygon, quick when the element is a CPolygon itself.
inline CPolygon* AsPolygon(CElement* e)
{
    if (e != nullptr && typeid(*e) == typeid(CPolygon))
        return static_cast<CPolygon*>(e);
    return dynamic_cast<CPolygon*>(e);
}
inline const CPolygon* AsPolygon(const CElement* e) { return AsPolygon(const_cast<CElement*>(e)); }

