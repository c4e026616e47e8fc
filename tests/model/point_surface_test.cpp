// Point surfaces: the grid of two numbers, the construction left as it was,
// picking and the file record.
#include "fuzz/builders.h"
#include "kernel/vectors.h"
#include "model/elements/number.h"
#include "model/elements/point_surface.h"
#include "model/elements/registry.h"

#include "record_helpers.h"
#include "traced_builders.h"

#include <gtest/gtest.h>

namespace {

// Builds a point that depends on two numbers, lets a surface sweep both numbers over their ranges,
// and checks the grid of positions this leaves. The scene appends parents before dependents and
// recomputes once, so each test starts from a filled grid. The other tests cover grid size by
// quality, picking near a node, and the file record, where a bad quality is refused.
const KindDefaultStyle kRow{0, 1, 0, 0, 0, 0, 0};

CFreeNumber* Number(double value, double lo, double hi) { return fakes::RangedNumber(value, lo, hi); }

// The point (N1, N2, 0) and its surface over both numbers' ranges.
struct NumberScene {
    CElementList list;
    CFreeNumber* n1 = Number(0.25, 0.0, 1.0);
    CFreeNumber* n2 = Number(0.75, 0.0, 1.0);
    CFreeNumber* zero = Number(0.0, 0.0, 0.0);
    CPointElement* p = new CPointElement(10002, kRow, 3);
    // Members are built in declaration order, so the point and both numbers exist before the
    // surface takes them.
    CPointSurface* surface = fakes::NumbersSurface(p, n1, n2, 2);

    NumberScene()
    {
        p->parents[0] = n1;
        p->parents[1] = n2;
        p->parents[2] = zero;
        // Parents go in before what depends on them, so one recompute pass reaches the surface
        // last.
        for (CElement* e : {static_cast<CElement*>(n1), static_cast<CElement*>(n2),
                            static_cast<CElement*>(zero), static_cast<CElement*>(p),
                            static_cast<CElement*>(surface)})
            list.Append(e);
        list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    }
};

}  // namespace

TEST(PointSurfaceGrid, SideFollowsTheQuality)
{
    // Quality 7 is outside 0 to 4 and gets the same side as quality 2, so the constructor falls
    // back where the file reader refuses.
    const int sides[][2] = {{0, 45}, {1, 63}, {2, 90}, {3, 180}, {4, 360}, {7, 90}};
    for (const auto& s : sides) {
        CPointSurface surface(11815, kRow, 1, s[0]);
        EXPECT_EQ(surface.rowCount, s[1]);
        EXPECT_EQ(surface.columnCount, s[1]);
        EXPECT_EQ(surface.grid.size(), static_cast<std::size_t>(s[1] * s[1]));
    }
}

TEST(PointSurfaceGrid, TwoNumbersSpanAFlatUnitSquareAndAreRestored)
{
    NumberScene s;
    ASSERT_EQ(s.surface->defined, 1);
    ASSERT_EQ(s.surface->rowCount, 90);
    for (int i = 0; i < 90; ++i)
        for (int j = 0; j < 90; ++j) {
            const GridCell& c = s.surface->Cell(i, j);
            ASSERT_EQ(c.defined, 1);
            // Ninety rows include both ends of the range, which leaves 89 steps: row 0 is x = 0
            // and row 89 is x = 1.
            ASSERT_NEAR(c.point.x, i / 89.0, 1e-12);
            ASSERT_NEAR(c.point.y, j / 89.0, 1e-12);
            ASSERT_EQ(c.point.z, 0.0);
        }
    EXPECT_EQ(s.surface->Cell(0, 5).point.x, 0.0);
    EXPECT_NEAR(s.surface->Cell(89, 5).point.x, 1.0, 1e-12);
    // Filling the grid moves the numbers through their ranges; their own values and the point's
    // position must be back afterwards.
    EXPECT_EQ(s.n1->value, 0.25);
    EXPECT_EQ(s.n2->value, 0.75);
    EXPECT_EQ(s.p->position.x, 0.25);
    EXPECT_EQ(s.p->position.y, 0.75);
}

TEST(PointSurfaceGrid, NarrowRangeGivesCoincidingRows)
{
    NumberScene s;
    // With minimum equal to maximum every step gives 0.25, so the rows must coincide exactly, not
    // just nearly.
    s.n1->minimum = s.n1->maximum = 0.25;
    s.list.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    for (int i = 1; i < s.surface->rowCount; ++i)
        ASSERT_EQ(Distance(s.surface->Cell(i, 7).point, s.surface->Cell(0, 7).point), 0.0);
}

TEST(PointSurfacePicking, NodesNearTheRayAreHit)
{
    NumberScene s;
    Point3 hit;
    // No node lies on this ray: the nearest are at 44/89 = 0.494 and 45/89 = 0.506, so the hit
    // relies on a tolerance.
    EXPECT_EQ(s.surface->HitTest(0, 0, BoundVector{{0.5, 0.5, 10}, {0.5, 0.5, 0}}, 0, &hit), 1);
    EXPECT_EQ(hit.z, 0.0);
    EXPECT_EQ(s.surface->HitTest(0, 0, BoundVector{{500, 500, 10}, {500, 500, 0}}, 0, &hit), 0);
}

TEST(PointSurfaceFiles, QualityRoundTripsAndBadQualitiesAreRefused)
{
    EnsureElementClassesRegistered();
    CPointSurface surface(11815, kRow, 1, 1);
    const QByteArray record = fakes::ElementRecord(&surface);
    auto back = fakes::ElementFromRecord(record);
    ASSERT_NE(back, nullptr);
    auto* b = dynamic_cast<CPointSurface*>(back.get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->rowCount, 63);
    EXPECT_EQ(fakes::ElementRecord(b), record);
    for (std::int32_t bad : {-1, 5}) {
        QByteArray r = record;
        // The quality is the record's last int32, so replacing four bytes leaves all else valid;
        // -1 and 5 lie just outside the range.
        r.replace(r.size() - 4, 4, reinterpret_cast<const char*>(&bad), 4);
        EXPECT_EQ(fakes::ElementFromRecord(r), nullptr) << bad;
    }
}
