// Arcs: the shapes three points give, images, picking, parameters, the centre
// point and degenerate hosts.
#include "render/styles.h"

#include "round_fixture.h"

using namespace roundfix;

namespace {

using ArcElement = RoundTest;

// The first two arcs share both ends, so only the middle point decides which way round each one
// runs.
TEST_F(ArcElement, TrueArcsTurnThroughTheMiddlePoint)
{
    auto* up = ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    auto* down = ArcThrough({1, 0, 0}, {0, -1, 0}, {-1, 0, 0});
    auto* wide = ArcThrough({1, 0, 0}, {0, 1, 0}, {0, -1, 0});
    Recompute();
    ASSERT_EQ(up->defined, 1);
    EXPECT_EQ(up->arcShape, kArcTrue);
    ExpectNear(up->centre, {0, 0, 0});
    EXPECT_NEAR(up->radius, 1.0, 1e-12);
    ExpectNear(up->axis.end, {0, 0, 1});
    EXPECT_NEAR(up->sweepAngle, kPi, 1e-9);
    ExpectNear(PlaceOn(up, 0.5, 0), {0, 1, 0});
    ASSERT_EQ(down->defined, 1);
    // The axis flips instead of the sweep turning negative, so an arc that runs clockwise seen
    // from +z still sweeps +pi.
    ExpectNear(down->axis.end, {0, 0, -1});
    EXPECT_NEAR(down->sweepAngle, kPi, 1e-9);
    ExpectNear(PlaceOn(down, 0.5, 0), {0, -1, 0});
    EXPECT_NEAR(wide->sweepAngle, 3 * kPi / 2, 1e-9);
    // The sweep is 270 degrees, from 0 through 90, so a third of it lands on the middle point.
    ExpectNear(PlaceOn(wide, 1.0 / 3, 0), {0, 1, 0});
}

// With no circle to find, the shape tells which point lies between the other two: x = 0, 1, 2 puts
// the second between, 1, 0, 2 the first.
TEST_F(ArcElement, CollinearAndCoincidingShapes)
{
    const struct {
        Point3 a, b, c;
        int shape;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, kArcSegment},
        {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, kArcFirstBetween},
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, kArcLastBetween},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1 + 1e-7}, kArcDegenerate},
    };
    for (const auto& k : cases) {
        auto* arc = ArcThrough(k.a, k.b, k.c);
        Recompute();
        // Even three coinciding points leave the arc defined; arcShape, not this flag, tells that
        // there is no circle.
        EXPECT_EQ(arc->defined, 1);
        EXPECT_EQ(arc->arcShape, k.shape);
        // Both fields take the second point, not the first, so code must look at arcShape before
        // it uses them as circle data.
        ExpectNear(arc->startPoint, k.b);
        ExpectNear(arc->centre, k.b);
        EXPECT_EQ(arc->radius, 0.0);
        EXPECT_EQ(arc->sweepAngle, 0.0);
        ExpectNear(arc->axis.end, {0, 0, 0});
    }
}

// Two points close together with the third far off make the arc undefined, unlike three that all
// coincide. For this triangle the limit lies between a side of 5e-5 and one of 2e-4.
TEST_F(ArcElement, NearlyCoincidingPointsGiveNoArc)
{
    auto* pair = ArcThrough({0, 0, 0}, {1e-7, 0, 0}, {0, 1, 0});
    auto* shortSide = ArcThrough({0, 0, 0}, {5e-5, 0, 0}, {0, 1, 0});
    auto* good = ArcThrough({0, 0, 0}, {2e-4, 0, 0}, {0, 1, 0});
    Recompute();
    EXPECT_EQ(pair->defined, 0);
    EXPECT_EQ(shortSide->defined, 0);
    EXPECT_EQ(good->defined, 1);
}

TEST_F(ArcElement, ShapeFollowsItsPointsAndImages)
{
    auto* a = P(1, 0, 0);
    auto* arc = Arc(10045, {a, P(0, 1, 0), P(-1, 0, 0)});
    auto* v = Straight(10010, P(0, 0, 0), P(0, 0, 3));
    auto* moved = Arc(10893, {arc, v});
    // The arc and the line are both defined, so the undefined number alone makes this image
    // undefined.
    auto* noAngle = Arc(10894, {arc, Straight(10020, P(0, 0, 0), P(1, 0, 0)), Number(1, false)});
    Recompute();
    ASSERT_EQ(moved->defined, 1);
    ExpectNear(moved->centre, {0, 0, 3});
    EXPECT_NEAR(moved->sweepAngle, kPi, 1e-9);
    EXPECT_EQ(noAngle->defined, 0);
    a->position = Point3{1, 2, 0};  // now collinear, middle between the ends
    Recompute();
    EXPECT_EQ(arc->arcShape, kArcSegment);
    EXPECT_EQ(moved->arcShape, kArcSegment);
    a->position = Point3{0, 1, 0};  // first and middle coincide
    Recompute();
    // The third point is still apart, so this is the undefined case and not kArcDegenerate.
    EXPECT_EQ(arc->defined, 0);
    EXPECT_EQ(moved->defined, 0);
}

TEST_F(ArcElement, CentrePointOnlyOfATrueArc)
{
    auto* a = P(1, 0, 5);
    auto* arc = Arc(10045, {a, P(0, 1, 5), P(-1, 0, 5)});
    auto* centre = Add(fakes::PointOf(10072, {arc}));
    Recompute();
    ASSERT_EQ(centre->defined, 1);
    ExpectNear(centre->position, {0, 0, 5});
    a->position = Point3{1, 2, 5};  // collinear
    Recompute();
    // A collinear arc stays defined and keeps its second point in centre, so the centre point has
    // to go by the shape; otherwise it would sit at (0,1,5).
    EXPECT_EQ(centre->defined, 0);
}

TEST_F(ArcElement, DegenerateArcsAndSmallSpheresCannotCarryAPoint)
{
    auto* same = P(1, 1, 1);
    auto* arc = Arc(10045, {same, same, same});
    auto* good = ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    auto* o = P(0, 0, 0);
    auto* tiny = Sphere(10060, {o, P(1e-7, 0, 0)});
    auto* ball = Sphere(10060, {o, P(1, 0, 0)});
    Recompute();
    EXPECT_EQ(arc->arcShape, kArcDegenerate);
    const struct {
        CElement* host;
        int degenerate;
    } cases[] = {{arc, 1}, {good, 0}, {tiny, 1}, {ball, 0}};
    for (const auto& k : cases) {
        fakes::FakeElement on(11500, 1);
        on.parents[0] = k.host;
        EXPECT_EQ(HasDegenerateHost(&on), k.degenerate) << k.host->code;
    }
    Point3 out;
    // The ray passes exactly through (1,1,1), yet a degenerate arc cannot be picked.
    EXPECT_EQ(arc->HitTest(0, 0, BoundVector{Point3{1, 1, 10}, Point3{1, 1, 0}}, 0, &out), 0);
}

TEST_F(ArcElement, PickingTheTrueArc)
{
    // Radius 2 about (0,0,-10), covering the half with y >= 0. The rays start at z = 0, about 10
    // away, and 10 / 2 gives the factor 5.
    auto* arc = ArcThrough({2, 0, -10}, {0, 2, -10}, {-2, 0, -10});
    Recompute();
    const double w = CurveWidthForStyle(arc->style.size, 0);
    Point3 out;
    // On the arc, within the tolerance (factor about 5).
    EXPECT_EQ(arc->HitTest(0, 0, {Point3{0, 2 + 3 * w, 0}, Point3{0, 2 + 3 * w, -20}}, 0, &out), 1);
    EXPECT_NEAR(Distance(out, arc->centre), 2.0, 1e-9);
    // On the missing half of the circle: no hit, the nearest point of the arc.
    EXPECT_EQ(arc->HitTest(0, 0, {Point3{0, -2, 0}, Point3{0, -2, -20}}, 0, &out), 0);
    EXPECT_NEAR(Distance(out, arc->centre), 2.0, 1e-9);
    // Both ends, (2,0) and (-2,0), are equally near to (0,-2), so either sign of x is accepted.
    EXPECT_NEAR(std::fabs(out.x), 2.0, 1e-6);
}

TEST_F(ArcElement, PickingStraightShapes)
{
    auto* segment = ArcThrough({0, 0, -10}, {1, 0, -10}, {2, 0, -10});
    auto* outer = ArcThrough({1, 0, -10}, {0, 0, -10}, {2, 0, -10});
    Recompute();
    const double w = std::max(LineWidthForStyle(1, 0), LineWidthForStyle(segment->style.size, 0));
    const auto down = [](double x, double y) {
        return BoundVector{Point3{x, y, 0}, Point3{x, y, -20}};
    };
    Point3 out;
    EXPECT_EQ(segment->HitTest(0, 0, down(1.5, w), 0, &out), 1);  // factor 2
    ExpectNear(out, {1.5, 0, -10});
    EXPECT_EQ(segment->HitTest(0, 0, down(3, 0), 0, &out), 0);
    ExpectNear(out, {2, 0, -10});  // beyond the end: the nearer end
    EXPECT_EQ(segment->HitTest(0, 0, down(1, 3 * w), 0, &out), 0);
    // Shape 3 is the line without the part between its ends.
    EXPECT_EQ(outer->HitTest(0, 0, down(-1, 0), 0, &out), 1);
    EXPECT_EQ(outer->HitTest(0, 0, down(3, 0), 0, &out), 1);
    // 1.8 falls in the gap from 1 to 2, and the end at 2 is nearer (0.2 against 0.8), so the miss
    // reports that one.
    EXPECT_EQ(outer->HitTest(0, 0, down(1.8, 0), 0, &out), 0);
    ExpectNear(out, {2, 0, -10});
}

// On a true arc u is the angle over the sweep, so (0,-1,0) gives 270 / 180 = 1.5, unclamped. On
// the segment it is the share of the length, 1 / 4 = 0.25, held to 0..1.
TEST_F(ArcElement, ParametersByShape)
{
    auto* arc = ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    auto* segment = ArcThrough({0, 0, 0}, {1, 0, 0}, {4, 0, 0});
    auto* outer = ArcThrough({1, 0, 0}, {0, 0, 0}, {2, 0, 0});
    auto* same = P(3, 3, 3);
    auto* degenerate = Arc(10045, {same, same, same});
    Recompute();
    const struct {
        CArc* arc;
        Point3 p;
        double u;
    } cases[] = {
        {arc, {0, 1, 0}, 0.5},
        {arc, {-1, 0, 0}, 1.0},
        {arc, {0, -1, 0}, 1.5},  // beyond the end: above 1
        {segment, {1, 0, 0}, 0.25},
        {segment, {-1, 0, 0}, 0.0},
        {segment, {9, 0, 0}, 1.0},
        {outer, {5, 0, 0}, 0.0},
        {degenerate, {3, 3, 3}, -7.0},  // not written
    };
    for (const auto& k : cases) {
        // Both start at -7 so that an output left alone can be told from a written 0; the call
        // returns 1 even when it writes nothing.
        double u = -7.0, v = -7.0;
        EXPECT_EQ(k.arc->GetParameters(k.p, &u, &v), 1);
        EXPECT_NEAR(u, k.u, 1e-9) << k.arc->arcShape << " " << k.p.x;
        EXPECT_EQ(v, -7.0);
    }
}

TEST_F(ArcElement, OverflowingImagesAreUndefined)
{
    auto* arc = ArcThrough({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    // Each end is finite, but their difference, 2e308, exceeds the largest double (about 1.8e308)
    // and becomes infinite. The image is then undefined while its source stays intact.
    auto* v = Straight(10010, P(-1e308, 0, 0), P(1e308, 0, 0));
    auto* moved = Arc(10893, {arc, v});
    Recompute();
    EXPECT_EQ(arc->defined, 1);
    EXPECT_EQ(moved->defined, 0);
}

}  // namespace
