/*
 * Checks where a line or a plane meets a conic that lies in space. MakeConic turns five points
 * into a ConicGeometry through the kernel's own steps: plane, basis, fit and, for a pair of lines,
 * their end points. The tests pass that geometry to IntersectLineConic and IntersectPlaneConic and
 * compare the returned count and the output points with values worked out by hand. They also pin
 * down the order of two output points, which follows the direction of the line, and check on
 * several failing calls that the outputs keep their former values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/conic_intersections.h"
#include "kernel/conics.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"

namespace {

Point3 P(double x, double y, double z) { return Point3{x, y, z}; }

// Computes a + k * b, with b used as a direction, so a negative k steps backwards from a.
Point3 Add(Point3 a, Point3 b, double k = 1.0) { return P(a.x + k * b.x, a.y + k * b.y, a.z + k * b.z); }

// A tolerance of 0 demands exact equality, which is how the tests show that a failed call left its
// outputs alone.
void ExpectPoint(Point3 got, Point3 want, double tol = 1e-9)
{
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// What the conic element keeps after computing from five points in space.
ConicGeometry MakeConic(const Point3 (&pts)[5])
{
    ConicGeometry g;
    for (int i = 0; i < 5; ++i)
        g.points[i] = pts[i];
    // The frame receives the three points that span the plane. Without a plane there is nothing to
    // build a basis from, so the function returns before it sets the axes, level and coefficients.
    g.defined = PolygonPlanePoints(5, pts, &g.frame);
    if (g.defined == 0)
        return g;
    const ElementFrame& f = g.frame;
    const BoundVector n = PlaneUnitNormal(f.p0, f.p1, f.p2);
    // U runs along p0 to p1 and V is normal x U, so U, V and the normal form a right-handed
    // orthonormal basis and lengths in the plane stay true.
    g.axisV = UnitVector(UnitCrossProduct(n, BoundVector{f.p0, f.p1}));
    g.axisU = UnitVector(BoundVector{f.p0, f.p1});
    g.normal = UnitVector(n);
    Point3 plane[5];
    // A last argument of 0 converts from space to the plane's basis; 1, used further down,
    // converts back.
    for (int i = 0; i < 5; ++i)
        plane[i] = ChangeBasis(pts[i], g.axisU, g.axisV, g.normal, 0);
    // Coplanar points share the same third coordinate in this basis, so the first one is enough.
    g.level = plane[0].z;
    g.conicClass = ConicThroughFivePoints(plane, &g.coeffs);
    // A plane alone does not make the conic usable: five points without a fit also clear the flag.
    if (g.conicClass == kConicNone)
        g.defined = 0;
    if (g.conicClass == kConicLinePair || g.conicClass == kConicDegenerate) {
        Point3 a1, a2, b1, b2;
        // The result replaces the flag set by the plane step, so a pair whose points contain no
        // collinear triple ends up undefined.
        g.defined = LinePairPoints(plane, &a1, &a2, &b1, &b2);
        // The lines are stored in space coordinates, while coeffs and level stay in the plane's
        // basis.
        g.line1 = {ChangeBasis(a1, g.axisU, g.axisV, g.normal, 1),
                   ChangeBasis(a2, g.axisU, g.axisV, g.normal, 1)};
        g.line2 = {ChangeBasis(b1, g.axisU, g.axisV, g.normal, 1),
                   ChangeBasis(b2, g.axisU, g.axisV, g.normal, 1)};
    }
    return g;
}

// X^2/4 + Y^2 = 1 in a tilted plane through (1, 2, 3).
class ConicTiltedEllipse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first four points are the vertices. The fifth satisfies the equation too: 2/4 + 0.5
        // = 1.
        const Point3 pts[5] = {At(2, 0), At(0, 1), At(-2, 0), At(0, -1),
                               At(std::sqrt(2.0), std::sqrt(0.5))};
        conic = MakeConic(pts);
    }
    // Maps plane coordinates to space, so expected points can be written in the ellipse's own
    // axes; At(0, 0) is the centre (1, 2, 3).
    Point3 At(double x, double y) const { return Add(Add(origin, e1, x), e2, y); }

    const Point3 origin = P(1, 2, 3);
    // e1, e2 and n must stay orthonormal, or the points built by At would no longer satisfy the
    // equation above.
    const Point3 e1 = P(std::sqrt(0.5), std::sqrt(0.5), 0);
    const Point3 e2 = P(-1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0));
    const Point3 n = P(1 / std::sqrt(6.0), -1 / std::sqrt(6.0), 2 / std::sqrt(6.0));  // e1 x e2
    ConicGeometry conic;
};

TEST_F(ConicTiltedEllipse, FixtureIsAnEllipseOffTheOrigin)
{
    ASSERT_EQ(conic.defined, 1);
    EXPECT_EQ(conic.conicClass, kConicEllipse);
    // The plane lies 5 / sqrt(6), about 2.04, from the space origin. The sign depends on which way
    // the normal points, hence the absolute value.
    EXPECT_GT(std::fabs(conic.level), 0.5);
}

TEST_F(ConicTiltedEllipse, LineInThePlaneGivesBothPointsFartherFirst)
{
    Point3 o1, o2;
    // The two points only give a direction: both crossings lie outside the segment from x = 0 to x
    // = 1. Reversing the points below reverses the output order.
    ASSERT_EQ(IntersectLineConic(BoundVector{origin, At(1, 0)}, conic, &o1, &o2), 2);
    ExpectPoint(o1, At(2, 0));
    ExpectPoint(o2, At(-2, 0));
    ASSERT_EQ(IntersectLineConic(BoundVector{At(1, 0), origin}, conic, &o1, &o2), 2);
    ExpectPoint(o1, At(-2, 0));
    ExpectPoint(o2, At(2, 0));
    // Along the minor axis, and an oblique chord.
    ASSERT_EQ(IntersectLineConic(BoundVector{At(0, -5), At(0, 5)}, conic, &o1, &o2), 2);
    ExpectPoint(o1, At(0, 1));
    ExpectPoint(o2, At(0, -1));
    ASSERT_EQ(IntersectLineConic(BoundVector{At(0, 1), At(2, 0)}, conic, &o1, &o2), 2);
    ExpectPoint(o1, At(2, 0));
    ExpectPoint(o2, At(0, 1));
}

TEST_F(ConicTiltedEllipse, LineInThePlaneMissingLeavesOutputs)
{
    Point3 o1 = P(7, 7, 7), o2 = P(8, 8, 8);
    // At y = 2 the equation needs x^2 = 4 * (1 - 4), which is negative.
    EXPECT_EQ(IntersectLineConic(BoundVector{At(0, 2), At(1, 2)}, conic, &o1, &o2), 0);
    ExpectPoint(o1, P(7, 7, 7), 0);
    ExpectPoint(o2, P(8, 8, 8), 0);
}

TEST_F(ConicTiltedEllipse, LineCrossingThePlane)
{
    Point3 o1, o2 = P(8, 8, 8);
    // Through a point of the ellipse.
    const Point3 on = At(std::sqrt(2.0), -std::sqrt(0.5));
    const Point3 slant = Add(n, e1, 0.3);
    // The slant keeps the line from being perpendicular to the plane, and the steps -1 and 2 keep
    // the crossing away from the midpoint of the two given points.
    ASSERT_EQ(IntersectLineConic(BoundVector{Add(on, slant, -1), Add(on, slant, 2)}, conic, &o1, &o2), 1);
    ExpectPoint(o1, on);
    // Crossing points off the vertex (2, 0) by 5e-7 and by 2e-6: on the conic to
    // 1e-6 along the in-plane test line, and off it.
    const Point3 near = At(2 + 5e-7, 0);
    ASSERT_EQ(IntersectLineConic(BoundVector{Add(near, n, -1), Add(near, n, 1)}, conic, &o1, &o2), 1);
    // The tight tolerance shows that the crossing point itself is returned and is not moved 5e-7
    // onto the ellipse.
    ExpectPoint(o1, near, 1e-12);
    const Point3 off = At(2 + 2e-6, 0);
    EXPECT_EQ(IntersectLineConic(BoundVector{Add(off, n, -1), Add(off, n, 1)}, conic, &o1, &o2), 0);
    // Through the centre, inside the ellipse: no point.
    EXPECT_EQ(IntersectLineConic(BoundVector{Add(origin, n, -1), Add(origin, n, 1)}, conic, &o1, &o2), 0);
    // Outside it.
    const Point3 out = At(3, 0);
    EXPECT_EQ(IntersectLineConic(BoundVector{Add(out, n, -1), Add(out, n, 1)}, conic, &o1, &o2), 0);
    // Parallel to the plane but off it.
    const Point3 above = Add(origin, n, 1);
    EXPECT_EQ(IntersectLineConic(BoundVector{above, Add(above, e1)}, conic, &o1, &o2), 0);
}

TEST_F(ConicTiltedEllipse, DegenerateLineOrUndefinedConic)
{
    Point3 o1 = P(7, 7, 7), o2 = P(8, 8, 8);
    // Points 1e-7 apart count as no line, although their direction would meet the ellipse.
    EXPECT_EQ(IntersectLineConic(BoundVector{origin, Add(origin, e1, 1e-7)}, conic, &o1, &o2), 0);
    ConicGeometry undefined = conic;
    // The other fields stay valid, so the cleared flag alone has to stop both functions.
    undefined.defined = 0;
    EXPECT_EQ(IntersectLineConic(BoundVector{origin, At(1, 0)}, undefined, &o1, &o2), 0);
    EXPECT_EQ(IntersectPlaneConic(origin, At(1, 0), Add(origin, n), undefined, &o1, &o2), 0);
    ExpectPoint(o1, P(7, 7, 7), 0);
    ExpectPoint(o2, P(8, 8, 8), 0);
}

TEST_F(ConicTiltedEllipse, PlaneThroughTheMajorAxis)
{
    // The plane through the major axis perpendicular to the conic's plane: the
    // line runs along unit(Np x Nconic).
    Point3 o1, o2;
    const Point3 a = origin;
    const Point3 b = At(1, 0);
    const Point3 c = Add(origin, n);
    ASSERT_EQ(IntersectPlaneConic(a, b, c, conic, &o1, &o2), 2);
    // Np = e1 x n = -e2; Nconic = +-n: the direction is along +-e1.
    const BoundVector np = PlaneUnitNormal(a, b, c);
    // The direction is computed from conic.normal because the sign of that normal depends on the
    // frame points chosen in MakeConic.
    const BoundVector dir = UnitCrossProduct(np, conic.normal);
    const double along1 = (o1.x - o2.x) * dir.end.x + (o1.y - o2.y) * dir.end.y + (o1.z - o2.z) * dir.end.z;
    EXPECT_GT(along1, 0.0);  // out1 farther along the line
    const bool plus = dir.end.x * e1.x + dir.end.y * e1.y + dir.end.z * e1.z > 0;
    ExpectPoint(o1, plus ? At(2, 0) : At(-2, 0));
    ExpectPoint(o2, plus ? At(-2, 0) : At(2, 0));
    // The plane's other orientation swaps the points.
    Point3 r1, r2;
    // Swapping b and c negates the plane's normal and with it the direction of the common line.
    ASSERT_EQ(IntersectPlaneConic(a, c, b, conic, &r1, &r2), 2);
    ExpectPoint(r1, o2);
    ExpectPoint(r2, o1);
}

TEST_F(ConicTiltedEllipse, PlaneFailures)
{
    Point3 o1 = P(7, 7, 7), o2 = P(8, 8, 8);
    // Parallel to the conic's plane.
    const Point3 up = Add(origin, n, 2);
    EXPECT_EQ(IntersectPlaneConic(up, Add(up, e1), Add(up, e2), conic, &o1, &o2), 0);
    // No triangle.
    EXPECT_EQ(IntersectPlaneConic(origin, At(1, 0), At(2, 0), conic, &o1, &o2), 0);
    // Meets the conic's plane outside the ellipse.
    const Point3 far = At(0, 3);
    // The common line is y = 3, and the ellipse reaches no higher than y = 1.
    EXPECT_EQ(IntersectPlaneConic(far, Add(far, e1), Add(far, n), conic, &o1, &o2), 0);
    ExpectPoint(o1, P(7, 7, 7), 0);
    ExpectPoint(o2, P(8, 8, 8), 0);
}

TEST(ConicIntersectionsCircle, PlaneCutOrderFollowsThePlaneNormals)
{
    const double h = std::sqrt(0.5);
    const Point3 pts[5] = {P(1, 0, 0), P(0, 1, 0), P(-1, 0, 0), P(0, -1, 0), P(h, h, 0)};
    const ConicGeometry circle = MakeConic(pts);
    ASSERT_EQ(circle.conicClass, kConicEllipse);
    // x = 0.5 with normal +x; the conic's normal is +z: direction (1,0,0) x (0,0,1) = -y.
    Point3 o1, o2;
    ASSERT_EQ(IntersectPlaneConic(P(0.5, 0, 0), P(0.5, 1, 0), P(0.5, 0, 1), circle, &o1, &o2), 2);
    // On the unit circle x = 0.5 leaves y^2 = 1 - 0.25.
    const double s = std::sqrt(0.75);
    ExpectPoint(o1, P(0.5, -s, 0));
    ExpectPoint(o2, P(0.5, s, 0));
    ASSERT_EQ(IntersectPlaneConic(P(0.5, 0, 0), P(0.5, 0, 1), P(0.5, 1, 0), circle, &o1, &o2), 2);
    ExpectPoint(o1, P(0.5, s, 0));
    ExpectPoint(o2, P(0.5, -s, 0));
}

TEST(ConicIntersectionsLinePair, CrossingLineOnEitherLine)
{
    // The first three points lie on y = 0 and the last two on y = x + 1, all at z = 1.
    const Point3 pts[5] = {P(0, 0, 1), P(1, 0, 1), P(2, 0, 1), P(0, 1, 1), P(1, 2, 1)};
    const ConicGeometry pair = MakeConic(pts);
    ASSERT_EQ(pair.defined, 1);
    ASSERT_EQ(pair.conicClass, kConicLinePair);
    Point3 o1, o2;
    ASSERT_EQ(IntersectLineConic(BoundVector{P(5, 0, 0), P(5, 0, 2)}, pair, &o1, &o2), 1);
    ExpectPoint(o1, P(5, 0, 1));
    // The line reaches z = 1 halfway, at (5, 6), which satisfies y = x + 1. It lies beyond the
    // given points, as (5, 0) did above.
    ASSERT_EQ(IntersectLineConic(BoundVector{P(4, 4, 3), P(6, 8, -1)}, pair, &o1, &o2), 1);
    ExpectPoint(o1, P(5, 6, 1));
    // At x = 3 the two lines have y = 0 and y = 4, so y = 3 is on neither.
    EXPECT_EQ(IntersectLineConic(BoundVector{P(3, 3, 0), P(3, 3, 2)}, pair, &o1, &o2), 0);
    // In the plane: a line crossing both lines.
    ASSERT_EQ(IntersectLineConic(BoundVector{P(3, -1, 1), P(3, 9, 1)}, pair, &o1, &o2), 2);
    ExpectPoint(o1, P(3, 4, 1));
    ExpectPoint(o2, P(3, 0, 1));
}

TEST(ConicIntersectionsHyperbola, InPlaneLineMeetsBothBranches)
{
    // X Y = 1 in the plane z = -2.
    const Point3 pts[5] = {P(1, 1, -2), P(2, 0.5, -2), P(-1, -1, -2), P(0.5, 2, -2), P(-2, -0.5, -2)};
    const ConicGeometry hyperbola = MakeConic(pts);
    ASSERT_EQ(hyperbola.conicClass, kConicHyperbola);
    Point3 o1, o2;
    // The line y = x gives x^2 = 1, and the end in the direction of travel, (1, 1), comes first.
    ASSERT_EQ(IntersectLineConic(BoundVector{P(-3, -3, -2), P(3, 3, -2)}, hyperbola, &o1, &o2), 2);
    ExpectPoint(o1, P(1, 1, -2));
    ExpectPoint(o2, P(-1, -1, -2));
    // The line y = -x gives -x^2 = 1, so it passes between the branches.
    EXPECT_EQ(IntersectLineConic(BoundVector{P(-3, 3, -2), P(3, -3, -2)}, hyperbola, &o1, &o2), 0);
}

}  // namespace
