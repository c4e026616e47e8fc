// Loci: sample counts, driver schedules, border refinement, the construction
// left as it was after sampling, picking and the file record.
#include "fuzz/builders.h"
#include "kernel/vectors.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/registry.h"

#include "model_fakes.h"
#include "list_snapshot.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using fakes::Snapshot;

constexpr double kTwoPi = 6.283185307179586;
const KindDefaultStyle kRow{0, 1, 0, 0, 0, 0, 0};

// A point defined only while its number is below the threshold; it follows
// the number along x.
class PartialPoint : public CPointElement {
public:
    // The base class is given two parent slots although Compute reads only the first. The test
    // points both at the same number so that neither is left unset.
    explicit PartialPoint(double threshold_) : CPointElement(10070, kRow, 2), threshold(threshold_) {}
    void Compute(CElementList*, int, double) override
    {
        double v = 0.0;
        // The comparison is strict, so the threshold itself is already undefined and the border
        // can be approached only from below. While undefined, the point keeps its last position.
        defined = NumberHasValue(parents[0], &v) && v < threshold ? 1 : 0;
        if (defined)
            position = Point3{v, 0, 0};
    }
    double threshold;
};

CFreeNumber* Number(double value, double lo, double hi)
{
    auto* n = new CFreeNumber(kRow, 0, nullptr, 2);
    n->value = value;
    n->minimum = lo;
    n->maximum = hi;
    return n;
}

CLocus* Locus(int code, CElement* traced, CElement* driver, int quality = 2)
{
    auto* l = new CLocus(code, kRow, 1, quality);
    l->parents[0] = traced;
    l->parents[1] = driver;
    return l;
}

// A unit circle in z = 0, a point on it, a fixed point and a chain of
// midpoints from the fixed point towards the moving one.
struct CircleScene {
    CElementList list;
    CElement* a = MakeFreePoint({1, 0, 0});
    CElement* b = MakeFreePoint({0, 1, 0});
    CElement* c = MakeFreePoint({-1, 0, 0});
    CCircle* circle = new CCircle(10030, kRow, 0);
    CPointOnObject* driver = new CPointOnObject(kRow);
    CElement* fixed = MakeFreePoint({3, 0, 0});
    CElement* traced = nullptr;

    explicit CircleScene(int chain = 1)
    {
        circle->parents[0] = a;
        circle->parents[1] = b;
        circle->parents[2] = c;
        driver->parents[0] = circle;
        driver->parameterU = 0.7;
        // The casts give the braced list a single element type, without which the loop would not
        // compile. Parents come before the elements that depend on them.
        for (CElement* e : {a, b, c, static_cast<CElement*>(circle), static_cast<CElement*>(driver), fixed})
            list.Append(e);
        // Each midpoint halves the distance to the fixed point, so after k links the driver's
        // motion is scaled by 1/2^k. With chain = 0 the traced element is the driver itself.
        CElement* last = driver;
        for (int i = 0; i < chain; ++i) {
            auto* m = new CPointElement(10070, kRow, 2);
            m->parents[0] = fixed;
            m->parents[1] = last;
            list.Append(m);
            last = m;
        }
        traced = last;
    }
    void Recompute() { list.RecomputeAll(0, 1.0, 0, nullptr, nullptr); }
};

}  // namespace

TEST(LocusCounts, FollowTheQualityTable)
{
    struct Case { int code, quality, count; };
    // Quality 9 is not a listed level, yet a 11700 curve gets the 1000 samples of quality 2 for
    // it.
    const Case cases[] = {
        {11700, 0, 332}, {11700, 1, 500}, {11700, 2, 1000}, {11700, 3, 4000}, {11700, 4, 16000},
        {11700, 9, 1000}, {11800, 0, 64}, {11802, 1, 100}, {11805, 2, 200}, {11800, 3, 400},
        {11805, 4, 800}, {11807, 0, 16}, {11807, 1, 24}, {11807, 2, 52}, {11807, 3, 104},
        {11807, 4, 208},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LocusSampleCount(c.code, c.quality), c.count) << c.code << " q" << c.quality;
        // The conic schedule is laid out in four equal quarters, which needs a count divisible by
        // four.
        EXPECT_EQ(c.count % 4, 0);
    }
    // The grid is sized by the constructor and by SetQuality, before anything is computed. It has
    // three columns per row: 16 by 48 at quality 0, 208 by 624 at quality 4.
    CLocus surface(11807, kRow, 1, 0);
    EXPECT_EQ(surface.cells.size(), 16u * 48u);
    surface.SetQuality(4, 0);
    EXPECT_EQ(surface.cells.size(), 208u * 624u);
    surface.SetQuality(-1, 0);
    EXPECT_EQ(surface.sampleCount, 0);
    EXPECT_TRUE(surface.cells.empty());
}

TEST(LocusSchedule, ConicQuartersAvoidTheHyperbolaVertices)
{
    for (ConicClass cls : {kConicEllipse, kConicHyperbola}) {
        // The class is set by hand and the conic's five parents stay unset, so the schedule is
        // tested without computing a conic.
        CConic conic(10040, kRow, 5);
        conic.conicClass = cls;
        CPointOnObject driver(kRow);
        driver.parents[0] = &conic;
        CPointElement traced(10000, kRow, 0);
        CLocus l(11700, kRow, 1, 0);
        l.parents[0] = &traced;
        l.parents[1] = &driver;
        ASSERT_TRUE(l.BuildSchedule());
        const int n = l.sampleCount, q = n / 4;
        // With n = 332 a quarter has q = 83 samples. The loop stops inside the first quarter
        // because the next one repeats its end value, so strict growth does not hold across the
        // join.
        for (int i = 0; i + 1 < q; ++i) {
            EXPECT_LT(l.schedule[i], l.schedule[i + 1]);
            EXPECT_LT(l.schedule[i + 1] - l.schedule[i], 0.25);
        }
        // Dense near 0 and sparse near 1/4.
        EXPECT_LT(l.schedule[1] - l.schedule[0], l.schedule[q - 1] - l.schedule[q - 2]);
        // The schedule mirrors about 1/2, so the spacing checked in the first quarter holds
        // reversed in the last. For the hyperbola 0, 1/2 and 1 must not occur exactly, hence the
        // comparisons without tolerance.
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(l.schedule[n - 1 - i], 1.0 - l.schedule[i], 1e-15);
            if (cls == kConicHyperbola) {
                EXPECT_NE(l.schedule[i], 0.0);
                EXPECT_NE(l.schedule[i], 0.5);
                EXPECT_NE(l.schedule[i], 1.0);
            }
        }
        // For the ellipse both ends of a quarter are included, so joins appear twice: samples 82
        // and 83 are both 0.25, and 165 and 166 are both 0.5.
        if (cls == kConicEllipse) {
            EXPECT_EQ(l.schedule[0], 0.0);
            EXPECT_EQ(l.schedule[q - 1], 0.25);
            EXPECT_EQ(l.schedule[q], 0.25);
            EXPECT_EQ(l.schedule[2 * q - 1], 0.5);
            EXPECT_EQ(l.schedule[2 * q], 0.5);
            EXPECT_EQ(l.schedule[n - 1], 1.0);
        }
    }
}

TEST(LocusSchedule, LineAndRayRun99UnitsWhateverTheirLength)
{
    for (double far : {0.5, 4.0, 250.0}) {
        CElement* o = MakeFreePoint({0, 0, 0});
        CElement* x = MakeFreePoint({far, 0, 0});
        for (int code : {10020, 10025}) {
            CElementList list;
            list.Append(MakeFreePoint({0, 0, 0}));
            auto* line = MakeStraight(code, o, x);
            // No RecomputeAll runs here, so the line has to be computed by hand before the
            // schedule is built from it.
            line->Compute(&list, 0, 1.0);
            CPointOnObject driver(kRow);
            driver.parents[0] = line;
            CPointElement traced(10000, kRow, 0);
            CLocus l(11700, kRow, 1, 2);
            l.parents[0] = &traced;
            l.parents[1] = &driver;
            ASSERT_TRUE(l.BuildSchedule());
            // The parameter counts in multiples of the distance between the two points, so
            // multiplying by far gives units. For far = 0.5 the last parameter is 198, for far =
            // 250 it is 0.396.
            const double first = l.schedule.front() * far, last = l.schedule.back() * far;
            EXPECT_NEAR(last, 99.0, 1e-9);
            EXPECT_NEAR(first, code == 10020 ? -99.0 : 0.0, 1e-9);
            // The line, o and x were never appended to the list, so the test deletes them itself.
            // Both codes use o and x, which therefore outlive the inner loop.
            delete line;
        }
        delete o;
        delete x;
    }
}

TEST(LocusSchedule, OtherDriversLeaveTheLocusUndefined)
{
    CElementList list;
    CElement* p = MakeFreePoint({0, 0, 0});
    CElement* q = MakeFreePoint({1, 0, 0});
    list.Append(p);
    list.Append(q);
    CLocus* l = Locus(11700, q, p);
    list.Append(l);
    l->Compute(&list, 0, 1.0);
    EXPECT_EQ(l->defined, 0);
}

TEST(LocusSampling, PointOnCircleGivesAClosedCurveAndLeavesTheListAsItWas)
{
    CircleScene s(20);
    CLocus* l = Locus(11700, s.traced, s.driver);
    s.list.Append(l);
    s.Recompute();
    // Snapshot records each element's mark. Marking the descendants first means that sampling
    // which cleared or changed marks would show as a difference.
    s.list.MarkDescendants(s.driver, 1);
    const std::vector<QByteArray> before = Snapshot(&s.list);
    l->Compute(&s.list, 0, 1.0);
    EXPECT_EQ(Snapshot(&s.list), before);
    ASSERT_EQ(l->sampleCount, 1000);
    EXPECT_EQ(l->samples.front().parameter, 0.0);
    EXPECT_NEAR(l->samples.back().parameter, kTwoPi, 1e-12);
    for (const LocusSample& x : l->samples)
        ASSERT_EQ(x.defined, 1);
    EXPECT_NEAR(Distance(l->samples.front().pointA, l->samples.back().pointA), 0.0, 1e-9);
    // Twenty halvings from (3,0,0) towards the circle point: almost the fixed point.
    const Point3 p = l->samples[250].pointA;
    // The whole curve is only about 1.9e-6 across, still far more than the tolerance of 1e-12, so
    // a link of the chain left stale during sampling would be noticed.
    EXPECT_NEAR(p.x, 3.0 + (std::cos(l->samples[250].parameter) - 3.0) / 1048576.0, 1e-12);
    EXPECT_DOUBLE_EQ(s.driver->parameterU, 0.7);
}

TEST(LocusSampling, BorderIsReachedWithinTheBisectionBound)
{
    CElementList list;
    CFreeNumber* n = Number(0.1, 0.0, 1.0);
    list.Append(n);
    auto* p = new PartialPoint(0.3);
    p->parents[0] = p->parents[1] = n;
    list.Append(p);
    CLocus* l = Locus(11700, p, n, 2);
    list.Append(l);
    list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    const double spacing = 1.0 / 999.0;
    int last = -1;
    // Samples lie at i/999 and 0.3 * 999 = 299.7, so sample 299 is the last one defined on the
    // plain schedule. Sample 300 starts at 0.3003 and is moved back onto the border, which makes
    // it the last defined one.
    for (int i = 0; i < l->sampleCount; ++i)
        if (l->samples[i].defined)
            last = i;
    ASSERT_GT(last, 0);
    // The first undefined sample moved onto the border from the left.
    EXPECT_LT(0.3 - l->samples[last].parameter, spacing / 4294967296.0 * 2);
    // The refined sample has to stay on the defined side, strictly below 0.3. The zero tolerance
    // on the next line demands that its point was computed at exactly the stored parameter and not
    // at another bisection step.
    EXPECT_LT(l->samples[last].parameter, 0.3);
    EXPECT_NEAR(l->samples[last].pointA.x, l->samples[last].parameter, 0.0);
    // Only the sample next to the border is moved; sample 301 at 0.3013 stays undefined.
    EXPECT_EQ(l->samples[last + 1].defined, 0);
    EXPECT_EQ(n->value, 0.1);
    EXPECT_EQ(p->position.x, 0.1);
}

TEST(LocusSampling, SingleUndefinedSampleEndsOnTheRightBorder)
{
    // Undefined only inside a gap narrower than one sample spacing.
    class GapPoint : public CPointElement {
    public:
        GapPoint() : CPointElement(10070, kRow, 2) {}
        void Compute(CElementList*, int, double) override
        {
            double v = 0.0;
            NumberHasValue(parents[0], &v);
            // The gap runs from 0.498 to 0.502. With 332 samples the spacing is 1/331, about
            // 0.00302, so samples 165 (0.49849) and 166 (0.50151) start inside it.
            defined = (v > 0.5 - 2e-3 && v < 0.5 + 2e-3) ? 0 : 1;
            position = Point3{v, 0, 0};
        }
    };
    CElementList list;
    CFreeNumber* n = Number(0.0, 0.0, 1.0);
    list.Append(n);
    auto* p = new GapPoint;
    p->parents[0] = p->parents[1] = n;
    list.Append(p);
    CLocus* l = Locus(11700, p, n, 0);  // 332 samples: one lands in the gap
    list.Append(l);
    list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    int inGap = 0;
    for (int i = 0; i < l->sampleCount; ++i) {
        EXPECT_EQ(l->samples[i].defined, 1) << i;
        // All samples are expected to be defined, so those that started in the gap must have moved
        // to a border. Exactly one may sit on the upper border, 0.502; the tolerance is far below
        // the sample spacing.
        if (std::fabs(l->samples[i].parameter - (0.5 + 2e-3)) < 1e-9)
            ++inGap;
    }
    EXPECT_EQ(inGap, 1);
}

TEST(LocusSampling, SweptCircleRingsAreAlignedAndClosed)
{
    // Great circles through the poles and a point running round the equator.
    CircleScene s(0);
    CElement* north = MakeFreePoint({0, 0, 1});
    CElement* south = MakeFreePoint({0, 0, -1});
    s.list.Append(north);
    s.list.Append(south);
    auto* meridian = new CCircle(10030, kRow, 0);
    meridian->parents[0] = north;
    meridian->parents[1] = s.driver;
    meridian->parents[2] = south;
    s.list.Append(meridian);
    CLocus* l = Locus(11800, meridian, s.driver, 0);
    s.list.Append(l);
    s.Recompute();
    ASSERT_EQ(l->sampleCount, 64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_EQ(l->samples[i].defined, 1);
        const Point3* ring = l->Ring(i);
        // The closing point must equal the first exactly, not just within rounding.
        EXPECT_EQ(Distance(ring[0], ring[50]), 0.0);
        for (int j = 0; j < kRingPoints; ++j)
            ASSERT_NEAR(Distance(ring[j], Point3{0, 0, 0}), 1.0, 1e-9);
        if (i > 0) {
            // Neighbouring rings start close together and turn the same way.
            EXPECT_LT(Distance(ring[0], l->Ring(i - 1)[0]), 0.2) << i;
            // Point 0 alone cannot show the direction of turning. Point 5 is 36 degrees on, so a
            // ring turning the other way would have it 72 degrees off, about 1.18 away.
            // Neighbouring rings with equal turning differ by about 0.1.
            EXPECT_LT(Distance(ring[5], l->Ring(i - 1)[5]), 0.2) << i;
        }
    }
}

TEST(LocusPicking, CurveIsHitNearItsSamplesOnly)
{
    CircleScene s(1);
    CLocus* l = Locus(11700, s.traced, s.driver);
    s.list.Append(l);
    s.Recompute();
    // The midpoints run round the circle of radius 1/2 about (1.5, 0, 0).
    const BoundVector down{{1.5, 0.5, 50}, {1.5, 0.5, 0}};
    Point3 hit;
    EXPECT_EQ(l->HitTest(0, 0, down, 0, &hit), 1);
    // The tolerance leaves room for a hit at a sample: 1000 samples on a circle of radius 1/2 lie
    // about 0.003 apart.
    EXPECT_NEAR(hit.y, 0.5, 1e-2);
    // This ray passes through the centre, 1/2 away from the curve, and shows that the inside is
    // not picked.
    const BoundVector miss{{1.5, 0.0, 50}, {1.5, 0.0, 0}};
    EXPECT_EQ(l->HitTest(0, 0, miss, 0, &hit), 0);
}

TEST(LocusFiles, QualityRoundTripsAndBadQualitiesAreRefused)
{
    EnsureElementClassesRegistered();
    CLocus l(11805, kRow, 1, 3);
    const QByteArray record = fakes::ElementRecord(&l);
    auto back = fakes::ElementFromRecord(record);
    ASSERT_NE(back, nullptr);
    auto* b = dynamic_cast<CLocus*>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->quality, 3);
    EXPECT_EQ(b->sampleCount, 400);
    EXPECT_EQ(fakes::ElementRecord(b), record);
    for (int bad : {-1, 5, 1 << 30}) {
        QByteArray r = record;
        const std::int32_t q = bad;
        // The quality is the last four bytes of the record. -1 and 5 lie just outside the levels 0
        // to 4. The reader must refuse them, although LocusSampleCount accepts quality 9 for a
        // curve.
        r.replace(r.size() - 4, 4, reinterpret_cast<const char*>(&q), 4);
        EXPECT_EQ(fakes::ElementFromRecord(r), nullptr) << bad;
    }
    QByteArray cut = record;
    // Two bytes less cuts the quality field in half, and the reader must return null instead of a
    // locus with a partly read value.
    cut.chop(2);
    EXPECT_EQ(fakes::ElementFromRecord(cut), nullptr);
}

TEST(LocusFiles, CopyKeepsTheSamples)
{
    CircleScene s(1);
    CLocus* l = Locus(11700, s.traced, s.driver, 0);
    s.list.Append(l);
    s.Recompute();
    // The copy is not in the list, so the unique_ptr owns it. It is never computed, so its samples
    // can only come from the cloning.
    std::unique_ptr<CElement> copy(CloneElement(l));
    auto* c = dynamic_cast<CLocus*>(copy.get());
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->sampleCount, 332);
    for (int i = 0; i < 332; ++i)
        ASSERT_EQ(Distance(c->samples[i].pointA, l->samples[i].pointA), 0.0);
}
