/*
 * Checks the geometric tests that decide whether a point lies within a rectangle, segment, ray,
 * arc or polygon, and the helpers that build regular polygons and find the longest side of a
 * triangle. The clamps return 1 and leave the output alone when the point is accepted, or return 0
 * and write the nearest end. To prove the first case, outputs are filled with a marker point
 * beforehand and compared with it afterwards. Many inputs sit exactly on an edge or a tolerance,
 * so small changes there show up.
 */
#include "kernel/clamps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// No expected result has these coordinates, so finding them unchanged means the function did not
// write.
const Point3 kMark{-77.0, 88.0, -99.0};

::testing::AssertionResult Near(Point3 a, Point3 b, double tol = 1e-9)
{
    // The tolerance applies to each coordinate separately, not to the distance. On failure both
    // points are printed.
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

bool Unwritten(Point3 p) { return p.x == kMark.x && p.y == kMark.y && p.z == kMark.z; }

TEST(PointInRect, EdgesIncluded)
{
    struct Case {
        int x, y, expected;
    } cases[] = {{10, 20, 1}, {30, 40, 1}, {20, 30, 1}, {9, 20, 0}, {31, 20, 0}, {10, 19, 0},
                 {10, 41, 0}};
    // The rectangle runs from 10 to 30 in x and from 20 to 40 in y, so the cases step one unit
    // outside each side.
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, PointInRect(k.x, k.y, 10, 20, 30, 40)) << k.x << "," << k.y;
}

TEST(ClampToSegment, BetweenBeyondAndTolerances)
{
    const Point3 a{0, 0, 0}, b{1, 0, 0};
    // With d = (a - p) · (b - p), a negative value means p projects between the ends: 0.25 + 24.75
    // aside, the point at 0.5 gives -0.25. Off the line at (0.5, 5, 0) it is -0.25 + 25 = 24.75,
    // so p is refused, and with both ends equally far b is chosen.
    struct Case {
        const char* name;
        Point3 p;
        int loose;
        int expected;
        Point3 end;  // nearestEnd when 0
    } cases[] = {
        {"inside", {0.5, 0, 0}, 0, 1, {}},
        {"at an end", {1, 0, 0}, 0, 1, {}},
        {"beyond b", {2, 0, 0}, 0, 0, b},
        {"behind a", {-0.5, 0, 0}, 1, 0, a},
        {"just beyond, loose", {1 + 1e-7, 0, 0}, 1, 1, {}},
        {"just beyond, strict", {1 + 1e-7, 0, 0}, 0, 0, b},
        {"off the line, equally far: b", {0.5, 5, 0}, 1, 0, b},
    };
    for (const Case& k : cases) {
        Point3 out = kMark;
        EXPECT_EQ(k.expected, ClampToSegment(k.p, a, b, k.loose, &out)) << k.name;
        if (k.expected)
            EXPECT_TRUE(Unwritten(out)) << k.name;
        else
            EXPECT_TRUE(Near(out, k.end)) << k.name;
    }

    // The product exactly at the loose tolerance still counts: p lies 1e-6 beyond b.
    Point3 out = kMark;
    // Here p is 1 from a and 1e-6 from b in the same direction, so the product is 1e-6. The loose
    // mode accepts it, the strict one returns b.
    EXPECT_EQ(1, ClampToSegment({0, 0, 0}, {1, 0, 0}, {1e-6, 0, 0}, 1, &out));
    EXPECT_TRUE(Unwritten(out));
    EXPECT_EQ(0, ClampToSegment({0, 0, 0}, {1, 0, 0}, {1e-6, 0, 0}, 0, &out));
    // With tolerance 0 the output must equal b exactly.
    EXPECT_TRUE(Near(out, {1e-6, 0, 0}, 0));
}

TEST(ClampToRay, BehindTheOriginGivesTheOrigin)
{
    const Point3 origin{0, 0, 0}, through{1, 0, 0};
    Point3 out = kMark;
    EXPECT_EQ(1, ClampToRay({5, 0, 0}, origin, through, &out));
    EXPECT_EQ(1, ClampToRay(origin, origin, through, &out));
    // Acceptance depends on the product (p - origin) · (through - origin), which is -5e-7 here and
    // within the admitted -1e-6.
    EXPECT_EQ(1, ClampToRay({-5e-7, 0, 0}, origin, through, &out));
    EXPECT_EQ(1, ClampToRay({-1e-6, 0, 0}, origin, through, &out));  // exactly the tolerance
    // One check covers the four accepted calls above, as they share the output.
    EXPECT_TRUE(Unwritten(out));
    EXPECT_EQ(0, ClampToRay({-1, 0, 0}, origin, through, &out));
    EXPECT_TRUE(Near(out, origin));
    // The admitted distance behind shrinks as the through point moves away.
    out = kMark;
    // With the through point ten times as far away the product is -5e-6, beyond the tolerance, so
    // the same p is now refused.
    EXPECT_EQ(0, ClampToRay({-5e-7, 0, 0}, origin, {10, 0, 0}, &out));
    EXPECT_TRUE(Near(out, origin));
}

TEST(PointOnArc, UpperAndLowerHalfCircles)
{
    // Start and end lie opposite each other on the unit circle, so they alone fit two half
    // circles. The middle point decides which one is meant.
    const Point3 s{1, 0, 0}, e{-1, 0, 0}, up{0, 1, 0}, down{0, -1, 0};
    struct Case {
        const char* name;
        Point3 p, middle;
        int expected;
    } cases[] = {
        {"on the arc", {0.6, 0.8, 0}, up, 1},
        {"on the other arc", {0, -1, 0}, up, 0},
        {"at the start", s, up, 1},
        {"at the end", e, up, 1},
        {"the middle itself", up, up, 1},
        {"lower arc: upper point", {0.6, 0.8, 0}, down, 0},
        {"lower arc: lower point", {-0.6, -0.8, 0}, down, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, PointOnArc(k.p, s, k.middle, e)) << k.name;

    // A short arc of a circle in a tilted plane.
    const double c = std::cos(0.3), n = std::sin(0.3);
    // The circle's plane is spanned by (1, 0, 0) and (0, 0.6, 0.8), and the arc runs from angle 0
    // over 0.3 to 0.6. The point at 0.5 is on it, the one at 2.0 is on the circle but past the
    // end.
    const Point3 as{1, 0, 0}, am{c, n * 0.6, n * 0.8}, ae{std::cos(0.6), std::sin(0.6) * 0.6,
                                                           std::sin(0.6) * 0.8};
    EXPECT_EQ(1, PointOnArc({std::cos(0.5), std::sin(0.5) * 0.6, std::sin(0.5) * 0.8}, as, am, ae));
    EXPECT_EQ(0, PointOnArc({std::cos(2.0), std::sin(2.0) * 0.6, std::sin(2.0) * 0.8}, as, am, ae));
}

TEST(PointInPolygon2D, SquareBoundaryAndParity)
{
    // Vertices are stored as x, y pairs, and the count passed is that of vertices, not of numbers.
    // A point 1e-9 above the top edge still counts as on it, one 1e-3 above does not.
    const double square[] = {0, 0, 1, 0, 1, 1, 0, 1};
    struct Case {
        double x, y;
        int expected;
    } cases[] = {
        {0.5, 0.5, 1}, {1, 0.5, 1},        {0, 0, 1},         {0.5, 1, 1},  {1.5, 0.5, 0},
        {0.5, 1 + 1e-3, 0}, {0.5, -1e-3, 0}, {-0.5, 0.5, 0}, {0.5, 1 + 1e-9, 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, PointInPolygon2D(k.x, k.y, 4, square)) << k.x << "," << k.y;
}

TEST(PointInPolygon2D, VerticesOnTheRayCountOnceAndConcaveShapes)
{
    // The four points share x = 0 with the top and bottom vertices, so a vertical ray from them
    // meets a corner where two edges join. Counting it for both edges would turn inside into
    // outside.
    const double diamond[] = {0, -1, 1, 0, 0, 1, -1, 0};
    EXPECT_EQ(1, PointInPolygon2D(0, 0.5, 4, diamond));
    EXPECT_EQ(1, PointInPolygon2D(0, -0.5, 4, diamond));
    EXPECT_EQ(0, PointInPolygon2D(0, 2, 4, diamond));
    EXPECT_EQ(0, PointInPolygon2D(0, -2, 4, diamond));

    // L shape: the notch at the upper right is outside.
    const double ell[] = {0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2};
    EXPECT_EQ(1, PointInPolygon2D(0.5, 1.5, 6, ell));
    EXPECT_EQ(1, PointInPolygon2D(1.5, 0.5, 6, ell));
    EXPECT_EQ(0, PointInPolygon2D(1.5, 1.5, 6, ell));

    // A count of 0 gives 0 even with a null vertex array.
    EXPECT_EQ(0, PointInPolygon2D(0, 0, 0, nullptr));
}

TEST(PointInPolygon, SquareInATiltedPlane)
{
    // Unit square in the plane x + z = 1 (normal (1, 0, 1)).
    const double k = 1 / std::sqrt(2.0);
    // The sides u - o = (k, 0, -k) and v - o = (0, 1, 0) both have length 1, and w completes the
    // square.
    const Point3 o{0, 0, 1}, u{k, 0, 1 - k}, v{0, 1, 1};
    const Point3 w{u.x, 1, u.z};
    const Point3 square[] = {o, u, w, v};
    // Turns square coordinates into space: s runs along the first side, t along the second, and
    // off is the distance along the unit normal (k, 0, k).
    auto at = [&](double s, double t, double off) {
        return Point3{s * k + off * k, t, 1 - s * k + off * k};
    };
    EXPECT_EQ(1, PointInPolygon(at(0.5, 0.5, 0), 4, square, o, u, v));
    EXPECT_EQ(1, PointInPolygon(at(1, 0.5, 0), 4, square, o, u, v));
    EXPECT_EQ(0, PointInPolygon(at(1.5, 0.5, 0), 4, square, o, u, v));
    // Off the plane: projected along the normal, the distance is not tested.
    EXPECT_EQ(1, PointInPolygon(at(0.5, 0.5, 3), 4, square, o, u, v));
    EXPECT_EQ(0, PointInPolygon(at(0.5, -0.5, 3), 4, square, o, u, v));
    // Unusable input.
    EXPECT_EQ(0, PointInPolygon(at(0.5, 0.5, 0), 0, square, o, u, v));
    // The third plane point repeats the first, so the three do not define a plane and the answer
    // is 0.
    EXPECT_EQ(0, PointInPolygon(at(0.5, 0.5, 0), 4, square, o, u, o));
}

TEST(RegularPolygonVertices, TurnsAboutTheAxisMovedToTheCentre)
{
    Point3 out[4];
    // The arguments are the count, centre, first vertex, axis and output. Seen against the axis
    // along +z, each vertex is a quarter turn counterclockwise from the last.
    RegularPolygonVertices(4, {0, 0, 0}, {1, 0, 0}, {{0, 0, 0}, {0, 0, 1}}, out);
    EXPECT_TRUE(Near(out[0], {1, 0, 0}));
    EXPECT_TRUE(Near(out[1], {0, 1, 0}));
    EXPECT_TRUE(Near(out[2], {-1, 0, 0}));
    EXPECT_TRUE(Near(out[3], {0, -1, 0}));

    // The axis's position does not matter; its direction gives the turning sense.
    RegularPolygonVertices(4, {1, 1, 0}, {2, 1, 0}, {{5, 5, 6}, {5, 5, 5}}, out);
    EXPECT_TRUE(Near(out[0], {2, 1, 0}));
    EXPECT_TRUE(Near(out[1], {1, 0, 0}));
    EXPECT_TRUE(Near(out[2], {0, 1, 0}));
    EXPECT_TRUE(Near(out[3], {1, 2, 0}));

    std::vector<Point3> many(50, kMark);
    // The first vertex is 2 from the x axis, and turning must keep that distance for all 50.
    RegularPolygonVertices(50, {0, 0, 0}, {0, 2, 0}, {{0, 0, 0}, {1, 0, 0}}, many.data());
    for (const Point3& p : many)
        EXPECT_NEAR(2.0, std::hypot(p.y, p.z), 1e-9);

    // The array still holds the previous polygon, so it is marked again before checking that
    // nothing gets written.
    for (Point3& p : out)
        p = kMark;
    // An axis only 1e-7 long gives no usable direction, and the output is left untouched.
    RegularPolygonVertices(4, {0, 0, 0}, {1, 0, 0}, {{0, 0, 0}, {0, 0, 1e-7}}, out);
    for (const Point3& p : out)
        EXPECT_TRUE(Unwritten(p));
}

TEST(OppositeLongestSide, NamesTheMiddleOfCollinearPoints)
{
    // The results 1, 2 and 3 stand for a, b and c. In the first row the longest side is a to b, so
    // the answer is c, which lies between them. In the last row a to c and b to c tie at the
    // square root of 26, and the answer is 1.
    struct Case {
        Point3 a, b, c;
        int expected;
    } cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, 3},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 2},
        {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1},  // equilateral
        {{0, 0, 0}, {2, 0, 0}, {1, 5, 0}, 1},  // two equal longest sides
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.expected, OppositeLongestSide(k.a, k.b, k.c));
}

}  // namespace
