// The regular polyhedra (kind 12, codes 10700 tetrahedron, 10705 cube, 10710
// octahedron, 10715 dodecahedron, 10720 icosahedron): a vertex and an axis
// through the centre of the first face. The solid owns its other vertices
// (10610) and its faces (polygons 10055) right after it in the list.
#pragma once

#include "model/element.h"

class CPolygon;
class CPointElement;

class CRegularPolyhedron : public CElement {
public:
    // With build set, the vertex points and faces are made and chained behind
    // the owner; the faces' parents are left for LinkFaceVertices. The file
    // reader passes build 0 and takes the counts from the record.
    CRegularPolyhedron(int code, KindDefaultStyle row, KindDefaultStyle vertexRow, int build);
    CRegularPolyhedron(const CRegularPolyhedron& source) = default;
    ~CRegularPolyhedron() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // Sets every face's parents from the face table, V0 being parent 0.
    void LinkFaceVertices();
    // Every face takes the solid's colour.
    void SetFaceColours();
    // Distance of V1 and V2, which are adjacent in every solid.
    double EdgeLength() const;

    std::int32_t vertexPointCount = 0;
    std::int32_t faceCount = 0;
    int OwnSubElementCount() const override
    {
        return vertexPointCount > 0 && faceCount > 0 ? vertexPointCount + faceCount : 0;
    }
    std::int32_t faceSize = 0;
    std::int32_t filler = 0;

private:
    // The vertex points V1.. and faces behind the owner, checked against the
    // code's counts; false when the chain is not what the solid needs.
    bool SubElements(CPointElement** vertices, CPolygon** faces) const;
};

// Slot s (0-based) of face f (0-based) of the code's face table: the vertex
// number j of Vj (0 the defining point); -1 outside the table.
int PolyhedronFaceVertex(int code, int face, int slot);
