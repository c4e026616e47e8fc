/*
 * Checks reflection of a point in a point, a line and a plane, translation along a vector, and
 * rotation about an axis. Failing calls return 0 and must leave kSentinel in the output. Rotation
 * is reached by two routes: RotatePointAboutAxis does it in one call, while PrepareAxisTurn does
 * the work that depends on axis and point, and ApplyAxisTurn then takes the cosine and sine of
 * each angle. The last test runs both routes and a spelt-out reference on the same inputs and
 * compares the results byte by byte.
 */
#include "kernel/transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "kernel/checked_math.h"
#include "kernel/vectors.h"

namespace {

constexpr double kPi = 3.141592653589793;

::testing::AssertionResult Near(Point3 a, Point3 b, double tol = 1e-12)
{
    // Each coordinate is bounded separately, so two points that pass may be up to sqrt(3) * tol
    // apart.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// The three coordinates differ from each other and from the results expected here, so a partial
// write would be noticed.
const Point3 kSentinel{123.0, 456.0, 789.0};

TEST(TransformsReflect, InPoint)
{
    Point3 out;
    ASSERT_EQ(ReflectInPoint({1, 2, 3}, {0, 0, 0}, &out), 1);
    EXPECT_TRUE(Near(out, {-1, -2, -3}));
    // The image is twice the centre minus the point: (2 - 1, 2 - 2, 2 - 3).
    ASSERT_EQ(ReflectInPoint({1, 2, 3}, {1, 1, 1}, &out), 1);
    EXPECT_TRUE(Near(out, {1, 0, -1}));
    ASSERT_EQ(ReflectInPoint({4, 4, 4}, {4, 4, 4}, &out), 1);
    EXPECT_TRUE(Near(out, {4, 4, 4}, 0));
    // Within 1e-8 of the centre the point is its own image.
    ASSERT_EQ(ReflectInPoint({4 + 5e-9, 4, 4}, {4, 4, 4}, &out), 1);
    // A true mirror image would be 4 - 5e-9. The exact comparison tells the two apart, which the
    // default tolerance of 1e-12 would also do but without proving that the value is untouched.
    EXPECT_EQ(out.x, 4 + 5e-9);
}

TEST(TransformsReflect, InLine)
{
    Point3 out;
    ASSERT_EQ(ReflectInLine({0, 1, 0}, {{0, 0, 0}, {1, 0, 0}}, &out), 1);
    EXPECT_TRUE(Near(out, {0, -1, 0}));
    // Diagonal line, far beyond its ends.
    ASSERT_EQ(ReflectInLine({10, 0, 0}, {{0, 0, 0}, {1, 1, 0}}, &out), 1);
    // The foot of (10, 0, 0) on the line x = y is (5, 5, 0), and twice the foot minus the point is
    // (0, 10, 0).
    EXPECT_TRUE(Near(out, {0, 10, 0}, 1e-12));
    ASSERT_EQ(ReflectInLine({3, 0, 0}, {{0, 0, 0}, {1, 0, 0}}, &out), 1);
    EXPECT_TRUE(Near(out, {3, 0, 0}, 0));

    out = kSentinel;
    // A line given by points 1e-7 apart has no usable direction.
    EXPECT_EQ(ReflectInLine({0, 1, 0}, {{0, 0, 0}, {1e-7, 0, 0}}, &out), 0);
    EXPECT_TRUE(Near(out, kSentinel, 0));
}

TEST(TransformsReflect, InPlane)
{
    Point3 out;
    ASSERT_EQ(ReflectInPlane({0, 0, 2}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &out), 1);
    EXPECT_TRUE(Near(out, {0, 0, -2}));
    // The plane's orientation does not matter.
    ASSERT_EQ(ReflectInPlane({0, 0, 2}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}, &out), 1);
    EXPECT_TRUE(Near(out, {0, 0, -2}));
    ASSERT_EQ(ReflectInPlane({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, &out), 1);
    // The plane is x + y + z = 2. The foot of the origin is (2/3, 2/3, 2/3), and the image lies
    // twice as far out.
    EXPECT_TRUE(Near(out, {4.0 / 3, 4.0 / 3, 4.0 / 3}, 1e-12));
    ASSERT_EQ(ReflectInPlane({5, 6, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, &out), 1);
    EXPECT_TRUE(Near(out, {5, 6, 0}, 0));

    out = kSentinel;
    // Collinear points here and a repeated point in the next call both fail to define a plane.
    EXPECT_EQ(ReflectInPlane({0, 0, 2}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, &out), 0);
    EXPECT_EQ(ReflectInPlane({0, 0, 2}, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, &out), 0);
    EXPECT_TRUE(Near(out, kSentinel, 0));
}

TEST(TransformsTranslate, UsesOnlyTheDirection)
{
    Point3 out;
    ASSERT_EQ(TranslatePoint({1, 2, 3}, {{5, 5, 5}, {6, 5, 5}}, &out), 1);
    EXPECT_TRUE(Near(out, {2, 2, 3}));
    // A zero vector is a valid translation that moves nothing, unlike a zero-length line or axis,
    // which makes the other transforms fail.
    ASSERT_EQ(TranslatePoint({1, 2, 3}, {{0, 0, 0}, {0, 0, 0}}, &out), 1);
    EXPECT_TRUE(Near(out, {1, 2, 3}));
}

TEST(TransformsRotate, AnglesAndOrientation)
{
    const BoundVector z{{0, 0, 0}, {0, 0, 1}};
    const BoundVector minusZ{{0, 0, 1}, {0, 0, 0}};
    struct Case {
        const char* name;
        BoundVector axis;
        Point3 p;
        double angle;
        Point3 expected;
    };
    // A positive angle turns counterclockwise when seen from the axis's end looking back to its
    // origin. For the axis through (1, 1), the point (2, 1, 3) has offset (1, 0), which turns to
    // (0, 1) and gives (1, 2, 3). That axis is 2 long, which must not affect the result.
    const Case cases[] = {
        {"quarter turn", z, {1, 0, 0}, kPi / 2, {0, 1, 0}},
        {"reversed axis turns the other way", minusZ, {1, 0, 0}, kPi / 2, {0, -1, 0}},
        {"half turn keeps height", z, {1, 0, 7}, kPi, {-1, 0, 7}},
        {"full turn", z, {2, 3, 4}, 2 * kPi, {2, 3, 4}},
        {"negative angle", z, {1, 0, 0}, -kPi / 2, {0, -1, 0}},
        {"zero angle", z, {1, 2, 3}, 0.0, {1, 2, 3}},
        {"on the axis", z, {0, 0, 5}, 1.0, {0, 0, 5}},
        {"axis off the origin", {{1, 1, 0}, {1, 1, 2}}, {2, 1, 3}, kPi / 2, {1, 2, 3}},
        {"axis along x", {{0, 0, 0}, {3, 0, 0}}, {0, 1, 0}, kPi / 2, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Point3 out = kSentinel;
        ASSERT_EQ(RotatePointAboutAxis(c.axis, c.p, c.angle, &out), 1);
        EXPECT_TRUE(Near(out, c.expected, 1e-12));
    }
}

TEST(TransformsRotate, DegenerateAxisLeavesOutput)
{
    Point3 out = kSentinel;
    EXPECT_EQ(RotatePointAboutAxis({{1, 1, 1}, {1, 1, 1 + 1e-7}}, {3, 0, 0}, 1.0, &out), 0);
    EXPECT_TRUE(Near(out, kSentinel, 0));
}

// Comparing bytes treats 0.0 and -0.0 as different, which == would not, and so catches even a
// change of sign on a zero.
bool SameBits(Point3 a, Point3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The rotation spelt out in the kernel's vector steps.
int StepwiseRotation(BoundVector axis, Point3 p, double angle, Point3* out)
{
    // The foot on the axis is the centre of the circle the point moves on, and r is its radius.
    Point3 foot;
    double r = 0.0;
    if (!ProjectPointOnLine(p, axis, &foot, &r))
        return 0;
    // u1 points from the foot to the point and u2 at right angles to it in the plane of the
    // circle. Their sum weighted by cosine and sine is the turned direction: for the z axis and
    // (1, 0, 0), u2 is (0, 1, 0), which a quarter turn selects.
    const BoundVector u1 = UnitVector({foot, p});
    // The axis comes first in the product. Exchanging the arguments would reverse the sense of the
    // turn.
    const BoundVector u2 = UnitCrossProduct(axis, u1);
    const BoundVector w = VectorSum({ZeroPoint(), PointAlongVector(u1, CheckedCos(angle))},
                                    {ZeroPoint(), PointAlongVector(u2, CheckedSin(angle))});
    // The weighted sum has length 1 only up to rounding. Normalising it again affects the last
    // bits, so the step belongs to the sequence that must be matched.
    const Point3 dir = UnitVector(w).end;
    *out = {foot.x + r * dir.x, foot.y + r * dir.y, foot.z + r * dir.z};
    return 1;
}

TEST(TransformsRotate, PreparedTurnsMatchTheStepsBitForBit)
{
    // The fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> coordinate(-3.0, 3.0);
    // Braced initialisers are evaluated from left to right, so the draws for x, y and z have a
    // defined order.
    auto point = [&] { return Point3{coordinate(random), coordinate(random), coordinate(random)}; };
    std::vector<std::pair<BoundVector, Point3>> cases = {
        {{{0, 0, 0}, {0, 0, 1}}, {1, 0, 0}},
        {{{-0.0, 0, 0}, {0, -0.0, 2}}, {0, -0.0, -0.0}},  // on the axis, signed zeros
        {{{0, 0, 0}, {1e-3, 0, 0}}, {0, 1e6, -1e6}},
        {{{1, 1, 1}, {1, 1, 1 + 1e-7}}, {3, 0, 0}},  // degenerate axis
    };
    for (int i = 0; i < 200; ++i)
        cases.push_back({{point(), point()}, point()});
    for (const auto& [axis, p] : cases) {
        AxisTurn turn;
        // Prepared once for each axis and point and then used for all five angles, so applying one
        // angle must not disturb the next.
        const int ready = PrepareAxisTurn(axis, p, &turn);
        for (double angle : {0.0, 1.2566370614359172, 2.5, -4.0, 3.141592653589793}) {
            Point3 expected = kSentinel;
            Point3 turned = kSentinel;
            Point3 applied = kSentinel;
            const int status = StepwiseRotation(axis, p, angle, &expected);
            ASSERT_EQ(RotatePointAboutAxis(axis, p, angle, &turned), status);
            ASSERT_EQ(ready, status);
            // Without a prepared turn there is nothing to apply. Copying the expected value lets
            // the shared comparison below pass for the degenerate axis.
            if (ready)
                ApplyAxisTurn(turn, CheckedCos(angle), CheckedSin(angle), &applied);
            else
                applied = expected;
            // If the axis is degenerate, both sides must still hold kSentinel, so this also checks
            // that the output was left alone.
            EXPECT_TRUE(SameBits(turned, expected)) << angle;
            EXPECT_TRUE(SameBits(applied, expected)) << angle;
        }
    }
}

}  // namespace
