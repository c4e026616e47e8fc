/*
 * Computes a number by running a token program over a table of values, and stores and checks that
 * program. Compute copies the parents' values into the table, evaluates, and publishes the result
 * only if it is finite. The table is shared by all steps: slot 0 takes the result, the parents'
 * variables follow, and constants come after them. Load finishes with RecordValid, which the
 * registered check also uses.
 */
#include "model/elements/calculation.h"

#include "kernel/expression.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"

#include <cmath>

CCalculation::CCalculation(KindDefaultStyle row, int count, CElement* const* parents_,
                           const std::string& formula_, int tokenCount, const std::int32_t* tokens_,
                           int valueCount, const double* values_, COLORREF colour,
                           const CFont* font_, int decimals_)
    : CNumber(10555, row, count, colour, font_, decimals_)
{
    if (!formula_.empty())
        formula = formula_;
    if (tokenCount > 0 && tokens_ != nullptr)
        tokens.assign(tokens_, tokens_ + tokenCount);
    if (valueCount > 0 && values_ != nullptr)
        values.assign(values_, values_ + valueCount);
    if (parents_ != nullptr)
        for (int i = 0; i < parentCount; ++i)
            parents[i] = parents_[i];
}

void CCalculation::Compute(CElementList*, int angleMode, double)
{
    // Called only with every parent defined: defined again even when the
    // formula fails (it then shows the undefined text).
    defined = 1;
    // Cleared first, so each early return below leaves the number defined but without a value.
    valueValid = 0;
    // Parent j is variable j in values[j + 1]; every parent is a number.
    if (values.size() < static_cast<std::size_t>(parentCount) + 1)
        return;
    for (int j = 0; j < parentCount; ++j) {
        const auto* n = static_cast<const CNumber*>(parents[j]);
        if (!n->defined || !n->valueValid)
            return;
        values[j + 1] = n->value;
    }
    // Kept because the evaluation overwrites slot 0.
    const double last = values[0];
    // Here -1 means success; any other return leaves the number without a value.
    if (EvaluateRpn(tokens, values, angleMode) != -1)
        return;
    // A result that overflowed is no value; the table keeps the last good one.
    if (!std::isfinite(values[0])) {
        // RecordValid rejects a table with a non-finite entry, so an overflow left here would make
        // the saved record unloadable.
        values[0] = last;
        return;
    }
    value = values[0];
    valueValid = 1;
}

int CCalculation::Save(BinaryWriter& f)
{
    CNumber::Save(f);
    f.writeI32(static_cast<std::int32_t>(tokens.size()));
    for (std::int32_t t : tokens)
        f.writeI32(t);
    f.writeI32(static_cast<std::int32_t>(values.size()));
    for (double v : values)
        f.writeF64(v);
    f.writeText(formula);
    return 1;
}

int CCalculation::Load(BinaryReader& f, int fileVersion)
{
    if (!CNumber::Load(f, fileVersion))
        return 0;
    std::int32_t count = 0;
    // The count is checked against 4 bytes per token and the buffer limit before memory is taken;
    // the values below use 8 bytes each.
    if (!f.readCount(count, 4) || count > kTokenBufferSize)
        return 0;
    tokens.assign(static_cast<std::size_t>(count), 0);
    for (std::int32_t& t : tokens)
        if (!f.readI32(t))
            return 0;
    if (!f.readCount(count, 8) || count > kTokenBufferSize)
        return 0;
    values.assign(static_cast<std::size_t>(count), 0.0);
    for (double& v : values)
        if (!f.readF64(v))
            return 0;
    std::optional<std::string> text;
    if (!f.readText(text))
        return 0;
    formula = std::move(text);
    // Checked last because the program can be judged only together with the complete table and
    // parentCount.
    return RecordValid() ? 1 : 0;
}

bool CCalculation::RecordValid() const
{
    // These bounds come before the program check, which receives the table size as an int.
    if (!NumberRecordValid(this) || tokens.empty() || tokens.size() > kTokenBufferSize ||
        values.size() < static_cast<std::size_t>(parentCount) + 1 ||
        values.size() > kTokenBufferSize)
        return false;
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return ValidateTokenProgram(tokens, static_cast<int>(values.size())) != 0;
}

namespace {

CElement* MakeCalculation(int, KindDefaultStyle row, int count)
{
    // The new object has no tokens and fails RecordValid until Load or other code fills it.
    return new CCalculation(row, count, nullptr, std::string(), 0, nullptr, 0, nullptr, 0xC0C0C0,
                            nullptr, 0);
}

bool CheckCalculation(const CElement* e)
{
    return static_cast<const CCalculation*>(e)->RecordValid();
}

}  // namespace

void RegisterCalculationElementClass()
{
    RegisterElementClass(ElementClass::Calculation, MakeCalculation, CheckCalculation);
    RegisterCloneFunction(ElementClass::Calculation, CloneElementAs<CCalculation>);
}
