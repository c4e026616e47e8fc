/*
 * Checks the kernel's intersection routines on small shapes whose answers can be worked out by
 * hand: lines, planes, spheres, circles, cylinders, cones and their plane sections. The
 * expectations cover the returned count, the order of the output points and what the outputs hold
 * after a failure. Most output points are preset to a sentinel before a call, so a value that was
 * left alone can be told from one that was written. One test compares two forms of the line and
 * plane crossing with a stepwise reference, byte for byte. MathErrorFlag is shared state that
 * outlives a call, so the cases that take the root of a negative radicand reset it by hand.
 */
#include "kernel/intersections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "kernel/checked_math.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"

namespace {

// About 0.866, the half chord of a unit circle cut at distance 0.5 from its centre: sqrt(1 -
// 0.25).
const double kS3 = std::sqrt(3.0) / 2.0;
// No expected result equals this point, and whole numbers of this size are exact in a double, so
// it can be compared without a tolerance.
const Point3 kSentinel{-77.0, 88.0, -99.0};
const Point3 O{0, 0, 0};

::testing::AssertionResult Near(Point3 a, Point3 b, double tol = 1e-9)
{
    // The tolerance holds for each coordinate, not for the distance, so two points up to tol *
    // sqrt(3) apart can still pass. A NaN coordinate makes its comparison false and ends in the
    // failure branch.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Exact equality is needed here: with a tolerance, a routine that wrote something close to the
// sentinel would count as having written nothing.
bool Untouched(Point3 p) { return p.x == kSentinel.x && p.y == kSentinel.y && p.z == kSentinel.z; }

BoundVector Line(Point3 a, Point3 b) { return {a, b}; }
// Swapping the ends keeps the same infinite line but negates its direction, which is how the tests
// show whether point order follows the direction.
BoundVector Rev(BoundVector v) { return {v.end, v.origin}; }
Point3 Dir(BoundVector v) { return {v.end.x - v.origin.x, v.end.y - v.origin.y, v.end.z - v.origin.z}; }

double Len(Point3 a, Point3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

const BoundVector kZAxis{{0, 0, 0}, {0, 0, 1}};
// The origin is the midpoint, so for shapes centred there the reversed line has the same foot and
// only the order of the hits can change.
const BoundVector kXLine{{-5, 0, 0}, {5, 0, 0}};

// ---- straight intersections ----

TEST(IntersectThreePlanes, SolvesAndFailsOnParallelPlanes)
{
    Point3 out = kSentinel;
    // Coefficients read as a*x + b*y + c*z + d = 0, so the planes are x = 1, y = 2 and 2z = 6. The
    // third normal has length 2, which shows that the normals need not be unit vectors.
    ASSERT_EQ(1, IntersectThreePlanes({1, 0, 0, -1}, {0, 1, 0, -2}, {0, 0, 2, -6}, &out));
    EXPECT_TRUE(Near(out, {1, 2, 3}));

    out = kSentinel;
    // x = 1 and 2x = 0 are parallel, so no single point lies on all three planes and out must keep
    // its old value.
    EXPECT_EQ(0, IntersectThreePlanes({1, 0, 0, -1}, {2, 0, 0, 0}, {0, 0, 1, 0}, &out));
    EXPECT_TRUE(Untouched(out));
}

TEST(IntersectLinePlane, CrossingAndFailures)
{
    // The three points span the plane z = 2.
    const Point3 a{0, 0, 2}, b{1, 0, 2}, c{0, 1, 2};
    Point3 out = kSentinel;
    // The line is given by z = 0 and z = 1 but crosses at z = 2, past its end: the two points fix
    // an infinite line, not a segment.
    ASSERT_EQ(1, IntersectLinePlane(Line({1, 1, 0}, {1, 1, 1}), a, b, c, &out));
    EXPECT_TRUE(Near(out, {1, 1, 2}));
    ASSERT_EQ(1, IntersectLinePlane(Line({0, 0, 0}, {1, 1, 1}), a, b, c, &out));
    EXPECT_TRUE(Near(out, {2, 2, 2}));

    struct Case {
        const char* name;
        BoundVector line;
        Point3 a, b, c;
    } cases[] = {
        {"degenerate line", Line({0, 0, 0}, {0, 0, 1e-7}), a, b, c},
        {"collinear plane points", Line({0, 0, 0}, {0, 0, 1}), a, b, {2, 0, 2}},
        {"parallel line", Line({0, 0, 0}, {1, 1, 0}), a, b, c},
        {"line in the plane", Line({0, 0, 2}, {1, 1, 2}), a, b, c},
    };
    for (const Case& k : cases) {
        // Reset for each row, so that a write in one row cannot be taken for a write in the next.
        out = kSentinel;
        EXPECT_EQ(0, IntersectLinePlane(k.line, k.a, k.b, k.c, &out)) << k.name;
        EXPECT_TRUE(Untouched(out)) << k.name;
    }

    // Parallel means an absolute cosine with the normal below 1e-6.
    out = kSentinel;
    // The cosine with the z normal is about 5e-7, under the limit, even though the exact line
    // would reach z = 2 at x = 4e6.
    EXPECT_EQ(0, IntersectLinePlane(Line({0, 0, 0}, {1, 0, 5e-7}), a, b, c, &out));
    EXPECT_TRUE(Untouched(out));
    // Here the cosine is about 2e-3. The line climbs 0.002 per unit of x and so meets z = 2 at x =
    // 1000; rounding errors in the slope grow with that distance, hence the wider tolerance.
    ASSERT_EQ(1, IntersectLinePlane(Line({0, 0, 0}, {1, 0, 2e-3}), a, b, c, &out));
    EXPECT_TRUE(Near(out, {1000, 0, 2}, 1e-6));
}

// The crossing spelt out in the kernel's plane steps.
int StepwiseLinePlane(BoundVector line, Point3 a, Point3 b, Point3 c, Point3* out)
{
    // Degenerate input has to be turned away first, because the normal used in the next check
    // needs a real triangle and the angle needs a line with a length.
    if (!PointsDiffer(line.origin, line.end) || !PointsFormTriangle(a, b, c))
        return 0;
    // A line perpendicular to the normal is parallel to the plane, so this is the parallel check
    // and it comes before any solving.
    if (VectorsPerpendicular(line, PlaneUnitNormal(a, b, c)))
        return 0;
    // q1 and q2 both contain the line, so their common points are the line itself; adding q3, the
    // given plane, leaves the crossing as the one point on all three.
    PlaneCoeffs q1, q2, q3;
    if (!PlanesThroughLine(line.origin, line.end, &q1, &q2) || !PlaneThroughPoints(a, b, c, &q3))
        return 0;
    return IntersectThreePlanes(q1, q2, q3, out);
}

TEST(IntersectLinePlane, PreparedPlaneMatchesTheStepsBitForBit)
{
    // The fixed seed repeats the same planes and lines on every run of a given build. Another
    // standard library may turn the same engine output into other coordinates, because the
    // distribution's algorithm is not standardised.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> coordinate(-4.0, 4.0);
    auto point = [&] { return Point3{coordinate(random), coordinate(random), coordinate(random)}; };
    struct Plane {
        Point3 a, b, c;
    };
    // The first plane is z = 1. The second carries negative zeros, which a byte comparison tells
    // apart from positive ones. The last has two corners only 1e-7 apart. Random planes are added
    // after these.
    std::vector<Plane> planes = {{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                                 {{-0.0, 0, 0}, {1, -0.0, 0}, {0, 1, -0.0}},
                                 {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}},  // no triangle
                                 {{0, 0, 0}, {1e-7, 0, 0}, {0, 1, 0}}};
    for (int i = 0; i < 20; ++i)
        planes.push_back({point(), point(), point()});
    // The third line is only 1e-8 long, so the degenerate line path is run against each plane too.
    std::vector<BoundVector> lines = {{{0, 0, 0}, {0, 0, 1}},
                                      {{0, 0, 5}, {1, 0, 5}},  // parallel to z = 1
                                      {{1, 1, 1}, {1, 1, 1 + 1e-8}}};
    for (int i = 0; i < 20; ++i)
        lines.push_back({point(), point()});
    for (const Plane& p : planes) {
        // Prepared once and then used for all 23 lines, so the test also shows that a crossing
        // leaves nothing behind that alters the next one. For a bad triangle the prepared form
        // must carry the failure itself, since the later call no longer sees the three points.
        const CrossingPlane prepared = PrepareCrossingPlane(p.a, p.b, p.c);
        for (const BoundVector& line : lines) {
            Point3 expected = kSentinel, direct = kSentinel, reused = kSentinel;
            // The stepwise result sets the expected count as well as the expected point, so
            // failures have to agree too.
            const int status = StepwiseLinePlane(line, p.a, p.b, p.c, &expected);
            ASSERT_EQ(IntersectLinePlane(line, p.a, p.b, p.c, &direct), status);
            ASSERT_EQ(IntersectLineCrossingPlane(line, prepared, &reused), status);
            // memcmp is stricter than ==, which treats 0.0 and -0.0 as equal. When the status is 0
            // it also compares what was left in the output, so a stray write by one of the
            // routines shows up.
            EXPECT_EQ(std::memcmp(&direct, &expected, sizeof expected), 0);
            EXPECT_EQ(std::memcmp(&reused, &expected, sizeof expected), 0);
        }
    }
}

TEST(IntersectLinePlaneCoeffs, CrossingAndParallel)
{
    Point3 out = kSentinel;
    // The coefficients give z - 2 = 0, and the vertical line through (3, 4) meets it at z = 2,
    // again beyond the two given points.
    ASSERT_EQ(1, IntersectLinePlaneCoeffs(Line({3, 4, 0}, {3, 4, 1}), {0, 0, 1, -2}, &out));
    EXPECT_TRUE(Near(out, {3, 4, 2}));
    out = kSentinel;
    EXPECT_EQ(0, IntersectLinePlaneCoeffs(Line({0, 0, 0}, {1, 0, 0}), {0, 0, 1, -2}, &out));
    // This direction is square to the plane, so only the length of 1e-7 can make it fail.
    EXPECT_EQ(0, IntersectLinePlaneCoeffs(Line({0, 0, 0}, {0, 0, 1e-7}), {0, 0, 1, -2}, &out));
    EXPECT_TRUE(Untouched(out));
}

TEST(IntersectPlanes, LineNearestOriginWithCrossProductDirection)
{
    BoundVector line{};
    // The direction is first normal cross second: (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    ASSERT_EQ(1, IntersectPlanes({0, 0, 1, 0}, {1, 0, 0, 0}, &line));
    EXPECT_TRUE(Near(line.origin, {0, 0, 0}));
    EXPECT_TRUE(Near(Dir(line), {0, 1, 0}));

    // Swapping the planes reverses the direction; scale does not matter.
    ASSERT_EQ(1, IntersectPlanes({5, 0, 0, -10}, {0, 0, 3, -3}, &line));
    // The planes are x = 2 and z = 1, so the point of their line nearest the origin is (2, 0, 1).
    // The raw normals have a cross product of (0, -15, 0), yet the direction expected is a unit
    // vector.
    EXPECT_TRUE(Near(line.origin, {2, 0, 1}));
    EXPECT_TRUE(Near(Dir(line), {0, -1, 0}));

    const BoundVector before{kSentinel, kSentinel};
    line = before;
    EXPECT_EQ(0, IntersectPlanes({0, 0, 1, 0}, {0, 0, 2, -4}, &line));
    EXPECT_TRUE(Untouched(line.origin) && Untouched(line.end));
    // These normals differ by an angle of about 1e-12, which counts as parallel even though the
    // planes would strictly meet very far away.
    EXPECT_EQ(0, IntersectPlanes({0, 0, 1, 0}, {0, 1e-12, 1, -4}, &line));
    EXPECT_TRUE(Untouched(line.origin) && Untouched(line.end));
}

TEST(IntersectLines, MeetingSkewParallelDegenerate)
{
    Point3 out = kSentinel;
    // The meeting point has x = 2, outside the stretch from -1 to 1 that defines the first line,
    // so both arguments are infinite lines.
    EXPECT_EQ(1, IntersectLines(Line({-1, 0, 0}, {1, 0, 0}), Line({2, -1, 0}, {2, 1, 0}), &out));
    EXPECT_TRUE(Near(out, {2, 0, 0}));

    // Skew: out = the closest point on l1.
    out = kSentinel;
    // The second line passes 1 above the first at x = 3. The status is 0, yet out is written, so a
    // caller must not take a changed out as a sign of success.
    EXPECT_EQ(0, IntersectLines(Line({-1, 0, 0}, {1, 0, 0}), Line({3, -1, 1}, {3, 1, 1}), &out));
    EXPECT_TRUE(Near(out, {3, 0, 0}));

    // Parallel: out = l1.origin.
    out = kSentinel;
    EXPECT_EQ(0, IntersectLines(Line({4, 5, 6}, {5, 5, 6}), Line({0, 0, 0}, {1, 0, 0}), &out));
    EXPECT_TRUE(Near(out, {4, 5, 6}));

    out = kSentinel;
    // A line of zero length has no closest point to offer, and this is the one failure in this
    // test that leaves out alone.
    EXPECT_EQ(0, IntersectLines(Line({0, 0, 0}, {0, 0, 0}), Line({0, 0, 0}, {1, 0, 0}), &out));
    EXPECT_TRUE(Untouched(out));

    // The lines meet when their closest points are less than 1e-6 apart.
    struct Case {
        double gap;
        int expected;
    } gaps[] = {{0.9e-6, 1}, {1.1e-6, 0}};
    for (const Case& k : gaps) {
        out = kSentinel;
        // The second line runs at height k.gap over the x axis, so the closest points are exactly
        // that far apart. Both 0.9e-6 and 1.1e-6 give (2, 0, 0), and only the status differs.
        EXPECT_EQ(k.expected, IntersectLines(Line({-1, 0, 0}, {1, 0, 0}),
                                             Line({2, -1, k.gap}, {2, 1, k.gap}), &out))
            << k.gap;
        EXPECT_TRUE(Near(out, {2, 0, 0})) << k.gap;
    }
}

// ---- a line with curved objects ----

TEST(IntersectLineSphere, PointOrderFollowsTheLine)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The sphere is given by its centre and a point on it, so the radius is their distance, 1
    // here. The foot of the centre on the line is the origin, and the hits lie one radius to
    // either side.
    ASSERT_EQ(2, IntersectLineSphere(kXLine, O, {0, 1, 0}, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-1, 0, 0}));  // behind the foot
    EXPECT_TRUE(Near(o2, {1, 0, 0}));
    ASSERT_EQ(2, IntersectLineSphere(Rev(kXLine), O, {0, 1, 0}, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));
    EXPECT_TRUE(Near(o2, {-1, 0, 0}));

    // Off-centre chord of a sphere of radius 5 about (1, 2, 3).
    ASSERT_EQ(2, IntersectLineSphere(Line({1, 2, 6}, {2, 2, 6}), {1, 2, 3}, {1, 2, 8}, &o1, &o2));
    // The line passes 3 above the centre, so the half chord is sqrt(25 - 9) = 4, and the hits are
    // at x = 1 - 4 and 1 + 4.
    EXPECT_TRUE(Near(o1, {-3, 2, 6}));
    EXPECT_TRUE(Near(o2, {5, 2, 6}));
}

TEST(IntersectLineSphere, TangentMissAndDegenerate)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The distance to the line equals the radius, so a single point comes back and out2 is left
    // alone.
    ASSERT_EQ(1, IntersectLineSphere(Line({0, 1, 0}, {1, 1, 0}), O, {1, 0, 0}, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 1, 0}));
    EXPECT_TRUE(Untouched(o2));

    o1 = kSentinel;
    EXPECT_EQ(0, IntersectLineSphere(Line({0, 1.5, 0}, {1, 1.5, 0}), O, {1, 0, 0}, &o1, &o2));
    EXPECT_EQ(0, IntersectLineSphere(kXLine, O, {0, 0, 1e-7}, &o1, &o2));
    EXPECT_EQ(0, IntersectLineSphere(Line({0, 0, 0}, {1e-7, 0, 0}), O, {1, 0, 0}, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

TEST(IntersectLineCircle, InPlaneOrderIsOppositeToTheSphere)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The same line and radius as in the sphere test give the points the other way round, so code
    // that takes out1 as the first point met along the line cannot swap one routine for the other.
    ASSERT_EQ(2, IntersectLineCircle(kXLine, O, 1.0, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));  // ahead of the foot
    EXPECT_TRUE(Near(o2, {-1, 0, 0}));
    ASSERT_EQ(2, IntersectLineCircle(Rev(kXLine), O, 1.0, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-1, 0, 0}));
    EXPECT_TRUE(Near(o2, {1, 0, 0}));

    // The axis's position is irrelevant; only its direction counts.
    ASSERT_EQ(2, IntersectLineCircle(Line({3, 1, 4}, {3, 2, 4}), {3, 0, 4}, 2.0,
                                     Line({7, 7, 7}, {7, 7, 9}), &o1, &o2));
    // The foot is the circle's centre (3, 0, 4) and the line runs along +y, so the point ahead, at
    // y = 2, comes first.
    EXPECT_TRUE(Near(o1, {3, 2, 4}));
    EXPECT_TRUE(Near(o2, {3, -2, 4}));
}

TEST(IntersectLineCircle, TangentLinesGiveTwoEqualPoints)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The half chord is 0, so both outputs land on the foot. The count is still 2, whereas the
    // sphere routine returns 1 for a tangent.
    ASSERT_EQ(2, IntersectLineCircle(Line({-5, 1, 0}, {5, 1, 0}), O, 1.0, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 1, 0}));
    EXPECT_TRUE(Near(o2, {0, 1, 0}));

    // Just outside within the tolerance: the radicand is negative, its root is 0.
    MathErrorFlag = 0;
    // The foot is 1 + 5e-7 from the centre, so the radicand is about -1e-6. Both points then stay
    // on the foot itself and are not pulled back onto the circle.
    ASSERT_EQ(2, IntersectLineCircle(Line({-5, 1 + 5e-7, 0}, {5, 1 + 5e-7, 0}), O, 1.0, kZAxis,
                                     &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 1 + 5e-7, 0}, 1e-12));
    EXPECT_TRUE(Near(o2, {0, 1 + 5e-7, 0}, 1e-12));
    // The flag is raised although the call succeeds, so a set flag does not mean that the points
    // are unusable.
    EXPECT_EQ(1, MathErrorFlag);
    // Put back to 0 so that later tests do not start with the flag set.
    MathErrorFlag = 0;

    o1 = o2 = kSentinel;
    // At 2e-6 outside, the line is past the tolerance and the call stops without writing.
    EXPECT_EQ(0, IntersectLineCircle(Line({-5, 1 + 2e-6, 0}, {5, 1 + 2e-6, 0}), O, 1.0, kZAxis,
                                     &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

TEST(IntersectLineCircle, LinesCrossingThePlane)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // This line pierces the circle's plane at one point only, so it can give at most one hit and
    // out2 has no use.
    ASSERT_EQ(1, IntersectLineCircle(Line({1, 0, -1}, {1, 0, 1}), O, 1.0, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));
    EXPECT_TRUE(Untouched(o2));

    // Through the centre: 0, but the crossing point is left in out1.
    o1 = kSentinel;
    EXPECT_EQ(0, IntersectLineCircle(Line({0, 0, -1}, {0, 0, 1}), O, 1.0, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 0, 0}));

    // The crossing point counts within 1e-6 of the circle; out1 holds it either way.
    struct Case {
        double x;
        int expected;
    } offsets[] = {{1 + 5e-7, 1}, {1 - 5e-7, 1}, {1 + 2e-6, 0}, {1 - 2e-6, 0}};
    for (const Case& k : offsets) {
        o1 = kSentinel;
        EXPECT_EQ(k.expected,
                  IntersectLineCircle(Line({k.x, 0, -1}, {k.x, 0, 1}), O, 1.0, kZAxis, &o1, &o2))
            << k.x;
        EXPECT_TRUE(Near(o1, {k.x, 0, 0}, 1e-12)) << k.x;
    }
    // out2 is not reset inside the loop, so this one check covers the crossing cases above as
    // well.
    EXPECT_TRUE(Untouched(o2));

    o1 = kSentinel;
    // A line parallel to the plane but 1 above it has no crossing point, and an axis of zero
    // length gives no plane. Unlike the near misses above, these leave out1 alone.
    EXPECT_EQ(0, IntersectLineCircle(Line({-5, 0, 1}, {5, 0, 1}), O, 1.0, kZAxis, &o1, &o2));
    EXPECT_EQ(0, IntersectLineCircle(kXLine, O, 1.0, Line({1, 1, 1}, {1, 1, 1}), &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

TEST(IntersectLineCylinder, OrderTangentAndFailures)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The order matches the sphere routine, not the circle one: the first point lies behind the
    // foot, seen along the line.
    ASSERT_EQ(2, IntersectLineCylinder(kXLine, kZAxis, 1.0, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-1, 0, 0}));  // behind the point nearest the axis
    EXPECT_TRUE(Near(o2, {1, 0, 0}));
    ASSERT_EQ(2, IntersectLineCylinder(Rev(kXLine), kZAxis, 1.0, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));
    EXPECT_TRUE(Near(o2, {-1, 0, 0}));

    // At 45 degrees through the axis: sqrt(2) along the line from the axis point.
    ASSERT_EQ(2, IntersectLineCylinder(Line({0, 0, 3}, {1, 0, 4}), kZAxis, 1.0, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-1, 0, 2}));
    EXPECT_TRUE(Near(o2, {1, 0, 4}));

    // Preset again because the tangent case writes out2 although it returns 1; the count, not the
    // contents, says how many hits there are.
    o2 = kSentinel;
    ASSERT_EQ(1, IntersectLineCylinder(Line({-5, 1, 0}, {5, 1, 0}), kZAxis, 1.0, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 1, 0}));
    EXPECT_TRUE(Near(o2, O));  // the axis's closest point

    o1 = o2 = kSentinel;
    // A radius of 1e-6 is already too small, and so is an axis 1e-7 long. Both are refused before
    // the closest points are stored.
    EXPECT_EQ(0, IntersectLineCylinder(kXLine, kZAxis, 1e-6, &o1, &o2));
    EXPECT_EQ(0, IntersectLineCylinder(kXLine, Line(O, {0, 0, 1e-7}), 1.0, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));

    // Past the closest-point step the closest points stay in out1 and out2: for a
    // line parallel to the axis its origin and that point's foot on the axis.
    EXPECT_EQ(0, IntersectLineCylinder(Line({0.5, 0, 3}, {0.5, 0, 4}), kZAxis, 1.0, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, 0, 3}));
    EXPECT_TRUE(Near(o2, {0, 0, 3}));
    o1 = o2 = kSentinel;
    // This line passes 2 from the axis of a cylinder of radius 1. It returns 0 but leaves the pair
    // of closest points, both at z = 7.
    EXPECT_EQ(0, IntersectLineCylinder(Line({-5, 2, 7}, {5, 2, 7}), kZAxis, 1.0, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 2, 7}));
    EXPECT_TRUE(Near(o2, {0, 0, 7}));
}

TEST(IntersectLineCone, GeneratrixOrderFollowsTheLine)
{
    // A base radius of 1 and a height of 1 make the cone's radius at height z equal to |1 - z|,
    // which gives 0.5 at z = 0.5 and 2 at z = 3.
    const Point3 apex{0, 0, 1}, base{0, 0, 0}, rim{1, 0, 0};
    // The line shares the plane y = 0 with the apex. That plane cuts the cone in the generatrices
    // through (1, 0, 0) and (-1, 0, 0), and the line meets each of them once.
    const BoundVector line = Line({-5, 0, 0.5}, {5, 0, 0.5});
    Point3 o1 = kSentinel, o2 = kSentinel;
    ASSERT_EQ(2, IntersectLineCone(line, apex, base, rim, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, 0, 0.5}));
    EXPECT_TRUE(Near(o2, {-0.5, 0, 0.5}));
    ASSERT_EQ(2, IntersectLineCone(Rev(line), apex, base, rim, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-0.5, 0, 0.5}));
    EXPECT_TRUE(Near(o2, {0.5, 0, 0.5}));

    // Both nappes count. Above the apex the plane's normal turns over, so the first
    // base point is (-1, 0, 0), whose generatrix crosses z = 3 at x = 2.
    const BoundVector high = Line({-5, 0, 3}, {5, 0, 3});
    ASSERT_EQ(2, IntersectLineCone(high, apex, base, rim, &o1, &o2));
    // On the upper nappe the point ahead on the line still comes first, as it did below the apex.
    EXPECT_TRUE(Near(o1, {2, 0, 3}));
    EXPECT_TRUE(Near(o2, {-2, 0, 3}));
    ASSERT_EQ(2, IntersectLineCone(Rev(high), apex, base, rim, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-2, 0, 3}));
    EXPECT_TRUE(Near(o2, {2, 0, 3}));
}

TEST(IntersectLineCone, SingleHitIsOut1AndFailures)
{
    const Point3 apex{0, 0, 1}, base{0, 0, 0}, rim{1, 0, 0};
    // Parallel to the generatrix through (1, 0, 0): one hit, in either direction. When
    // the parallel generatrix comes second, out2 keeps its base point (the origin of
    // that generatrix); when it comes first, the hit on the second moves to out1.
    struct Case {
        BoundVector line;
        Point3 second;
    } cases[] = {
        {Line({0, 0, 0}, {-1, 0, 1}), {1, 0, 0}},
        {Line({-1, 0, 1}, {0, 0, 0}), {-0.5, 0, 0.5}},
    };
    for (const Case& k : cases) {
        Point3 o1 = kSentinel, o2 = kSentinel;
        // The line x = -t, z = t meets the generatrix from (-1, 0, 0) to the apex where -t = t -
        // 1, so t = 0.5 and the hit is (-0.5, 0, 0.5) in both rows. In the second row out2 still
        // holds the same hit after it has been copied to out1.
        ASSERT_EQ(1, IntersectLineCone(k.line, apex, base, rim, &o1, &o2));
        EXPECT_TRUE(Near(o1, {-0.5, 0, 0.5}));
        EXPECT_TRUE(Near(o2, k.second));
    }

    Point3 o1 = kSentinel, o2 = kSentinel;
    // This line satisfies x + z = 1 with y = 0, so it is itself a generatrix through the apex, and
    // line and apex fix no plane.
    EXPECT_EQ(0, IntersectLineCone(Line({-1, 0, 2}, {1, 0, 0}), apex, base, rim, &o1, &o2));
    // Seen from the apex, the line at y = 3 and z = 0.5 projects to y = 6 on the base plane, far
    // outside the unit base circle.
    EXPECT_EQ(0, IntersectLineCone(Line({-5, 3, 0.5}, {5, 3, 0.5}), apex, base, rim, &o1, &o2));
    // The last two calls have a bad cone: a base radius of 1e-7, and an apex that coincides with
    // the base centre.
    EXPECT_EQ(0, IntersectLineCone(Line({-5, 0, 0.5}, {5, 0, 0.5}), apex, base, {1e-7, 0, 0}, &o1, &o2));
    EXPECT_EQ(0, IntersectLineCone(Line({-5, 0, 0.5}, {5, 0, 0.5}), base, base, rim, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

// ---- curves and surfaces ----

TEST(IntersectSpheres, CircleOfTwoSpheres)
{
    Point3 cc = kSentinel, cp = kSentinel;
    BoundVector axis{};
    // Each sphere is a centre followed by a point on it. Two unit spheres with centres 1 apart
    // meet in the plane x = 0.5, in a circle of radius sqrt(1 - 0.25) = kS3.
    ASSERT_EQ(1, IntersectSpheres(O, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, &cc, &cp, &axis));
    EXPECT_TRUE(Near(cc, {0.5, 0, 0}));
    EXPECT_TRUE(Near(cp, {0.5, 0, kS3}));
    EXPECT_TRUE(Near(axis.origin, O) && Near(axis.end, {1, 0, 0}));

    // Unequal radii in both argument orders give the same circle.
    ASSERT_EQ(1, IntersectSpheres(O, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, &cc, &cp, &axis));
    // With radii 1 and 2 and centres 2 apart, the plane lies at (4 + 1 - 4) / (2 * 2) = 0.25 from
    // the smaller sphere's centre, and the circle's radius is sqrt(1 - 0.0625).
    EXPECT_TRUE(Near(cc, {0.25, 0, 0}));
    EXPECT_NEAR(std::sqrt(1 - 0.0625), Len(cc, cp), 1e-9);
    ASSERT_EQ(1, IntersectSpheres({2, 0, 0}, {2, 2, 0}, O, {1, 0, 0}, &cc, &cp, &axis));
    EXPECT_TRUE(Near(cc, {0.25, 0, 0}));
    EXPECT_NEAR(std::sqrt(1 - 0.0625), Len(cc, cp), 1e-9);
    // The two distances show that the circle point is on both spheres without fixing where on the
    // circle it lies.
    EXPECT_NEAR(1.0, Len(O, cp), 1e-9);
    EXPECT_NEAR(2.0, Len({2, 0, 0}, cp), 1e-9);
}

TEST(IntersectSpheres, NoCircleStillWritesTheAxis)
{
    // Touching spheres, whose centres are 2 apart with radii 1 and 1, share a point but no circle
    // and so count as a failure. In the zero radius row the second sphere is a point on the first
    // and is refused as well.
    struct Case {
        const char* name;
        Point3 c1, on1, c2, on2;
    } cases[] = {
        {"apart", O, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}},
        {"touching", O, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
        {"inside", O, {5, 0, 0}, {1, 0, 0}, {1.5, 0, 0}},
        {"concentric", O, {1, 0, 0}, O, {2, 0, 0}},
        {"zero radius", O, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
    };
    for (const Case& k : cases) {
        Point3 cc = kSentinel, cp = kSentinel;
        BoundVector axis{};
        EXPECT_EQ(0, IntersectSpheres(k.c1, k.on1, k.c2, k.on2, &cc, &cp, &axis)) << k.name;
        // The axis joins the two centres whatever the status. For concentric spheres it has zero
        // length and gives no direction.
        EXPECT_TRUE(Near(axis.origin, k.c1) && Near(axis.end, k.c2)) << k.name;
        EXPECT_TRUE(Untouched(cc) && Untouched(cp)) << k.name;
    }
}

TEST(IntersectSpherePlane, SectionTangentAndMiss)
{
    const Point3 c{0, 0, 0}, on{1, 0, 0};
    Point3 cc = kSentinel, cp = kSentinel;
    BoundVector n{};
    // The plane z = 0.5 cuts the unit sphere in a circle of radius kS3. The points are ordered so
    // that the normal points along +z.
    ASSERT_EQ(1, IntersectSpherePlane({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, c, on, &cc, &cp, &n));
    EXPECT_TRUE(Near(cc, {0, 0, 0.5}));
    EXPECT_TRUE(Near(cp, {0, kS3, 0.5}));
    EXPECT_TRUE(Near(n.origin, O) && Near(n.end, {0, 0, 1}));

    // The plane lies 5e-7 outside the sphere, within the tolerance. The radicand 1 - z1 * z1 is
    // about -1e-6, so the flag is cleared before and after the call.
    const double z1 = 1 + 5e-7;
    MathErrorFlag = 0;
    ASSERT_EQ(1, IntersectSpherePlane({0, 0, z1}, {1, 0, z1}, {0, 1, z1}, c, on, &cc, &cp, &n));
    EXPECT_TRUE(Near(cc, {0, 0, z1}, 1e-12));
    EXPECT_TRUE(Near(cp, cc, 1e-12));  // radius 0
    MathErrorFlag = 0;

    // Missing: centre and normal are written all the same, circlePoint is not.
    const double z2 = 1 + 2e-6;
    cc = cp = kSentinel;
    n = {kSentinel, kSentinel};
    // The second and third points are swapped compared with the call above, which turns the normal
    // over: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    EXPECT_EQ(0, IntersectSpherePlane({0, 0, z2}, {0, 1, z2}, {1, 0, z2}, c, on, &cc, &cp, &n));
    EXPECT_TRUE(Near(cc, {0, 0, z2}, 1e-12));
    EXPECT_TRUE(Near(n.end, {0, 0, -1}));
    EXPECT_TRUE(Untouched(cp));

    cc = kSentinel;
    n = {kSentinel, kSentinel};
    // Three points in a row give no plane, so here even the centre and the normal stay unwritten.
    EXPECT_EQ(0, IntersectSpherePlane({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, c, on, &cc, &cp, &n));
    EXPECT_TRUE(Untouched(cc) && Untouched(cp) && Untouched(n.end));
}

TEST(IntersectCircles, CoplanarOrderInBothArgumentOrders)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The first point lies along (c2 - c1) x N1: (1, 0, 0) x (0, 0, 1) = (0, -1, 0), hence the
    // negative y. Exchanging the circles or reversing the first axis negates that product and so
    // swaps the points.
    ASSERT_EQ(2, IntersectCircles(O, 1, kZAxis, {1, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, -kS3, 0}));
    EXPECT_TRUE(Near(o2, {0.5, kS3, 0}));
    ASSERT_EQ(2, IntersectCircles({1, 0, 0}, 1, kZAxis, O, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, kS3, 0}));
    EXPECT_TRUE(Near(o2, {0.5, -kS3, 0}));
    // The first axis orients g.
    ASSERT_EQ(2, IntersectCircles(O, 1, Rev(kZAxis), {1, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, kS3, 0}));
}

TEST(IntersectCircles, CoplanarTouchingConcentricApart)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The centres are 2 apart, the sum of the radii. Unlike a line tangent to a circle, circles
    // that touch report one point and leave out2 alone.
    ASSERT_EQ(1, IntersectCircles(O, 1, kZAxis, {2, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));
    EXPECT_TRUE(Untouched(o2));
    // Inner tangency.
    ASSERT_EQ(1, IntersectCircles(O, 2, kZAxis, {1, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {2, 0, 0}));
    // A circle of radius 0 on the other circle.
    ASSERT_EQ(1, IntersectCircles(O, 1, kZAxis, {0, 1, 0}, 0, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0, 1, 0}));
    // The cosine may pass 1 by 1e-6: just apart still touches, farther does not.
    o2 = kSentinel;
    // For two unit circles the cosine is half the centre distance. A distance of 2 + 1e-7 gives 1
    // + 5e-8, which is accepted, while 2 + 1e-5 gives 1 + 5e-6, which is not.
    ASSERT_EQ(1, IntersectCircles(O, 1, kZAxis, {2 + 1e-7, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}, 1e-6));
    EXPECT_TRUE(Untouched(o2));
    o1 = kSentinel;
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, {2 + 1e-5, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));

    o1 = o2 = kSentinel;
    // Same centre with different radii, centres too far apart, parallel planes 1 apart, a circle
    // of radius 0 off the other circle, and an axis without length: each returns 0 and writes
    // nothing.
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, O, 2, kZAxis, &o1, &o2));
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, {3, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, {0.5, 0, 1}, 1, kZAxis, &o1, &o2));
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, {3, 0, 0}, 0, kZAxis, &o1, &o2));
    EXPECT_EQ(0, IntersectCircles(O, 1, Line(O, O), {1, 0, 0}, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

TEST(IntersectCircles, CirclesInPlanesThatMeet)
{
    const BoundVector yAxis{O, {0, 1, 0}};
    Point3 o1 = kSentinel, o2 = kSentinel;
    // Direction of the planes' line is unit(N1 x N2): (-1, 0, 0) here.
    ASSERT_EQ(2, IntersectCircles(O, 1, kZAxis, O, 1, yAxis, &o1, &o2));
    // The circles lie in z = 0 and y = 0, whose common line is the x axis. The point ahead along
    // N1 x N2 comes first, so exchanging the circles exchanges the points.
    EXPECT_TRUE(Near(o1, {-1, 0, 0}));
    EXPECT_TRUE(Near(o2, {1, 0, 0}));
    ASSERT_EQ(2, IntersectCircles(O, 1, yAxis, O, 1, kZAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));
    EXPECT_TRUE(Near(o2, {-1, 0, 0}));

    // Only the first point of circle 1 is on circle 2.
    o1 = o2 = kSentinel;
    // The second circle meets the x axis at -3 and -1, the first at -1 and 1, so only -1 is
    // shared.
    ASSERT_EQ(1, IntersectCircles(O, 1, kZAxis, {-2, 0, 0}, 1, yAxis, &o1, &o2));
    EXPECT_TRUE(Near(o1, {-1, 0, 0}));
    EXPECT_TRUE(Untouched(o2));

    // Only the second point of circle 1 is on circle 2: it moves to out1.
    o2 = kSentinel;
    ASSERT_EQ(1, IntersectCircles(O, 1, kZAxis, {2, 0, 0}, 1, yAxis, &o1, &o2));
    // The second circle now meets the x axis at 1 and 3, so the shared point is the one that would
    // otherwise have been out2.
    EXPECT_TRUE(Near(o1, {1, 0, 0}));
    EXPECT_TRUE(Untouched(o2));

    o1 = kSentinel;
    // In the first call the second circle meets the x axis at 4 and 6, off circle 1. In the second
    // it is centred 5 above the plane of circle 1 and never reaches that plane.
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, {5, 0, 0}, 1, yAxis, &o1, &o2));
    EXPECT_EQ(0, IntersectCircles(O, 1, kZAxis, {0, 0, 5}, 1, yAxis, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

TEST(IntersectCirclePlane, OrderAlongNcCrossNp)
{
    const Point3 a{0.5, 0, 0}, b{0.5, 1, 0}, c{0.5, 0, 1};  // x = 0.5, normal +x
    Point3 o1 = kSentinel, o2 = kSentinel;
    // Nc x Np = (0, 0, 1) x (1, 0, 0) = (0, 1, 0), so the point with positive y comes first.
    // Exchanging b and c, or reversing the axis, turns that direction round.
    ASSERT_EQ(2, IntersectCirclePlane(O, 1, kZAxis, a, b, c, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, kS3, 0}));
    EXPECT_TRUE(Near(o2, {0.5, -kS3, 0}));
    ASSERT_EQ(2, IntersectCirclePlane(O, 1, kZAxis, a, c, b, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, -kS3, 0}));
    EXPECT_TRUE(Near(o2, {0.5, kS3, 0}));
    ASSERT_EQ(2, IntersectCirclePlane(O, 1, Rev(kZAxis), a, b, c, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, -kS3, 0}));

    o1 = o2 = kSentinel;
    // In turn: a plane beyond the circle, a parallel plane, the circle's own plane, where every
    // point would be common, and three points in a row that fix no plane.
    EXPECT_EQ(0, IntersectCirclePlane(O, 1, kZAxis, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, &o1, &o2));
    EXPECT_EQ(0, IntersectCirclePlane(O, 1, kZAxis, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, &o1, &o2));
    EXPECT_EQ(0, IntersectCirclePlane(O, 1, kZAxis, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &o1, &o2));
    EXPECT_EQ(0, IntersectCirclePlane(O, 1, kZAxis, a, b, {0.5, 2, 0}, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

TEST(IntersectCircleSphere, PointsOfTheCircleOnTheSphere)
{
    Point3 o1 = kSentinel, o2 = kSentinel;
    // The sphere's cut through z = 0 is a unit circle about (1, 0, 0), so the points and their
    // order are those of the coplanar circles test, and the circle's axis again sets which comes
    // first.
    ASSERT_EQ(2, IntersectCircleSphere(O, 1, kZAxis, {1, 0, 0}, {2, 0, 0}, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, -kS3, 0}));
    EXPECT_TRUE(Near(o2, {0.5, kS3, 0}));
    ASSERT_EQ(2, IntersectCircleSphere(O, 1, Rev(kZAxis), {1, 0, 0}, {2, 0, 0}, &o1, &o2));
    EXPECT_TRUE(Near(o1, {0.5, kS3, 0}));
    EXPECT_TRUE(Near(o2, {0.5, -kS3, 0}));

    // A sphere above the plane, cut in a circle of radius 1 about (1, 0, 0).
    ASSERT_EQ(2, IntersectCircleSphere(O, 1, kZAxis, {1, 0, 1}, {1, 0, 1 + std::sqrt(2.0)}, &o1,
                                       &o2));
    // The sphere's radius is sqrt(2) and its centre is 1 above the plane, so the cut has radius
    // sqrt(2 - 1) = 1, the same circle as before.
    EXPECT_TRUE(Near(o1, {0.5, -kS3, 0}));

    ASSERT_EQ(1, IntersectCircleSphere(O, 1, kZAxis, {2, 0, 0}, {3, 0, 0}, &o1, &o2));
    EXPECT_TRUE(Near(o1, {1, 0, 0}));

    o1 = o2 = kSentinel;
    // The first sphere stays 1 clear of the circle's plane. The second does cut the plane, but in
    // a circle too far away to meet the first. The third call has an axis without length.
    EXPECT_EQ(0, IntersectCircleSphere(O, 1, kZAxis, {0, 0, 2}, {0, 0, 3}, &o1, &o2));
    EXPECT_EQ(0, IntersectCircleSphere(O, 1, kZAxis, {5, 0, 0}, {6, 0, 0}, &o1, &o2));
    EXPECT_EQ(0, IntersectCircleSphere(O, 1, Line(O, O), {1, 0, 0}, {2, 0, 0}, &o1, &o2));
    EXPECT_TRUE(Untouched(o1) && Untouched(o2));
}

// ---- sections ----

TEST(CylinderSectionPoints, PerpendicularObliqueAndParallelPlanes)
{
    const Point3 axisEnd{0, 0, 1}, base{0, 0, 0}, surface{1, 0, 0};
    // There are five points whatever the kind of section, and callers must supply room for all of
    // them. Five points, no four of them on one line, fix a conic.
    Point3 out[5];
    ASSERT_EQ(1, CylinderSectionPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, axisEnd, base, surface, 1,
                                       out));
    // The points start at the direction of the surface point and go round the axis in steps of 72
    // degrees, so out[1] is about (0.309, 0.951, 2).
    for (int i = 0; i < 5; ++i) {
        const double t = i * 2 * 3.141592653589793 / 5;
        EXPECT_TRUE(Near(out[i], {std::cos(t), std::sin(t), 2})) << i;
    }

    // Oblique plane z = x + 3: an ellipse, every point on plane and cylinder.
    ASSERT_EQ(1, CylinderSectionPoints({0, 0, 3}, {1, 0, 4}, {0, 1, 3}, axisEnd, base, surface, 1,
                                       out));
    // Only membership is checked here: z = x + 3 for the plane and a distance of 1 from the z axis
    // for the cylinder.
    for (const Point3& p : out) {
        EXPECT_NEAR(p.x + 3, p.z, 1e-9);
        EXPECT_NEAR(1.0, std::hypot(p.x, p.y), 1e-9);
    }

    // Plane x = 0.5, parallel to the axis: two section lines.
    ASSERT_EQ(1, CylinderSectionPoints({0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1}, axisEnd, base,
                                       surface, 1, out));
    // The lines lie at y = kS3 and y = -kS3. The first two points are at the level of the base,
    // the next two at the level of axisEnd, and the last is midway between out[0] and out[2].
    EXPECT_TRUE(Near(out[0], {0.5, kS3, 0}));
    EXPECT_TRUE(Near(out[1], {0.5, -kS3, 0}));
    EXPECT_TRUE(Near(out[2], {0.5, kS3, 1}));
    EXPECT_TRUE(Near(out[3], {0.5, -kS3, 1}));
    EXPECT_TRUE(Near(out[4], {0.5, kS3, 0.5}));
}

TEST(CylinderSectionPoints, Failures)
{
    const Point3 axisEnd{0, 0, 1}, base{0, 0, 0}, surface{1, 0, 0};
    Point3 out[5];
    // Preset once for all the failures below, so a write by one of them shows in the check at the
    // end.
    for (Point3& p : out)
        p = kSentinel;
    EXPECT_EQ(0, CylinderSectionPoints({2, 0, 0}, {2, 1, 0}, {2, 0, 1}, axisEnd, base, surface, 1,
                                       out));
    // A parallel plane touching the cylinder: the distance must be below r.
    EXPECT_EQ(0, CylinderSectionPoints({1, 0, 0}, {1, 1, 0}, {1, 0, 1}, axisEnd, base, surface, 1,
                                       out));
    // Here the axis has no length; the next two calls have plane points in a row and a radius of
    // 1e-6, which is too small.
    EXPECT_EQ(0, CylinderSectionPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, base, base, surface, 1, out));
    EXPECT_EQ(0, CylinderSectionPoints({0, 0, 2}, {1, 0, 2}, {2, 0, 2}, axisEnd, base, surface, 1,
                                       out));
    EXPECT_EQ(0, CylinderSectionPoints({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, axisEnd, base, surface,
                                       1e-6, out));
    for (const Point3& p : out)
        EXPECT_TRUE(Untouched(p));
}

// sqrt(x^2 + y^2) = |1 - z| on both nappes of the cone with apex (0, 0, 1) and base
// radius 1 about the origin.
void ExpectOnConeAndPlane(const Point3* out, Point3 a, Point3 b, Point3 c)
{
    // u x w is the normal of the plane through a, b and c.
    const Point3 u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
    const Point3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
    // Dividing by this length makes the result a true distance from the plane, so the 1e-9 limit
    // does not depend on how far apart a, b and c are.
    const double nl = std::hypot(n.x, n.y, n.z);
    for (int i = 0; i < 5; ++i) {
        const Point3& p = out[i];
        EXPECT_NEAR(0.0, (n.x * (p.x - a.x) + n.y * (p.y - a.y) + n.z * (p.z - a.z)) / nl, 1e-9)
            << i;
        EXPECT_NEAR(std::fabs(1 - p.z), std::hypot(p.x, p.y), 1e-9) << i;
        // Without this pairwise check, one correct point repeated five times would pass.
        for (int j = 0; j < i; ++j)
            EXPECT_GT(Len(out[i], out[j]), 1e-3) << i << " " << j;
    }
}

TEST(ConeSectionPoints, EllipseHyperbolaParabola)
{
    const Point3 apex{0, 0, 1}, base{0, 0, 0}, rim{1, 0, 0};
    Point3 out[5];

    // Horizontal plane: the ellipse path, generatrices from the base point at 72 degrees.
    ASSERT_EQ(1, ConeSectionPoints({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, apex, base, rim, 1, out));
    // At z = 0.5 each generatrix is halfway from base to apex, so the coordinates are half those
    // of the base point.
    for (int i = 0; i < 5; ++i) {
        const double t = i * 2 * 3.141592653589793 / 5;
        EXPECT_TRUE(Near(out[i], {0.5 * std::cos(t), 0.5 * std::sin(t), 0.5})) << i;
    }

    // The generatrices slope at 45 degrees. The first plane climbs only 0.2 per unit, which gives
    // an ellipse; x = 0.5 is parallel to the axis, which gives a hyperbola; z = -x is parallel to
    // the generatrix through (1, 0, 0), which gives a parabola.
    struct Case {
        const char* name;
        Point3 a, b, c;
    } cases[] = {
        {"tilted ellipse", {0, 0, 0.5}, {1, 0, 0.7}, {0, 1, 0.5}},
        {"hyperbola", {0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1}},
        {"parabola", {0, 0, 0}, {0, 1, 0}, {-1, 0, 1}},
        // Its plane through the apex meets the base at 3/7 of a turn apart, so one
        // of the tried generatrices is parallel to it and is skipped.
        {"hyperbola with a skipped generatrix",
         {0, 0, 0.5},
         {1, 0, -0.5},
         {std::cos(6 * 3.141592653589793 / 7), std::sin(6 * 3.141592653589793 / 7), -0.5}},
    };
    for (const Case& k : cases) {
        // Names the row in failures raised inside the helper, whose own messages hold only point
        // indices.
        SCOPED_TRACE(k.name);
        ASSERT_EQ(1, ConeSectionPoints(k.a, k.b, k.c, apex, base, rim, 1, out));
        ExpectOnConeAndPlane(out, k.a, k.b, k.c);
    }

    // Hyperbola in x = 0.5: the plane through the apex parallel to it meets the base
    // first at q1 = (0, 1, 0) (ahead along unit(z x x)); the generatrices used are at
    // 1/7 to 5/7 of a turn from q1 about the axis.
    ASSERT_EQ(1, ConeSectionPoints({0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1}, apex, base, rim, 1, out));
    // For i = 0 the angle is about 141.4 degrees and t about -0.64, giving (0.5, -0.399, 1.640). A
    // negative t puts the point on the nappe above the apex, as for the first three points; the
    // last two lie below. The cosine is never 0, since half a turn from q1 would need i + 1 = 3.5.
    for (int i = 0; i < 5; ++i) {
        const double th = 3.141592653589793 / 2 + (i + 1) * 2 * 3.141592653589793 / 7;
        const double t = 0.5 / std::cos(th);  // along the generatrix from the apex
        EXPECT_TRUE(Near(out[i], {0.5, t * std::sin(th), 1 - t})) << i;
    }
}

TEST(ConeSectionPoints, PlaneThroughTheApexAndFailures)
{
    const Point3 apex{0, 0, 1}, base{0, 0, 0}, rim{1, 0, 0};
    Point3 out[5];
    ASSERT_EQ(1, ConeSectionPoints({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, apex, base, rim, 1, out));
    // The plane x = 0 contains the axis, so the section is two generatrices. The outputs are their
    // base ends, the shared apex and the midpoint of each.
    EXPECT_TRUE(Near(out[0], {0, 1, 0}));
    EXPECT_TRUE(Near(out[1], {0, -1, 0}));
    EXPECT_TRUE(Near(out[2], apex));
    EXPECT_TRUE(Near(out[3], {0, 0.5, 0.5}));
    EXPECT_TRUE(Near(out[4], {0, -0.5, 0.5}));

    for (Point3& p : out)
        p = kSentinel;
    // Through the apex but missing the base circle.
    EXPECT_EQ(0, ConeSectionPoints({0, 0, 1}, {1, 0, 1}, {0, 1, 1}, apex, base, rim, 1, out));
    // This plane runs from the apex to the line x = 5 in the base plane, well outside the unit
    // circle, while the plane before it is parallel to the base.
    EXPECT_EQ(0, ConeSectionPoints({0, 0, 1}, {5, 0, 0}, {5, 1, 0}, apex, base, rim, 1, out));
    // The remaining calls spoil the input itself: an apex on the base centre, plane points in a
    // row and a radius of 0.
    EXPECT_EQ(0, ConeSectionPoints({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, base, base, rim, 1, out));
    EXPECT_EQ(0, ConeSectionPoints({0, 0, 0.5}, {1, 0, 0.5}, {2, 0, 0.5}, apex, base, rim, 1, out));
    EXPECT_EQ(0, ConeSectionPoints({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}, apex, base, rim, 0, out));
    for (const Point3& p : out)
        EXPECT_TRUE(Untouched(p));
}

}  // namespace
