// Loci and point surfaces: a 1,000-sample curve of a point at the end of a
// chain of 20 midpoints from a point on a circle, and a 90 x 90 point surface
// over two numbers.
#include "fuzz/builders.h"
#include "model/element_list.h"
#include "model/elements/circle.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/point_surface.h"

#include <benchmark/benchmark.h>

namespace {

// One style row for all elements here, as no document is built to supply its kind defaults.
const KindDefaultStyle kRow{0, 1, 0, 0, 0, 0, 0};

void BM_LocusOfChain(benchmark::State& state)
{
    CElementList list;
    CElement* a = MakeFreePoint({1, 0, 0});
    CElement* b = MakeFreePoint({0, 1, 0});
    CElement* c = MakeFreePoint({-1, 0, 0});
    auto* circle = new CCircle(10030, kRow, 0);
    circle->parents[0] = a;
    circle->parents[1] = b;
    circle->parents[2] = c;
    auto* driver = new CPointOnObject(kRow);
    driver->parents[0] = circle;
    CElement* fixed = MakeFreePoint({3, 0, 0});
    // Parents are appended before the elements that are built on them, and the midpoints and the
    // locus follow in the same order.
    for (CElement* e : {a, b, c, static_cast<CElement*>(circle), static_cast<CElement*>(driver), fixed})
        list.Append(e);
    CElement* last = driver;
    // Each midpoint halves the distance to the fixed point at (3, 0, 0), so after 20 links the
    // driver's movement arrives divided by 2^20, about a million.
    for (int i = 0; i < 20; ++i) {
        auto* m = new CPointElement(10070, kRow, 2);
        m->parents[0] = fixed;
        m->parents[1] = last;
        list.Append(m);
        last = m;
    }
    // The first parent is the traced point, the second the point that is moved along the circle.
    auto* locus = new CLocus(11700, kRow, 1, 2);
    locus->parents[0] = last;
    locus->parents[1] = driver;
    list.Append(locus);
    // One full pass gives each element its values before timing starts; the loop then calls only
    // the Compute of the locus.
    list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    for (auto _ : state) {
        locus->Compute(&list, 0, 1.0);
        benchmark::DoNotOptimize(locus->samples.data());
    }
}
BENCHMARK(BM_LocusOfChain)->Unit(benchmark::kMillisecond);

void BM_PointSurfaceOfTwoNumbers(benchmark::State& state)
{
    CElementList list;
    // Creates a number limited to 0..1 and appends it at once, so the numbers precede the point
    // that uses them.
    auto number = [&](double v) {
        auto* n = new CFreeNumber(kRow, 0, nullptr, 2);
        n->value = v;
        n->minimum = 0.0;
        n->maximum = 1.0;
        list.Append(n);
        return n;
    };
    CFreeNumber* n1 = number(0.5);
    CFreeNumber* n2 = number(0.5);
    // The third coordinate stays at 0: z is a parent of the point but not of the surface, which
    // varies only n1 and n2.
    CFreeNumber* z = number(0.0);
    auto* p = new CPointElement(10002, kRow, 3);
    p->parents[0] = n1;
    p->parents[1] = n2;
    p->parents[2] = z;
    list.Append(p);
    // At 90 x 90, each Compute yields 8,100 grid points.
    auto* surface = new CPointSurface(11815, kRow, 1, 2);
    surface->parents[0] = p;
    surface->parents[1] = n1;
    surface->parents[2] = n2;
    list.Append(surface);
    list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    for (auto _ : state) {
        surface->Compute(&list, 0, 1.0);
        benchmark::DoNotOptimize(surface->grid.data());
    }
}
BENCHMARK(BM_PointSurfaceOfTwoNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
