/*
 * Checks distances, tolerance tests on points and directions, the building of bound vectors,
 * projections, closest points of lines, and points on circles. A bound vector has an origin and an
 * end. Most functions use only the difference of the two, so many inputs start away from zero to
 * prove it. The tolerances are pinned from both sides: lengths below 1e-8 become 0, points differ
 * only beyond 1e-6, and parallelism has a strict and a loose limit. Functions with output pointers
 * return 0 and leave them alone on degenerate input. MathErrorFlag is global, so tests that read
 * it clear it first.
 */
#include "kernel/vectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/checked_math.h"

namespace {

::testing::AssertionResult Near(Point3 a, Point3 b, double tol = 1e-12)
{
    // Zeros of either sign compare equal here, so even a tolerance of 0 asks for equal values and
    // not for equal bits.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

BoundVector BV(Point3 o, Point3 e) { return {o, e}; }

const Point3 kSentinel{123.0, 456.0, 789.0};

TEST(VectorsDistance, SnapsBelowTolerance)
{
    // Lengths under 1e-8 come back as exactly 0, hence the exact comparison. The next line shows
    // that 2e-8 is kept.
    EXPECT_EQ(Distance({0, 0, 0}, {5e-9, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(Distance({0, 0, 0}, {2e-8, 0, 0}), 2e-8);
    EXPECT_DOUBLE_EQ(Distance({1, 2, 3}, {4, 6, 3}), 5.0);
    EXPECT_DOUBLE_EQ(VectorLength(BV({1, 1, 1}, {1, 1, 4})), 3.0);
    // The plane distance does not snap.
    EXPECT_DOUBLE_EQ(Distance2D(0, 0, 5e-9, 0), 5e-9);
    EXPECT_DOUBLE_EQ(Distance2D(1, 1, 4, 5), 5.0);
}

TEST(VectorsPointTests, TolerancesAreStrict)
{
    struct Case {
        const char* name;
        Point3 a, b, c;
        int differAB, triangle, coincide, collinear;
    };
    // The tests are not complements of each other. With two equal points and a distant third, the
    // triangle, coincidence and collinearity tests all answer 0. The last row answers 1 to both
    // triangle and collinear, because the triangle test uses the strict parallel limit and the
    // collinear test the loose one.
    const Case cases[] = {
        {"triangle", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, 0, 0},
        {"collinear distinct", {0, 0, 0}, {1, 0, 0}, {3, 0, 0}, 1, 0, 0, 1},
        {"collinear other order", {3, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1, 0, 0, 1},
        {"two equal", {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, 0, 0, 0, 0},
        {"ab just differ", {0, 0, 0}, {1.0000001e-6, 0, 0}, {0, 1, 0}, 1, 1, 0, 0},
        {"all within 1e-6", {0, 0, 0}, {5e-7, 0, 0}, {0, 5e-7, 0}, 0, 0, 1, 0},
        // Nearly collinear: cosine off 1 by about 1e-10 (loose parallel, not strict).
        {"nearly collinear", {0, 0, 0}, {1, 0, 0}, {1, 1.4142e-5, 0}, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PointsDiffer(c.a, c.b), c.differAB);
        EXPECT_EQ(PointsFormTriangle(c.a, c.b, c.c), c.triangle);
        EXPECT_EQ(PointsCoincide(c.a, c.b, c.c), c.coincide);
        EXPECT_EQ(PointsCollinear(c.a, c.b, c.c), c.collinear);
    }
    // A distance of exactly 1e-6 does not count as different. Only a larger one does.
    EXPECT_EQ(PointsDiffer({0, 0, 0}, {1e-6, 0, 0}), 0);
    EXPECT_EQ(PointsDiffer({0, 0, 0}, {1.0000001e-6, 0, 0}), 1);
}

TEST(VectorsPointTests, TriangleSidesAtTheRangeEdges)
{
    // Small sides just over twice the tolerance at a right angle still form one.
    EXPECT_EQ(PointsFormTriangle({0, 0, 0}, {2.1e-6, 0, 0}, {0, 2.1e-6, 0}), 1);
    // The sides are long enough, but the second and third points are the same.
    EXPECT_EQ(PointsFormTriangle({0, 0, 0}, {2.1e-6, 0, 0}, {2.1e-6, 0, 0}), 0);
    // Sides whose squares overflow fail as a math error, however wide the angle.
    MathErrorFlag = 0;
    // The square of 1e200 would be 1e400, beyond the largest double of about 1.8e308.
    EXPECT_EQ(PointsFormTriangle({0, 0, 0}, {1e200, 0, 0}, {0, 1e200, 0}), 0);
    EXPECT_EQ(MathErrorFlag, 1);
    // Cleared again so that the flag read at the end reflects only the calls that follow.
    MathErrorFlag = 0;
    // Squares that fit but whose product does not still decide by the cosine.
    EXPECT_EQ(PointsFormTriangle({0, 0, 0}, {1e100, 0, 0}, {0, 1e100, 0}), 1);
    // Each square is 1e200 and fits, but the product of two squares would be 1e400. The answer
    // must then come from the cosine, which is 1 for these collinear points, and no math error may
    // be raised.
    EXPECT_EQ(PointsFormTriangle({0, 0, 0}, {1e100, 0, 0}, {2e100, 0, 0}), 0);
    EXPECT_EQ(MathErrorFlag, 0);
}

TEST(VectorsPointTests, TriangleSquaresAgreeWithTheLengths)
{
    // Angles from wide to just off the strict parallel limit, on both sides of
    // the squared-cosine shortcut, at several sizes and places.
    std::vector<double> tilts = {1.0, 0.1, 2e-3, 1.0005e-3, 9.995e-4, 1e-4, 1e-6};
    // Adds 14 more tilts, from 1e-6 down to about 1.01e-9, each 1.7 times smaller than the one
    // before.
    for (double k = 1e-6; k > 1e-9; k /= 1.7)
        tilts.push_back(k);
    for (double tilt : tilts)
        for (double size : {3e-6, 1.0, 1e5})
            for (Point3 a : {Point3{0, 0, 0}, Point3{-7, 3, 1e3}}) {
                // The side ab has length size along x, and ac leaves it by an angle of about 1.12
                // * tilt for small tilts. The sizes run from just above the point tolerance to
                // 1e5, and the second place adds the rounding of large coordinates.
                const Point3 b{a.x + size, a.y, a.z};
                const Point3 c{a.x + 2 * size, a.y + 2 * size * tilt, a.z - size * tilt};
                // Only agreement with the version based on lengths is required here. The fixed
                // cases in the other tests say which answers are right.
                EXPECT_EQ(PointsFormTriangle(a, b, c), PointsFormTriangleByLengths(a, b, c))
                    << tilt << " " << size;
                // Exchanging b and c keeps the angle at a but swaps the short and the long side.
                EXPECT_EQ(PointsFormTriangle(a, c, b), PointsFormTriangleByLengths(a, c, b))
                    << tilt << " " << size;
            }
}

TEST(VectorsDirections, ParallelLooseStrictAndPerpendicular)
{
    const BoundVector x = BV({0, 0, 0}, {1, 0, 0});
    // The direction is (-2, 0, 0), so the cosine with x is -1. Opposite directions count as
    // parallel under both limits.
    const BoundVector minusX = BV({5, 5, 5}, {3, 5, 5});
    EXPECT_EQ(VectorsParallel(x, minusX, 0), 1);
    EXPECT_EQ(VectorsParallel(x, minusX, 1), 1);
    // cos = 1 - 1e-10
    const BoundVector tilted = BV({0, 0, 0}, {1, std::sqrt(2e-10), 0});
    // The third argument selects the limit, 1 for the loose one and 0 for the strict one. This
    // cosine lies between the two.
    EXPECT_EQ(VectorsParallel(x, tilted, 1), 1);
    EXPECT_EQ(VectorsParallel(x, tilted, 0), 0);
    EXPECT_EQ(VectorsParallel(x, BV({0, 0, 0}, {1, 1, 0}), 1), 0);

    EXPECT_EQ(VectorsPerpendicular(x, BV({0, 0, 0}, {0, 0, 3})), 1);
    // The cosine is 1e-7 here and 1e-5 in the next line, and the perpendicular limit lies between
    // them.
    EXPECT_EQ(VectorsPerpendicular(x, BV({0, 0, 0}, {1e-7, 1, 0})), 1);
    EXPECT_EQ(VectorsPerpendicular(x, BV({0, 0, 0}, {1e-5, 1, 0})), 0);
    EXPECT_EQ(VectorsPerpendicular(BV({0, 1, 0}, {0, 0, 0}), x), 1);
    EXPECT_DOUBLE_EQ(DotProduct(BV({1, 1, 1}, {2, 3, 4}), BV({0, 0, 0}, {1, 1, 1})), 6.0);
}

TEST(VectorsDirections, ZeroLengthIsNeitherParallelNorPerpendicular)
{
    // The dot product of a zero vector with anything is 0, which would look perpendicular if the
    // length were not tested as well.
    const BoundVector zero = ZeroVector();
    EXPECT_EQ(VectorsParallel(zero, UnitXVector(), 1), 0);
    EXPECT_EQ(VectorsPerpendicular(zero, UnitXVector()), 0);
}

TEST(VectorsConstruction, BoundVectorOperations)
{
    // The direction is (1, 2, 3). The origin is not zero, so results that depend on the origin
    // differ from those that use only the direction.
    const BoundVector v = BV({1, 1, 1}, {2, 3, 4});
    EXPECT_TRUE(Near(DirectionVector(v).origin, {0, 0, 0}));
    EXPECT_TRUE(Near(DirectionVector(v).end, {1, 2, 3}));
    const BoundVector moved = MoveVectorTo(v, {10, 0, 0});
    EXPECT_TRUE(Near(moved.origin, {10, 0, 0}));
    EXPECT_TRUE(Near(moved.end, {11, 2, 3}));
    // The end is the same as for MoveVectorTo, but the result starts at zero: it is the position
    // of the shifted point and no longer the vector v itself.
    const BoundVector added = AddVectorToPoint(v, {10, 0, 0});
    EXPECT_TRUE(Near(added.origin, {0, 0, 0}));
    EXPECT_TRUE(Near(added.end, {11, 2, 3}));
    // The factor multiplies the coordinates of the end, not the direction. The origin stays, so
    // the direction becomes (3, 5, 7) and not (2, 4, 6).
    const BoundVector scaled = ScaleVectorEnd(v, 2.0);
    EXPECT_TRUE(Near(scaled.origin, {1, 1, 1}));
    EXPECT_TRUE(Near(scaled.end, {4, 6, 8}));
    const BoundVector sum = VectorSum(v, BV({5, 5, 5}, {6, 5, 5}));
    EXPECT_TRUE(Near(sum.origin, {0, 0, 0}));
    EXPECT_TRUE(Near(sum.end, {2, 2, 3}));
    const BoundVector rev = ReverseVector(v);
    EXPECT_TRUE(Near(rev.origin, v.end));
    EXPECT_TRUE(Near(rev.end, v.origin));
    EXPECT_TRUE(Near(Midpoint({1, 2, 3}, {3, 6, -3}), {2, 4, 0}));
    EXPECT_TRUE(Near(UnitXVector().end, {1, 0, 0}));
    EXPECT_TRUE(Near(ZeroPoint(), {0, 0, 0}));
    // Only the first three numbers form the direction, here of length 5. The 99 must have no
    // influence.
    EXPECT_TRUE(Near(UnitVectorOfDirection({0, 3, 4, 99}).end, {0, 0.6, 0.8}));

    EXPECT_TRUE(Near(UnitCrossProduct(BV({0, 0, 0}, {2, 0, 0}), BV({1, 1, 1}, {1, 4, 1})).end, {0, 0, 1}));
    EXPECT_TRUE(Near(UnitCrossProduct(BV({0, 0, 0}, {0, 3, 0}), BV({0, 0, 0}, {2, 0, 0})).end, {0, 0, -1}));
    // Parallel inputs give the (zero) product, not a division by zero.
    EXPECT_TRUE(Near(UnitCrossProduct(UnitXVector(), BV({0, 0, 0}, {2, 0, 0})).end, {0, 0, 0}));

    double x = 9e-9;
    SnapToZero(&x);
    EXPECT_EQ(x, 0.0);
    x = -9e-9;
    SnapToZero(&x);
    EXPECT_EQ(x, 0.0);
    // The limit itself is kept, so only values strictly below 1e-8 in size become 0.
    x = 1e-8;
    SnapToZero(&x);
    EXPECT_EQ(x, 1e-8);
}

TEST(VectorsConstruction, UnitVectorAndPointAlong)
{
    const BoundVector u = UnitVector(BV({1, 1, 1}, {4, 1, 5}));
    EXPECT_TRUE(Near(u.origin, {0, 0, 0}));
    // Divided by the length, not multiplied by its reciprocal: exactly 0.6.
    EXPECT_EQ(u.end.x, 0.6);
    EXPECT_EQ(u.end.y, 0.0);
    EXPECT_EQ(u.end.z, 0.8);
    // A direction too short to normalise comes back unchanged.
    const BoundVector s = UnitVector(BV({0, 0, 0}, {5e-9, 0, 0}));
    EXPECT_TRUE(Near(s.origin, {0, 0, 0}));
    // The length of 5e-9 is below the snapping limit, so dividing by it is skipped and the caller
    // gets a vector that is not of unit length.
    EXPECT_EQ(s.end.x, 5e-9);
    // The second argument is a distance from the origin and not a multiple of the vector. The
    // vector is 2 long, yet 5 leads from z = 1 to z = 6. Negative distances go backwards.
    EXPECT_TRUE(Near(PointAlongVector(BV({1, 1, 1}, {1, 1, 3}), 5), {1, 1, 6}));
    EXPECT_TRUE(Near(PointAlongVector(BV({1, 1, 1}, {1, 1, 3}), -2), {1, 1, -1}));
}

TEST(VectorsConstruction, PerpendicularUnitVectorFixedChoice)
{
    struct Case {
        Point3 o, e, expected;
    };
    const double h = std::sqrt(0.5);
    // Infinitely many unit vectors are perpendicular to a given one, and the table pins which is
    // returned, sign included: (0, 1, 1) gives (-1, 0, 0), but (0, h, -h) gives (1, 0, 0). The
    // length of the input does not matter, and a zero vector gives a zero vector.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 5}, {0, 1, 0}},
        {{2, 2, 2}, {3, 2, 2}, {0, 0, 1}},
        {{0, 0, 0}, {1, 0, 1}, {0, -1, 0}},
        {{0, 0, 0}, {0, 1, 1}, {-1, 0, 0}},
        {{0, 0, 0}, {0, h, -h}, {1, 0, 0}},
        {{0, 0, 0}, {1, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {-3, 0, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        // a component below 1e-6 of the unit vector counts as 0
        {{0, 0, 0}, {1, 5e-7, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const BoundVector r = PerpendicularUnitVector({c.o, c.e});
        EXPECT_TRUE(Near(r.origin, {0, 0, 0}));
        EXPECT_TRUE(Near(r.end, c.expected, 1e-12)) << c.e.x << " " << c.e.y << " " << c.e.z;
    }
}

TEST(VectorsProjection, OnPlane)
{
    Point3 foot = kSentinel;
    double dist = -1;
    ASSERT_EQ(ProjectPointOnPlane({1, 2, 5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &foot, &dist), 1);
    EXPECT_TRUE(Near(foot, {1, 2, 0}));
    EXPECT_DOUBLE_EQ(dist, 5.0);
    // Tilted plane x + y + z = 3.
    ASSERT_EQ(ProjectPointOnPlane({0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, &foot, &dist), 1);
    // By symmetry the point of x + y + z = 3 nearest to the origin is (1, 1, 1), at distance
    // sqrt(3).
    EXPECT_TRUE(Near(foot, {1, 1, 1}));
    EXPECT_NEAR(dist, std::sqrt(3.0), 1e-12);
    // A point on the plane has distance exactly 0.
    ASSERT_EQ(ProjectPointOnPlane({1, 1, 1}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}, &foot, &dist), 1);
    // The comparison is exact, so a rounding residue in the distance would fail here.
    EXPECT_EQ(dist, 0.0);

    foot = kSentinel;
    dist = -1;
    // Collinear points here and a repeated point in the next call leave the plane undefined. Both
    // outputs are checked after the two calls.
    EXPECT_EQ(ProjectPointOnPlane({1, 2, 5}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, &foot, &dist), 0);
    EXPECT_EQ(ProjectPointOnPlane({1, 2, 5}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, &foot, &dist), 0);
    EXPECT_TRUE(Near(foot, kSentinel, 0));
    EXPECT_EQ(dist, -1);

    // The tolerance lies between 5e-7 and 2e-6, and the point may be outside the triangle of the
    // three given points.
    EXPECT_EQ(PointOnPlane({4, 4, 5e-7}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 1);
    EXPECT_EQ(PointOnPlane({4, 4, 2e-6}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), 0);
    // The point is one of the three given, but they are collinear and define no plane, so the
    // answer is 0.
    EXPECT_EQ(PointOnPlane({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}), 0);
}

TEST(VectorsProjection, OnLine)
{
    Point3 foot = kSentinel;
    double dist = -1;
    ASSERT_EQ(ProjectPointOnLine({5, 3, 4}, BV({0, 0, 0}, {2, 0, 0}), &foot, &dist), 1);
    EXPECT_TRUE(Near(foot, {5, 0, 0}));  // the line is infinite
    // The offset from the foot is (0, 3, 4), which has length 5.
    EXPECT_DOUBLE_EQ(dist, 5.0);
    ASSERT_EQ(ProjectPointOnLine({-1, 1, 0}, BV({2, 2, 0}, {0, 0, 0}), &foot, &dist), 1);
    // The offset (-1, 1, 0) is at right angles to the line's direction, so the foot is the line's
    // end at the origin.
    EXPECT_TRUE(Near(foot, {0, 0, 0}));
    EXPECT_NEAR(dist, std::sqrt(2.0), 1e-12);

    foot = kSentinel;
    dist = -1;
    EXPECT_EQ(ProjectPointOnLine({5, 3, 4}, BV({1, 1, 1}, {1 + 1e-7, 1, 1}), &foot, &dist), 0);
    EXPECT_TRUE(Near(foot, kSentinel, 0));
    EXPECT_EQ(dist, -1);
}

TEST(VectorsClosestPoints, SkewCrossingParallelDegenerate)
{
    // The first line is the x axis. The second runs along y at x = 5 and z = 1, so the shortest
    // connection is the vertical step of 1 at x = 5.
    const BoundVector l1 = BV({0, 0, 0}, {1, 0, 0});
    const BoundVector l2 = BV({5, -1, 1}, {5, 1, 1});
    Point3 p1, p2;
    double d = -1;
    ASSERT_EQ(ClosestPointsOfLines(l1, l2, &p1, &p2, &d), 1);
    EXPECT_TRUE(Near(p1, {5, 0, 0}));  // beyond the given ends
    EXPECT_TRUE(Near(p2, {5, 0, 1}));
    EXPECT_DOUBLE_EQ(d, 1.0);
    // Swapping the lines swaps the points.
    ASSERT_EQ(ClosestPointsOfLines(l2, l1, &p1, &p2, &d), 1);
    EXPECT_TRUE(Near(p1, {5, 0, 1}));
    EXPECT_TRUE(Near(p2, {5, 0, 0}));

    // Crossing lines meet at distance 0.
    ASSERT_EQ(ClosestPointsOfLines(BV({0, 0, 0}, {1, 1, 0}), BV({2, 0, 0}, {2, 5, 0}), &p1, &p2, &d), 1);
    EXPECT_TRUE(Near(p1, {2, 2, 0}));
    EXPECT_TRUE(Near(p2, {2, 2, 0}));
    // The comparison is exact: for lines that meet, rounding must not leave a small distance.
    EXPECT_EQ(d, 0.0);

    // Parallel (and antiparallel): p1 is l1's origin, p2 its foot on l2.
    ASSERT_EQ(ClosestPointsOfLines(BV({1, 0, 0}, {2, 0, 0}), BV({7, 0, 3}, {4, 0, 3}), &p1, &p2, &d), 2);
    // Parallel lines have no unique closest pair, so status 2 tells the caller that the pair is a
    // choice. The distance is still the true one, and code that accepts only status 1 would pass
    // over this result.
    EXPECT_TRUE(Near(p1, {1, 0, 0}));
    EXPECT_TRUE(Near(p2, {1, 0, 3}));
    EXPECT_DOUBLE_EQ(d, 3.0);

    p1 = kSentinel;
    p2 = kSentinel;
    d = -1;
    // Either line may be the degenerate one: the first here, the second in the next call.
    EXPECT_EQ(ClosestPointsOfLines(BV({0, 0, 0}, {1e-7, 0, 0}), l2, &p1, &p2, &d), 0);
    EXPECT_EQ(ClosestPointsOfLines(l1, BV({3, 3, 3}, {3, 3, 3}), &p1, &p2, &d), 0);
    EXPECT_TRUE(Near(p1, kSentinel, 0));
    EXPECT_TRUE(Near(p2, kSentinel, 0));
    EXPECT_EQ(d, -1);
}

TEST(VectorsCircle, ClosestPointOnCircle)
{
    const BoundVector axis = BV({7, 7, 0}, {7, 7, 1});  // only its direction counts
    double d = -1;
    Point3 out;
    ASSERT_EQ(ClosestPointOnCircle({0, 3, 4}, {0, 0, 0}, {2, 0, 0}, axis, &d, &out), 1);
    // The point drops to (0, 3, 0) in the plane of the circle and is then brought to the radius of
    // 2. The remaining offset is (0, 1, 4), of length sqrt(17).
    EXPECT_TRUE(Near(out, {0, 2, 0}));
    EXPECT_NEAR(d, std::sqrt(17.0), 1e-12);
    // Above the centre: the given point of the circle.
    ASSERT_EQ(ClosestPointOnCircle({0, 0, 9}, {0, 0, 0}, {2, 0, 0}, axis, &d, &out), 1);
    EXPECT_TRUE(Near(out, {2, 0, 0}));
    // Every point of the circle is equally near from here, at sqrt(4 + 81).
    EXPECT_NEAR(d, std::sqrt(85.0), 1e-12);
    ASSERT_EQ(ClosestPointOnCircle({0, 0, 0}, {0, 0, 0}, {2, 0, 0}, axis, &d, &out), 1);
    EXPECT_TRUE(Near(out, {2, 0, 0}));
    // At the centre itself the distance is simply the radius.
    EXPECT_DOUBLE_EQ(d, 2.0);

    out = kSentinel;
    d = -1;
    // An axis without length gives no plane for the circle.
    EXPECT_EQ(ClosestPointOnCircle({0, 3, 4}, {0, 0, 0}, {2, 0, 0}, BV({1, 1, 1}, {1, 1, 1}), &d, &out), 0);
    EXPECT_TRUE(Near(out, kSentinel, 0));
    EXPECT_EQ(d, -1);
}

TEST(VectorsCircle, MatchPointOrAntipode)
{
    // The arguments are the old point and its centre, then the new point and its centre. In the
    // last case the new point is 12.1 and its antipode 9.9, both 1.1 away from the old point at
    // 11, which would be a tie. Taken relative to the centres, the old offset is 1 and the new one
    // 1.1, so the point is kept.
    const Point3 c{0, 0, 0};
    // Unchanged circle and point: keep the point.
    EXPECT_TRUE(Near(MatchCirclePointOrAntipode({1, 0, 0}, c, {1, 0, 0}, c), {1, 0, 0}));
    // The point jumped to the far side: take its antipode.
    EXPECT_TRUE(Near(MatchCirclePointOrAntipode({1, 0, 0}, c, {-1, 0.1, 0}, c), {1, -0.1, 0}));
    // A tie gives the antipode.
    EXPECT_TRUE(Near(MatchCirclePointOrAntipode({1, 0, 0}, c, {0, 1, 0}, c), {0, -1, 0}));
    // A moving centre.
    EXPECT_TRUE(Near(MatchCirclePointOrAntipode({11, 0, 0}, {10, 0, 0}, {12.1, 0, 0}, {11, 0, 0}), {12.1, 0, 0}));
}

TEST(VectorsMath, NoNaNFromDegenerateInput)
{
    // Cleared first because an earlier test may have left it set.
    MathErrorFlag = 0;
    const BoundVector r = PerpendicularUnitVector(ZeroVector());
    // A zero vector cannot be normalised, and dividing by its length would give NaN. The flag read
    // below shows that no math error was raised on the way either.
    EXPECT_FALSE(std::isnan(r.end.x) || std::isnan(r.end.y) || std::isnan(r.end.z));
    EXPECT_EQ(Distance({0, 0, 0}, {0, 0, 0}), 0.0);
    EXPECT_EQ(MathErrorFlag, 0);
}

}  // namespace
