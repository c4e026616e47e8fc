// The iteration element (kind 20, code 11900): a piece of the construction
// repeated on its own images, level by level, in a private copy of the list.
#pragma once

#include "model/element.h"
#include "model/element_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct IterationRecord;

// Largest depth the properties dialog allows for m initial objects and b
// rows: b^depth stays within 50000 / m (in integers); 50000 / m for b < 2.
int IterationDepthLimit(int m, int b);

inline constexpr int kIterationMaxRows = 100;

class CIteration : public CElement {
public:
    // With a record (filled by the iteration dialogs) the parents, rows and
    // image table come from it; without one the file reader fills them.
    CIteration(KindDefaultStyle row, int parentCount, const IterationRecord* record);
    // The options and the image table; no private list until computed.
    CIteration(const CIteration& source);
    ~CIteration() override;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // The passes written as DXF entities (an export in progress), coloured as
    // Draw would colour them for an unselected iteration.
    void WriteDxf(COLORREF colour);

    // Runs the passes; at every drawn level (deepest 0) the private list
    // holds that level's values while visit(level) runs. A true answer ends
    // the passes (and gives true). Nothing runs without a private list or
    // when the source list no longer lines up with it.
    bool RunPasses(const std::function<bool(int level)>& visit);

    // The elements a drawn level shows: in the pass, shown in the private list.
    const std::vector<CElement*>& PassElements() const { return passElements_; }

    // For an iteration moved out of the list it was computed from, which may
    // be deleted next: the private list and the source are forgotten, and
    // nothing runs until the next Compute.
    void LeaveSourceList() { DropPrivateList(); }
    void LeaveList() override { LeaveSourceList(); }

    // Puts the valid values into the initial objects' copies (positions of
    // points, values of numbers).
    void ResetInitialObjects(const IterationValue* values) override;

    // Parent position of the image of initial object k in row j + 1.
    std::int32_t& Image(int k, int j) { return imageTable[static_cast<std::size_t>(k) * rows + j]; }
    std::int32_t Image(int k, int j) const { return imageTable[static_cast<std::size_t>(k) * rows + j]; }
    // Copy of initial object k (j 0) or of its image in row j.
    CElement* LevelElement(int k, int j) const
    {
        return levelTable[static_cast<std::size_t>(k) * (rows + 1) + j];
    }

    std::int32_t iterationDepth = 3;
    std::int32_t depthFromNumber = 0;
    std::int32_t rows = 0;
    std::int32_t onlyLastLevel = 0;
    std::int32_t showPoints = 1;
    std::int32_t fillSurfaces = 1;
    std::int32_t levelGradient = 1;
    std::int32_t initialCount = 0;
    std::vector<std::int32_t> imageTable;  // initialCount rows of `rows` entries

    std::unique_ptr<CElementList> privateList;
    CElementList* sourceList = nullptr;
    std::vector<CElement*> levelTable;  // initialCount rows of rows + 1 copies

private:
    void DrawLevel(int level, COLORREF colour, int projection, const RenderTarget* dc);
    // Same kinds and codes, element by element, points and numbers of
    // their classes on both sides.
    bool LinesUpWithSource() const;
    // The current positions and values of the source's points and numbers.
    void TakeSourceValues();
    void DropPrivateList();

    int drawDepth_ = 0;  // the depth of the passes running
    int angleMode_ = 0;
    double unitScale_ = 1.0;
    std::vector<CElement*> passElements_;
    // The values waiting to be run (initialCount per entry) and their levels.
    std::vector<IterationValue> pendingValues_;
    std::vector<int> pendingLevels_;
};
