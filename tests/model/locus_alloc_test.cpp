// Sampling allocates nothing once a locus or point surface holds its buffers:
// allocations counted through the sanitizer's allocator hooks.
#include "fuzz/builders.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/point_surface.h"
#include "model/elements/polygon.h"

#include "traced_builders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under -fsanitize=address. The hook installer is declared by
// hand here, so no sanitizer header is needed.
#define ZEFT_COUNTS_ALLOCATIONS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, std::size_t),
                                                         void (*)(const volatile void*));
#else
#define ZEFT_COUNTS_ALLOCATIONS 0
#endif

namespace {

const KindDefaultStyle kRow = fakes::kTracedRow;

// Only the test's own thread counts: the driver's and the sanitizer's
// threads allocate whenever they like.
thread_local bool t_counting = false;
std::atomic<int> g_allocations{0};

#if ZEFT_COUNTS_ALLOCATIONS
// This runs inside the allocator, so it must not allocate itself. Reading a thread_local flag and
// adding to an atomic do not.
void OnMalloc(const volatile void*, std::size_t)
{
    if (t_counting)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}
// The hooks are installed as a pair. Releases are deliberately not counted, so a buffer that is
// freed and not replaced does not show up in the result.
void OnFree(const volatile void*) {}
#endif

// Allocations made while f runs.
int AllocationsDuring(const std::function<void()>& f)
{
#if ZEFT_COUNTS_ALLOCATIONS
    // The function-local static installs the hooks once per process. Installing them on each call
    // would register OnMalloc again and count one allocation several times.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    (void)installed;
#endif
    // The count is shared, so calls must not nest: an inner call would clear the outer count and
    // switch counting off early. The std::function is built by the caller before the flag is set,
    // so its own storage is not counted.
    g_allocations = 0;
    t_counting = true;
    f();
    t_counting = false;
    return g_allocations;
}

class SamplingAllocations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the hooks AllocationsDuring returns 0, and the expectations of 0 would hold
        // without measuring anything. Skipping in SetUp also keeps the test bodies from running
        // with null members.
        if (!ZEFT_COUNTS_ALLOCATIONS)
            GTEST_SKIP() << "allocations are counted in sanitizer builds only";
        // The unit circle in z = 0 with a point on it, and a segment up the z axis
        // with a point on it.
        circle = fakes::AppendOriginCircle(&list, 1);
        d = On(circle);
        o = Add(MakeFreePoint({0, 0, 0}));
        CElement* top = Add(MakeFreePoint({0, 0, 2}));
        e = On(Add(MakeStraight(10015, o, top)));
    }
    template <class T>
    T* Add(T* x)
    {
        list.Append(x);
        return x;
    }
    CPointOnObject* On(CElement* host)
    {
        auto* p = new CPointOnObject(kRow);
        p->parents[0] = host;
        // On the circle this is an angle in radians, on a segment the fraction of its length: e
        // lies at z = 0.6.
        p->parameterU = 0.3;
        return Add(p);
    }
    CLocus* Locus(int code, CElement* traced, CElement* driver, int quality)
    {
        return Add(fakes::TracedLocus(code, traced, driver, quality));
    }
    CPointElement* Midpoint(CElement* p, CElement* q)
    {
        auto* m = new CPointElement(10070, kRow, 2);
        m->parents[0] = p;
        m->parents[1] = q;
        return Add(m);
    }
    // Allocations of a second computation of x (the first sizes the buffers).
    int Resampling(CElement* x)
    {
        list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
        // An undefined element could return early and allocate nothing, so a count of 0 means
        // something only for a defined one.
        EXPECT_EQ(x->defined, 1);
        return AllocationsDuring([&] { x->Compute(&list, 0, 1.0); });
    }

    CElementList list;
    CCircle* circle = nullptr;
    CPointOnObject* d = nullptr;
    CPointOnObject* e = nullptr;
    CElement* o = nullptr;
};

TEST_F(SamplingAllocations, CurvesAndSweepsResampleWithoutAllocating)
{
    CPointElement* m = Midpoint(d, e);
    EXPECT_EQ(Resampling(Locus(11700, m, d, 2)), 0);
    EXPECT_EQ(Resampling(Locus(11805, Add(MakeStraight(10015, o, d)), d, 2)), 0);
    CElement* north = Add(MakeFreePoint({0, 0, 1}));
    CElement* south = Add(MakeFreePoint({0, 0, -1}));
    // The poles and a point on the equator are never collinear, so each driver position gives a
    // proper circle or arc.
    auto* meridian = Add(fakes::ThroughThree<CCircle>(10030, north, d, south));
    EXPECT_EQ(Resampling(Locus(11800, meridian, d, 2)), 0);
    auto* arc = Add(fakes::ThroughThree<CArc>(10045, north, d, south));
    EXPECT_EQ(Resampling(Locus(11802, arc, d, 2)), 0);
}

TEST_F(SamplingAllocations, CurveSweepResamplesWithoutAllocating)
{
    ASSERT_GT(AllocationsDuring([] { delete new std::vector<int>(10); }), 0);  // the counting works
    CLocus* curve = Locus(11700, Midpoint(d, e), d, 0);
    CLocus* surface = Locus(11807, curve, e, 0);
    // The curve's buffers change size twice for the nested sampling, within
    // what they already hold.
    EXPECT_EQ(Resampling(surface), 0);
    surface->SetQuality(2, 0);
    EXPECT_EQ(Resampling(surface), 0);
    // 332 is the count of quality 0: after the nested sampling the curve is back at its own size.
    EXPECT_EQ(curve->sampleCount, 332);
}

TEST_F(SamplingAllocations, PointSurfacesResampleWithoutAllocating)
{
    auto number = [&](double v) {
        auto* n = new CFreeNumber(kRow, 0, nullptr, 2);
        n->value = v;
        n->minimum = 0;
        n->maximum = 1;
        return Add(n);
    };
    CFreeNumber* n1 = number(0.5);
    CFreeNumber* n2 = number(0.5);
    auto* p = new CPointElement(10002, kRow, 3);
    p->parents[0] = n1;
    p->parents[1] = n2;
    p->parents[2] = number(0);
    Add(p);
    auto* s = new CPointSurface(11815, kRow, 1, 2);
    s->parents[0] = p;
    s->parents[1] = n1;
    s->parents[2] = n2;
    EXPECT_EQ(Resampling(Add(s)), 0);

    auto* poly = new CPolygon(10055, kRow, 4, 1);
    // Opposite sides are equal, (0, 4) on both the left and the right, so this is a parallelogram.
    // A 11810 surface over another polygon stays undefined and would fail the check in Resampling.
    const Point3 corners[4] = {{0, 4, 0}, {0, 0, 0}, {6, 1, 0}, {6, 5, 0}};
    for (int i = 0; i < 4; ++i)
        poly->parents[i] = Add(MakeFreePoint(corners[i]));
    Add(poly);
    CPointOnObject* on = On(poly);
    auto* q = new CPointSurface(11810, kRow, 1, 2);
    q->parents[0] = Midpoint(o, on);
    q->parents[1] = on;
    EXPECT_EQ(Resampling(Add(q)), 0);
}

}  // namespace
