// Swept surfaces: the nested sampling of a surface swept by a curve, the rings
// of a surface swept by an arc, picking of a surface swept by a segment and the
// grid of a point surface over a parallelogram.
#include "fuzz/builders.h"
#include "kernel/vectors.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/intersection_point.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/point_surface.h"
#include "model/elements/polygon.h"

#include "list_snapshot.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using fakes::Snapshot;

constexpr double kTwoPi = 6.283185307179586;
const KindDefaultStyle kRow{0, 1, 0, 0, 0, 0, 0};

// A point at base + v * step for the value v of its number; undefined while
// v lies inside (gapFrom, gapTo).
class SteppedPoint : public CPointElement {
public:
    SteppedPoint(CElement* number, Point3 base_, Point3 step_)
        : CPointElement(10070, kRow, 2), base(base_), step(step_)
    {
        parents[0] = parents[1] = number;
    }
    void Compute(CElementList*, int, double) override
    {
        double v = 0.0;
        NumberHasValue(parents[0], &v);
        defined = v > gapFrom && v < gapTo ? 0 : 1;
        position = Point3{base.x + v * step.x, base.y + v * step.y, base.z + v * step.z};
    }
    Point3 base, step;
    double gapFrom = 1e300, gapTo = -1e300;
};

CFreeNumber* Number(double value, double lo, double hi)
{
    auto* n = new CFreeNumber(kRow, 0, nullptr, 2);
    n->value = value;
    n->minimum = lo;
    n->maximum = hi;
    return n;
}

CLocus* Locus(int code, CElement* traced, CElement* driver, int quality)
{
    auto* l = new CLocus(code, kRow, 1, quality);
    l->parents[0] = traced;
    l->parents[1] = driver;
    return l;
}

class Sweep : public ::testing::Test {
protected:
    template <class T>
    T* Add(T* e)
    {
        list->Append(e);
        return e;
    }
    CPointOnObject* On(CElement* host, double u, double v = 0.0)
    {
        auto* p = Add(new CPointOnObject(kRow));
        p->parents[0] = host;
        p->parameterU = u;
        p->parameterV = v;
        return p;
    }
    void Recompute() { list->RecomputeAll(0, 1.0, 0, nullptr, nullptr); }
    // Starts again with an empty list.
    void Reset() { list = std::make_unique<CElementList>(); }

    std::unique_ptr<CElementList> list = std::make_unique<CElementList>();
};

// ---- A surface swept by a curve

// The unit circle in z = 0 drives D; E runs up the segment from the origin to
// (0, 0, 2); their midpoint traces a circle of radius 1/2 at height E.z / 2.
// A point that exists only below z = 0.6.
class LowPoint : public CPointElement {
public:
    explicit LowPoint(CElement* of) : CPointElement(10070, kRow, 2) { parents[0] = parents[1] = of; }
    void Compute(CElementList*, int, double) override
    {
        position = PositionOf(parents[0]);
        defined = parents[0]->defined && position.z < 0.6 ? 1 : 0;
    }
};

class CurveSweep : public Sweep {
protected:
    void SetUp() override { Build(false); }
    // With lowOnly the curve traces the midpoint only below z = 0.6.
    void Build(bool lowOnly)
    {
        Reset();
        CElement* a = Add(MakeFreePoint({1, 0, 0}));
        CElement* b = Add(MakeFreePoint({0, 1, 0}));
        CElement* c = Add(MakeFreePoint({-1, 0, 0}));
        circle = Add(new CCircle(10030, kRow, 0));
        circle->parents[0] = a;
        circle->parents[1] = b;
        circle->parents[2] = c;
        d = On(circle, 0.4);
        CElement* o = Add(MakeFreePoint({0, 0, 0}));
        CElement* top = Add(MakeFreePoint({0, 0, 2}));
        auto* axis = Add(MakeStraight(10015, o, top));
        e = On(axis, 0.25);
        auto* m = Add(new CPointElement(10070, kRow, 2));
        m->parents[0] = d;
        m->parents[1] = e;
        traced = m;
        if (lowOnly)
            traced = Add(new LowPoint(m));
        curve = Add(Locus(11700, traced, d, 0));
        surface = Add(Locus(11807, curve, e, 0));
    }

    CCircle* circle = nullptr;
    CPointOnObject* d = nullptr;
    CPointOnObject* e = nullptr;
    CElement* traced = nullptr;
    CLocus* curve = nullptr;
    CLocus* surface = nullptr;
};

TEST_F(CurveSweep, RowsHoldTheCurveAtEachDriverValue)
{
    Recompute();
    ASSERT_EQ(surface->defined, 1);
    ASSERT_EQ(surface->sampleCount, 16);
    ASSERT_EQ(surface->cells.size(), 16u * 48u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(surface->samples[i].defined, 1);
        EXPECT_NEAR(surface->samples[i].parameter, i / 15.0, 1e-15);
        const GridCell* row = surface->CellRow(i);
        for (int j = 0; j < 48; ++j) {
            ASSERT_EQ(row[j].defined, 1) << i << "," << j;
            const double angle = j * kTwoPi / 47;
            ASSERT_NEAR(row[j].point.x, std::cos(angle) / 2, 1e-12) << i << "," << j;
            ASSERT_NEAR(std::abs(row[j].point.y), std::abs(std::sin(angle)) / 2, 1e-12);
            ASSERT_NEAR(row[j].point.z, i / 15.0, 1e-12);
        }
    }
    // The curve holds its own 332 samples again, at E's own place.
    ASSERT_EQ(curve->sampleCount, 332);
    ASSERT_EQ(curve->samples.size(), 332u);
    for (const LocusSample& s : curve->samples) {
        ASSERT_EQ(s.defined, 1);
        ASSERT_NEAR(s.pointA.z, 0.25, 1e-12);
    }
    EXPECT_NEAR(curve->samples.back().parameter, kTwoPi, 1e-12);
}

TEST_F(CurveSweep, SamplingLeavesTheConstructionAsItWas)
{
    Recompute();
    list->MarkDescendants(d, 1);
    const std::vector<QByteArray> before = Snapshot(list.get());
    const std::vector<LocusSample> curveBefore = curve->samples;
    surface->Compute(list.get(), 0, 1.0);
    EXPECT_EQ(Snapshot(list.get()), before);
    EXPECT_EQ(d->parameterU, 0.4);
    EXPECT_EQ(e->parameterU, 0.25);
    ASSERT_EQ(curve->samples.size(), curveBefore.size());
    for (std::size_t k = 0; k < curveBefore.size(); ++k)
        ASSERT_EQ(Distance(curve->samples[k].pointA, curveBefore[k].pointA), 0.0) << k;
}

TEST_F(CurveSweep, QualityChangesTheGrid)
{
    surface->SetQuality(1, 0);
    Recompute();
    ASSERT_EQ(surface->sampleCount, 24);
    ASSERT_EQ(surface->cells.size(), 24u * 72u);
    EXPECT_NEAR(surface->CellRow(23)[71].point.z, 1.0, 1e-12);
    EXPECT_NEAR(surface->CellRow(23)[71].point.x, 0.5, 1e-12);
    EXPECT_EQ(curve->sampleCount, 332);
}

TEST_F(CurveSweep, UndefinedCurvePointsLeaveUndefinedCells)
{
    Build(true);
    Recompute();
    ASSERT_EQ(surface->defined, 1);
    for (int i = 0; i < 16; ++i) {
        const bool below = i / 15.0 < 0.6;
        for (int j = 0; j < 48; ++j)
            ASSERT_EQ(surface->CellRow(i)[j].defined, below ? 1 : 0) << i << "," << j;
    }
}

TEST_F(CurveSweep, OnlyCurvesAreSweptAndTheMeshIsPicked)
{
    // A circle is not a curve to sweep.
    CLocus* notACurve = Add(Locus(11807, circle, e, 0));
    Recompute();
    EXPECT_EQ(notACurve->defined, 0);
    Point3 hit;
    EXPECT_EQ(surface->HitTest(0, 0, BoundVector{{0.5, 0, 50}, {0.5, 0, 0}}, 0, &hit), 1);
    EXPECT_NEAR(hit.x, 0.5, 1e-9);
    EXPECT_EQ(surface->HitTest(0, 0, BoundVector{{3, 3, 50}, {3, 3, 0}}, 0, &hit), 0);
}

// ---- Borders of a curve

TEST_F(Sweep, CurveOfATangentIntersectionReachesBothBorders)
{
    // A horizontal line moving up from y = -5 to 5 meets the circle of radius
    // 3 while |y| <= 3; the driver runs up the upright segment.
    CElement* axis = Add(MakeStraight(10020, Add(MakeFreePoint({-5, 0, 0})), Add(MakeFreePoint({5, 0, 0}))));
    CElement* upright = Add(MakeStraight(10015, Add(MakeFreePoint({0, -5, 0})), Add(MakeFreePoint({0, 5, 0}))));
    CPointOnObject* e = On(upright, 0.5);
    auto* line = Add(fakes::StraightOf(10085, {axis, e}));
    auto* circle = new CCircle(10030, kRow, 0);
    circle->parents[0] = Add(MakeFreePoint({3, 0, 0}));
    circle->parents[1] = Add(MakeFreePoint({0, 3, 0}));
    circle->parents[2] = Add(MakeFreePoint({-3, 0, 0}));
    Add(circle);
    auto* x = Add(new CIntersectionPoint(11130, kRow, 0));
    x->parents[0] = line;
    x->parents[1] = circle;
    CLocus* l = Add(Locus(11700, x, e, 2));
    Recompute();
    ASSERT_EQ(l->defined, 1);
    const double spacing = 1.0 / 999;
    int first = -1, last = -1;
    for (int i = 0; i < l->sampleCount; ++i) {
        const LocusSample& s = l->samples[i];
        if (!s.defined)
            continue;
        ASSERT_TRUE(std::isfinite(s.pointA.x) && std::isfinite(s.pointA.y)) << i;
        ASSERT_NEAR(std::hypot(s.pointA.x, s.pointA.y), 3.0, 1e-6) << i;
        if (first < 0)
            first = i;
        last = i;
    }
    ASSERT_GT(first, 0);
    ASSERT_LT(last, l->sampleCount - 1);
    // The parameters 0.2 and 0.8 put the line on the tangents y = -3 and 3;
    // the intersection allows a little more.
    EXPECT_NEAR(l->samples[first].parameter, 0.2, 1e-6);
    EXPECT_NEAR(l->samples[last].parameter, 0.8, 1e-6);
    EXPECT_NEAR(l->samples[first].pointA.y, -3, 1e-5);
    EXPECT_NEAR(l->samples[last].pointA.y, 3, 1e-5);
    EXPECT_NEAR(l->samples[last].pointA.x, 0, 1e-2);
    // Each end lies on the border: a step of 2^-31 spacings further the
    // point does not exist.
    auto definedAt = [&](double t) {
        e->parameterU = t;
        list->MarkDescendants(e, 1);
        list->RecomputeMarked(0, 1.0);
        return x->defined;
    };
    const double step = spacing / 2147483648.0;
    EXPECT_EQ(definedAt(l->samples[last].parameter), 1);
    EXPECT_EQ(definedAt(l->samples[last].parameter + step), 0);
    EXPECT_EQ(definedAt(l->samples[first].parameter), 1);
    EXPECT_EQ(definedAt(l->samples[first].parameter - step), 0);
    e->parameterU = 0.5;
    Recompute();
    EXPECT_EQ(e->parameterU, 0.5);
    EXPECT_EQ(x->defined, 1);
}

// ---- A surface swept by an arc

TEST_F(Sweep, ArcRingsRunFromEndToEndInEqualSteps)
{
    // Half circles of radius 1 about the z axis, lifted by the number.
    CFreeNumber* n = Add(Number(0.3, 0.0, 2.0));
    auto* a = Add(new SteppedPoint(n, {1, 0, 0}, {0, 0, 1}));
    auto* m = Add(new SteppedPoint(n, {0, 1, 0}, {0, 0, 1}));
    auto* b = Add(new SteppedPoint(n, {-1, 0, 0}, {0, 0, 1}));
    m->gapFrom = 1.5;  // the arc is undefined there
    m->gapTo = 1.7;
    auto* arc = Add(new CArc(10045, kRow, 0));
    arc->parents[0] = a;
    arc->parents[1] = m;
    arc->parents[2] = b;
    CLocus* l = Add(Locus(11802, arc, n, 1));
    Recompute();
    ASSERT_EQ(l->sampleCount, 100);
    ASSERT_EQ(l->rings.size(), 100u * kRingPoints);
    int undefined = 0;
    for (int i = 0; i < 100; ++i) {
        const double z = i * 2.0 / 99;
        if (z > 1.5 && z < 1.7) {
            EXPECT_EQ(l->samples[i].defined, 0) << i;
            ++undefined;
            continue;
        }
        ASSERT_EQ(l->samples[i].defined, 1) << i;
        EXPECT_EQ(l->samples[i].arcShape, kArcTrue);
        const Point3* ring = l->Ring(i);
        // From one end to the other through the middle point, 50 equal steps.
        EXPECT_NEAR(std::abs(ring[0].x), 1.0, 1e-9);
        EXPECT_NEAR(ring[0].x + ring[50].x, 0.0, 1e-9);
        EXPECT_NEAR(ring[25].y, 1.0, 1e-9);
        const double chord = Distance(ring[0], ring[1]);
        EXPECT_NEAR(chord, 2 * std::sin(3.141592653589793 / 100), 1e-9);
        for (int j = 0; j < kRingPoints; ++j) {
            ASSERT_NEAR(ring[j].z, z, 1e-9);
            ASSERT_NEAR(std::hypot(ring[j].x, ring[j].y), 1.0, 1e-9);
            if (j > 0) {
                ASSERT_NEAR(Distance(ring[j - 1], ring[j]), chord, 1e-9);
            }
        }
    }
    EXPECT_EQ(undefined, 10);
    EXPECT_EQ(n->value, 0.3);
    // The band is picked where it is, not in the hole.
    Point3 hit;
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{0, 10, 0.4}, {0, 0, 0.4}}, 0, &hit), 1);
    EXPECT_NEAR(hit.y, 1.0, 1e-6);
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{0, 10, 1.6}, {0, 0, 1.6}}, 0, &hit), 0);
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{0, 10, 2.5}, {0, 0, 2.5}}, 0, &hit), 0);
}

TEST_F(Sweep, ArcOfCollinearPointsWritesNoRingAndIsNotPicked)
{
    // The middle point falls onto the chord at v = 1 and stays there.
    CFreeNumber* n = Add(Number(0.0, 0.0, 2.0));
    auto* a = Add(MakeFreePoint({1, 0, 0}));
    auto* b = Add(MakeFreePoint({-1, 0, 0}));
    class Falling : public CPointElement {
    public:
        Falling() : CPointElement(10070, kRow, 2) {}
        void Compute(CElementList*, int, double) override
        {
            double v = 0.0;
            NumberHasValue(parents[0], &v);
            defined = 1;
            position = Point3{0, v < 1.0 ? 1.0 - v : 0.0, 0};
        }
    };
    auto* m = Add(new Falling);
    m->parents[0] = m->parents[1] = n;
    auto* arc = Add(new CArc(10045, kRow, 0));
    arc->parents[0] = a;
    arc->parents[1] = m;
    arc->parents[2] = b;
    CLocus* l = Add(Locus(11802, arc, n, 0));
    Recompute();
    ASSERT_EQ(l->sampleCount, 64);
    int flat = 0;
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(l->samples[i].defined, 1);
        if (i * 2.0 / 63 >= 1.0) {
            EXPECT_NE(l->samples[i].arcShape, kArcTrue) << i;
            // Nothing was ever written into its ring.
            for (int j = 0; j < kRingPoints; ++j)
                ASSERT_EQ(Distance(l->Ring(i)[j], Point3{0, 0, 0}), 0.0);
            ++flat;
        }
    }
    EXPECT_EQ(flat, 32);
    Point3 hit;
    // Below the last true arc: only a band towards the flat samples' empty
    // rings would cover it.
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{0.5, 0.01, 10}, {0.5, 0.01, -10}}, 0, &hit), 0);
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{0.0, 0.5, 10}, {0.0, 0.5, -10}}, 0, &hit), 1);
}

// ---- A surface swept by a segment

TEST_F(Sweep, SegmentSweepIsPickedInsideItsBandOnly)
{
    // The unit segment from (v, 0, 0) to (v, 1, 0), v from 0 to 199.
    CFreeNumber* n = Add(Number(0.0, 0.0, 199.0));
    auto* a = Add(new SteppedPoint(n, {0, 0, 0}, {1, 0, 0}));
    auto* b = Add(new SteppedPoint(n, {0, 1, 0}, {1, 0, 0}));
    a->gapFrom = 100;
    a->gapTo = 120;
    auto* seg = Add(MakeStraight(10015, a, b));
    CLocus* l = Add(Locus(11805, seg, n, 2));
    Recompute();
    ASSERT_EQ(l->sampleCount, 200);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(l->samples[i].defined, i > 100 && i < 120 ? 0 : 1) << i;
        if (l->samples[i].defined) {
            ASSERT_EQ(l->samples[i].pointB.x, i);
        }
    }
    const struct {
        double x, y;
        int hit;
    } rays[] = {
        {10.3, 0.5, 1}, {10.3, 0.05, 1}, {55.5, 0.9, 1}, {195.5, 0.5, 1},
        {10.3, 1.5, 0}, {10.3, -0.2, 0}, {110.0, 0.5, 0},  // the undefined run
        {198.0, 0.5, 0},  // past sample 196, the last one visited
        {205.0, 0.5, 0},
    };
    for (const auto& r : rays) {
        Point3 hit{-1, -1, -1};
        EXPECT_EQ(l->HitTest(0, 0, BoundVector{{r.x, r.y, 20}, {r.x, r.y, 0}}, 0, &hit), r.hit)
            << r.x << "," << r.y;
        if (r.hit) {
            EXPECT_NEAR(hit.x, r.x, 1e-9);
            EXPECT_NEAR(hit.y, r.y, 1e-9);
            EXPECT_NEAR(hit.z, 0.0, 1e-9);
            EXPECT_EQ(Distance(l->hitPoint, hit), 0.0);
        }
    }
}

TEST_F(Sweep, SegmentSweepSkipsJumpsOf19Units)
{
    // Visited samples (every fourth) lie 20 units apart: no strip between them.
    CFreeNumber* n = Add(Number(0.0, 0.0, 199.0));
    auto* a = Add(new SteppedPoint(n, {0, 0, 0}, {5, 0, 0}));
    auto* b = Add(new SteppedPoint(n, {0, 1, 0}, {5, 0, 0}));
    CLocus* l = Add(Locus(11805, Add(MakeStraight(10015, a, b)), n, 2));
    Recompute();
    Point3 hit;
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{50.5, 0.5, 20}, {50.5, 0.5, 0}}, 0, &hit), 0);
    a->step = b->step = Point3{4.5, 0, 0};  // 18 units: strips again
    Recompute();
    EXPECT_EQ(l->HitTest(0, 0, BoundVector{{50.5, 0.5, 20}, {50.5, 0.5, 0}}, 0, &hit), 1);
}

// ---- A point surface over a parallelogram

class Parallelogram : public Sweep {
protected:
    // The polygon V0..V3 with a point on it and the point half way from the
    // origin to it.
    void Build(std::initializer_list<Point3> corners)
    {
        poly = new CPolygon(10055, kRow, static_cast<int>(corners.size()), 1);
        int i = 0;
        for (Point3 c : corners)
            poly->parents[i++] = Add(MakeFreePoint(c));
        Add(poly);
        driver = On(poly, 0.3, 0.2);
        CElement* o = Add(MakeFreePoint({0, 0, 4}));
        half = Add(new CPointElement(10070, kRow, 2));
        half->parents[0] = o;
        half->parents[1] = driver;
        surface = Add(new CPointSurface(11810, kRow, 1, 0));
        surface->parents[0] = half;
        surface->parents[1] = driver;
    }

    CPolygon* poly = nullptr;
    CPointOnObject* driver = nullptr;
    CPointElement* half = nullptr;
    CPointSurface* surface = nullptr;
};

TEST_F(Parallelogram, GridCoversItEdgesIncluded)
{
    const Point3 v0{0, 4, 0}, v1{0, 0, 0}, v2{6, 1, 0};
    Build({v0, v1, v2, {6, 5, 0}});
    Recompute();
    ASSERT_EQ(surface->defined, 1);
    ASSERT_EQ(surface->rowCount, 45);
    // Rows step from V1 towards V0, columns from V1 towards V2.
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 45; ++j) {
            const GridCell& c = surface->Cell(i, j);
            ASSERT_EQ(c.defined, 1);
            const double s = i / 44.0, t = j / 44.0;
            const Point3 p{v1.x + s * (v0.x - v1.x) + t * (v2.x - v1.x),
                           v1.y + s * (v0.y - v1.y) + t * (v2.y - v1.y), 0};
            ASSERT_NEAR(c.point.x, p.x / 2, 1e-12) << i << "," << j;
            ASSERT_NEAR(c.point.y, p.y / 2, 1e-12) << i << "," << j;
            ASSERT_NEAR(c.point.z, 2, 1e-12);
        }
    EXPECT_NEAR(surface->Cell(44, 44).point.x, 3, 1e-12);
    EXPECT_NEAR(surface->Cell(44, 44).point.y, 2.5, 1e-12);
}

TEST_F(Parallelogram, DriverAndDependantsAreRestored)
{
    Build({{0, 4, 0}, {0, 0, 0}, {6, 1, 0}, {6, 5, 0}});
    Recompute();
    const Point3 place = driver->position;
    list->MarkDescendants(driver, 1);
    const std::vector<QByteArray> before = Snapshot(list.get());
    surface->Compute(list.get(), 0, 1.0);
    EXPECT_EQ(Snapshot(list.get()), before);
    EXPECT_EQ(driver->parameterU, 0.3);
    EXPECT_EQ(driver->parameterV, 0.2);
    EXPECT_EQ(Distance(driver->position, place), 0.0);
}

TEST_F(Parallelogram, OtherPolygonsAndDriversLeaveItUndefined)
{
    const struct {
        const char* what;
        std::vector<Point3> corners;
    } cases[] = {
        {"trapezium", {{0, 4, 0}, {0, 0, 0}, {6, 0, 0}, {6, 2, 0}}},
        {"triangle", {{0, 4, 0}, {0, 0, 0}, {6, 0, 0}}},
    };
    for (const auto& c : cases) {
        Reset();
        poly = new CPolygon(10055, kRow, static_cast<int>(c.corners.size()), 1);
        int i = 0;
        for (Point3 p : c.corners)
            poly->parents[i++] = Add(MakeFreePoint(p));
        Add(poly);
        driver = On(poly, 0.1, 0.1);
        surface = Add(new CPointSurface(11810, kRow, 1, 0));
        surface->parents[0] = driver;
        surface->parents[1] = driver;
        Recompute();
        EXPECT_EQ(surface->defined, 0) << c.what;
    }
    // A free point is no driver.
    Reset();
    CElement* p = Add(MakeFreePoint({0, 0, 0}));
    surface = Add(new CPointSurface(11810, kRow, 1, 0));
    surface->parents[0] = p;
    surface->parents[1] = p;
    Recompute();
    EXPECT_EQ(surface->defined, 0);
}

}  // namespace
