// The intersection point (kind 1, codes 11100..11155): where two elements
// meet, or three planes. Of two crossings it takes the one its solution
// index names, in the order the kernel gives them.
#pragma once

#include "model/elements/point.h"

class CIntersectionPoint : public CPointElement {
public:
    CIntersectionPoint(int code, KindDefaultStyle row, int solutionIndex);
    CIntersectionPoint(const CIntersectionPoint& source) = default;
    ~CIntersectionPoint() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // 0 the kernel's first solution, 1 its second.
    std::int32_t solutionIndex = 0;

private:
    // Steps 1 to 4: the crossing chosen; 1 when the point is defined.
    int ComputeCrossing(CElementList* list);
};
