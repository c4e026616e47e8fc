// The point surface (kind 17): where a point lies while a driver point runs
// over a parallelogram (11810) or two numbers run over their ranges (11815),
// sampled on a square grid.
#pragma once

#include "model/elements/locus.h"

#include <vector>

// Grid side at a quality.
int PointSurfaceSide(int quality);

class CPointSurface : public CElement {
public:
    CPointSurface(int code, KindDefaultStyle row, int allocate, int quality);
    CPointSurface(const CPointSurface& source);
    ~CPointSurface() override;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // Replaces the grid; -1 leaves it empty.
    void SetQuality(int quality);

    GridCell& Cell(int i, int j) { return grid[static_cast<std::size_t>(i) * columnCount + j]; }

    std::int32_t quality = 2;
    std::int32_t rowCount = 0;
    std::int32_t columnCount = 0;
    std::vector<GridCell> grid;

private:
    void Sample(int i, int j, CElementList* list, int angleMode, double unitScale);

    std::vector<Point3> meshPoints_;
    std::vector<int> meshFlags_;
    std::vector<Point3*> meshRows_;
    std::vector<int*> meshFlagRows_;
};
