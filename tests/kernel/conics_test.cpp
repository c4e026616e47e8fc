/*
 * Checks the plane conic routines, which work on x and y and take a conic as six coefficients. The
 * tests follow the order in which the results build on each other: fitting five points,
 * classifying the result, splitting a line pair, crossing with a line, then centre, axes and
 * asymptotes, and last the small plane helpers. Most cases use curves whose answers can be worked
 * out by hand, and several sit just on either side of a numeric threshold. Outputs are often
 * preset to odd values, so that a write on failure, or to a z that should be kept, would show.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/conics.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEps = 1e-9;

Point3 P(double x, double y, double z = 0.0) { return Point3{x, y, z}; }

// Leaves z out on purpose; tests that care about z check it separately.
void ExpectXY(Point3 got, double x, double y, double tol = kEps)
{
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
}

// The wanted values are listed as the factors of Y^2, XY, X^2, Y, X and 1, in that order.
void ExpectCoeffs(ConicCoeffs c, std::vector<double> want, double tol = 1e-9)
{
    const double got[6] = {c.c0, c.c1, c.c2, c.c3, c.c4, c.c5};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "c" << i;
}

// The left side of the conic equation: zero means that p lies on the curve.
double ValueAt(ConicCoeffs c, Point3 p)
{
    return c.c0 * p.y * p.y + c.c1 * p.x * p.y + c.c2 * p.x * p.x + c.c3 * p.y + c.c4 * p.x + c.c5;
}

// Y = X^2 turned by 45 degrees about the origin and moved by (3, -1).
Point3 TurnedParabolaPoint(double s)
{
    // The sine and cosine of 45 degrees are both r. s = 0 gives the vertex (3, -1), and the axis
    // direction (0, 1) turns into (-r, r).
    const double r = std::sqrt(0.5);
    const double x = s;
    const double y = s * s;
    return P(3.0 + r * (x - y), -1.0 + r * (x + y));
}

// ---------------------------------------------------------------- fit

struct FitCase {
    const char* name;
    Point3 points[5];
    ConicClass cls;
    // A conic's equation is fixed only up to a factor, so these values assume the fit's scaling:
    // the first of c0, c1, c2 that can be used is set to 1.
    std::vector<double> coeffs;
};

TEST(ConicFit, FitsAndClassifiesEachKind)
{
    const double h = std::sqrt(0.5);
    const double r2 = std::sqrt(2.0);
    // In the two cases with a fifth point inside the circle, the four circle points fix everything
    // but c1. For (0.6, 0.6), 0.72 + 0.36 * c1 - 1 = 0 gives 0.28 / 0.36, and c1^2 - 4 is
    // negative: an ellipse. For (0.4, 0.4), 0.32 + 0.16 * c1 - 1 = 0 gives 4.25, and c1^2 - 4 is
    // positive: a hyperbola. The line pair is Y * (Y - X - 1) = 0 and the parallel lines are Y *
    // (Y - 1) = 0.
    const FitCase cases[] = {
        {"unit circle", {P(1, 0), P(0, 1), P(-1, 0), P(0, -1), P(h, h)}, kConicEllipse, {1, 0, 1, 0, 0, -1}},
        {"ellipse", {P(2, 0), P(0, 1), P(-2, 0), P(0, -1), P(r2, h)}, kConicEllipse, {1, 0, 0.25, 0, 0, -1}},
        {"XY = 1", {P(1, 1), P(2, 0.5), P(-1, -1), P(0.5, 2), P(-2, -0.5)}, kConicHyperbola, {0, 1, 0, 0, 0, -1}},
        {"X^2 - Y^2 = 1", {P(-1, 0), P(1, 0), P(r2, 1), P(r2, -1), P(-r2, 1)}, kConicHyperbola, {1, 0, -1, 0, 0, 1}},
        {"circle points and (0.6, 0.6)", {P(1, 0), P(0, 1), P(-1, 0), P(0, -1), P(0.6, 0.6)}, kConicEllipse, {1, 0.28 / 0.36, 1, 0, 0, -1}},
        {"circle points and (0.4, 0.4)", {P(1, 0), P(0, 1), P(-1, 0), P(0, -1), P(0.4, 0.4)}, kConicHyperbola, {1, 4.25, 1, 0, 0, -1}},
        {"Y = X^2", {P(0, 0), P(1, 1), P(-1, 1), P(2, 4), P(-2, 4)}, kConicParabola, {0, 0, 1, -1, 0, 0}},
        {"line pair", {P(0, 0), P(1, 0), P(2, 0), P(0, 1), P(1, 2)}, kConicLinePair, {1, -1, 0, -1, 0, 0}},
        {"parallel lines", {P(0, 0), P(1, 0), P(2, 0), P(0, 1), P(1, 1)}, kConicDegenerate, {1, 0, 0, -1, 0, 0}},
    };
    for (const FitCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        ConicCoeffs c;
        EXPECT_EQ(ConicThroughFivePoints(fc.points, &c), fc.cls);
        ExpectCoeffs(c, fc.coeffs);
    }
}

TEST(ConicFit, SnapsSmallCoefficientsExceptTheConstant)
{
    const double h = std::sqrt(0.5);
    ConicCoeffs c;
    const Point3 circle[5] = {P(1, 0), P(0, 1), P(-1, 0), P(0, -1), P(h, h)};
    ASSERT_EQ(ConicThroughFivePoints(circle, &c), kConicEllipse);
    EXPECT_EQ(c.c0, 1.0);  // the fixed coefficient is exact
    // Exact comparison is intended: rounding noise from the solve has to be replaced by a true
    // zero.
    EXPECT_EQ(c.c1, 0.0);
    EXPECT_EQ(c.c3, 0.0);
    EXPECT_EQ(c.c4, 0.0);

    // Y^2 - X + 1e-11 = 0: the constant stays.
    const double k = 1e-11;
    const Point3 pts[5] = {P(k, 0), P(1 + k, 1), P(1 + k, -1), P(4 + k, 2), P(4 + k, -2)};
    ASSERT_EQ(ConicThroughFivePoints(pts, &c), kConicParabola);
    EXPECT_NEAR(c.c4, -1.0, 1e-12);
    // The same size, 1e-11, is cleared in the linear term of the shifted circle below but must
    // survive here.
    EXPECT_NE(c.c5, 0.0);
    EXPECT_NEAR(c.c5, k, 1e-13);

    // A circle shifted by 5e-12: the linear X term of about 1e-11 becomes 0.
    Point3 shifted[5];
    for (int i = 0; i < 5; ++i) {
        // Steps of 1.1 radians spread the five points over 4.4 radians, less than a full turn, so
        // they stay distinct.
        const double a = 0.7 + 1.1 * i;
        shifted[i] = P(-5e-12 + std::cos(a), std::sin(a));
    }
    ASSERT_EQ(ConicThroughFivePoints(shifted, &c), kConicEllipse);
    EXPECT_EQ(c.c4, 0.0);
}

TEST(ConicFit, UnboundedNormalisationIsRejected)
{
    // 5e-10 Y^2 + X Y - 1 = 0: with c0 = 1 the other unknowns reach 2e9.
    const double e = 5e-10;
    Point3 pts[5];
    for (int i = 0; i < 5; ++i) {
        const double x = 1.0 + i;
        // This is the root of e * y^2 + x * y - 1 = 0 written without subtracting two nearly equal
        // numbers, which would lose most digits for such a small e.
        pts[i] = P(x, 2.0 / (x + std::sqrt(x * x + 4 * e)));
    }
    ConicCoeffs c;
    EXPECT_EQ(ConicThroughFivePoints(pts, &c), kConicHyperbola);
    // Dividing by c0 would make c1 equal to 2e9, beyond the accepted 1e9, so the fit moves on and
    // fixes c1. The small c0 checked next is kept and not snapped to zero.
    EXPECT_EQ(c.c1, 1.0);
    EXPECT_NEAR(c.c0, e, 1e-12);
    EXPECT_NEAR(c.c5, -1.0, 1e-9);
}

TEST(ConicFit, NoConicLeavesCoefficientsUntouched)
{
    // Two coinciding points: every normalisation is singular.
    const Point3 pts[5] = {P(0, 0), P(0, 0), P(1, 2), P(3, 1), P(-1, 4)};
    // The sevens are compared with tolerance 0 below to show that a failed fit writes nothing.
    ConicCoeffs c{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(ConicThroughFivePoints(pts, &c), kConicNone);
    ExpectCoeffs(c, {7, 7, 7, 7, 7, 7}, 0.0);
}

TEST(ConicFit, CoefficientBoundIsInclusive)
{
    // The limit applies to the magnitude, and exactly 1e9 still passes. The second array exceeds
    // it only in its last entry and with a negative sign, so a check that stops early or ignores
    // the sign would fail.
    const double ok[5] = {1e9, -1e9, 0, 1, -1};
    const double big[5] = {0, 0, 0, 0, -1.0000001e9};
    EXPECT_EQ(CoefficientsBounded(ok), 1);
    EXPECT_EQ(CoefficientsBounded(big), 0);
}

TEST(ConicFit, SystemRowsFollowTheNormalisation)
{
    double row[6];
    // For (2, 3), Y^2 = 9, XY = 6 and X^2 = 4. The first argument picks which of these has its
    // coefficient fixed at 1: that term leaves the unknowns and goes, negated, to the right-hand
    // side in the last slot. The rest keep their order, followed by Y, X and 1.
    ConicSystemRow(1, P(2, 3), row);
    EXPECT_EQ(std::vector<double>(row, row + 6), (std::vector<double>{6, 4, 3, 2, 1, -9}));
    ConicSystemRow(2, P(2, 3), row);
    EXPECT_EQ(std::vector<double>(row, row + 6), (std::vector<double>{9, 4, 3, 2, 1, -6}));
    ConicSystemRow(3, P(2, 3), row);
    EXPECT_EQ(std::vector<double>(row, row + 6), (std::vector<double>{9, 6, 3, 2, 1, -4}));
}

// ---------------------------------------------------------------- classification

TEST(ConicClassify, ByDiscriminantDeterminantAndCollinearity)
{
    // The first three points lie on Y = 0; the array below has no such triple.
    const Point3 collinear[5] = {P(0, 0), P(1, 0), P(2, 0), P(5, 7), P(-3, 2)};
    const Point3 general[5] = {P(0, 0), P(1, 3), P(2, 1), P(5, 7), P(-3, 2)};
    struct Case {
        ConicCoeffs c;
        // Null skips the search for a collinear triple, so the coefficients alone decide. Where a
        // triple is found, it turns an ellipse or parabola into kConicDegenerate and a hyperbola
        // into kConicLinePair.
        const Point3* points;
        ConicClass want;
    } cases[] = {
        {{1, 0, 1, 0, 0, -1}, nullptr, kConicEllipse},
        {{1, 0, 1, 0, 0, -1}, general, kConicEllipse},
        {{1, 0, 1, 0, 0, 0}, nullptr, kConicEllipse},  // never tested on its determinant
        {{1, 0, 1, 0, 0, -1}, collinear, kConicDegenerate},
        {{0, 1, 0, 0, 0, -1}, nullptr, kConicHyperbola},
        {{0, 1, 0, 0, 0, -1}, collinear, kConicLinePair},
        {{0, 1, 0, 0, 0, 0}, nullptr, kConicLinePair},  // X Y = 0
        {{0, 0, 1, -1, 0, 0}, nullptr, kConicParabola},
        {{0, 0, 1, -1, 0, 0}, collinear, kConicDegenerate},
        {{0, 0, 1, 0, 0, -1}, nullptr, kConicDegenerate},  // X^2 = 1
        // Determinant thresholds: 1e-12 when parabolic, 1e-16 when hyperbolic.
        {{0, 0, 1, 2e-7, 0, 0}, nullptr, kConicDegenerate},  // det -1e-14
        {{0, 0, 1, 2e-5, 0, 0}, nullptr, kConicParabola},    // det -1e-10
        {{-1, 0, 1, 0, 0, 1e-14}, nullptr, kConicHyperbola},
        {{-1, 0, 1, 0, 0, 1e-17}, nullptr, kConicLinePair},
        // Discriminant threshold 1e-10.
        {{0, 2e-5, 1, -1, 0, 0}, nullptr, kConicHyperbola},  // disc 4e-10
        {{0, 5e-6, 1, -1, 0, 0}, nullptr, kConicParabola},   // disc 2.5e-11
        {{1, 0, 1e-11, 0, 0, -1}, nullptr, kConicParabola},  // disc -4e-11
    };
    for (const Case& k : cases)
        EXPECT_EQ(ClassifyConic(k.c, k.points), k.want)
            << k.c.c0 << " " << k.c.c1 << " " << k.c.c2 << " " << k.c.c5;
}

TEST(ConicClassify, DeterminantOfMatrixForm)
{
    double s[6];
    // The result is the lower triangle, row by row, of the symmetric matrix for (X, Y, 1). Mixed
    // and linear terms are halved because they appear twice in the product: c1 = 2 gives 1, c4 = 5
    // gives 2.5 and c3 = 4 gives 2.
    ConicMatrixForm(ConicCoeffs{1, 2, 3, 4, 5, 6}, s);
    EXPECT_EQ(std::vector<double>(s, s + 6), (std::vector<double>{3, 1, 1, 2.5, 2, 6}));
    const double m[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
    // Expanding along the first row gives 2 * (3 * 4 - 0) + 1 * (1 * 1 - 0) = 25.
    EXPECT_DOUBLE_EQ(Determinant3(m), 25.0);
    // Unit circle: diag(1, 1, -1).
    ConicMatrixForm(ConicCoeffs{1, 0, 1, 0, 0, -1}, s);
    EXPECT_DOUBLE_EQ(ConicDeterminant(s), -1.0);
}

TEST(ConicClassify, CollinearityInThePlane)
{
    EXPECT_EQ(PointsCollinearXY(P(0, 0), P(1, 0), P(2, 0)), 1);
    // The middle point comes last here, so the result must not depend on the points being in order
    // along the line.
    EXPECT_EQ(PointsCollinearXY(P(0, 0), P(2, 0), P(1, 0)), 1);
    EXPECT_EQ(PointsCollinearXY(P(0, 0), P(1, 0), P(1, 1)), 0);
    // Two points 5e-9 apart count as one, and one point is collinear with whatever third point is
    // given.
    EXPECT_EQ(PointsCollinearXY(P(0, 0), P(5e-9, 0), P(3, 7)), 1);
    EXPECT_EQ(PointsCollinearXY(P(0, 0, 1), P(1, 0, 5), P(2, 0, -3)), 1);  // z is not read
    // The points at indices 1 and 3 nearly coincide, which is enough to make a triple although the
    // others are in general position.
    const Point3 near[5] = {P(3, 3), P(0, 0), P(7, 1), P(5e-9, 0), P(-2, 5)};
    EXPECT_EQ(HasCollinearTriple(near), 1);
    const Point3 none[5] = {P(0, 0), P(1, 3), P(2, 1), P(5, 7), P(-3, 2)};
    EXPECT_EQ(HasCollinearTriple(none), 0);
}

TEST(ConicClassify, AngleAtVertex)
{
    double angle = 42.0;
    // The vertex is the second argument. The first point differs from it only in z, which is not
    // read, so this arm has no length and angle keeps its value.
    EXPECT_EQ(AngleAtVertexXY(P(0, 0, 9), P(0, 0), P(1, 1), &angle), 0);
    EXPECT_EQ(angle, 42.0);
    EXPECT_EQ(AngleAtVertexXY(P(1, 1), P(0, 0), P(0, 0), &angle), 0);
    // The tiny y offset is lost in rounding, so the cosine is -1 and the angle must be a proper
    // pi.
    EXPECT_EQ(AngleAtVertexXY(P(1, 0), P(0, 0), P(-1, 1e-20), &angle), 1);
    EXPECT_DOUBLE_EQ(angle, kPi);
    EXPECT_EQ(AngleAtVertexXY(P(1, 0), P(0, 0), P(0, -3), &angle), 1);
    EXPECT_DOUBLE_EQ(angle, kPi / 2);  // unsigned
    EXPECT_EQ(AngleAtVertexXY(P(2, 2), P(1, 1), P(5, 5), &angle), 1);
    // The tolerance is wide because the arc cosine is steep near 1: an error of 1e-16 in the
    // cosine already moves the angle by about 1e-8.
    EXPECT_NEAR(angle, 0.0, 1e-7);
    // An arm whose squared length underflows: the cosine's sign still decides.
    EXPECT_EQ(AngleAtVertexXY(P(1e-162, 0), P(0, 0), P(-1, 0), &angle), 1);
    EXPECT_DOUBLE_EQ(angle, kPi);
    EXPECT_EQ(AngleAtVertexXY(P(1e-162, 0), P(0, 0), P(1, 0), &angle), 1);
    EXPECT_EQ(angle, 0.0);
}

TEST(ConicClassify, PlaneDistanceIsNotSnapped)
{
    EXPECT_DOUBLE_EQ(DistanceXY(P(0, 0, 5), P(3, 4, -5)), 5.0);
    // Such a gap counts as coincident in the collinearity test above, yet the distance itself must
    // stay positive.
    EXPECT_GT(DistanceXY(P(0, 0), P(5e-9, 0)), 0.0);
    EXPECT_DOUBLE_EQ(GuardedDistance2D(1, 1, 4, 5), 5.0);
    // A difference that overflows counts as 0; the other one still counts.
    EXPECT_DOUBLE_EQ(GuardedDistance2D(1e308, 3, -1e308, -1), 4.0);
    // Here y overflows and x supplies the 3.
    EXPECT_DOUBLE_EQ(DistanceXY(P(3, -1e308), P(0, 1e308)), 3.0);
    // 1 * 3 + 2 * 4 = 11; the z values would add 10000 if they were read.
    EXPECT_DOUBLE_EQ(DotXY(P(1, 2, 100), P(3, 4, 100)), 11.0);
}

// ---------------------------------------------------------------- line pairs

TEST(ConicLinePair, LinesFromTheFirstCollinearTriple)
{
    const Point3 pts[5] = {P(0, 0, 2), P(1, 0, 2), P(2, 0, 2), P(0, 1, 2), P(1, 2, 2)};
    Point3 a1, a2, b1, b2;
    ASSERT_EQ(LinePairPoints(pts, &a1, &a2, &b1, &b2), 1);
    // A line is returned as two points 1000 units either side of the first point of its pair, here
    // point 0.
    ExpectXY(a1, -1000, 0);
    ExpectXY(a2, 1000, 0);
    // The points left over, 3 and 4, give the direction (1, 1) / sqrt(2), and b1 and b2 are
    // measured from point 3 at (0, 1).
    const double s = 1000 / std::sqrt(2.0);
    ExpectXY(b1, -s, 1 - s);
    ExpectXY(b2, s, 1 + s);
    EXPECT_EQ(a1.z, 2.0);  // the plane's level is kept
    EXPECT_EQ(b2.z, 2.0);
}

TEST(ConicLinePair, LaterRowTakesItsPairInTableOrder)
{
    // Only 3, 4, 0 are collinear (row 7): the pair is 1, 2.
    const Point3 pts[5] = {P(0, 0), P(0, 5), P(3, 1), P(1, 1), P(2, 2)};
    Point3 a1, a2, b1, b2;
    ASSERT_EQ(LinePairPoints(pts, &a1, &a2, &b1, &b2), 1);
    const double s = 1000 / std::sqrt(2.0);
    ExpectXY(a1, 1 - s, 1 - s);  // from point 3 towards point 4
    // From (0, 5) to (3, 1) the step is (3, -4) with length 5, so u = 200 and b1 is (-600, 805).
    const double u = 1000 / std::sqrt(25.0);
    ExpectXY(b1, 0 - 3 * u, 5 + 4 * u);  // from point 1 towards point 2
}

TEST(ConicLinePair, NoCollinearTripleLeavesOutputs)
{
    const Point3 pts[5] = {P(0, 0), P(1, 3), P(2, 1), P(5, 7), P(-3, 2)};
    Point3 a1{9, 9, 9}, a2 = a1, b1 = a1, b2 = a1;
    EXPECT_EQ(LinePairPoints(pts, &a1, &a2, &b1, &b2), 0);
    ExpectXY(a1, 9, 9, 0);
    ExpectXY(b2, 9, 9, 0);
}

// ---------------------------------------------------------------- roots and crossings

TEST(ConicRoots, QuadraticRootsCases)
{
    struct Case {
        double a, b, c;
        // n is the number of roots expected. The zeros given for roots beyond n are placeholders
        // and are not compared.
        int n;
        double r1, r2;
    } cases[] = {
        {0, 2, -4, 1, 2, 0},
        {1, 0, -1, 2, 1, -1},
        {1, 0, 1e-6, 2, 0.001, -0.001},  // a slightly negative discriminant counts
        {1, 0, 1e-5, 0, 0, 0},
        {0, 0, 1, 0, 0, 0},
        {1, -2, 1, 1, 1, 0},             // double root
        {1e-13, 2, -4, 1, 2, 0},         // a below 1e-12: linear
        {0x1p-37, 1, 0, 2, 0, -0x1p37},  // a of 7.3e-12, above it: both roots
        {2, -10, 12, 2, 3, 2},
    };
    for (const Case& k : cases) {
        // The value 77 must survive wherever no root is reported. In the case with c = 1e-6 the
        // discriminant is -4e-6 and its magnitude is used, giving 0.002 / 2 = 0.001; with c = 1e-5
        // it is -4e-5 and is rejected.
        double r1 = 77, r2 = 77;
        ASSERT_EQ(QuadraticRoots(k.a, k.b, k.c, &r1, &r2), k.n) << k.a << " " << k.b << " " << k.c;
        if (k.n >= 1)
            EXPECT_NEAR(r1, k.r1, 1e-12);
        else
            EXPECT_EQ(r1, 77);
        if (k.n == 2)
            EXPECT_NEAR(r2, k.r2, 1e-12);
        else
            EXPECT_EQ(r2, 77);
    }
}

TEST(ConicRoots, LineCrossingsOrderedAlongTheLine)
{
    const ConicCoeffs circle{1, 0, 1, 0, 0, -1};
    struct Case {
        // Swapping p1 and p2 describes the same line in the other direction, so the cases come in
        // pairs with their crossings exchanged.
        Point3 p1, p2;
        double x1, y1, x2, y2;
    } cases[] = {
        {P(0, 0), P(1, 0), 1, 0, -1, 0},
        {P(1, 0), P(0, 0), -1, 0, 1, 0},
        {P(0, 0), P(0, 1), 0, 1, 0, -1},
        {P(0, 1), P(0, 0), 0, -1, 0, 1},
        {P(-1, -1), P(1, 1), std::sqrt(0.5), std::sqrt(0.5), -std::sqrt(0.5), -std::sqrt(0.5)},
        {P(0.5, 0.5), P(-0.5, -0.5), -std::sqrt(0.5), -std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5)},
    };
    for (const Case& k : cases) {
        // The different z values show that the outputs keep their own z.
        Point3 o1{0, 0, 5}, o2{0, 0, 6};
        ASSERT_EQ(IntersectLineConicXY(k.p1, k.p2, circle, &o1, &o2), 2);
        ExpectXY(o1, k.x1, k.y1);
        ExpectXY(o2, k.x2, k.y2);
        EXPECT_EQ(o1.z, 5.0);  // only x and y are written
        EXPECT_EQ(o2.z, 6.0);
    }
}

TEST(ConicRoots, MissAndSingleCrossingLeaveUnsetOutputs)
{
    const ConicCoeffs circle{1, 0, 1, 0, 0, -1};
    Point3 o1{8, 8, 8}, o2{9, 9, 9};
    EXPECT_EQ(IntersectLineConicXY(P(0, 2), P(1, 2), circle, &o1, &o2), 0);
    ExpectXY(o1, 8, 8, 0);
    ExpectXY(o2, 9, 9, 0);
    // Lines parallel to the axis of Y = X^2 (exactly and nearly vertical): one
    // crossing, o2 untouched.
    const ConicCoeffs parabola{0, 0, 1, -1, 0, 0};
    EXPECT_EQ(IntersectLineConicXY(P(1, 0), P(1, 5), parabola, &o1, &o2), 1);
    ExpectXY(o1, 1, 1);
    ExpectXY(o2, 9, 9, 0);
    // The exact line would meet the parabola again near X = 500000. Taking it as vertical drops
    // that far crossing, and the wider tolerance below covers the small shift in X.
    EXPECT_EQ(IntersectLineConicXY(P(2, 0), P(2.00001, 5), parabola, &o1, &o2), 1);
    ExpectXY(o1, 2, 4, 1e-4);
    ExpectXY(o2, 9, 9, 0);
    // Points that do not differ at all: no line.
    EXPECT_EQ(IntersectLineConicXY(P(0.3, 0.3), P(0.3, 0.3), circle, &o1, &o2), 0);
}

TEST(ConicRoots, LineConicRootsOnTheLineForm)
{
    // b X + a Y + d = 0 with a = 1, b = -1, d = 0: Y = X against X Y = 1.
    const ConicCoeffs hyperbola{0, 1, 0, 0, 0, -1};
    Point3 o1, o2;
    // The factor of Y is passed before the factor of X.
    ASSERT_EQ(LineConicRoots(hyperbola, 1, -1, 0, &o1, &o2), 2);
    // These checks hold whichever root comes first; ordering along a line is tested on
    // IntersectLineConicXY.
    EXPECT_NEAR(o1.x * o1.y, 1.0, 1e-12);
    EXPECT_NEAR(o1.x, o1.y, 1e-12);
    EXPECT_NEAR(o1.x, -o2.x, 1e-12);
    // A near-vertical line (a = 1e-5) is taken as exactly vertical: X = -d/b = 0.5.
    const ConicCoeffs circle{1, 0, 1, 0, 0, -1};
    ASSERT_EQ(LineConicRoots(circle, 1e-5, 2, -1, &o1, &o2), 2);
    EXPECT_EQ(o1.x, 0.5);
    EXPECT_EQ(o2.x, 0.5);
    EXPECT_NEAR(std::fabs(o1.y), std::sqrt(0.75), 1e-12);
    // With a counted as zero and b zero as well, the equation describes no line.
    EXPECT_EQ(LineConicRoots(circle, 1e-5, 0, -1, &o1, &o2), 0);
    // One crossing: the second point is not written, not even its X of the
    // vertical line.
    const ConicCoeffs parabola{0, 0, 1, -1, 0, 0};
    o2 = P(8, 9, 7);
    ASSERT_EQ(LineConicRoots(parabola, 0, 1, -1, &o1, &o2), 1);  // X = 1
    ExpectXY(o1, 1, 1);
    ExpectXY(o2, 8, 9, 0);
    // The level line gives X^2 = 4 and the next one X^2 = 2X, so both keep a quadratic term and
    // have two roots.
    ASSERT_EQ(LineConicRoots(parabola, 1, 0, -4, &o1, &o2), 2);  // Y = 4
    ASSERT_EQ(LineConicRoots(parabola, 1, -2, 0, &o1, &o2), 2);  // Y = 2X
    o2 = P(8, 9, 7);
    ASSERT_EQ(LineConicRoots(ConicCoeffs{1, 0, 0, 0, -1, 0}, 1, -1, 0, &o1, &o2), 2);
    // With Y fixed at 2 the equation is linear in X, 4 - X = 0, which leaves one crossing.
    ASSERT_EQ(LineConicRoots(ConicCoeffs{1, 0, 0, 0, -1, 0}, 1, 0, -2, &o1, &o2), 1);  // Y = 2 on X = Y^2
    ExpectXY(o1, 4, 2);
}

TEST(ConicRoots, SameDirectionOnTheDominantCoordinate)
{
    EXPECT_EQ(SameDirectionXY(P(0, 0), P(1, 0), P(-1, 0), P(1, 0)), 1);
    EXPECT_EQ(SameDirectionXY(P(0, 0), P(1, 0), P(1, 0), P(-1, 0)), 0);
    // The first pair decides which coordinate is compared. Its step (0.0005, 1) selects y, so the
    // second pair's y step of 2 counts and its x step of -10 does not.
    EXPECT_EQ(SameDirectionXY(P(0, 0), P(0.0005, 1), P(5, -1), P(-5, 1)), 1);  // compared on y
    EXPECT_EQ(SameDirectionXY(P(0, 0), P(1, 0), P(2, 0), P(2, 7)), 0);          // equal: 0
}

// ---------------------------------------------------------------- centre and axes

TEST(ConicAxes, CentreOfCentralConicsOnly)
{
    Point3 centre{5, 5, 3};
    // The centre is where both partial derivatives vanish: 2Y - 4 = 0 and 0.5X - 1 = 0.
    ASSERT_EQ(ConicCentre(ConicCoeffs{1, 0, 0.25, -4, -1, 3}, &centre), 1);  // centre (2, 2)
    ExpectXY(centre, 2, 2);
    EXPECT_EQ(centre.z, 3.0);
    centre = P(5, 5);
    EXPECT_EQ(ConicCentre(ConicCoeffs{0, 0, 1, -1, 0, 0}, &centre), 0);  // Y = X^2
    ExpectXY(centre, 5, 5, 0);
    EXPECT_EQ(ConicCentre(ConicCoeffs{1, 0, 0, -1, 0, 0}, &centre), 0);  // parallel lines
}

TEST(ConicAxes, EllipseMajorThenMinor)
{
    BoundVector a, b;
    // Both vectors start at the centre and end on the curve, so their lengths are the semi-axes, 2
    // and 1 here.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 0.25, 0, 0, -1}, kConicEllipse, P(0, 0), &a, &b), 1);
    ExpectXY(a.origin, 0, 0);
    ExpectXY(a.end, 2, 0);
    ExpectXY(b.end, 0, 1);
    // Circle: equal chords, the major one is taken on the second direction.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 1, 0, 0, -1}, kConicEllipse, P(0, 0), &a, &b), 1);
    ExpectXY(a.end, 0, 1);
    ExpectXY(b.end, 1, 0);
}

TEST(ConicAxes, TurnedEllipse)
{
    // X^2/9 + Y^2 = 1 turned by 30 degrees and moved to (1, 2).
    const double t = kPi / 6;
    Point3 pts[5];
    for (int i = 0; i < 5; ++i) {
        // Steps of 1.2 radians give five distinct points within one turn of the ellipse.
        const double s = 0.3 + 1.2 * i;
        const double x = 3 * std::cos(s);
        const double y = std::sin(s);
        pts[i] = P(1 + x * std::cos(t) - y * std::sin(t), 2 + x * std::sin(t) + y * std::cos(t));
    }
    ConicCoeffs c;
    ASSERT_EQ(ConicThroughFivePoints(pts, &c), kConicEllipse);
    Point3 centre;
    ASSERT_EQ(ConicCentre(c, &centre), 1);
    ExpectXY(centre, 1, 2, 1e-9);
    BoundVector a, b;
    ASSERT_EQ(ConicAxisPoints(c, kConicEllipse, centre, &a, &b), 1);
    EXPECT_NEAR(DistanceXY(a.origin, a.end), 3.0, 1e-9);
    EXPECT_NEAR(DistanceXY(b.origin, b.end), 1.0, 1e-9);
    // The first crossing lies at larger X along the major direction.
    ExpectXY(a.end, 1 + 3 * std::cos(t), 2 + 3 * std::sin(t), 1e-9);
}

TEST(ConicAxes, HyperbolaVertexOnTheTransverseAxis)
{
    BoundVector a, b;
    // X Y = 1: principal slopes 1 and -1; the first meets the curve.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{0, 1, 0, 0, 0, -1}, kConicHyperbola, P(0, 0), &a, &b), 1);
    ExpectXY(a.end, 1, 1);
    // X Y = -1: only the second direction meets the curve; the other semi-axis
    // ends on the conjugate hyperbola X Y = 1.
    a = b = BoundVector{P(9, 9), P(9, 9)};
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{0, 1, 0, 0, 0, 1}, kConicHyperbola, P(0, 0), &a, &b), 1);
    ExpectXY(a.end, 1, -1);
    ExpectXY(b.end, 1, 1);
    // X^2 - Y^2 = 1 about (0, 0) and Y^2 - X^2 = 1.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{-1, 0, 1, 0, 0, -1}, kConicHyperbola, P(0, 0), &a, &b), 1);
    ExpectXY(a.end, 1, 0);
    ExpectXY(b.end, 0, 1);
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, -1, 0, 0, -1}, kConicHyperbola, P(0, 0), &a, &b), 1);
    ExpectXY(a.end, 0, 1);
    ExpectXY(b.end, 1, 0);
    // The second direction (0, 1) is an asymptote: it meets neither the curve
    // nor its conjugate, and the axes are still found.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{0, 0.0005, 1, 0, 0, -1}, kConicHyperbola, P(0, 0), &a, &b), 1);
    ExpectXY(a.end, 1, 0);
    ExpectXY(b.end, 0, 1);
}

TEST(ConicAxes, AxisPointsFailWithoutCrossings)
{
    BoundVector a{P(9, 9), P(9, 9)}, b = a;
    // An "ellipse" without real points.
    EXPECT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 1, 0, 0, 1}, kConicEllipse, P(0, 0), &a, &b), 0);
    // The coefficients are those of a valid circle, so it is the class passed in that makes these
    // two calls fail.
    EXPECT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 1, 0, 0, -1}, kConicLinePair, P(0, 0), &a, &b), 0);
    EXPECT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 1, 0, 0, -1}, 0, P(0, 0), &a, &b), 0);
    ExpectXY(a.end, 9, 9, 0);
    ExpectXY(b.end, 9, 9, 0);
}

TEST(ConicAxes, ParabolaVertexAndAxis)
{
    BoundVector a, b{P(9, 9), P(9, 9)};
    // The point (5, 5) does not affect the result: the vertex comes from the coefficients. The
    // vector runs from the vertex to a point one unit along the axis.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{0, 0, 1, -1, 0, 0}, kConicParabola, P(5, 5), &a, &b), 1);
    ExpectXY(a.origin, 0, 0);
    ExpectXY(a.end, 0, 1);
    ExpectXY(b.end, 9, 9, 0);  // not written
    // An axis line with two crossings keeps the one nearer the origin: the
    // ellipse X^2/4 + (Y - 2)^2 = 1 taken as a parabola meets X = 0 at Y = 3 and 1.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 0.25, -4, 0, 3}, kConicParabola, P(0, 0), &a, &b), 1);
    ExpectXY(a.origin, 0, 1);
    ExpectXY(a.end, 0, 2);
    // X = Y^2 + 2: horizontal axis.
    ASSERT_EQ(ConicAxisPoints(ConicCoeffs{1, 0, 0, 0, -1, 2}, kConicParabola, P(0, 0), &a, &b), 1);
    ExpectXY(a.origin, 2, 0);
    ExpectXY(a.end, 3, 0);
    // Turned parabola: vertex (3, -1), axis along (-1, 1).
    Point3 pts[5];
    for (int i = 0; i < 5; ++i)
        pts[i] = TurnedParabolaPoint(-2.0 + i);
    ConicCoeffs c;
    ASSERT_EQ(ConicThroughFivePoints(pts, &c), kConicParabola);
    ASSERT_EQ(ConicAxisPoints(c, kConicParabola, P(0, 0), &a, &b), 1);
    ExpectXY(a.origin, 3, -1, 1e-9);
    // The curve opens towards (-1, 1), but this check accepts either direction along the axis.
    const double dx = a.end.x - a.origin.x;
    const double dy = a.end.y - a.origin.y;
    EXPECT_NEAR(dx + dy, 0.0, 1e-9);  // along (1, -1) or (-1, 1)
}

// ---------------------------------------------------------------- asymptotes

TEST(ConicAsymptotes, DirectionsOfTheQuadraticPart)
{
    struct Case {
        const char* name;
        ConicCoeffs c;
        // Offsets from the centre. With c0 = 0 the quadratic part is X * (c1 * Y + c2 * X), so one
        // asymptote is vertical and the other has slope -c2 / c1, such as -2 for XY + 2X^2.
        // Otherwise the slopes solve c0 * m^2 + c1 * m + c2 = 0; for X^2 - Y^2 that gives 2 / -2 =
        // -1 first and then 1.
        Point3 d1, d2;  // directions of a1 and a2
    } cases[] = {
        {"XY = 1", {0, 1, 0, 0, 0, -1}, P(1, 0), P(0, 1)},
        {"XY - X^2 = 1", {0, 1, -1, 0, 0, -1}, P(1, 1), P(0, 1)},
        {"XY + 2X^2 = 1", {0, 1, 2, 0, 0, -1}, P(1, -2), P(0, 1)},
        {"5e-5 XY + X^2 = 1", {0, 5e-5, 1, 0, 0, -1}, P(1, -2e4), P(0, 1)},
        {"X^2 - Y^2 = 1", {-1, 0, 1, 0, 0, -1}, P(1, -1), P(1, 1)},
        {"Y^2 - 4X^2 = 1", {1, 0, -4, 0, 0, -1}, P(1, 2), P(1, -2)},
    };
    // This is not the centre of the listed curves. The function takes the point as given and uses
    // the coefficients for the directions.
    const Point3 centre = P(2, -3, 4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BoundVector a1, a2;
        ASSERT_EQ(HyperbolaAsymptotes(k.c, centre, &a1, &a2), 1);
        EXPECT_EQ(a1.origin.x, 2.0);
        EXPECT_EQ(a2.origin.y, -3.0);
        ExpectXY(P(a1.end.x - 2, a1.end.y + 3), k.d1.x, k.d1.y);
        ExpectXY(P(a2.end.x - 2, a2.end.y + 3), k.d2.x, k.d2.y);
        // The quadratic part vanishes on both.
        for (const BoundVector& v : {a1, a2}) {
            const double dx = v.end.x - v.origin.x;
            const double dy = v.end.y - v.origin.y;
            EXPECT_NEAR(k.c.c0 * dy * dy + k.c.c1 * dx * dy + k.c.c2 * dx * dx, 0.0, 1e-12);
        }
    }
}

TEST(ConicAsymptotes, NoneForEllipsesAndParabolas)
{
    BoundVector a1{P(9, 9), P(9, 9)}, a2 = a1;
    EXPECT_EQ(HyperbolaAsymptotes(ConicCoeffs{1, 0, 1, 0, 0, -1}, P(0, 0), &a1, &a2), 0);
    EXPECT_EQ(HyperbolaAsymptotes(ConicCoeffs{0, 0, 1, -1, 0, 0}, P(0, 0), &a1, &a2), 0);
    // The mixed term does not make this a hyperbola: (-2)^2 - 4 * 1 * 1 = 0.
    EXPECT_EQ(HyperbolaAsymptotes(ConicCoeffs{1, -2, 1, 1, 0, 0}, P(0, 0), &a1, &a2), 0);
    ExpectXY(a1.end, 9, 9, 0);
    ExpectXY(a2.end, 9, 9, 0);
}

TEST(ConicAsymptotes, FittedHyperbolaEndToEnd)
{
    // (X - 1)(Y - 2) + (X - 1)^2 = 1 through five of its points: asymptotes
    // X = 1 and Y - 2 = -(X - 1).
    Point3 pts[5];
    // X = 1 must stay out of this list, because it is the vertical asymptote and would make u zero
    // in the division below.
    const double xs[5] = {2, 3, 0, -1, 1.5};
    for (int i = 0; i < 5; ++i) {
        const double u = xs[i] - 1;
        // With v = Y - 2 the curve is u * v + u^2 = 1, solved here for v. For example, X = 3 gives
        // u = 2 and v = -1.5.
        pts[i] = P(xs[i], 2 + (1 - u * u) / u);
    }
    ConicCoeffs c;
    ASSERT_EQ(ConicThroughFivePoints(pts, &c), kConicHyperbola);
    Point3 centre;
    ASSERT_EQ(ConicCentre(c, &centre), 1);
    ExpectXY(centre, 1, 2, 1e-9);
    BoundVector a1, a2, axisA, axisB;
    ASSERT_EQ(HyperbolaAsymptotes(c, centre, &a1, &a2), 1);
    ExpectXY(a1.end, 2, 1, 1e-9);
    ExpectXY(a2.end, 1, 3, 1e-9);
    ASSERT_EQ(ConicAxisPoints(c, kConicHyperbola, centre, &axisA, &axisB), 1);
    EXPECT_NEAR(ValueAt(c, axisA.end), 0.0, 1e-9);  // a vertex
}

// ---------------------------------------------------------------- plane helpers

TEST(ConicPlaneHelpers, RotateTowardsParallelReflect)
{
    // The first argument is the pivot, and positive angles turn counter-clockwise.
    ExpectXY(RotatePointXY(P(0, 0), P(2, 0), kPi / 2), 0, 2, 1e-12);
    ExpectXY(RotatePointXY(P(0, 0), P(0, -1), 0), 0, -1, 1e-12);
    ExpectXY(RotatePointXY(P(1, 1), P(2, 1), kPi), 0, 1, 1e-12);
    // A point only 5e-5 from the pivot is too close to be turned.
    const Point3 close = RotatePointXY(P(0, 0), P(5e-5, 0, 3), 1.0);
    ExpectXY(close, 5e-5, 0, 0);
    EXPECT_EQ(close.z, 3.0);  // returned unchanged

    // Coinciding points give no direction, so the start point comes back.
    ExpectXY(PointTowardsXY(P(0, 0), P(0, 0), 1), 0, 0, 0);
    // The distance is measured from the first point and may go past the second: (4, 5) is 5 away,
    // so 10 reaches twice the step (3, 4). A negative distance goes the other way.
    ExpectXY(PointTowardsXY(P(1, 1), P(4, 5), 10), 7, 9, 1e-12);
    ExpectXY(PointTowardsXY(P(1, 1), P(4, 5), -5), -2, -3, 1e-12);

    BoundVector out{P(0, 0, 7), P(0, 0, 8)};
    ASSERT_EQ(ParallelLineXY(P(5, 5), P(0, 0), P(0, 2), &out), 1);
    ExpectXY(out.origin, 5, 5, 0);
    ExpectXY(out.end, 5, 7, 0);
    EXPECT_EQ(out.origin.z, 7.0);
    EXPECT_EQ(out.end.z, 8.0);
    // The end is the given point plus the step of the reference line: (1, 1) + (3, -2) = (4, -1).
    ASSERT_EQ(ParallelLineXY(P(1, 1), P(1, 2), P(4, 0), &out), 1);
    ExpectXY(out.end, 4, -1, 1e-12);
    // Reference points this close define no direction, and the previous result has to remain in
    // out.
    EXPECT_EQ(ParallelLineXY(P(1, 1), P(0, 0), P(5e-5, 0), &out), 0);
    ExpectXY(out.end, 4, -1, 1e-12);

    // The reflection is through a point, here the origin, so both coordinates change sign.
    ExpectXY(ReflectPointXY(P(1, 2), P(0, 0)), -1, -2, 0);
}

}  // namespace
