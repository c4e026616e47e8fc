// The calculated number (code 10555): a number whose value is a compiled
// formula of its parent numbers (parent j is variable j, letter A + j).
#pragma once

#include "model/elements/number.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CCalculation : public CNumber {
public:
    // parents may be null (set later); the arrays are copied when their counts
    // are positive; an empty formula is kept as no text.
    CCalculation(KindDefaultStyle row, int parentCount, CElement* const* parents,
                 const std::string& formula, int tokenCount, const std::int32_t* tokens,
                 int valueCount, const double* values, COLORREF colour, const CFont* font,
                 int decimals);
    CCalculation(const CCalculation& source) = default;
    ~CCalculation() override = default;

    // Evaluates the program with the parents' values; a failure, an undefined
    // or value-less parent leave the number without a value.
    void Compute(CElementList* list, int angleMode, double unitScale) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;

    // Program and value table fit each other and the parents.
    bool RecordValid() const;

    std::optional<std::string> formula;
    std::vector<std::int32_t> tokens;  // the program and its terminating 0
    std::vector<double> values;        // result, variables, constants
};
