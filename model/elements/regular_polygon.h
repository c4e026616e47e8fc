// The regular polygon (kind 11, code 10600): a first vertex turned about an
// axis. It owns n sub-elements right after it in the list: n - 1 vertex
// points (10605) and the polygon (10055) through all n vertices.
#pragma once

#include "model/element.h"

class CPointElement;
class CPolygon;

class CRegularPolygon : public CElement {
public:
    // With build set, the n - 1 vertex points and the polygon are made and
    // chained behind the owner; the polygon's parent 0 is left for the
    // creator. The file reader passes build 0 and reads them as records.
    CRegularPolygon(int code, KindDefaultStyle row, KindDefaultStyle vertexRow, int n, int build);
    CRegularPolygon(const CRegularPolygon& source) = default;
    ~CRegularPolygon() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // The polygon sub-element; null when the chain behind the owner is not
    // what the owner needs.
    CPolygon* PolygonOf() const;

    std::int32_t sideCount = 0;
    int OwnSubElementCount() const override { return sideCount > 0 ? sideCount : 0; }
    std::int32_t filler = 0;

private:
    // The vertex points 1 .. n-1 and the polygon behind the owner, checked.
    bool SubElements(CPointElement** vertices, CPolygon** polygon) const;
};

// Sub-elements of a regular polygon (n) or polyhedron (vertex points and
// faces); 0 for any other element.
int RegularSubElementCount(const CElement* e);
