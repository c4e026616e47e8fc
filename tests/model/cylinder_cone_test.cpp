// Cylinders and cones: construction, images, picking of the lateral surface and
// the two parameters of its points; the round trip of picked positions through
// the parameters of every host kind built here.
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"
#include "model/elements/point_on_object.h"

#include "kernel/vectors.h"
#include "model_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fakes;

namespace {

constexpr double kPi = 3.141592653589793;

// Compares coordinate by coordinate with an absolute tolerance, not by distance. A failure is
// reported but does not stop the test; with tol = 0 the coordinates must be equal, and a NaN
// coordinate always fails.
void ExpectPoint(Point3 p, Point3 q, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
    EXPECT_NEAR(p.z, q.z, tol);
}

// The builders only create and link elements. Radius, base point and the defined flag are computed
// by the list, so a test must call Recompute() after building and before it reads or picks a
// solid.
class Solid : public ListTest {
protected:
    // The axis runs from a to b, and that order matters: a becomes the base centre and b the axis
    // end. The parents are added to the list before the solid that depends on them.
    CCylinder* Cylinder(Point3 on, Point3 a, Point3 b)
    {
        auto* axis = Add(StraightOf(10015, {Add(FreePoint(a.x, a.y, a.z)), Add(FreePoint(b.x, b.y, b.z))}));
        through = Add(FreePoint(on.x, on.y, on.z));
        return Add(static_cast<CCylinder*>(Derived(new CCylinder(10061, Row(), 0), {through, axis})));
    }
    // Parent order is surface point, base centre, apex. Swapping the last two would stand the cone
    // on its head and change the radius derived from the surface point.
    CCone* Cone(Point3 on, Point3 base, Point3 apex)
    {
        through = Add(FreePoint(on.x, on.y, on.z));
        auto* b = Add(FreePoint(base.x, base.y, base.z));
        auto* a = Add(FreePoint(apex.x, apex.y, apex.z));
        return Add(static_cast<CCone*>(Derived(new CCone(10062, Row(), 0), {through, b, a})));
    }
    CPointElement* through = nullptr;
};

// ---- Construction

TEST_F(Solid, CylinderThroughAPoint)
{
    CCylinder* c = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    EXPECT_NEAR(c->radius, 2.0, 1e-12);
    // The defining point slid along the axis to the level of the base centre: (2, 0, 3) becomes
    // (2, 0, 0). Its direction from the axis is where the angle u starts.
    ExpectPoint(c->basePoint, {2, 0, 0});
    ExpectPoint(c->baseCentre, {0, 0, 0});
    ExpectPoint(c->axisEnd, {0, 0, 5});
    double u = 0, v = 0;
    // u is the angle about the axis from basePoint and v the distance along the axis from the base
    // centre. (0, 2, 4) is a quarter turn on and 4 up.
    EXPECT_EQ(c->GetParameters({0, 2, 4}, &u, &v), 1);
    EXPECT_NEAR(u, kPi / 2, 1e-9);
    EXPECT_NEAR(v, 4.0, 1e-9);
    // v is signed and not clamped to the cylinder's length: a point one unit below the base gives
    // -1.
    c->GetParameters({2, 0, -1}, &u, &v);
    EXPECT_NEAR(u, 0.0, 1e-9);
    EXPECT_NEAR(v, -1.0, 1e-9);
    c->GetParameters({0, -2, 1}, &u, &v);
    EXPECT_NEAR(u, 3 * kPi / 2, 1e-9);  // angles run right-handed up to 2 pi
    EXPECT_NEAR(v, 1.0, 1e-9);
}

TEST_F(Solid, ConeThroughAPoint)
{
    CCone* c = Cone({1, 0, 2}, {0, 0, 0}, {0, 0, 4});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    // By similar triangles: the point is 1 off the axis and 2 below the apex, the full height is
    // 4, so the base radius is 1 * 4 / 2 = 2.
    EXPECT_NEAR(c->radius, 2.0, 1e-12);
    ExpectPoint(c->basePoint, {2, 0, 0});
    // Starting from 9 shows that GetParameters really writes u, whose expected value is 0.
    double u = 9, v = 9;
    EXPECT_EQ(c->GetParameters({1, 0, 2}, &u, &v), 1);
    EXPECT_NEAR(u, 0.0, 1e-9);
    EXPECT_NEAR(v, 2.0, 1e-9);
    // v = 0 is the apex, v = the height a point of the base circle.
    ExpectPoint(c->SurfacePoint(0.7, 0.0), {0, 0, 4});
    // Half a turn from basePoint at full height: radius 2 * 4 / 4 = 2, on the opposite side. The
    // next line has radius 2 * 2 / 4 = 1 at a quarter turn.
    ExpectPoint(c->SurfacePoint(kPi, 4.0), {-2, 0, 0});
    ExpectPoint(c->SurfacePoint(kPi / 2, 2.0), {0, 1, 2});
}

TEST_F(Solid, DegenerateDefinitions)
{
    // Coincident axis points give no direction, so there is no cylinder.
    CCylinder* flat = Cylinder({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
    CCylinder* thin = Cylinder({0, 0, 3}, {0, 0, 0}, {0, 0, 5});
    // The defining point is level with the apex, so the similar triangles would divide by 4 - 4 =
    // 0.
    CCone* level = Cone({1, 0, 4}, {0, 0, 0}, {0, 0, 4});
    // A point on the axis would give radius 0, which a cone rejects although a cylinder accepts
    // it.
    CCone* onAxis = Cone({0, 0, 2}, {0, 0, 0}, {0, 0, 4});
    CCone* noHeight = Cone({1, 0, 0}, {0, 0, 0}, {0, 0, 0});
    Recompute();
    EXPECT_EQ(flat->defined, 0);
    EXPECT_EQ(thin->defined, 1);  // a point of the axis: radius 0
    EXPECT_EQ(thin->radius, 0.0);
    EXPECT_EQ(level->defined, 0);
    EXPECT_EQ(onAxis->defined, 0);
    EXPECT_EQ(noHeight->defined, 0);
}

TEST_F(Solid, ImagesMapTheThreePointsAndKeepTheRadius)
{
    CCylinder* c = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    CCone* k = Cone({1, 0, 2}, {0, 0, 0}, {0, 0, 4});
    auto* o = Add(FreePoint(0, 0, 0));
    auto* e = Add(FreePoint(1, 0, 0));
    // One straight line serves three images: as the translation (1, 0, 0) for moved, as the axis
    // of rotation for turned and as the mirror line for mirrored.
    auto* vector = Add(StraightOf(10010, {o, e}));
    auto* angle = Add(ValueNumber(90));
    auto* moved = Add(static_cast<CCylinder*>(Derived(new CCylinder(10903, Row(), 0), {c, vector})));
    auto* turned =
        Add(static_cast<CCone*>(Derived(new CCone(10914, Row(), 0), {k, vector, angle})));
    auto* mirrored = Add(static_cast<CCone*>(Derived(new CCone(10911, Row(), 0), {k, vector})));
    // The plane z = 1.
    auto* plane = Add(static_cast<CPlane*>(Derived(
        new CPlane(10050, Row(), 0),
        {Add(FreePoint(0, 0, 1)), Add(FreePoint(1, 0, 1)), Add(FreePoint(0, 1, 1))})));
    auto* flipped = Add(static_cast<CCylinder*>(Derived(new CCylinder(10902, Row(), 0), {c, plane})));
    auto* reflected = Add(static_cast<CCone*>(Derived(new CCone(10912, Row(), 0), {k, plane})));
    Recompute(1);
    ASSERT_EQ(flipped->defined, 1);
    // Reflection in z = 1 maps z to 2 - z: the base centre goes from 0 to 2, the axis end from 5
    // to -3, and the cone's apex below from 4 to -2.
    ExpectPoint(flipped->baseCentre, {0, 0, 2});
    ExpectPoint(flipped->axisEnd, {0, 0, -3});
    ExpectPoint(flipped->basePoint, {2, 0, 2});
    ASSERT_EQ(reflected->defined, 1);
    ExpectPoint(reflected->axisEnd, {0, 0, -2});
    EXPECT_EQ(reflected->radius, 2.0);
    ASSERT_EQ(moved->defined, 1);
    ExpectPoint(moved->baseCentre, {1, 0, 0});
    ExpectPoint(moved->axisEnd, {1, 0, 5});
    ExpectPoint(moved->basePoint, {3, 0, 0});
    EXPECT_EQ(moved->radius, 2.0);
    ASSERT_EQ(turned->defined, 1);
    ExpectPoint(turned->axisEnd, {0, -4, 0});  // the apex turned about x by 90 degrees
    EXPECT_EQ(turned->radius, 2.0);
    ASSERT_EQ(mirrored->defined, 1);
    // Mirroring in the x axis is a half turn about it, so the apex (0, 0, 4) goes to (0, 0, -4).
    ExpectPoint(mirrored->axisEnd, {0, 0, -4});
    // An image depends on its number as well as on its source: once the angle has no value, the
    // next Recompute makes the turned cone undefined.
    SetHasValue(angle, false);
    Recompute(1);
    EXPECT_EQ(turned->defined, 0);
}

TEST_F(Solid, OverflowingResultsAreUndefined)
{
    CCylinder* c = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    auto* o = Add(FreePoint(-1e308, 0, 0));
    auto* e = Add(FreePoint(1e308, 0, 0));
    // Both ends are finite, but their difference of 2e308 exceeds the largest double (about
    // 1.8e308), so the translation becomes infinite.
    auto* vector = Add(StraightOf(10010, {o, e}));
    auto* moved = Add(static_cast<CCylinder*>(Derived(new CCylinder(10903, Row(), 0), {c, vector})));
    CCone* k = Cone({1e308, 0, 2}, {-1e308, 0, 0}, {0, 0, 4});
    // Finite points whose distance overflows: an infinite radius.
    CCylinder* wide = Cylinder({1e308, 0, 0}, {-1e308, 0, 0}, {-1e308, 0, 1});
    Recompute();
    // The failure stays with the image; its source cylinder remains defined.
    EXPECT_EQ(c->defined, 1);
    EXPECT_EQ(moved->defined, 0);
    EXPECT_EQ(k->defined, 0);
    EXPECT_EQ(wide->defined, 0);
}

// ---- Picking

TEST_F(Solid, CylinderIsPickedOnItsLateralSurface)
{
    CCylinder* c = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    Recompute();
    Point3 out;
    // The ray runs from the first point to the second, so it meets the wall at x = 2 before x =
    // -2, and the nearer crossing is returned.
    EXPECT_EQ(c->HitTest(0, 0, {{10, 0, 2}, {-10, 0, 2}}, 0, &out), 1);
    ExpectPoint(out, {2, 0, 2});
    ExpectPoint(c->hitPoint, {2, 0, 2});
    // Through the open end onto the inside wall: the first crossing (z = 18)
    // lies beyond the end, the second is the hit.
    EXPECT_EQ(c->HitTest(0, 0, {{-4, 0, 26}, {2, 0, 2}}, 0, &out), 1);
    ExpectPoint(out, {2, 0, 2});
    // Beyond both ends: no hit.
    EXPECT_EQ(c->HitTest(0, 0, {{10, 0, 7}, {-10, 0, 7}}, 0, &out), 0);
    // The first crossing behind the eye: no hit.
    EXPECT_EQ(c->HitTest(0, 0, {{-1, 0, 2}, {10, 0, 2}}, 0, &out), 0);
    // A miss leaves the surface point level with the axis point nearest the ray.
    EXPECT_EQ(c->HitTest(0, 0, {{5, -10, 3}, {5, 10, 3}}, 0, &out), 0);
    // The nearest axis point is (0, 0, 3) and the ray passes on the +x side, so the position is
    // one radius out in that direction.
    ExpectPoint(out, {2, 0, 3});
    // hitPoint is updated on a miss as well, so a nonzero position there does not prove a hit.
    ExpectPoint(c->hitPoint, {2, 0, 3});
}

TEST_F(Solid, ConeIsPickedOnItsLateralSurface)
{
    CCone* c = Cone({1, 0, 2}, {0, 0, 0}, {0, 0, 4});
    Recompute();
    Point3 out;
    EXPECT_EQ(c->HitTest(0, 0, {{10, 0, 2}, {-10, 0, 2}}, 0, &out), 1);
    ExpectPoint(out, {1, 0, 2});
    EXPECT_EQ(c->HitTest(0, 0, {{-10, 0, 2}, {10, 0, 2}}, 0, &out), 1);
    ExpectPoint(out, {-1, 0, 2});  // the nearer crossing first
    // The other nappe beyond the apex is no part of the cone.
    EXPECT_EQ(c->HitTest(0, 0, {{10, 0, 6}, {-10, 0, 6}}, 0, &out), 0);
    // A miss: the cone's point level with the nearest axis point, on the ray's side.
    EXPECT_EQ(c->HitTest(0, 0, {{5, -10, 2}, {5, 10, 2}}, 0, &out), 0);
    ExpectPoint(out, {1, 0, 2});
    double u = 9, v = 9;
    c->GetParameters(out, &u, &v);
    ExpectPoint(c->SurfacePoint(u, v), out);
}

TEST_F(Solid, DepthFrameAndCopies)
{
    CCylinder* c = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    CCone* k = Cone({1, 0, 2}, {0, 0, 0}, {0, 0, 4});
    Recompute();
    for (CAxialSolid* s : {static_cast<CAxialSolid*>(c), static_cast<CAxialSolid*>(k)}) {
        double depth = 5.0;
        EXPECT_EQ(s->GetDepth({{0, 0, 10}, {0, 0, 0}}, &depth), 1);
        EXPECT_EQ(depth, 0.0);
        ExpectPoint(s->GetFrame().p2, {0, 1, 0});  // the horizontal frame
        // The clone belongs to the caller; the unique_ptr frees it at the end of each pass.
        std::unique_ptr<CElement> copy(CloneElement(s));
        auto* d = dynamic_cast<CAxialSolid*>(copy.get());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->kind, s->kind);
        EXPECT_EQ(d->radius, s->radius);
        ExpectPoint(d->baseCentre, s->baseCentre, 0);
        ExpectPoint(d->axisEnd, s->axisEnd, 0);
        ExpectPoint(d->basePoint, s->basePoint, 0);
    }
    // The loop only proves that a copy is some CAxialSolid; this checks that the cone's own type
    // survives. The temporary owner lives until the end of the full expression, so the cast sees a
    // live object.
    EXPECT_NE(dynamic_cast<CCone*>(std::unique_ptr<CElement>(CloneElement(k)).get()), nullptr);
}

// ---- Picked positions, parameters and placement agree

// A point placed on the host with the parameters its GetParameters gives for
// the position HitTest leaves (hit or miss) lands on that position.
struct PickedPosition {
    const char* host;
    BoundVector ray;
};

TEST_F(Solid, PlacedPointsLandOnPickedPositions)
{
    const double r2 = std::sqrt(2.0);
    CCylinder* cylinder = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    // (1, 1, 0) is perpendicular to the axis direction (1, -1, 3), so it is its own base point and
    // the radius is the square root of 2.
    CCylinder* tilted = Cylinder({1, 1, 0}, {0, 0, 0}, {1, -1, 3});
    CCone* cone = Cone({1, 0, 2}, {0, 0, 0}, {0, 0, 4});
    // The defining point lies beyond the base, away from the apex: (2, 0, 0) along the axis (-1,
    // 2, 3) gives -2/14, a seventh of the height. The base radius is therefore 7/8 of the point's
    // distance from the axis.
    CCone* slanted = Cone({3, 1, 1}, {1, 1, 1}, {0, 3, 4});
    // Fills the five parent slots directly, so each call must pass exactly five points. They are
    // shifted to the plane z = -10 to lie in front of the eye at z = 0 that the down rays use.
    auto conic = [&](std::initializer_list<Point3> pts) {
        auto* c = new CConic(10040, Row(2), 0);
        int i = 0;
        for (Point3 p : pts)
            c->parents[i++] = Add(FreePoint(p.x, p.y, p.z - 10));
        return Add(c);
    };
    // The points satisfy x²/4 + y² = 1; those below satisfy x² - y² = 1 and y = x². The last set
    // is degenerate: three points on y = 0 and two on y = x + 1.
    CConic* ellipse = conic({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {r2, std::sqrt(0.5), 0}});
    CConic* hyperbola = conic({{-1, 0, 0}, {1, 0, 0}, {r2, 1, 0}, {r2, -1, 0}, {-r2, 1, 0}});
    CConic* parabola = conic({{-1, 1, 0}, {1, 1, 0}, {2, 4, 0}, {-2, 4, 0}, {0, 0, 0}});
    CConic* pair = conic({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 2, 0}});
    Recompute();

    auto down = [](double x, double y) { return BoundVector{{x, y, 0}, {x, y, -1000}}; };
    auto across = [](double y, double z) { return BoundVector{{20, y, z}, {-20, y, z}}; };
    const PickedPosition solids[] = {
        {"cylinder", across(0.5, 2)}, {"cylinder", across(1.9, 4.5)},
        {"cylinder", {{-4, 0, 26}, {2, 0, 2}}}, {"cylinder", {{5, -10, 3}, {5, 10, 3}}},
        {"cylinder", {{-10, -3, 1}, {10, -1, 2}}}, {"tilted", across(0.2, 1)},
        {"tilted", {{0, 10, 1}, {1, -10, 2}}}, {"cone", across(0.3, 1)},
        {"cone", {{-10, -0.5, 3}, {10, -0.5, 3}}}, {"cone", {{5, -10, 2}, {5, 10, 2}}},
        {"slanted", across(1.5, 1.5)}, {"slanted", {{0, -10, 2}, {1, 10, 2.5}}},
    };
    for (const PickedPosition& k : solids) {
        const std::string host = k.host;
        // Any name other than the first three selects the slanted cone, so a new host needs its
        // own branch here.
        CAxialSolid* s = host == "cylinder" ? static_cast<CAxialSolid*>(cylinder)
                       : host == "tilted"   ? static_cast<CAxialSolid*>(tilted)
                       : host == "cone"     ? static_cast<CAxialSolid*>(cone)
                                            : static_cast<CAxialSolid*>(slanted);
        // A far-off sentinel: HitTest's result is ignored because hits and misses both count, and
        // the check after it only makes sure a position was written.
        Point3 picked{1e9, 1e9, 1e9};
        s->HitTest(0, 0, k.ray, 0, &picked);
        ASSERT_LT(picked.x, 1e8) << host;
        double u = 0, v = 0;
        s->GetParameters(picked, &u, &v);
        ExpectPoint(s->SurfacePoint(u, v), picked, 1e-6);
    }
    const struct {
        CConic* conic;
        BoundVector ray;
    } curves[] = {
        {ellipse, down(1.99, 0.1)},  {ellipse, down(-1, -0.9)},  {ellipse, down(0.3, 0.5)},
        {hyperbola, down(1.5, 1.1)}, {hyperbola, down(-2, 1.7)}, {hyperbola, down(-1.1, -0.3)},
        {parabola, down(1.5, 2.2)},  {parabola, down(-0.7, 0.5)}, {parabola, down(0.01, 0.02)},
        {pair, down(3, 0.01)},       {pair, down(-2, -0.98)},     {pair, down(0.7, 0.3)},
    };
    for (const auto& k : curves) {
        Point3 picked{1e9, 1e9, 1e9};
        k.conic->HitTest(0, 0, k.ray, 0, &picked);
        ASSERT_LT(picked.x, 1e8) << k.conic->conicClass;
        double u = -1, v = 0;
        k.conic->GetParameters(picked, &u, &v);
        Point3 placed;
        // A conic's point is placed from u alone; v is passed only because GetParameters fills
        // both.
        ASSERT_EQ(k.conic->PointAt(u, &placed), 1);
        ExpectPoint(placed, picked, 1e-6);
    }
}

}  // namespace

namespace {

// Random cylinders and cones picked by random rays: the position left by the
// hit test, hit or miss, comes back from its parameters.
TEST_F(Solid, RandomPicksComeBackFromTheirParameters)
{
    // A fixed seed, so a failing pick can be reproduced from the k and j printed with it.
    std::uint64_t state = 7;
    auto next = [&state](double lo, double hi) {
        // The unsigned product wraps modulo 2^64 by definition. The next line keeps the top 53
        // bits, which a double holds exactly, and scales them to 0 up to 1.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state >> 11) / double(1ull << 53);
    };
    auto point = [&](double r) { return Point3{next(-r, r), next(-r, r), next(-r, r)}; };
    int hits = 0, misses = 0;
    for (int k = 0; k < 200; ++k) {
        CAxialSolid* s = k % 2 ? static_cast<CAxialSolid*>(Cylinder(point(3), point(3), point(3)))
                               : static_cast<CAxialSolid*>(Cone(point(3), point(3), point(3)));
        Recompute();
        if (!s->defined)
            continue;
        for (int j = 0; j < 5; ++j) {
            // The eye comes from a wide cube and the target from a small one around the origin,
            // near the solids' defining points, so that both hits and misses occur often.
            const Point3 from = point(20), to = point(2);
            Point3 picked{1e9, 1e9, 1e9};
            (s->HitTest(0, 0, BoundVector{from, to}, 0, &picked) ? hits : misses)++;
            if (picked.x == 1e9)
                continue;  // a ray parallel to the axis leaves nothing
            double u = 0, v = 0;
            s->GetParameters(picked, &u, &v);
            EXPECT_LT(Distance(s->SurfacePoint(u, v), picked), 1e-6) << k << " " << j;
        }
    }
    // Guards against an empty pass: skipped solids run no picks, so both outcomes must have
    // occurred more than 50 times.
    EXPECT_GT(hits, 50);
    EXPECT_GT(misses, 50);
}

}  // namespace

namespace {

// Points on objects placed at the parameters of a pick land there, and follow
// their host when it moves.
TEST_F(Solid, PointsOnObjectsFollowTheirHosts)
{
    CCylinder* cylinder = Cylinder({2, 0, 3}, {0, 0, 0}, {0, 0, 5});
    CCone* cone = Cone({1, 0, 2}, {0, 0, 0}, {0, 0, 4});
    const double r2 = std::sqrt(2.0);
    auto* conic = new CConic(10040, Row(2), 0);
    CPointElement* first = nullptr;
    int i = 0;
    for (Point3 p : {Point3{-2, 0, -10}, {2, 0, -10}, {0, 1, -10}, {0, -1, -10},
                     {r2, std::sqrt(0.5), -10}}) {
        CPointElement* q = Add(FreePoint(p.x, p.y, p.z));
        if (first == nullptr)
            first = q;
        conic->parents[i++] = q;
    }
    Add(conic);
    Recompute();
    const struct {
        CElement* host;
        BoundVector ray;
    } cases[] = {
        {cylinder, {{10, 0.7, 2.5}, {-10, 0.7, 2.5}}},
        {cone, {{-10, -0.5, 3}, {10, -0.5, 3}}},
        {conic, {{0.3, 0.97, 0}, {0.3, 0.97, -1000}}},
    };
    std::vector<CPointOnObject*> points;
    for (const auto& c : cases) {
        Point3 picked;
        c.host->HitTest(0, 0, c.ray, 0, &picked);
        // The point is added first and its parameters are written straight into it; the
        // Recompute() below then derives its position from them and the host.
        auto* p = Add(static_cast<CPointOnObject*>(Derived(new CPointOnObject(Row()), {c.host})));
        c.host->GetParameters(picked, &p->parameterU, &p->parameterV);
        points.push_back(p);
        Recompute();
        ASSERT_EQ(p->defined, 1);
        ExpectPoint(p->position, picked, 1e-6);
    }
    // Moving the conic's first point drags the conic's point along.
    first->position.x = -3;
    Recompute();
    double u = 0, v = 0;
    // points[2] is the conic's point, by the order of cases. Its stored parameter stays fixed
    // while the curve changes, so reading the parameter back from the new position must return the
    // same u.
    conic->GetParameters(points[2]->position, &u, &v);
    EXPECT_NEAR(u, points[2]->parameterU, 1e-9);
}

}  // namespace
