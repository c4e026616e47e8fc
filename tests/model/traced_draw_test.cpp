// Loci and point surfaces drawn into a framebuffer: where their pixels lie.
#include "fuzz/builders.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/intersection_point.h"
#include "model/elements/locus.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/point_surface.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include "gl_scene.h"
#include "model_fakes.h"
#include "pixel_count.h"
#include "traced_builders.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kW = 160;
constexpr int kH = 120;

class DrawTraced : public fakes::ListTest {
protected:
    void SetUp() override
    {
        fakes::ListTest::SetUp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        DeleteGLContext();
        target.reset();
    }

    // Seen from (0, 0, 15) towards the origin; about 9.7 pixels a unit in z = 0.
    QImage Draw()
    {
        Recompute();
        fakes::BeginWhiteScene(kW, kH);
        const RenderTarget dc = target->info();
        list.DrawAll(0, 0x202020, 0xFF0000, 0, &dc, 1, nullptr, 0, 0x000000,
                     BoundVector{Point3{0, 0, 15}, Point3{0, 0, 0}});
        glFinish();
        QImage image = target->ReadBack();
        if (const char* dump = std::getenv("TRACED_DRAW_DUMP"))
            image.save(QString(dump) + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                       QString::number(++dumps) + ".png");
        return image;
    }

    static int CountRed(const QImage& image, const std::function<bool(int, int)>& where)
    {
        return fakes::CountRedPixels(image, where);
    }
    static int CountAll(const std::function<bool(int, int)>& where)
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                n += where(x - kW / 2, kH / 2 - y) ? 1 : 0;
        return n;
    }

    template <class T>
    T* Red(T* e)
    {
        e->style.colour = 0x000000FF;
        e->style.size = 3;
        e->style.shape = 1;
        e->style.transparency = 0;
        return e;
    }
    template <class T>
    T* Hidden(T* e)
    {
        e->shown = 0;
        return Add(e);
    }
    // A point running round the circle of radius r about the origin in z = 0.
    CPointOnObject* PointOnCircle(double r)
    {
        CCircle* c = fakes::AppendOriginCircle(&list, r, true, fakes::Row());
        auto* d = new CPointOnObject(fakes::Row());
        d->parents[0] = c;
        d->parameterU = 0.3;
        return Hidden(d);
    }
    CLocus* Locus(int code, CElement* traced, CElement* driver, int quality = 2)
    {
        return Add(Red(fakes::TracedLocus(code, traced, driver, quality, fakes::Row())));
    }
    CFreeNumber* HiddenNumber(double v, double lo, double hi) { return Hidden(fakes::RangedNumber(v, lo, hi, fakes::Row())); }

    std::unique_ptr<ExportTarget> target;
    int dumps = 0;
};

double Radius(int dx, int dy) { return std::hypot(dx, dy); }

TEST_F(DrawTraced, CurveOfAMidpointIsARingOfHalfTheRadius)
{
    CPointOnObject* d = PointOnCircle(5);
    auto* m = new CPointElement(10070, fakes::Row(), 2);
    m->parents[0] = Hidden(MakeFreePoint({0, 0, 0}));
    m->parents[1] = d;
    Hidden(m);
    CLocus* curve = Locus(11700, m, d);
    const QImage image = Draw();
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(curve->defined, 1);
    // Radius 2.5: about 24 pixels.
    const int ring = CountRed(image, [](int x, int y) { return Radius(x, y) > 20 && Radius(x, y) < 29; });
    EXPECT_GT(ring, 150);
    EXPECT_EQ(CountRed(image, [](int x, int y) { return Radius(x, y) < 18 || Radius(x, y) > 31; }), 0);
    // All round: each quarter has its share, including where the curve closes.
    EXPECT_GT(CountRed(image, [](int x, int y) { return x > 5 && y > 5; }), ring / 6);
    EXPECT_GT(CountRed(image, [](int x, int y) { return x < -5 && y < -5; }), ring / 6);
    EXPECT_GT(CountRed(image, [](int x, int y) { return x > 20 && std::abs(y) < 3; }), 3);
}

TEST_F(DrawTraced, CurveEndsWhereItsPointStopsExisting)
{
    // A horizontal line moving up through the circle of radius 3 meets it on
    // one side: a half circle, not a ring.
    CElement* axis = Hidden(MakeStraight(10020, Hidden(MakeFreePoint({-5, 0, 0})), Hidden(MakeFreePoint({5, 0, 0}))));
    CElement* upright = Hidden(MakeStraight(10015, Hidden(MakeFreePoint({0, -5, 0})), Hidden(MakeFreePoint({0, 5, 0}))));
    auto* e = new CPointOnObject(fakes::Row());
    e->parents[0] = upright;
    e->parameterU = 0.5;
    Hidden(e);
    auto* line = Hidden(fakes::StraightOf(10085, {axis, e}));
    CPointOnObject* unused = PointOnCircle(3);
    auto* x = new CIntersectionPoint(11130, fakes::Row(), 0);
    x->parents[0] = line;
    x->parents[1] = unused->parents[0];
    Hidden(x);
    CLocus* curve = Locus(11700, x, e);
    const QImage image = Draw();
    ASSERT_EQ(curve->defined, 1);
    const int arc = CountRed(image, [](int x_, int y) { return Radius(x_, y) > 25 && Radius(x_, y) < 33; });
    EXPECT_GT(arc, 80);
    EXPECT_EQ(CountRed(image, [](int x_, int y) { return Radius(x_, y) < 24 || Radius(x_, y) > 34; }), 0);
    // From the bottom of the circle to its top, on one side only.
    EXPECT_GT(CountRed(image, [](int, int y) { return y > 24; }), 0);
    EXPECT_GT(CountRed(image, [](int, int y) { return y < -24; }), 0);
    const int left = CountRed(image, [](int x_, int) { return x_ < -4; });
    const int right = CountRed(image, [](int x_, int) { return x_ > 4; });
    EXPECT_EQ(std::min(left, right), 0);
    EXPECT_GT(std::max(left, right), 60);
}

TEST_F(DrawTraced, SegmentSweepFillsTheDiscItCovers)
{
    CPointOnObject* d = PointOnCircle(2);
    auto* radius = Hidden(MakeStraight(10015, Hidden(MakeFreePoint({0, 0, 0})), d));
    CLocus* sweep = Locus(11805, radius, d);
    const QImage image = Draw();
    ASSERT_EQ(sweep->defined, 1);
    // Radius 2: about 19 pixels.
    auto inside = [](int x, int y) { return Radius(x, y) < 15; };
    EXPECT_GT(CountRed(image, inside), CountAll(inside) * 9 / 10);
    EXPECT_EQ(CountRed(image, [](int x, int y) { return Radius(x, y) > 23; }), 0);
}

TEST_F(DrawTraced, CircleAndArcSweepsOfMeridiansFillTheSphereOutline)
{
    // Circles and half circles from pole to pole through a point running
    // round the equator of radius 2: both sweep the sphere, a disc from here.
    for (int code : {11800, 11802}) {
        list.DeleteFrom(list.head);
        CPointOnObject* d = PointOnCircle(2);
        CElement* north = Hidden(MakeFreePoint({0, 0, 2}));
        CElement* south = Hidden(MakeFreePoint({0, 0, -2}));
        CElement* meridian = code == 11800
                                 ? static_cast<CElement*>(fakes::ThroughThree<CCircle>(10030, north, d, south, fakes::Row()))
                                 : static_cast<CElement*>(fakes::ThroughThree<CArc>(10045, north, d, south, fakes::Row()));
        Hidden(meridian);
        CLocus* sweep = Locus(code, meridian, d, 1);
        const QImage image = Draw();
        ASSERT_EQ(sweep->defined, 1) << code;
        // Radius 2 at the equator, nearer the eye towards the pole: about 19 to
        // 22 pixels.
        auto inside = [](int x, int y) { return Radius(x, y) < 15; };
        EXPECT_GT(CountRed(image, inside), CountAll(inside) * 9 / 10) << code;
        EXPECT_EQ(CountRed(image, [](int x, int y) { return Radius(x, y) > 26; }), 0) << code;
    }
}

TEST_F(DrawTraced, CurveSweepIsATubeSeenEndOn)
{
    // Midpoints of a point on the circle of radius 3 and a point running up
    // to (0, 0, 4): circles of radius 1.5 from z = 0 to 2, a tube about the
    // line of sight.
    CPointOnObject* d = PointOnCircle(3);
    CElement* upright = Hidden(MakeStraight(10015, Hidden(MakeFreePoint({0, 0, 0})), Hidden(MakeFreePoint({0, 0, 4}))));
    auto* e = new CPointOnObject(fakes::Row());
    e->parents[0] = upright;
    e->parameterU = 0.5;
    Hidden(e);
    auto* m = new CPointElement(10070, fakes::Row(), 2);
    m->parents[0] = d;
    m->parents[1] = e;
    Hidden(m);
    auto* curve = fakes::TracedLocus(11700, m, d, 0, fakes::Row());
    Hidden(curve);
    CLocus* tube = Locus(11807, curve, e, 0);
    const QImage image = Draw();
    ASSERT_EQ(tube->defined, 1);
    // Radius 1.5 at z = 0 is about 14.6 pixels, at z = 2 about 16.8.
    const int wall = CountRed(image, [](int x, int y) { return Radius(x, y) > 12 && Radius(x, y) < 19; });
    EXPECT_GT(wall, 150);
    EXPECT_EQ(CountRed(image, [](int x, int y) { return Radius(x, y) < 11 || Radius(x, y) > 20; }), 0);
    // All round: a seventh of the wall lies off the axes in each quarter.
    EXPECT_GT(CountRed(image, [](int x, int y) { return x < -5 && y < -5; }), wall / 10);
    EXPECT_GT(CountRed(image, [](int x, int y) { return x > 5 && y > 5; }), wall / 10);
}

TEST_F(DrawTraced, PointSurfaceOverTwoNumbersIsASquare)
{
    CFreeNumber* n1 = HiddenNumber(0.2, -1.5, 1.5);
    CFreeNumber* n2 = HiddenNumber(-0.4, -1.5, 1.5);
    auto* p = new CPointElement(10002, fakes::Row(), 3);
    p->parents[0] = n1;
    p->parents[1] = n2;
    p->parents[2] = HiddenNumber(0, 0, 0);
    Hidden(p);
    auto* s = Add(Red(fakes::NumbersSurface(p, n1, n2, 0, fakes::Row())));
    const QImage image = Draw();
    ASSERT_EQ(s->defined, 1);
    // Side 3: about 29 pixels, centred.
    auto inside = [](int x, int y) { return std::abs(x) < 11 && std::abs(y) < 11; };
    EXPECT_EQ(CountRed(image, inside), CountAll(inside));
    EXPECT_EQ(CountRed(image, [](int x, int y) { return std::abs(x) > 18 || std::abs(y) > 18; }), 0);
}

TEST_F(DrawTraced, PointSurfaceLeavesHolesWhereThePointIsUndefined)
{
    // The point (N1, N2, 0) exists only outside the circle of radius 0.8.
    class Holed : public CPointElement {
    public:
        Holed() : CPointElement(10070, fakes::Row(), 2) {}
        void Compute(CElementList*, int, double) override
        {
            double u = 0.0, v = 0.0;
            NumberHasValue(parents[0], &u);
            NumberHasValue(parents[1], &v);
            position = Point3{u, v, 0};
            defined = u * u + v * v > 0.64 ? 1 : 0;
        }
    };
    CFreeNumber* n1 = HiddenNumber(1.5, -2, 2);
    CFreeNumber* n2 = HiddenNumber(1.5, -2, 2);
    auto* p = new Holed;
    p->parents[0] = n1;
    p->parents[1] = n2;
    Hidden(p);
    auto* s = Add(Red(fakes::NumbersSurface(p, n1, n2, 1, fakes::Row())));
    const QImage image = Draw();
    ASSERT_EQ(s->defined, 1);
    // Radius 0.8: about 8 pixels; the square's side 4: about 39.
    EXPECT_EQ(CountRed(image, [](int x, int y) { return Radius(x, y) < 6; }), 0);
    auto ring = [](int x, int y) { return Radius(x, y) > 11 && std::abs(x) < 16 && std::abs(y) < 16; };
    EXPECT_EQ(CountRed(image, ring), CountAll(ring));
    EXPECT_EQ(p->position.x, 1.5);
}

}  // namespace
