// Speed of re-running a compiled formula, as a calculated number does at
// every recomputation.
#include "kernel/expression.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Formula {
    TokenProgram tokens{};
    TokenProgram program{};
    std::vector<double> values;
    int infixTokens = 0;
};

Formula Compile(const std::string& text, const std::string& letters)
{
    Formula f;
    if (TokenizeExpression(text, letters, f.tokens) != 1 || InfixToRpn(f.tokens, f.program) != 1 ||
        ValidateRpn(f.program) != 1)
        std::abort();
    while (f.tokens[f.infixTokens] != 0)
        ++f.infixTokens;
    const int n = static_cast<int>(letters.size());
    f.values.assign(n + CountConstants(text) + 1, 0.0);
    CollectConstants(text, n, f.values);
    return f;
}

void Run(benchmark::State& state, const char* text, AngleMode mode)
{
    Formula f = Compile(text, "ABC");
    f.values[1] = 1.75;
    f.values[2] = -2.5;
    f.values[3] = 30.0;
    double a = 1.75;
    for (auto _ : state) {
        a += 1e-9;
        f.values[1] = a;
        if (EvaluateRpn(f.program, f.values, mode) != -1)
            state.SkipWithError("evaluation failed");
        benchmark::DoNotOptimize(f.values[0]);
    }
    state.counters["tokens"] = f.infixTokens;
    state.counters["codes"] = ProgramLength(f.program) - 1;
}

// 20 infix tokens, 3 variables: + - * / ^ and a square root.
void BM_EvaluateArithmetic(benchmark::State& state) { Run(state, "A*B+C/2-SQR(A*A+B*B)^3", kAngleRadians); }
BENCHMARK(BM_EvaluateArithmetic);

// 20 infix tokens, 3 variables, with trigonometry in degrees.
void BM_EvaluateTrigonometry(benchmark::State& state) { Run(state, "SIN(A)*COS(C)+B^2-ABS(B)*3", kAngleDegrees); }
BENCHMARK(BM_EvaluateTrigonometry);

// Whole path of a typed value: normalise, compile and evaluate.
void BM_EvaluateExpressionText(benchmark::State& state)
{
    double r = 0.0;
    for (auto _ : state) {
        if (EvaluateExpression("2*pi*1,5 + sqr(2)^3 - 4/3", &r, kAngleRadians) != 1)
            state.SkipWithError("evaluation failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_EvaluateExpressionText);

}  // namespace
