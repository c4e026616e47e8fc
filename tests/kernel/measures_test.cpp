/*
 * Checks the angles between points, lines and planes, polygon perimeters and areas, and the areas
 * and volumes of a sphere and the regular solids against known values. Angle, area and solid
 * functions return 1 with the result written through a pointer, or 0 when the input defines no
 * result. The failure tests preset the output to -1, which no angle or area can be, and look for
 * it afterwards to show nothing was written. Status checks before a comparison use ASSERT_EQ,
 * because the value read next would mean nothing after a failure.
 */
#include "kernel/measures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "kernel/checked_math.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(MeasuresAngle, AtVertex)
{
    struct Case {
        Point3 a, v, b;
        double expected;
    };
    // The fourth row has its vertex off the origin: the arms are (1, 0, 0) and (1, 1, 0), which
    // gives 45 degrees. Measuring from the origin instead of from v would fail there.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, kPi / 2},
        {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, kPi},
        {{1, 0, 0}, {0, 0, 0}, {5, 0, 0}, 0.0},
        {{2, 1, 1}, {1, 1, 1}, {2, 2, 1}, kPi / 4},
        {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, kPi / 2},
    };
    for (const Case& c : cases) {
        double angle = -1;
        ASSERT_EQ(AngleAtVertex(c.a, c.v, c.b, &angle), 1);
        EXPECT_NEAR(angle, c.expected, 1e-12);
    }
}

TEST(MeasuresAngle, AtVertexDegenerateLeavesOutput)
{
    double angle = -1;
    // The first arm has no length, so there is no direction to measure from.
    EXPECT_EQ(AngleAtVertex({0, 0, 0}, {0, 0, 0}, {0, 1, 0}, &angle), 0);
    // An arm of 5e-7 is refused too, so the limit on arm length lies above that and is not a plain
    // test for zero.
    EXPECT_EQ(AngleAtVertex({1, 0, 0}, {0, 0, 0}, {5e-7, 0, 0}, &angle), 0);
    EXPECT_EQ(angle, -1);
}

TEST(MeasuresAngle, RoundedCosineIsClampedWithoutError)
{
    // Nearly parallel arms whose cosine may round above 1 (or below -1).
    MathErrorFlag = 0;
    // The second arm is 3 * (0.1, 0.3, 0.7), so the true cosine is exactly 1 or -1. Varying k from
    // 0.1 to 19.9 varies the rounding of the first arm and so the last bits of the computed
    // cosine.
    for (int i = 1; i < 200; ++i) {
        const double k = 0.1 * i;
        double angle = -1;
        ASSERT_EQ(AngleAtVertex({0.1 * k, 0.3 * k, 0.7 * k}, {0, 0, 0}, {0.3, 0.9, 2.1}, &angle), 1);
        // The tolerance is wider than elsewhere because the arc cosine is steep at its ends: a
        // cosine 2e-16 short of 1 already gives an angle of about 2e-8.
        EXPECT_NEAR(angle, 0.0, 1e-7);
        ASSERT_EQ(AngleAtVertex({-0.1 * k, -0.3 * k, -0.7 * k}, {0, 0, 0}, {0.3, 0.9, 2.1}, &angle), 1);
        EXPECT_NEAR(angle, kPi, 1e-7);
    }
    EXPECT_EQ(MathErrorFlag, 0);
}

TEST(MeasuresAngle, LinePlane)
{
    // These points span z = 0, so the expected angle is the arctangent of the height difference
    // over the horizontal distance between p1 and p2.
    const Point3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct Case {
        const char* name;
        Point3 p1, p2;
        double expected;
    };
    // In "close points either side" both points are about 7.2e-7 from the crossing but 1.44e-6
    // from each other, and the angle is atan2(12e-7, 8e-7) = atan2(6, 4). The 80 degree line and
    // the last line both have horizontal offsets far below 1e-6, yet the first must be measured
    // and the last, 1e-7 short of a right angle, must come back as pi/2 to within 1e-12.
    const Case cases[] = {
        {"perpendicular", {0, 0, 0}, {0, 0, 1}, kPi / 2},
        {"perpendicular off the plane", {3, 3, 1}, {3, 3, 2}, kPi / 2},
        {"parallel", {0, 0, 1}, {1, 0, 1}, 0.0},
        {"in the plane", {0, 0, 0}, {1, 1, 0}, 0.0},
        {"45 degrees", {0, 0, 0}, {1, 0, 1}, kPi / 4},
        {"45 degrees reversed", {1, 0, 1}, {0, 0, 0}, kPi / 4},
        {"crossing between the points", {-1, 0, -1}, {2, 0, 2}, kPi / 4},
        {"30 degrees", {0, 0, 0}, {std::sqrt(3.0), 0, 1}, kPi / 6},
        {"close points either side", {-4e-7, 0, -6e-7}, {4e-7, 0, 6e-7}, std::atan2(6.0, 4.0)},
        // The farther point is just over 1e-6 from the crossing, its foot within 1e-6.
        {"short line 45 degrees", {-1e-7, 0, -1e-7}, {8e-7, 0, 8e-7}, kPi / 4},
        {"short line 80 degrees", {0, 0, 0}, {2e-7, 0, 2e-7 * std::tan(80 * kPi / 180)}, 80 * kPi / 180},
        {"nearly perpendicular", {0, 0, 0}, {1e-7, 0, 1}, kPi / 2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        double angle = -1;
        ASSERT_EQ(AngleLinePlane(t.p1, t.p2, a, b, c, &angle), 1);
        EXPECT_NEAR(angle, t.expected, 1e-12);
    }
    double angle = -1;
    // Points 1e-7 apart give no line direction.
    EXPECT_EQ(AngleLinePlane({0, 0, 0}, {0, 0, 1e-7}, a, b, c, &angle), 0);
    // The three plane points lie on the x axis and so span no plane.
    EXPECT_EQ(AngleLinePlane({0, 0, 0}, {0, 0, 1}, a, b, {2, 0, 0}, &angle), 0);
    EXPECT_EQ(angle, -1);
}

TEST(MeasuresAngle, BetweenPlanesKeepsOrientation)
{
    double angle = -1;
    // Listing the second plane's points in the other order turns its normal from +z to -z. The
    // result is therefore pi and is not folded back to an acute angle.
    ASSERT_EQ(AngleBetweenPlanes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, &angle), 1);
    EXPECT_NEAR(angle, kPi, 1e-12);
    ASSERT_EQ(AngleBetweenPlanes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}, {5, 6, 5}, &angle), 1);
    EXPECT_NEAR(angle, 0.0, 1e-12);
    // xy-plane and the plane x = z, whose normal is (-1, 0, 1)/sqrt2 for this order.
    ASSERT_EQ(AngleBetweenPlanes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}, &angle), 1);
    EXPECT_NEAR(angle, kPi / 4, 1e-12);
    // Swapping two points flips the second normal to (1, 0, -1)/sqrt2, so the cosine changes from
    // 0.7071 to -0.7071 and the angle from pi/4 to 3*pi/4.
    ASSERT_EQ(AngleBetweenPlanes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 1}, &angle), 1);
    EXPECT_NEAR(angle, 3 * kPi / 4, 1e-12);

    angle = -1;
    // Either plane may be the one that fails: here the first has collinear points, and in the next
    // call the second has a repeated point.
    EXPECT_EQ(AngleBetweenPlanes({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, &angle), 0);
    EXPECT_EQ(AngleBetweenPlanes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, &angle), 0);
    EXPECT_EQ(angle, -1);
}

TEST(MeasuresPolygon, PerimeterAndArea2D)
{
    const Point3 square[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    EXPECT_DOUBLE_EQ(PolygonPerimeter(4, square), 8.0);
    EXPECT_DOUBLE_EQ(PolygonPerimeter(1, square), 0.0);
    // The closing edge is counted even for two vertices, so the segment of length 2 is walked
    // there and back.
    EXPECT_DOUBLE_EQ(PolygonPerimeter(2, square), 4.0);

    // Coordinates are flat x, y pairs. The cross products add up to 4*3 = 12 for this order and to
    // -12 for the clockwise one, and half the absolute value is 6 for both.
    const double ccw[] = {0, 0, 4, 0, 4, 3};
    const double cw[] = {0, 0, 4, 3, 4, 0};
    EXPECT_DOUBLE_EQ(PolygonArea2D(3, ccw), 6.0);
    EXPECT_DOUBLE_EQ(PolygonArea2D(3, cw), 6.0);
    // Self-intersecting bow tie: the lobes cancel.
    const double bowTie[] = {0, 0, 2, 2, 2, 0, 0, 2};
    EXPECT_DOUBLE_EQ(PolygonArea2D(4, bowTie), 0.0);
}

TEST(MeasuresPolygon, AreaInAnyPlane)
{
    // A unit square turned into a tilted plane and moved away from the origin.
    const double s = std::sqrt(0.5);
    // The sides are (s, 0, s) and (0, 1, 0), each of length 1.
    const Point3 tilted[] = {{3, 4, 5}, {3 + s, 4, 5 + s}, {3 + s, 5, 5 + s}, {3, 5, 5}};
    const Point3 vertical[] = {{1, 1, 1}, {1, 1, 2}, {1, 2, 2}, {1, 2, 1}};
    // The first vertex is doubled and (1, 0, 0) lies on an edge, so the first three vertices span
    // no plane and a later one is needed to find it. The outline is a 2 by 1 rectangle.
    const Point3 withRepeats[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    struct Case {
        const char* name;
        int n;
        const Point3* v;
        double expected;
    };
    const Case cases[] = {
        {"tilted", 4, tilted, 1.0},
        {"vertical", 4, vertical, 1.0},
        {"repeated and collinear vertices", 6, withRepeats, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double area = -1;
        ASSERT_EQ(PolygonArea(c.n, c.v, &area), 1);
        EXPECT_NEAR(area, c.expected, 1e-12);
    }
    const Point3 copy[] = {tilted[0], tilted[1], tilted[2], tilted[3]};
    double area = -1;
    ASSERT_EQ(PolygonArea(4, copy, &area), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(copy[i].x, tilted[i].x);  // the input is not changed
}

TEST(MeasuresPolygon, AreaFailsOffPlaneOrDegenerate)
{
    // The last vertex is 1e-5 off the plane z = 0, which is more than the area function accepts as
    // flat.
    const Point3 offPlane[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1e-5}};
    const Point3 collinear[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    double area = -1;
    EXPECT_EQ(PolygonArea(4, offPlane, &area), 0);
    EXPECT_EQ(PolygonArea(4, collinear, &area), 0);
    // Two vertices are too few for an area, although they suffice for a perimeter.
    EXPECT_EQ(PolygonArea(2, offPlane, &area), 0);
    EXPECT_EQ(area, -1);
}

TEST(MeasuresSolids, AreasAndVolumes)
{
    struct Case {
        const char* name;
        int (*f)(double, double*);
        double arg, expected;
    };
    // The arguments other than 1 check the power of the size: the sphere volume at radius 2 is 8
    // times the unit value. A negative edge is not rejected, and the cube volume keeps its sign:
    // (-2)^3 = -8.
    const Case cases[] = {
        {"sphere area", SphereArea, 1, 12.566370614359172},
        {"sphere volume", SphereVolume, 2, 4.1887902047863905 * 8},
        {"tetrahedron area", TetrahedronArea, 2, 4 * std::sqrt(3.0)},
        {"tetrahedron volume", TetrahedronVolume, 1, std::sqrt(2.0) / 12},
        {"cube area", CubeArea, 2, 24},
        {"cube volume", CubeVolume, 2, 8},
        {"cube volume negative edge", CubeVolume, -2, -8},
        {"octahedron area", OctahedronArea, 1, 2 * std::sqrt(3.0)},
        {"octahedron volume", OctahedronVolume, 1, std::sqrt(2.0) / 3},
        {"dodecahedron area", DodecahedronArea, 1, 20.645728807067603},
        {"dodecahedron volume", DodecahedronVolume, 1, 7.663118960624632},
        {"icosahedron area", IcosahedronArea, 1, 5 * std::sqrt(3.0)},
        {"icosahedron volume", IcosahedronVolume, 1, 2.1816949906249126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double v = 0;
        ASSERT_EQ(c.f(c.arg, &v), 1);
        // The tolerance is relative to the expected value. Without fabs the row expecting -8 would
        // get a negative tolerance and could never pass.
        EXPECT_NEAR(v, c.expected, 1e-12 * std::fabs(c.expected));
    }
}

}  // namespace
