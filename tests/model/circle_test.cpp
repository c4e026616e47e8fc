// Circles: constructions, images, picking, parameters, and the points that
// read a circle (its centre, a point moved along it).
#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "render/styles.h"

#include "round_fixture.h"

using namespace roundfix;

namespace {

using CircleElement = RoundTest;

TEST_F(CircleElement, ThroughThreePoints)
{
    auto* c = Circle(10030, {P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0)});
    auto* tilted = Circle(10030, {P(1, 2, 3), P(3, 2, 1), P(2, 4, 2)});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    ExpectNear(c->centre, {0, 0, 0});
    EXPECT_NEAR(c->radius, 1.0, 1e-12);
    ExpectNear(c->circlePoint, {1, 0, 0});
    ExpectNear(c->axis.origin, {0, 0, 0});
    ExpectNear(c->axis.end, {0, 0, 1});
    ASSERT_EQ(tilted->defined, 1);
    // Equally far from all three, in their plane.
    for (Point3 q : {Point3{1, 2, 3}, Point3{3, 2, 1}, Point3{2, 4, 2}})
        EXPECT_NEAR(Distance(tilted->centre, q), tilted->radius, 1e-9);
}

TEST_F(CircleElement, NoCircleWithoutATriangle)
{
    auto* collinear = Circle(10030, {P(0, 0, 0), P(1, 1, 1), P(2, 2, 2)});
    auto* tiny = Circle(10030, {P(0, 0, 0), P(1e-7, 0, 0), P(0, 1e-7, 0)});
    Recompute();
    EXPECT_EQ(collinear->defined, 0);
    EXPECT_EQ(tiny->defined, 0);
}

TEST_F(CircleElement, TracedByAPointTurningAboutAnAxis)
{
    auto* a = P(0, 0, 0);
    auto* b = P(0, 0, 2);
    auto* axis = Straight(10020, a, b);
    auto* c = Circle(10031, {P(3, 0, 5), axis});
    auto* onAxis = Circle(10031, {P(0, 0, 7), axis});
    auto* same = P(1, 1, 1);
    auto* degenerate = Circle(10031, {P(3, 0, 0), Straight(10015, same, same)});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    ExpectNear(c->centre, {0, 0, 5});
    EXPECT_NEAR(c->radius, 3.0, 1e-12);
    ExpectNear(c->axis.origin, {0, 0, 0});  // keeps the axis parent's origin
    ExpectNear(c->axis.end, {0, 0, 2});
    EXPECT_EQ(onAxis->defined, 0);
    EXPECT_EQ(degenerate->defined, 0);
}

TEST_F(CircleElement, SectionsOfSpheresAndPlanes)
{
    auto* o = P(0, 0, 0);
    auto* s1 = Sphere(10060, {o, P(0, 0, 5)});
    auto* s2 = Sphere(10060, {P(6, 0, 0), P(6, 5, 0)});
    auto* far = Sphere(10060, {P(20, 0, 0), P(21, 0, 0)});
    auto* two = Circle(11001, {s1, s2});
    auto* apart = Circle(11001, {s1, far});
    auto* plane = Plane({0, 0, 3}, {1, 0, 3}, {0, 1, 3});
    auto* section = Circle(11002, {plane, s1});
    auto* high = Plane({0, 0, 9}, {1, 0, 9}, {0, 1, 9});
    auto* missed = Circle(11002, {high, s1});
    Recompute();
    ASSERT_EQ(two->defined, 1);
    ExpectNear(two->centre, {3, 0, 0});
    EXPECT_NEAR(two->radius, 4.0, 1e-9);
    EXPECT_EQ(apart->defined, 0);
    ASSERT_EQ(section->defined, 1);
    ExpectNear(section->centre, {0, 0, 3});
    EXPECT_NEAR(section->radius, 4.0, 1e-9);
    EXPECT_NEAR(Distance(section->axis.origin, section->axis.end), 1.0, 1e-12);
    EXPECT_EQ(missed->defined, 0);
}

TEST_F(CircleElement, PlanesCutSpheresAndMirrorCircles)
{
    auto* o = P(0, 0, 0);
    auto* s = Sphere(10060, {o, P(0, 0, 5)});
    auto* plane = Plane({0, 0, 3}, {1, 0, 3}, {0, 1, 3});
    auto* section = Circle(11002, {plane, s});
    auto* mirrored = Circle(10852, {section, plane});
    auto* ground = Plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* below = Circle(10852, {section, ground});
    Recompute();
    ASSERT_EQ(section->defined, 1);
    ExpectNear(section->centre, {0, 0, 3});
    EXPECT_NEAR(section->radius, 4.0, 1e-9);
    ASSERT_EQ(mirrored->defined, 1);
    ExpectNear(mirrored->centre, {0, 0, 3});  // in its own plane
    ASSERT_EQ(below->defined, 1);
    ExpectNear(below->centre, {0, 0, -3});
    ExpectNear(below->circlePoint, {section->circlePoint.x, section->circlePoint.y, -3});
    // The plane moves away from the sphere: no section, and its images follow.
    static_cast<CPointElement*>(plane->parents[0])->position.z = 7;
    static_cast<CPointElement*>(plane->parents[1])->position.z = 7;
    static_cast<CPointElement*>(plane->parents[2])->position.z = 7;
    Recompute();
    EXPECT_EQ(section->defined, 0);
    EXPECT_EQ(below->defined, 0);
}

TEST_F(CircleElement, ImagesMapCentrePointAndAxis)
{
    auto* c = Circle(10030, {P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0)});
    auto* v = Straight(10010, P(0, 0, 0), P(0, 0, 4));
    auto* moved = Circle(10853, {c, v});
    auto* mirror = Plane({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    auto* reflected = Circle(10852, {c, mirror});
    auto* xAxis = Straight(10020, P(0, 0, 0), P(1, 0, 0));
    auto* turned = Circle(10854, {c, xAxis, Number(90)});
    auto* noAngle = Circle(10854, {c, xAxis, Number(90, false)});
    Recompute(1);  // degrees
    ASSERT_EQ(moved->defined, 1);
    ExpectNear(moved->centre, {0, 0, 4});
    ExpectNear(moved->circlePoint, {1, 0, 4});
    EXPECT_EQ(moved->radius, c->radius);
    ASSERT_EQ(reflected->defined, 1);
    ExpectNear(reflected->centre, {0, 0, 2});
    // A reflection reverses the axis, and with it the sense of angles.
    EXPECT_NEAR(reflected->axis.end.z - reflected->axis.origin.z, -1.0, 1e-12);
    ASSERT_EQ(turned->defined, 1);
    EXPECT_NEAR(turned->axis.end.y - turned->axis.origin.y, -1.0, 1e-12);
    EXPECT_EQ(noAngle->defined, 0);
}

TEST_F(CircleElement, OverflowingResultsAreUndefined)
{
    auto* c = Circle(10030, {P(1e308, 0, 0), P(0, 1, 0), P(-1, 0, 0)});
    auto* small = Circle(10030, {P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0)});
    auto* v = Straight(10010, P(-1e308, 0, 0), P(1e308, 0, 0));
    auto* moved = Circle(10853, {small, v});
    Recompute();
    EXPECT_EQ(c->defined, 0);
    EXPECT_EQ(small->defined, 1);
    EXPECT_EQ(moved->defined, 0);
}

// Parameters of the worked circle of radius 2 about +z, starting at (2,0,0).
TEST_F(CircleElement, ParametersTurnRightHandAboutTheAxis)
{
    auto* c = Circle(10030, {P(2, 0, 0), P(0, 2, 0), P(-2, 0, 0)});
    Recompute();
    const struct {
        Point3 p;
        double u;
    } cases[] = {
        {{-2, 0, 0}, kPi},          // opposite the stored point
        {{0, 2, 0}, kPi / 2},       // a quarter turn ahead
        {{0, -2, 0}, 3 * kPi / 2},  // a quarter turn behind
        {{2, 0, 0}, 0.0},
        {{0, 0, 0}, 0.0},           // the centre has no angle
    };
    for (const auto& k : cases) {
        double u = -1.0, v = 42.0;
        EXPECT_EQ(c->GetParameters(k.p, &u, &v), 1);
        EXPECT_NEAR(u, k.u, 1e-9) << k.p.x << " " << k.p.y;
        EXPECT_EQ(v, 42.0);  // v is not written
    }
}

TEST_F(CircleElement, PickingAlongTheCircleKeepsTheNearestPoint)
{
    auto* c = Circle(10030, {P(3, 0, -10), P(0, 3, -10), P(-3, 0, -10)});
    Recompute();
    const double w = CurveWidthForStyle(c->style.size, 0);
    ASSERT_GT(w, 0.0);
    // Factor 10 / 2 = 5 at this distance from the eye.
    const BoundVector onIt{Point3{3 + 4 * w, 0, 0}, Point3{3 + 4 * w, 0, -20}};
    Point3 out;
    EXPECT_EQ(c->HitTest(0, 0, onIt, 0, &out), 1);
    EXPECT_NEAR(Distance(out, c->centre), 3.0, 1e-9);
    ExpectNear(c->hitPoint, out);

    const BoundVector beside{Point3{3 + 6 * w, 0.5, 0}, Point3{3 + 6 * w, 0.5, -20}};
    EXPECT_EQ(c->HitTest(0, 0, beside, 0, &out), 0);
    // The miss still reports the circle's point nearest the ray.
    EXPECT_NEAR(Distance(out, c->centre), 3.0, 1e-9);
    EXPECT_NEAR(out.z, -10.0, 1e-9);
    const double x = 3 + 6 * w, norm = std::hypot(x, 0.5);
    ExpectNear(out, {3 * x / norm, 3 * 0.5 / norm, -10}, 2e-3);  // chords of 2pi / 100

    // Parallel projection divides by 300: the same offset is a miss at 10 units.
    EXPECT_EQ(c->HitTest(0, 0, onIt, 1, &out), 0);
    // Behind the near point: no hit.
    const BoundVector behind{Point3{3, 0, -30}, Point3{3, 0, -40}};
    EXPECT_EQ(c->HitTest(0, 0, behind, 0, &out), 0);
}

// A ray straight through a sample of the chord walk finds that very sample;
// through a point between samples, a point pushed out from a chord. So the
// samples show how many chords there are: 100 at radius 3, 199 (the most) at 10.
TEST_F(CircleElement, ChordCountGrowsWithTheRadius)
{
    for (const double r : {3.0, 10.0}) {
        auto* c = Circle(10030, {P(r, 0, -30), P(0, r, -30), P(-r, 0, -30)});
        Recompute();
        const auto outThrough = [&](double angle) {
            const Point3 q{r * std::cos(angle), r * std::sin(angle), -30};
            Point3 out;
            c->HitTest(0, 0, BoundVector{Point3{q.x, q.y, 0}, Point3{q.x, q.y, -60}}, 0, &out);
            return Distance(out, q);
        };
        const int n = r == 3.0 ? 100 : 199, other = r == 3.0 ? 120 : 150;
        EXPECT_LT(outThrough(2 * kPi * 7 / n), 1e-9) << r;
        EXPECT_GT(outThrough(2 * kPi * 7.5 / other), 1e-7) << r;
    }
}

TEST_F(CircleElement, CentreAndPointsMovedAlongIt)
{
    auto* a = P(2, 0, 0);
    auto* c = Circle(10030, {a, P(0, 2, 0), P(-2, 0, 0)});
    auto* centre = Add(fakes::PointOf(10071, {c}));
    auto* moved = Add(fakes::PointOf(10790, {a, c, Number(kPi)}));
    auto* stranger = Add(fakes::PointOf(10790, {P(2, 0, 0), c, Number(kPi)}));
    auto* noValue = Add(fakes::PointOf(10790, {a, c, Number(1, false)}));
    Recompute(1, 1.0);
    ASSERT_EQ(centre->defined, 1);
    ExpectNear(centre->position, {0, 0, 0});
    ASSERT_EQ(moved->defined, 1);
    ExpectNear(moved->position, {0, 2, 0});  // arc length pi on radius 2: a quarter turn
    // On the circle by chance only: undefined.
    EXPECT_EQ(stranger->defined, 0);
    EXPECT_EQ(noValue->defined, 0);
    Recompute(1, 2.0);
    ExpectNear(moved->position, {std::sqrt(2.0), std::sqrt(2.0), 0});
}

TEST_F(CircleElement, PointMovedAlongACircleOfRadiusZero)
{
    auto* a = P(1, 1, 1);
    CCircle c(10030, fakes::Row(), 0);
    c.parents[0] = a;
    c.radius = 0.0;
    c.axis = BoundVector{Point3{1, 1, 1}, Point3{1, 1, 2}};
    auto* n = Number(5);
    Recompute();  // the number gets its value
    CPointElement p(10790, fakes::Row(), 0);
    p.parents[0] = a;
    p.parents[1] = &c;
    p.parents[2] = n;
    p.Compute(&list, 1, 1.0);
    EXPECT_EQ(p.defined, 1);
    ExpectNear(p.position, {1, 1, 1});
    c.axis.end = c.axis.origin;
    p.Compute(&list, 1, 1.0);
    EXPECT_EQ(p.defined, 0);
}

TEST_F(CircleElement, CopiesCarryTheGeometry)
{
    auto* c = Circle(10030, {P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0)});
    Recompute();
    std::unique_ptr<CElement> copy(CloneElement(c));
    auto* cc = dynamic_cast<CCircle*>(copy.get());
    ASSERT_NE(cc, nullptr);
    ExpectNear(cc->centre, c->centre);
    ExpectNear(cc->circlePoint, c->circlePoint);
    ExpectNear(cc->axis.end, c->axis.end);
    EXPECT_EQ(cc->radius, c->radius);
}

}  // namespace

namespace {

// Every chord in turn, none passed over: what the chord walk must give.
int EveryChord(Point3 start, Point3 centre, double radius, BoundVector axis, double step, int n,
               BoundVector ray, int projection, int size, Point3* out)
{
    const double width = CurveWidthForStyle(size, 0);
    bool have = false;
    double best = 0.0;
    Point3 nearest, previous = start;
    for (int i = 1; i <= n; ++i) {
        Point3 sample;
        if (!RotatePointAboutAxis(axis, start, i * step, &sample))
            continue;
        const BoundVector chord{previous, sample};
        previous = sample;
        Point3 onRay, onChord, end;
        double unused = 0.0;
        if (ClosestPointsOfLines(ray, chord, &onRay, &onChord, &unused) == 0)
            continue;
        if (!ClampToSegment(onChord, chord.origin, chord.end, 1, &end))
            onChord = end;
        const Point3 c = PointAlongVector(BoundVector{centre, onChord}, radius);
        const double dist = Distance(c, onRay);
        if (!have || dist < best) {
            have = true;
            best = dist;
            nearest = c;
        }
        const double f = std::fmax(Distance(ray.origin, c) / (projection == 0 ? 2.0 : 300.0), 1.0);
        if (width * f > dist) {
            *out = c;
            Point3 clamped;
            return ClampToRay(c, ray.origin, ray.end, &clamped);
        }
    }
    if (have)
        *out = nearest;
    return 0;
}

// The walk as the chords are defined, each sample turned on its own: the
// quick walk gives the same answer and the same point.
TEST(ChordWalk, SameAnswerAsWalkingEveryChord)
{
    std::uint64_t state = 99;
    const auto next = [&](double lo, double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state >> 11) / double(1ull << 53);
    };
    int hits = 0;
    for (int k = 0; k < 3000; ++k) {
        const Point3 centre{next(-3, 3), next(-3, 3), next(-12, -6)};
        const double radius = k % 7 == 0 ? next(0.0, 0.05) : next(0.1, 8);
        const BoundVector normal = UnitVector(BoundVector{{0, 0, 0}, {next(-1, 1), next(-1, 1), next(-1, 1)}});
        const BoundVector axis = MoveVectorTo(normal, centre);
        const BoundVector across = UnitCrossProduct(axis, BoundVector{{0, 0, 0}, {1, 0.3, 0.1}});
        const Point3 start = PointAlongVector(MoveVectorTo(across, centre), radius);
        const bool arc = k % 2 == 1;
        const double sweep = arc ? next(0.1, 6.2) : 2 * kPi;
        const int n = arc ? 29 + static_cast<int>(next(0, 170)) : 25 + static_cast<int>(next(0, 175));
        // Rays aimed at points of the circle, near it and far from it.
        Point3 aim;
        RotatePointAboutAxis(axis, start, next(0, sweep), &aim);
        const double miss = k % 3 == 0 ? 0.0 : next(0, 1.5);
        aim = Point3{aim.x + miss * next(-1, 1), aim.y + miss * next(-1, 1), aim.z};
        BoundVector ray{Point3{next(-1, 1), next(-1, 1), 5}, aim};
        if (k % 11 == 4) {
            // Seen edge on: the ray runs in the circle's plane, along chords.
            const BoundVector inPlane = UnitCrossProduct(axis, across);
            ray = BoundVector{PointAlongVector(MoveVectorTo(inPlane, centre), 12.0), aim};
        }
        const int projection = k % 5 == 0 ? 1 : 0;
        const int size = static_cast<int>(next(0, 4.99));
        Point3 fast{9, 9, 9}, slow{9, 9, 9}, hitPoint;
        const int a = HitTestChords(start, centre, radius, axis, sweep / n, n, ray, projection, size,
                                    &hitPoint, &fast);
        const int b = EveryChord(start, centre, radius, axis, sweep / n, n, ray, projection, size, &slow);
        ASSERT_EQ(a, b) << k;
        ASSERT_LT(Distance(fast, slow), 1e-9) << k;
        hits += a;
    }
    EXPECT_GT(hits, 300);
    EXPECT_LT(hits, 2700);
}

}  // namespace
