// Recomputation and one hover walk of a 10,000-element construction that mixes
// every shaped element kind (circles, arcs, planes, conics, polygons, spheres,
// cylinders, cones, with their images and centres) with the points and
// straights they are made from, in dependency order.
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/number.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <initializer_list>

namespace {

// Lists of real elements are built here and two passes over them are timed: a full recomputation
// and a hit test along one ray. BuildConstruction appends whole groups through AppendGroup, where
// Free makes the base points and With ties each further element to parents appended before it, so
// a front-to-back walk meets parents first. Each benchmark builds its own list outside the timed
// loop. The hover walk needs one RecomputeAll beforehand, because it reads the defined flags and
// the computed geometry.
constexpr int kElements = 10000;

KindDefaultStyle Row()
{
    KindDefaultStyle r;
    r.size = 1;
    return r;
}

// Fills the parent slots from 0 in the order of the list, so the order in the braces is part of
// the construction. The element must have at least as many slots as the list has entries. It
// returns T* unchanged, and add then narrows it to CElement*.
template <class T>
T* With(T* e, std::initializer_list<CElement*> parents)
{
    int i = 0;
    for (CElement* p : parents)
        e->parents[i++] = p;
    return e;
}

CPointElement* Free(double x, double y, double z)
{
    auto* p = new CPointElement(10000, Row(), 0);
    p->position = Point3{x, y, z};
    return p;
}

// One group: its points, straights and an angle number, then the
// constructions of every shaped kind, images (rotations among them), the
// centres and a point moved along a circle.
// Returns the elements appended.
int AppendGroup(CElementList* list, int g)
{
    // Integer steps of g place the groups on a grid, x from -11 to 11, y from -9 to 9 and z from
    // -3 to 3, while t runs from 0 to 0.9 to vary the shape. For g = 30: x = -4, y = -8, z = -1, t
    // = 0.
    const double x = (g % 23) - 11.0, y = ((g / 23) % 19) - 9.0, z = (g % 7) - 3.0;
    const double t = 0.1 * (g % 10);
    int n = 0;
    // Appending and counting happen together, so n stays equal to what the list gained;
    // BuildConstruction relies on that to stop.
    auto add = [&](CElement* e) {
        list->Append(e);
        ++n;
        return e;
    };
    // With t = 0 the four points form a unit square; a larger t skews and tilts it. Four corners
    // of a parallelogram lie in one plane, which the polygon below depends on.
    CElement* a = add(Free(x, y, z));
    CElement* b = add(Free(x + 1, y + t, z));
    CElement* c = add(Free(x + 1 + t, y + 1, z + t));
    CElement* d = add(Free(x + t, y + 1 - t, z + t));  // a + (c - b): a parallelogram
    CElement* seg = add(With(new CStraightElement(10015, Row(), 2), {a, c}));
    CElement* vec = add(With(new CStraightElement(10010, Row(), 2), {a, b}));
    CElement* line = add(With(new CStraightElement(10020, Row(), 2), {b, d}));
    // Kept as CFreeNumber until its value is set, since add returns only a CElement*. Values run
    // from 10 to 59.
    auto* angle = new CFreeNumber(Row(), 0, nullptr, 2);
    angle->SetInitialValue(10.0 + g % 50);
    add(angle);

    CElement* plane = add(With(new CPlane(10050, Row(), 3), {a, b, c}));
    add(With(new CPlane(10075, Row(), 2), {a, c}));
    add(With(new CPlane(10076, Row(), 1), {seg}));
    add(With(new CPlane(10080, Row(), 2), {plane, d}));
    // Kept for the last conic of the group, which takes it together with the cylinder.
    CElement* across = add(With(new CPlane(10081, Row(), 2), {line, a}));
    add(With(new CPlane(10863, Row(), 2), {plane, vec}));
    add(With(new CPlane(10864, Row(), 3), {plane, line, angle}));
    CElement* poly = add(With(new CPolygon(10055, Row(), 4, 1), {a, b, c, d}));
    // The images keep poly's 4 as third argument although they have two or three parents.
    add(With(new CPolygon(10873, Row(), 4, 1), {poly, vec}));
    add(With(new CPolygon(10871, Row(), 4, 1), {poly, line}));
    add(With(new CPolygon(10874, Row(), 4, 1), {poly, line, angle}));

    CElement* circle = add(With(new CCircle(10030, Row(), 3), {a, b, c}));
    add(With(new CCircle(10031, Row(), 2), {c, line}));
    add(With(new CCircle(10853, Row(), 2), {circle, vec}));
    add(With(new CPointElement(10790, Row(), 3), {d, circle, angle}));
    add(With(new CPointElement(10071, Row(), 1), {circle}));
    CElement* arc = add(With(new CArc(10045, Row(), 3), {a, b, c}));
    add(With(new CArc(10893, Row(), 2), {arc, vec}));
    add(With(new CPointElement(10072, Row(), 1), {arc}));

    CElement* ball = add(With(new CSphere(10060, Row(), 2), {a, b}));
    CElement* other = add(With(new CSphere(10065, Row(), 2), {c, seg}));
    add(With(new CSphere(10883, Row(), 2), {ball, vec}));
    add(With(new CSphere(10066, Row(), 2), {d, angle}));
    add(With(new CCircle(11001, Row(), 2), {ball, other}));
    add(With(new CCircle(11002, Row(), 2), {plane, ball}));

    CElement* cylinder = add(With(new CCylinder(10061, Row(), 2), {c, vec}));
    add(With(new CCylinder(10903, Row(), 2), {cylinder, vec}));
    CElement* cone = add(With(new CCone(10062, Row(), 3), {a, b, c}));
    add(With(new CCone(10913, Row(), 2), {cone, vec}));

    // Five points of an ellipse in a plane tilted by t.
    const double r2 = std::sqrt(0.5);
    // All five satisfy x²/0.64 + y²/0.16 = 1; the last gives 0.5 + 0.5. Adding t * x to the height
    // is linear, so the points stay in one plane, as a conic through them needs.
    const Point3 on[5] = {{-0.8, 0, 0}, {0.8, 0, 0}, {0, 0.4, 0}, {0, -0.4, 0}, {0.8 * r2, 0.4 * r2, 0}};
    CElement* five[5];
    for (int k = 0; k < 5; ++k)
        five[k] = add(Free(x + on[k].x, y + on[k].y, z + 2 + t * on[k].x));
    CElement* conic =
        add(With(new CConic(10040, Row(), 5), {five[0], five[1], five[2], five[3], five[4]}));
    add(With(new CConic(10923, Row(), 2), {conic, vec}));
    add(With(new CPointElement(10073, Row(), 1), {conic}));
    add(With(new CConic(11003, Row(), 2), {across, cylinder}));
    return n;
}

void BuildConstruction(CElementList* list, int count)
{
    // Groups are never cut, so the total may pass count: at 46 elements a group, 10,000 takes 218
    // groups and gives 10,028, which the elements counter shows.
    for (int n = 0, g = 0; n < count; ++g)
        n += AppendGroup(list, g);
}

void BM_RecomputeMixed(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, kElements);
    for (auto _ : state) {
        list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(list.tail->defined);
    }
    // Set beside the elements counter, this shows how much of the list really got computed;
    // timings compare fairly only while it stays the same.
    int defined = 0;
    for (const CElement* e = list.head; e; e = e->next)
        defined += e->defined;
    state.counters["elements"] = list.Count();
    state.counters["defined"] = defined;
}
BENCHMARK(BM_RecomputeMixed)->Unit(benchmark::kMillisecond);

// Every defined element asked whether it lies under one pick ray, as the view
// does on each mouse move.
void BM_HoverWalk(benchmark::State& state)
{
    CElementList list;
    BuildConstruction(&list, kElements);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // A slightly slanted ray that passes through (0.4, 0.3, 0) and runs well beyond the groups at
    // both ends in z.
    const BoundVector ray{Point3{0.5, 0.4, 40}, Point3{0.3, 0.2, -40}};
    int hits = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter reports one walk and not the sum over all iterations.
        hits = 0;
        for (CElement* e = list.head; e; e = e->next) {
            if (!e->defined)
                continue;
            Point3 out;
            hits += e->HitTest(0, 0, ray, 0, &out);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["elements"] = list.Count();
    state.counters["hits"] = hits;
}
BENCHMARK(BM_HoverWalk)->Unit(benchmark::kMillisecond);

}  // namespace
