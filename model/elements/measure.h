// Measures: numbers whose value is a length, an angle, an area or a volume of
// their parents (the codes IsMeasureCode accepts). Lengths are multiplied by
// the unit scale, areas by its square and volumes by its cube; angles follow
// the angle mode.
#pragma once

#include "model/elements/number.h"

// What a measure code measures.
enum class MeasureUnit { None, Length, Angle, Area, Volume };
MeasureUnit MeasureUnitOf(int code);

class CMeasure : public CNumber {
public:
    CMeasure(int code, KindDefaultStyle row, int parentCount, COLORREF colour, const CFont* font,
             int decimals);
    CMeasure(const CMeasure& source) = default;
    ~CMeasure() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;

    // Where the measure measures (a dashed line, an angle mark); nothing for
    // codes without a mark or a measure without a value.
    void DrawMark(COLORREF colour, int projection);
};
