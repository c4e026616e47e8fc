// A surface swept by a curve at quality 2: 52 driver values, each sampling the
// traced curve at 156 values of its own driver (a circle of midpoints lifted
// along a segment).
#include "fuzz/builders.h"
#include "model/element_list.h"
#include "model/elements/circle.h"
#include "model/elements/locus.h"
#include "model/elements/point_on_object.h"

#include <benchmark/benchmark.h>

namespace {

const KindDefaultStyle kRow{0, 1, 0, 0, 0, 0, 0};

void BM_SweptCurveSurface(benchmark::State& state)
{
    CElementList list;
    // Appends and hands the element back, so that it can be made a parent in the same statement.
    // Parents thus enter the list before what is built on them.
    auto add = [&](CElement* e) {
        list.Append(e);
        return e;
    };
    auto* circle = new CCircle(10030, kRow, 0);
    circle->parents[0] = add(MakeFreePoint({1, 0, 0}));
    circle->parents[1] = add(MakeFreePoint({0, 1, 0}));
    circle->parents[2] = add(MakeFreePoint({-1, 0, 0}));
    add(circle);
    auto* d = new CPointOnObject(kRow);
    d->parents[0] = circle;
    add(d);
    CElement* o = add(MakeFreePoint({0, 0, 0}));
    CElement* top = add(MakeFreePoint({0, 0, 2}));
    CElement* upright = add(MakeStraight(10015, o, top));
    auto* e = new CPointOnObject(kRow);
    e->parents[0] = upright;
    add(e);
    // With d on the unit circle at height 0 and e at height h, this midpoint lies 0.5 from the
    // upright at height h/2.
    auto* m = new CPointElement(10070, kRow, 2);
    m->parents[0] = d;
    m->parents[1] = e;
    add(m);
    // The first parent is what is traced and the second is its driver: m while d moves here, then
    // this whole curve while e moves below. That nesting gives 52 x 156 = 8112 samples.
    auto* curve = new CLocus(11700, kRow, 1, 2);
    curve->parents[0] = m;
    curve->parents[1] = d;
    add(curve);
    auto* surface = new CLocus(11807, kRow, 1, 2);
    surface->parents[0] = curve;
    surface->parents[1] = e;
    add(surface);
    // Computes everything the surface rests on once, so that the loop can time the surface's own
    // Compute alone.
    list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    for (auto _ : state) {
        surface->Compute(&list, 0, 1.0);
        benchmark::DoNotOptimize(surface->cells.data());
    }
    state.counters["cells"] = static_cast<double>(surface->cells.size());
}
BENCHMARK(BM_SweptCurveSurface)->Unit(benchmark::kMillisecond);

}  // namespace
