// The locus (kinds 16 and 17): the trace an element leaves while a driver
// runs through its range, found by sampling the construction. The path of a
// point (11700) and the surfaces swept by a circle (11800), an arc (11802), a
// segment or vector (11805) and a curve (11807).
#pragma once

#include "model/element.h"

#include <vector>

// One node of a sampled surface; shared with the point surface.
struct GridCell {
    Point3 point;
    std::int32_t defined = 0;
};

struct LocusSample {
    double parameter = 0.0;
    Point3 pointA;
    Point3 pointB;
    Point3 pointC;
    std::int32_t arcShape = 0;
    BoundVector circleAxis;
    std::int32_t defined = 0;
};

inline constexpr int kRingPoints = 51;

// Samples of a code at a quality (the surface swept by a curve: its rows; it
// has three times as many columns).
int LocusSampleCount(int code, int quality);

class CLocus : public CElement {
public:
    CLocus(int code, KindDefaultStyle row, int allocate, int quality);
    CLocus(const CLocus& source);
    ~CLocus() override;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // Replaces every buffer: count above 0 sets the sample count alone,
    // quality -1 frees everything, any other quality sets quality and count.
    void SetQuality(int quality, int count);

    // Driver values of the next Compute; false for a driver that cannot run.
    bool BuildSchedule();

    Point3* Ring(int i) { return &rings[static_cast<std::size_t>(i) * kRingPoints]; }
    GridCell* CellRow(int i) { return &cells[static_cast<std::size_t>(i) * 3 * sampleCount]; }

    std::int32_t quality = 2;
    std::int32_t sampleCount = 0;
    std::vector<LocusSample> samples;
    std::vector<Point3> rings;     // sampleCount rows of kRingPoints
    std::vector<GridCell> cells;   // sampleCount rows of 3 * sampleCount
    std::vector<double> schedule;  // driver value of every sample

private:
    void SetDriver(double t);
    double DriverValue() const;
    void RecordSample(int i, CElementList* list, int angleMode, double unitScale);
    void AlignRing(int i, int previous, BoundVector* referenceAxis);
    void RefineBorders(CElementList* list, int angleMode, double unitScale);
    void BisectBorder(int d, int u, CElementList* list, int angleMode, double unitScale);
    void StorePoint(int i);
    void SizeDrawBuffers();

    std::vector<Point3> drawPoints_;
    std::vector<BoundVector> drawSegments_;
    std::vector<int> drawFlags_;
    std::vector<Point3> meshPoints_;
    std::vector<int> meshFlags_;
    std::vector<Point3*> meshRows_;
    std::vector<int*> meshFlagRows_;
    std::vector<CElement*> keptMarks_;
};
