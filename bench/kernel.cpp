// A few hot kernel operations: closest points of lines, projections,
// rotation and the small linear solver.
#include <benchmark/benchmark.h>

#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"

namespace {

// As in every benchmark here, one input, the result and an output go through DoNotOptimize on each
// pass. Without this the compiler could work out the call from its constant arguments once, or
// drop it because nothing reads the answer.
void BM_ClosestPointsOfLines(benchmark::State& state)
{
    BoundVector l1{{0, 0, 0}, {1, 0.2, 0.1}};
    const BoundVector l2{{5, -1, 1}, {5.3, 1, 1.2}};
    Point3 p1, p2;
    double d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(l1);
        benchmark::DoNotOptimize(ClosestPointsOfLines(l1, l2, &p1, &p2, &d));
        benchmark::DoNotOptimize(p1);
    }
}
BENCHMARK(BM_ClosestPointsOfLines);

void BM_ProjectPointOnPlane(benchmark::State& state)
{
    // The plane through a, b and c is x + y + z = 3 and the coordinates of p add up to 8, so the
    // foot is (-2/3, 1/3, 10/3), 5/√3 or about 2.89 away.
    Point3 p{1, 2, 5};
    const Point3 a{3, 0, 0}, b{0, 3, 0}, c{0, 0, 3};
    Point3 foot;
    double d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(ProjectPointOnPlane(p, a, b, c, &foot, &d));
        benchmark::DoNotOptimize(foot);
    }
}
BENCHMARK(BM_ProjectPointOnPlane);

void BM_ProjectPointOnLine(benchmark::State& state)
{
    // The line runs through the origin along (1, 1, 1), so p has its foot at (8/3, 8/3, 8/3),
    // about 2.94 away.
    Point3 p{1, 2, 5};
    const BoundVector line{{0, 0, 0}, {1, 1, 1}};
    Point3 foot;
    double d = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        benchmark::DoNotOptimize(ProjectPointOnLine(p, line, &foot, &d));
        benchmark::DoNotOptimize(foot);
    }
}
BENCHMARK(BM_ProjectPointOnLine);

void BM_RotatePointAboutAxis(benchmark::State& state)
{
    const BoundVector axis{{0, 0, 0}, {0.2, 0.3, 1}};
    Point3 p{1, 2, 3};
    Point3 out;
    double angle = 0.5;
    for (auto _ : state) {
        // Here the angle is the opaque input, so its sine and cosine cannot be worked out ahead of
        // the loop.
        benchmark::DoNotOptimize(angle);
        benchmark::DoNotOptimize(RotatePointAboutAxis(axis, p, angle, &out));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_RotatePointAboutAxis);

void BM_SolveLinearSystem5(benchmark::State& state)
{
    // Five unknowns with the right-hand side as the sixth column. In each row the diagonal is at
    // least the sum of the other coefficients, 4 against 1 + 0 + 2 + 1 in the first, which keeps
    // the system well away from singular.
    const double base[5][6] = {{4, 1, 0, 2, 1, 3}, {1, 5, 1, 0, 2, 1}, {0, 1, 6, 1, 0, 4},
                               {2, 0, 1, 7, 1, 2}, {1, 2, 0, 1, 8, 5}};
    double m[5][6];
    double x[5];
    for (auto _ : state) {
        // The solver gets m as a writable array, so each pass starts from a fresh copy; the 30
        // assignments are part of the measured time.
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 6; ++j)
                m[i][j] = base[i][j];
        benchmark::DoNotOptimize(SolveLinearSystem(5, m, x));
        benchmark::DoNotOptimize(x);
    }
}
BENCHMARK(BM_SolveLinearSystem5);

void BM_AngleAtVertex(benchmark::State& state)
{
    Point3 a{1, 0.5, 0};
    const Point3 v{0, 0, 0}, b{0.2, 1, 0.3};
    double angle = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(AngleAtVertex(a, v, b, &angle));
        benchmark::DoNotOptimize(angle);
    }
}
BENCHMARK(BM_AngleAtVertex);

}  // namespace
