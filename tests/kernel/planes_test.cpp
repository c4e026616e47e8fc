/*
 * Checks the elimination solver for small linear systems, the coefficients of plane equations, the
 * three-point frames that stand for planes, and the change to plane coordinates. Near and
 * SameFrame compare within a tolerance and print the first pair that differs, and a tolerance of 0
 * asks for equal values. Eval puts a point into a plane equation and gives 0 for points on the
 * plane. Calls that fail return 0, and the tests fill the outputs with 7s or 9s beforehand to show
 * that they stay as they were.
 */
#include "kernel/planes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/vectors.h"

namespace {

::testing::AssertionResult Near(Point3 a, Point3 b, double tol = 1e-12)
{
    // A NaN makes its comparison false, so a point with a NaN coordinate is reported as different
    // rather than passing.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult SameFrame(ElementFrame f, ElementFrame g, double tol = 1e-12)
{
    for (auto [a, b] : {std::pair{f.p0, g.p0}, std::pair{f.p1, g.p1}, std::pair{f.p2, g.p2}}) {
        auto r = Near(a, b, tol);
        if (!r)
            return r;
    }
    return ::testing::AssertionSuccess();
}

// The result is a distance only if (A, B, C) has length 1. Otherwise it is the distance times the
// length of that vector.
double Eval(PlaneCoeffs p, Point3 q) { return p.A * q.x + p.B * q.y + p.C * q.z + p.D; }

TEST(PlanesSolver, SolvesAndPivots)
{
    // Each row holds the coefficients followed at once by the right-hand side, so with three
    // unknowns that is column 3 and the last two columns are unused. The row width of 6 is what
    // limits the solver to five unknowns.
    double m[3][6] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    double x[3] = {};
    ASSERT_EQ(SolveLinearSystem(3, m, x), 1);
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_DOUBLE_EQ(x[1], 2);
    EXPECT_DOUBLE_EQ(x[2], 3);

    // First column (0, 2, 2): the earlier of the two equal rows becomes the pivot.
    double p[3][6] = {{0, 1, 1, 5}, {2, 1, 0, 4}, {2, 0, 1, 7}};
    ASSERT_EQ(SolveLinearSystem(3, p, x), 1);
    // The solver works in the caller's matrix, so the row order can be read back after the call.
    // Both candidate rows start with 2, and the second entry, 1 against 0, tells which one was
    // taken.
    EXPECT_DOUBLE_EQ(p[0][0], 2);
    EXPECT_DOUBLE_EQ(p[0][1], 1);  // row 1 moved to the top
    // Rows two and three give 2*x0 + x1 = 4 and 2*x0 + x2 = 7, so x2 = x1 + 3. With x1 + x2 = 5
    // this yields x1 = 1, x2 = 4 and x0 = 1.5.
    EXPECT_NEAR(x[0], 1.5, 1e-12);
    EXPECT_NEAR(x[1], 1.0, 1e-12);
    EXPECT_NEAR(x[2], 4.0, 1e-12);

    // Five unknowns, the largest the storage holds.
    double f[5][6] = {{2, 0, 0, 0, 1, 3}, {0, 1, 0, 0, 0, 2}, {1, 0, 1, 0, 0, 4},
                      {0, 0, 0, 3, 0, 6}, {0, 1, 0, 0, 1, 3}};
    double y[5] = {};
    // The second row gives y1 = 2, the last then y4 = 1, the first y0 = 1, the third y2 = 3 and
    // the fourth y3 = 2.
    ASSERT_EQ(SolveLinearSystem(5, f, y), 1);
    EXPECT_NEAR(y[0], 1, 1e-12);
    EXPECT_NEAR(y[1], 2, 1e-12);
    EXPECT_NEAR(y[2], 3, 1e-12);
    EXPECT_NEAR(y[3], 2, 1e-12);
    EXPECT_NEAR(y[4], 1, 1e-12);

    double one[1][6] = {{4, 2}};
    double z = 0;
    ASSERT_EQ(SolveLinearSystem(1, one, &z), 1);
    EXPECT_DOUBLE_EQ(z, 0.5);
}

TEST(PlanesSolver, SingularLeavesSolution)
{
    // The same array goes through four failing calls and is examined once after them, so a write
    // by one of them would show.
    double x[3] = {7, 7, 7};
    double equalRows[3][6] = {{1, 2, 3, 1}, {1, 2, 3, 1}, {0, 0, 1, 1}};
    EXPECT_EQ(SolveLinearSystem(3, equalRows, x), 0);
    // A pivot of 5e-13 counts as zero while the 2e-12 used further down is accepted, so the limit
    // is absolute and lies between the two.
    double smallPivot[2][6] = {{5e-13, 0, 1}, {0, 1, 1}};
    EXPECT_EQ(SolveLinearSystem(2, smallPivot, x), 0);
    // The last pivot has no rows left to eliminate but is still divided by, so it needs the same
    // test.
    double smallLast[2][6] = {{1, 0, 1}, {0, 5e-13, 1}};
    EXPECT_EQ(SolveLinearSystem(2, smallLast, x), 0);
    double zero[1][6] = {{0, 1}};
    EXPECT_EQ(SolveLinearSystem(1, zero, x), 0);
    EXPECT_EQ(x[0], 7);
    EXPECT_EQ(x[1], 7);
    EXPECT_EQ(x[2], 7);

    // Small coefficients alone do not make a system singular: 2e-12 / 2e-12 = 1 and 4e-12 / 2e-12
    // = 2.
    double accepted[2][6] = {{2e-12, 0, 2e-12}, {0, 2e-12, 4e-12}};
    ASSERT_EQ(SolveLinearSystem(2, accepted, x), 1);
    EXPECT_DOUBLE_EQ(x[0], 1);
    EXPECT_DOUBLE_EQ(x[1], 2);
}

TEST(PlanesCoefficients, ThroughPointsIsScaled)
{
    PlaneCoeffs p{9, 9, 9, 9};
    ASSERT_EQ(PlaneThroughPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &p), 1);
    EXPECT_DOUBLE_EQ(p.A, 0);
    EXPECT_DOUBLE_EQ(p.B, 0);
    // The cross product of the two edges is (0, 0, 1), and the coefficients carry a factor of
    // 100000 on top of it.
    EXPECT_DOUBLE_EQ(p.C, 100000);
    EXPECT_DOUBLE_EQ(p.D, 0);
    ASSERT_EQ(PlaneThroughPoints({1, 2, 3}, {4, 0, 1}, {-2, 5, 7}, &p), 1);
    for (Point3 q : {Point3{1, 2, 3}, Point3{4, 0, 1}, Point3{-2, 5, 7}})
        EXPECT_NEAR(Eval(p, q), 0.0, 1e-6);
    ASSERT_EQ(PlaneThroughPoints({0, 0, 2}, {0, 1, 2}, {1, 0, 2}, &p), 1);  // reversed order
    // The edges are now (0, 1, 0) and (1, 0, 0), whose cross product points down. D = 100000 * 2
    // keeps the equation 0 at z = 2.
    EXPECT_DOUBLE_EQ(p.C, -100000);
    EXPECT_DOUBLE_EQ(p.D, 200000);

    // The coefficients still hold the last good plane, so they are refilled to make a write by the
    // failing calls visible.
    p = {9, 9, 9, 9};
    EXPECT_EQ(PlaneThroughPoints({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, &p), 0);
    EXPECT_EQ(PlaneThroughPoints({0, 0, 0}, {0, 0, 0}, {2, 1, 0}, &p), 0);
    EXPECT_EQ(p.A, 9);
    EXPECT_EQ(p.D, 9);
}

TEST(PlanesCoefficients, ThroughPointNormalIsUnscaled)
{
    PlaneCoeffs p{9, 9, 9, 9};
    // The normal is taken at its own length of 2, with no factor and no normalising, so D = -(2 *
    // 3) = -6.
    ASSERT_EQ(PlaneThroughPointNormal({{0, 0, 0}, {0, 0, 2}}, {0, 0, 3}, &p), 1);
    EXPECT_DOUBLE_EQ(p.A, 0);
    EXPECT_DOUBLE_EQ(p.B, 0);
    EXPECT_DOUBLE_EQ(p.C, 2);
    EXPECT_DOUBLE_EQ(p.D, -6);
    p = {9, 9, 9, 9};
    // A normal only 1e-7 long gives no plane.
    EXPECT_EQ(PlaneThroughPointNormal({{1, 1, 1}, {1, 1, 1 + 1e-7}}, {0, 0, 3}, &p), 0);
    EXPECT_EQ(p.C, 9);
}

TEST(PlanesCoefficients, PlanesThroughLine)
{
    const Point3 a{1, 2, 3}, b{4, -1, 5};
    PlaneCoeffs p1, p2;
    ASSERT_EQ(PlanesThroughLine(a, b, &p1, &p2), 1);
    for (Point3 q : {a, b, Midpoint(a, b)}) {
        EXPECT_NEAR(Eval(p1, q), 0.0, 1e-6);
        EXPECT_NEAR(Eval(p2, q), 0.0, 1e-6);
    }
    // The first normal alone is about 469000 long, so the products summed here are large and
    // rounding leaves far more than the usual 1e-12.
    EXPECT_NEAR(p1.A * p2.A + p1.B * p2.B + p1.C * p2.C, 0.0, 1e-3);  // perpendicular
    // The line's direction is (3, -3, 2), and 9 + 9 + 4 = 22.
    EXPECT_NEAR(std::sqrt(p1.A * p1.A + p1.B * p1.B + p1.C * p1.C), 100000 * std::sqrt(22.0), 1e-6);  // scaled

    p1 = {9, 9, 9, 9};
    EXPECT_EQ(PlanesThroughLine(a, {1, 2, 3 + 1e-7}, &p1, &p2), 0);
    EXPECT_EQ(p1.A, 9);
}

TEST(PlanesFrames, StandardFrames)
{
    ElementFrame f;
    ASSERT_EQ(PerpendicularPlanePoints({{0, 0, 0}, {0, 0, 1}}, {0, 0, 5}, &f), 1);
    // The edges from the first point are (0, 1, 0) and (-1, 0, 0). Their cross product is +z, the
    // direction of the axis.
    EXPECT_TRUE(SameFrame(f, {{0, 0, 5}, {0, 1, 5}, {-1, 0, 5}}));
    // The frame's normal points along the axis.
    ASSERT_EQ(PerpendicularPlanePoints({{1, 1, 1}, {2, 3, 4}}, {7, 8, 9}, &f), 1);
    const BoundVector n = PlaneUnitNormal(f.p0, f.p1, f.p2);
    // The parallel test also accepts opposite directions, so the dot product below is needed to
    // rule out a reversed normal.
    EXPECT_EQ(VectorsParallel(n, {{1, 1, 1}, {2, 3, 4}}, 0), 1);
    EXPECT_GT(DotProduct(n, {{1, 1, 1}, {2, 3, 4}}), 0);

    const ElementFrame sentinel{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    f = sentinel;
    EXPECT_EQ(PerpendicularPlanePoints({{1, 1, 1}, {1, 1, 1}}, {0, 0, 0}, &f), 0);
    EXPECT_TRUE(SameFrame(f, sentinel, 0));

    ASSERT_EQ(ParallelPlanePoints({1, 1, 1}, {2, 1, 1}, {1, 3, 1}, {0, 0, 7}, &f), 1);
    // The frame is the given one moved to the new point. The second edge keeps its length of 2, so
    // the edges are not normalised.
    EXPECT_TRUE(SameFrame(f, {{0, 0, 7}, {1, 0, 7}, {0, 2, 7}}));
    f = sentinel;
    EXPECT_EQ(ParallelPlanePoints({1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {0, 0, 7}, &f), 0);
    EXPECT_TRUE(SameFrame(f, sentinel, 0));

    EXPECT_TRUE(SameFrame(HorizontalPlanePoints(2), {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, 0));
    EXPECT_TRUE(SameFrame(HorizontalPlanePoints(0), {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0));

    EXPECT_TRUE(Near(PlaneUnitNormal({0, 0, 0}, {2, 0, 0}, {0, 3, 0}).end, {0, 0, 1}));
    EXPECT_TRUE(Near(PlaneUnitNormal({0, 0, 0}, {0, 3, 0}, {2, 0, 0}).end, {0, 0, -1}));
}

TEST(PlanesFrames, PolygonPlane)
{
    const Point3 flat[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    ElementFrame f;
    ASSERT_EQ(PolygonPlanePoints(6, flat, &f), 1);
    // The frame takes vertices 0, 2 and 4: vertex 1 repeats the first, and vertex 3 is collinear
    // with those already chosen. The chosen points are passed on unchanged, hence the tolerance of
    // 0.
    EXPECT_TRUE(SameFrame(f, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0));

    const Point3 bent[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 1e-5}};
    EXPECT_EQ(PolygonPlanePoints(6, bent, &f), 0);
    // An offset of 5e-7 still counts as flat, while the 1e-5 above does not.
    const Point3 nearlyFlat[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 5e-7}};
    EXPECT_EQ(PolygonPlanePoints(4, nearlyFlat, &f), 1);

    const ElementFrame sentinel{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    f = sentinel;
    const Point3 same[] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    EXPECT_EQ(PolygonPlanePoints(4, same, &f), 0);
    EXPECT_EQ(PolygonPlanePoints(2, flat, &f), 0);
    EXPECT_TRUE(SameFrame(f, sentinel, 0));
    // Only the last vertex differs from the first: no frame either.
    const Point3 lastDiffers[] = {{1, 1, 1}, {1, 1, 1}, {2, 1, 1}};
    EXPECT_EQ(PolygonPlanePoints(3, lastDiffers, &f), 0);
    // All vertices differ, but no third one leaves the line through the first two.
    const Point3 collinear[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_EQ(PolygonPlanePoints(4, collinear, &f), 0);
}

TEST(PlanesCoordinates, ChangeBasisRoundTrip)
{
    const double s = std::sqrt(0.5);
    const BoundVector X{{5, 5, 5}, {s, s, 0}};  // origins are ignored
    const BoundVector Y{{0, 0, 0}, {-s, s, 0}};
    const BoundVector Z{{0, 0, 0}, {0, 0, 1}};
    const Point3 v{1, 2, 3};
    // The last argument picks the direction: 0 gives the components along the axes, here (1,
    // 2)·(s, s) = 3s and (1, 2)·(-s, s) = s, and 1 builds the point back from them.
    const Point3 local = ChangeBasis(v, X, Y, Z, 0);
    EXPECT_TRUE(Near(local, {3 * s, s, 3}));
    EXPECT_TRUE(Near(ChangeBasis(local, X, Y, Z, 1), v));
}

TEST(PlanesCoordinates, ToPlaneCoordinatesKeepsLevel)
{
    Point3 pts[] = {{0, 0, 5}, {1, 0, 5}, {0, 1, 5}};
    // The array is overwritten in place. For a plane that is already horizontal and a first edge
    // along x, the points must come back unchanged, height included.
    ToPlaneCoordinates(3, pts, {0, 0, 5}, {1, 0, 5}, {0, 1, 5});
    EXPECT_TRUE(Near(pts[0], {0, 0, 5}));
    EXPECT_TRUE(Near(pts[1], {1, 0, 5}));
    EXPECT_TRUE(Near(pts[2], {0, 1, 5}));

    // A tilted plane: all points share z and keep their distances.
    const Point3 a{1, 0, 0}, b{0, 1, 0}, c{0, 0, 1};
    Point3 q[] = {a, b, c, {1.0 / 3, 1.0 / 3, 1.0 / 3}};
    ToPlaneCoordinates(4, q, a, b, c);
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(q[i].z, q[0].z, 1e-12);
    // The shared z is the plane's distance from the origin along its normal. For x + y + z = 1
    // that is 1/sqrt3.
    EXPECT_NEAR(q[0].z, 1 / std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(Distance2D(q[0].x, q[0].y, q[1].x, q[1].y), std::sqrt(2.0), 1e-12);
    // X runs from a to b, Y is X turned +90 degrees about the normal.
    EXPECT_NEAR(q[1].x - q[0].x, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(q[1].y - q[0].y, 0.0, 1e-12);
    // Together with the two checks above this fixes the handedness: c must lie on the positive Y
    // side of the edge from a to b.
    EXPECT_GT(q[2].y - q[0].y, 0.0);
}

}  // namespace
