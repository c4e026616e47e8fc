// Recomputation of a construction of numbers: 1,000 free numbers feeding
// 1,000 calculations of a 20-entry program and 1,000 measures.
#include "kernel/expression.h"
#include "model/element_list.h"
#include "model/elements/calculation.h"
#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/elements/point.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

// Times two workloads: a full RecomputeAll over a list of dependent elements, and one EvaluateRpn
// call in isolation. Compile prepares the program and value table for both. Build appends numbers
// first, then calculations, points and measures, so an element comes after the parents it refers
// to. Building stays outside the timed loops.
constexpr int kCount = 1000;

// A*B+C*D-A*2+B/3+C-D: 19 codes and the end.
struct Program {
    TokenProgram rpn{};
    ValueTable table{};
    int length = 0;
    int values = 0;
};

Program Compile()
{
    constexpr std::string_view text = "A*B+C*D-A*2+B/3+C-D";
    Program p;
    TokenProgram infix{};
    TokenizeExpression(text, "ABCD", infix);
    InfixToRpn(infix, p.rpn);
    p.length = ProgramLength(p.rpn);
    // EvaluateOneCalculation puts the four operands in slots 1 to 4, so the final 1 accounts for
    // slot 0 at the front of the table.
    p.values = 4 + CollectConstants(text, 4, p.table) + 1;
    return p;
}

// pointsFromNumbers: the measured points take their coordinates from the
// free numbers (so the numbers feed the measures too); otherwise they are
// free points.
void Build(CElementList* list, bool pointsFromNumbers)
{
    const KindDefaultStyle row{};
    std::vector<CFreeNumber*> numbers;
    for (int i = 0; i < kCount; ++i) {
        auto* n = new CFreeNumber(row, 0, nullptr, 2);
        // Values cycle through 1 to 17 and are never zero; i = 20 gives 4.
        n->SetInitialValue(1.0 + i % 17);
        list->Append(n);
        numbers.push_back(n);
    }
    const Program program = Compile();
    for (int i = 0; i < kCount; ++i) {
        CElement* parents[4];
        // The index wraps at the end of the array: calculation 998 takes numbers 998, 999, 0 and
        // 1.
        for (int j = 0; j < 4; ++j)
            parents[j] = numbers[(i + j) % kCount];
        list->Append(new CCalculation(row, 4, parents, "a*b+c*d-a*2+b/3+c-d", program.length,
                                      program.rpn.data(), program.values, program.table.data(),
                                      0, nullptr, 2));
    }
    std::vector<CPointElement*> points;
    // Free points get one extra, so measure 999 joins points 999 and 1000; with 1,000 points it
    // wraps round to point 0.
    const int pointCount = pointsFromNumbers ? kCount : kCount + 1;
    for (int i = 0; i < pointCount; ++i) {
        CPointElement* p = nullptr;
        if (pointsFromNumbers) {
            p = new CPointElement(10002, row, 0);
            for (int j = 0; j < 3; ++j)
                p->parents[j] = numbers[(i + j) % kCount];
        } else {
            p = new CPointElement(10000, row, 0);
            // Neighbouring points differ at least in x, so no measure spans two coincident points.
            p->position = Point3{double(i % 13), double(i % 7), double(i % 5)};
        }
        list->Append(p);
        points.push_back(p);
    }
    for (int i = 0; i < kCount; ++i) {
        auto* m = new CMeasure(10500, row, 2, 0, nullptr, 2);
        m->parents[0] = points[i];
        m->parents[1] = points[(i + 1) % pointCount];
        list->Append(m);
    }
}

void RecomputeNumbers(benchmark::State& state)
{
    CElementList list;
    Build(&list, state.range(0) != 0);
    for (auto _ : state) {
        list.RecomputeAll(kAngleDegrees, 2.0, 0, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * list.Count());
}
BENCHMARK(RecomputeNumbers)->Arg(0)->Arg(1)->ArgName("pointsFromNumbers")->Unit(benchmark::kMicrosecond);

void EvaluateOneCalculation(benchmark::State& state)
{
    const Program p = Compile();
    // The copy keeps the constants collected by Compile; the loop below fills in the operands.
    ValueTable values = p.table;
    // The operands become 1.5, 2.5, 3.5 and 4.5, for which the expression comes to about 16.33.
    for (int j = 1; j <= 4; ++j)
        values[j] = j + 0.5;
    const std::span<const std::int32_t> program(p.rpn.data(), p.length);
    const std::span<double> table(values.data(), p.values);
    for (auto _ : state)
        benchmark::DoNotOptimize(EvaluateRpn(program, table, kAngleDegrees));
}
BENCHMARK(EvaluateOneCalculation);

}  // namespace
