/*
 * Fits a conic to five plane points, decides its class and derives line pairs, crossings, centre,
 * axes and asymptotes from the six coefficients. ConicThroughFivePoints solves a linear system
 * under up to three normalisations and hands the first accepted result to ClassifyConic. Crossings
 * go through IntersectLineConicXY, which turns two points into line coefficients, lets
 * LineConicRoots reduce them to a quadratic and then orders the result; the axis code is built on
 * the same call. Classification and line pairs search one table of point triples, so both see the
 * same first collinear triple.
 */
#include "kernel/conics.h"

#include <cmath>
#include <utility>

#include "kernel/checked_math.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"

// The rows cover all ten triples of five indices, so a search misses none. When several triples
// are collinear, the row order decides which one LinePairPoints uses, and the order inside a row
// decides which point each segment is centred on.
const int CollinearTriples[10][5] = {
    {0, 1, 2, 3, 4}, {0, 1, 3, 2, 4}, {0, 1, 4, 2, 3}, {1, 2, 3, 0, 4}, {1, 2, 4, 3, 0},
    {2, 3, 0, 1, 4}, {2, 3, 4, 1, 0}, {3, 4, 0, 1, 2}, {3, 1, 4, 0, 2}, {2, 4, 0, 1, 3},
};

namespace {

constexpr double kCoefficientBound = 1e9;
constexpr double kCoefficientSnap = 1e-10;
constexpr double kParabolicDisc = 1e-10;

// Writes the unknowns of normalisation t into c, the fixed coefficient being 1.
void StoreSolution(int t, const double x[5], ConicCoeffs* c)
{
    // The solved unknowns follow in coefficient order with the fixed one skipped, which must match
    // the columns ConicSystemRow lays out. For t = 2, x[0] is c0 and x[1] is c2.
    ConicCoeffs r;
    switch (t) {
    case 1:
        r = {1.0, x[0], x[1], x[2], x[3], x[4]};
        break;
    case 2:
        r = {x[0], 1.0, x[1], x[2], x[3], x[4]};
        break;
    default:
        r = {x[0], x[1], 1.0, x[2], x[3], x[4]};
        break;
    }
    *c = r;
}

// Clears round-off in a coefficient that should vanish, so that it does not leak into the
// discriminant or into later tests such as c1 != 0.
void SnapSmall(double* v)
{
    if (std::fabs(*v) < kCoefficientSnap)
        *v = 0.0;
}

// p moved by (dx, dy) in the plane; the third coordinate goes along.
Point3 OffsetXY(Point3 p, double dx, double dy) { return Point3{p.x + dx, p.y + dy, p.z}; }

// The first row of the collinear-triple table whose triple is collinear; -1 when none.
int FirstCollinearRow(const Point3 points[5])
{
    for (int i = 0; i < 10; ++i) {
        const int* row = CollinearTriples[i];
        // Points closer than 1e-8 also count as collinear, so a repeated point among the five
        // makes some row match.
        if (PointsCollinearXY(points[row[0]], points[row[1]], points[row[2]]) == 1)
            return i;
    }
    return -1;
}

// Writes x and y of the first n of two crossings; the others stay as they were.
void WriteCrossingsXY(int n, Point3 q1, Point3 q2, Point3* o1, Point3* o2)
{
    if (n >= 1) {
        o1->x = q1.x;
        o1->y = q1.y;
    }
    if (n >= 2) {
        o2->x = q2.x;
        o2->y = q2.y;
    }
}

double ConicValueAt(ConicCoeffs c, double x, double y)
{
    return c.c0 * y * y + c.c1 * x * y + c.c2 * x * x + c.c3 * y + c.c4 * x + c.c5;
}

// The end of the other semi-axis of a hyperbola along a principal direction that
// misses the curve: where that direction meets the conjugate hyperbola (the same
// quadratic part about the centre, the value at the centre negated).
int ConjugateAxisEnd(ConicCoeffs c, Point3 centre, Point3 directionEnd, Point3* out)
{
    // Example: x^2 - y^2 - 1 = 0 has the value -1 at its centre (0, 0), so c5 becomes -1 + 2 = 1.
    // The line x = 0 misses the first curve but meets x^2 - y^2 + 1 = 0 at y = 1 and y = -1.
    ConicCoeffs conj = c;
    conj.c5 = c.c5 - 2.0 * ConicValueAt(c, centre.x, centre.y);
    Point3 r1;
    Point3 r2;
    if (IntersectLineConicXY(centre, directionEnd, conj, &r1, &r2) == 0)
        return 0;
    *out = r1;
    return 1;
}

}  // namespace

// ---- fit and classification ----

void ConicSystemRow(int t, Point3 p, double row[6])
{
    // The term of the fixed coefficient moves to the right-hand side in row[5], hence the minus
    // sign. The point (2, 3) with t = 1 gives 6, 4, 3, 2, 1 | -9.
    const double x = p.x;
    const double y = p.y;
    switch (t) {
    case 1:
        row[0] = x * y;
        row[1] = x * x;
        row[5] = -y * y;
        break;
    case 2:
        row[0] = y * y;
        row[1] = x * x;
        row[5] = -x * y;
        break;
    default:
        row[0] = y * y;
        row[1] = x * y;
        row[5] = -x * x;
        break;
    }
    row[2] = y;
    row[3] = x;
    row[4] = 1.0;
}

int CoefficientsBounded(const double x[5])
{
    for (int i = 0; i < 5; ++i) {
        // Written as a negated <= so that NaN is refused as well.
        if (!(std::fabs(x[i]) <= kCoefficientBound))
            return 0;
    }
    return 1;
}

ConicClass ConicThroughFivePoints(const Point3 points[5], ConicCoeffs* c)
{
    // A coefficient that is 0 in the wanted conic cannot be scaled to 1, so one normalisation is
    // not enough. The parabola y = x^2 has c0 = c1 = 0 and can be described with t = 3 alone.
    for (int t = 1; t <= 3; ++t) {
        double m[5][6];
        for (int i = 0; i < 5; ++i)
            ConicSystemRow(t, points[i], m[i]);
        double x[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
        // Very large unknowns mean that the fixed coefficient is close to 0 beside the others; the
        // next normalisation is tried instead.
        if (SolveLinearSystem(5, m, x) != 1 || CoefficientsBounded(x) != 1)
            continue;
        StoreSolution(t, x, c);
        // The constant c5 is not snapped. Snapping comes before ClassifyConic, so the class
        // belongs to the coefficients the caller receives.
        SnapSmall(&c->c0);
        SnapSmall(&c->c1);
        SnapSmall(&c->c2);
        SnapSmall(&c->c3);
        SnapSmall(&c->c4);
        return ClassifyConic(*c, points);
    }
    return kConicNone;
}

ConicClass ClassifyConic(ConicCoeffs c, const Point3* points)
{
    // The sign of c1^2 - 4*c0*c2 picks the family: -4 for x^2 + y^2 - 1, 0 for y - x^2 and 1 for
    // xy - 1. The determinant and the collinear test then separate proper curves from pairs of
    // lines.
    double s[6];
    ConicMatrixForm(c, s);
    const double det = ConicDeterminant(s);
    const double disc = c.c1 * c.c1 - 4.0 * c.c0 * c.c2;
    // The null test must come first, because HasCollinearTriple reads the points.
    const bool collinear = points != nullptr && HasCollinearTriple(points) == 1;
    if (std::fabs(disc) < kParabolicDisc) {
        if (std::fabs(det) < 1e-12 || collinear)
            return kConicDegenerate;
        return kConicParabola;
    }
    // A line meets a proper ellipse in at most two points, so three collinear points rule the
    // ellipse out.
    if (disc < 0.0)
        return collinear ? kConicDegenerate : kConicEllipse;
    if (std::fabs(det) < 1e-16 || collinear)
        return kConicLinePair;
    return kConicHyperbola;
}

void ConicMatrixForm(ConicCoeffs c, double s[6])
{
    // Entries for the vector (X, Y, 1). The mixed terms are halved because they occur twice in the
    // symmetric product; c2 comes first because it belongs to X^2.
    s[0] = c.c2;
    s[1] = c.c1 / 2.0;
    s[2] = c.c0;
    s[3] = c.c4 / 2.0;
    s[4] = c.c3 / 2.0;
    s[5] = c.c5;
}

double ConicDeterminant(const double s[6])
{
    // Mirrors the upper triangle into a full row-major matrix. The determinant is 0 when the conic
    // splits into lines: xy = 0 gives 0, while xy - 1 = 0 gives 0.25.
    const double m[9] = {s[0], s[1], s[3], s[1], s[2], s[4], s[3], s[4], s[5]};
    return Determinant3(m);
}

double Determinant3(const double m[9])
{
    // m[r*3 + k]
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[7] * m[3] - m[7] * m[0] * m[5] -
           m[6] * m[4] * m[2] - m[3] * m[8] * m[1];
}

int HasCollinearTriple(const Point3 points[5]) { return FirstCollinearRow(points) >= 0 ? 1 : 0; }

int PointsCollinearXY(Point3 a, Point3 b, Point3 c)
{
    if (DistanceXY(a, b) < 1e-8 || DistanceXY(a, c) < 1e-8 || DistanceXY(b, c) < 1e-8)
        return 1;
    // This value stays in place if AngleAtVertexXY refuses its points, and then the result is 0.
    double theta = 1.0;  // neither straight nor zero
    AngleAtVertexXY(a, b, c, &theta);
    constexpr double kPi = 3.141592653589793;
    // The angle is taken at b: pi when b lies between a and c, 0 when it lies outside them. An
    // angle of 1e-6 has a cosine only about 5e-13 below 1.
    return (std::fabs(theta - kPi) < 1e-6 || std::fabs(theta) < 1e-6) ? 1 : 0;
}

int AngleAtVertexXY(Point3 a, Point3 v, Point3 b, double* angle)
{
    // On this return the angle is not written, so callers preset it.
    if ((a.x == v.x && a.y == v.y) || (b.x == v.x && b.y == v.y))
        return 0;
    const Point3 u{a.x - v.x, a.y - v.y, 0.0};
    const Point3 w{b.x - v.x, b.y - v.y, 0.0};
    const double den = GuardedDistance2D(u.x, u.y, 0.0, 0.0) * GuardedDistance2D(w.x, w.y, 0.0, 0.0);
    // A product of lengths that underflowed to 0 stands for an infinite cosine
    // of the dot product's sign (clamped below); 0 / 0 counts the arms as equal.
    const double dot = DotXY(u, w);
    double cosine = den > 0.0 ? dot / den : (dot < 0.0 ? -1.0 : 1.0);
    // Rounding can push the quotient slightly past 1 or -1, outside the domain of acos.
    if (!(cosine < 1.0))  // also NaN
        cosine = 1.0;
    if (cosine <= -1.0)
        cosine = -1.0;
    *angle = CheckedAcos(cosine);
    return 1;
}

double DotXY(Point3 u, Point3 w) { return u.x * w.x + u.y * w.y; }

double DistanceXY(Point3 a, Point3 b) { return GuardedDistance2D(a.x, a.y, b.x, b.y); }

double GuardedDistance2D(double x1, double y1, double x2, double y2)
{
    // A difference that overflows counts as 0.
    double dx = x1 - x2;
    if (!std::isfinite(dx))
        dx = 0.0;
    double dy = y1 - y2;
    if (!std::isfinite(dy))
        dy = 0.0;
    return CheckedSqrt(dx * dx + dy * dy);
}

int LinePairPoints(const Point3 points[5], Point3* a1, Point3* a2, Point3* b1, Point3* b2)
{
    // The first line runs through the start of the collinear triple, the second through the two
    // remaining points. If points 0, 1 and 3 are the first match, the lines are 0-1 and 2-4.
    const int i = FirstCollinearRow(points);
    if (i < 0)
        return 0;
    const int* row = CollinearTriples[i];
    const BoundVector first{points[row[0]], points[row[1]]};
    const BoundVector second{points[row[3]], points[row[4]]};
    *a1 = PointAlongVector(first, -1000.0);
    *a2 = PointAlongVector(first, 1000.0);
    *b1 = PointAlongVector(second, -1000.0);
    *b2 = PointAlongVector(second, 1000.0);
    return 1;
}

int QuadraticRoots(double a, double b, double c, double* r1, double* r2)
{
    double disc = b * b - 4.0 * a * c;
    // With a negligible square term the equation is solved as linear. Dividing by 2a instead would
    // give a huge or infinite second root.
    if (std::fabs(a) < 1e-12 && b != 0.0) {
        *r1 = -c / b;
        return 1;
    }
    if (std::fabs(a) < 1e-299 && std::fabs(b) < 1e-299)
        return 0;
    // A slightly negative discriminant still counts as a near touch and its sign is dropped below.
    // For t^2 + 1e-6 it is -4e-6, which yields the roots 0.001 and -0.001.
    if (disc <= -1e-5)
        return 0;
    disc = std::fabs(disc);
    if (disc < 1e-299) {
        *r1 = -b / (2.0 * a);
        return 1;
    }
    // The second root follows from the sum of the roots, -b/a. For t^2 - 3t + 2 the first is (3 +
    // 1) / 2 = 2 and the second -(-3 + 2) = 1.
    const double root1 = (-b + CheckedSqrt(disc)) / (2.0 * a);
    *r1 = root1;
    *r2 = -(b / a + root1);
    return 2;
}

int LineConicRoots(ConicCoeffs c, double a, double b, double d, Point3* o1, Point3* o2)
{
    double x[2] = {0.0, 0.0};
    double y[2] = {0.0, 0.0};
    int n = 0;
    // Y is eliminated unless the line is close to vertical, where dividing by a would blow up. For
    // the unit circle and the line through (0, 0) and (1, 1), a = 1, b = -1 and d = 0 give 2X^2 -
    // 1 = 0, so X is 0.7071 or -0.7071.
    if (std::fabs(a) > 1e-4) {
        // Y = -(b X + d) / a
        const double A = c.c0 * b * b / (a * a) - c.c1 * b / a + c.c2;
        const double B = 2.0 * c.c0 * b * d / (a * a) - c.c1 * d / a - c.c3 * b / a + c.c4;
        const double C = c.c0 * d * d / (a * a) - c.c3 * d / a + c.c5;
        n = QuadraticRoots(A, B, C, &x[0], &x[1]);
        for (int i = 0; i < n; ++i)
            y[i] = -(b * x[i] + d) / a;
    } else {
        // Neither coefficient is usable: this is what two identical points produce.
        if (b == 0.0)
            return 0;
        // The vertical X = -d / b.
        const double x0 = -d / b;
        n = QuadraticRoots(c.c0, c.c3 - c.c1 * d / b, c.c2 * d * d / (b * b) - c.c4 * d / b + c.c5,
                           &y[0], &y[1]);
        x[0] = x0;
        x[1] = x0;
    }
    // Only the points found are written.
    WriteCrossingsXY(n, Point3{x[0], y[0], 0.0}, Point3{x[1], y[1], 0.0}, o1, o2);
    return n;
}

int IntersectLineConicXY(Point3 p1, Point3 p2, ConicCoeffs c, Point3* o1, Point3* o2)
{
    // The coefficients satisfy b*X + a*Y + d = 0 at both points, with a the X difference and b the
    // negated Y difference.
    const double a = p2.x - p1.x;
    const double b = p1.y - p2.y;
    const double d = (p2.y - p1.y) * p1.x - (p2.x - p1.x) * p1.y;
    Point3 q1;
    Point3 q2;
    const int n = LineConicRoots(c, a, b, d, &q1, &q2);
    // If q1 to q2 runs the same way as p1 to p2, q2 is the farther one and must come first.
    // ConjugateAxisEnd and the axis code rely on this order.
    if (n == 2 && SameDirectionXY(p1, p2, q1, q2) == 1)
        std::swap(q1, q2);
    WriteCrossingsXY(n, q1, q2, o1, o2);
    return n;
}

int SameDirectionXY(Point3 p1, Point3 p2, Point3 o1, Point3 o2)
{
    double pa = p1.x;
    double pb = p2.x;
    double oa = o1.x;
    double ob = o2.x;
    // Crossings of a nearly vertical line share almost the same x, so y is compared instead. This
    // bound is wider than the 1e-4 below which LineConicRoots gives both crossings one x.
    if (std::fabs(p1.x - p2.x) < 0.001) {
        pa = p1.y;
        pb = p2.y;
        oa = o1.y;
        ob = o2.y;
    }
    if ((pa > pb && oa > ob) || (pa < pb && oa < ob))
        return 1;
    return 0;
}

// ---- centre, axes, asymptotes ----

int ConicCentre(ConicCoeffs c, Point3* centre)
{
    // Both partial derivatives vanish at the centre. The right-hand side sits in column 2,
    // directly after the two unknowns; the rest is padding. The system's determinant is 4*c0*c2 -
    // c1^2, so a parabola has no centre here.
    double m[2][6] = {{2.0 * c.c2, c.c1, -c.c4, 0.0, 0.0, 0.0},
                      {c.c1, 2.0 * c.c0, -c.c3, 0.0, 0.0, 0.0}};
    double x[2] = {0.0, 0.0};
    if (SolveLinearSystem(2, m, x) != 1)
        return 0;
    centre->x = x[0];
    centre->y = x[1];
    return 1;
}

namespace {

int CentralAxisPoints(ConicCoeffs c, int conicClass, Point3 centre, BoundVector* outA,
                      BoundVector* outB)
{
    // Principal directions (1, m).
    int n = 0;
    double m1 = 0.0;
    double m2 = 0.0;
    if (std::fabs(c.c1) < 0.001) {
        n = 1;
        m1 = 0.0;
    } else {
        // A slope m of an eigenvector (1, m) of the quadratic part solves this equation. Its roots
        // multiply to -1, so the two directions are perpendicular; for xy = 1 they are 1 and -1.
        n = QuadraticRoots(c.c1 / 2.0, c.c2 - c.c0, -c.c1 / 2.0, &m1, &m2);
        if (n == 1 && m1 != 0.0) {
            m2 = -1.0 / m1;
            n = 2;
        }
    }
    if (n == 0)
        return 0;

    const Point3 end1 = OffsetXY(centre, 1.0, m1);
    // With n = 1 the first axis is horizontal, and the vertical one has no slope and needs its own
    // direction.
    const Point3 end2 = n == 1 ? OffsetXY(centre, 0.0, 1.0) : OffsetXY(centre, 1.0, m2);
    Point3 p1;
    Point3 p2;
    Point3 q1;
    Point3 q2;
    const int k1 = IntersectLineConicXY(centre, end1, c, &p1, &p2);
    const int k2 = IntersectLineConicXY(centre, end2, c, &q1, &q2);

    if (conicClass == kConicEllipse) {
        if (k1 != 2 || k2 != 2)
            return 0;
        // Chords through the centre are compared, which orders the semi-axes too. On a tie the
        // second direction becomes outA.
        if (DistanceXY(q1, q2) < DistanceXY(p1, p2)) {
            *outA = {centre, p1};
            *outB = {centre, q1};
        } else {
            *outA = {centre, q1};
            *outB = {centre, p1};
        }
        return 1;
    }

    // Hyperbola.
    if (k1 != 2 && k2 != 2)
        return 0;
    // The transverse axis is the one that meets the curve. If both directions report two
    // crossings, the one with the shorter chord is taken.
    const bool firstIsTransverse =
        (k1 == 2 && k2 == 0) || (k1 == 2 && k2 == 2 && DistanceXY(q1, q2) > DistanceXY(p1, p2));
    Point3 vertex = firstIsTransverse ? p1 : q1;
    Point3 other = firstIsTransverse ? q1 : p1;
    const int otherCount = firstIsTransverse ? k2 : k1;
    if (otherCount == 0) {
        // The other direction misses the curve: its semi-axis ends on the
        // conjugate hyperbola, or at the direction's end when even that is missed.
        const Point3 otherEnd = firstIsTransverse ? end2 : end1;
        if (ConjugateAxisEnd(c, centre, otherEnd, &other) != 1)
            other = otherEnd;
    }
    *outA = {centre, vertex};
    *outB = {centre, other};
    return 1;
}

int ParabolaAxisPoints(ConicCoeffs c, BoundVector* outA)
{
    Point3 from;
    Point3 to;
    if (std::fabs(c.c1) < 1e-6 && std::fabs(c.c2) > 1e-6) {
        const double x0 = -c.c4 / (2.0 * c.c2);
        from = {x0, 0.0, 0.0};
        to = {x0, 1.0, 0.0};
    } else if (std::fabs(c.c1) < 1e-6 && std::fabs(c.c0) > 1e-6) {
        const double y0 = -c.c3 / (2.0 * c.c0);
        from = {0.0, y0, 0.0};
        to = {1.0, y0, 0.0};
    } else if (std::fabs(c.c1) >= 1e-6) {
        // The axis is the line Y = k*X + q on which the gradient has no component along (c1,
        // 2*c0), the direction across the axis. For (X + Y)^2 + X - Y = 0 this gives den = 4, k =
        // -1 and q = 0.
        const double den = 4.0 * c.c0 * c.c0 / c.c1 + c.c1;
        const double k = -(2.0 * c.c2 + 2.0 * c.c0) / den;
        const double q = -(2.0 * c.c0 * c.c3 / c.c1 + c.c4) / den;
        from = {0.0, q, 0.0};
        to = {1.0, k + q, 0.0};
    } else {
        return 0;  // no quadratic part
    }
    Point3 v1;
    Point3 v2;
    const int n = IntersectLineConicXY(from, to, c, &v1, &v2);
    if (n == 0)
        return 0;  // the vertex is unknown
    const Point3 origin{0.0, 0.0, 0.0};
    // A line along the axis meets a parabola once, because the square term cancels. Rounding can
    // leave a tiny square term and with it a second, far crossing, so the one nearer the origin is
    // kept.
    if (n == 2 && DistanceXY(v2, origin) < DistanceXY(v1, origin))
        v1 = v2;
    *outA = MoveVectorTo(BoundVector{from, to}, v1);
    return 1;
}

}  // namespace

int ConicAxisPoints(ConicCoeffs c, int conicClass, Point3 centre, BoundVector* outA,
                    BoundVector* outB)
{
    if (conicClass == kConicEllipse || conicClass == kConicHyperbola)
        return CentralAxisPoints(c, conicClass, centre, outA, outB);
    if (conicClass == kConicParabola)
        return ParabolaAxisPoints(c, outA);
    return 0;
}

int HyperbolaAsymptotes(ConicCoeffs c, Point3 centre, BoundVector* a1, BoundVector* a2)
{
    // Directions (dx, dy) on which c0*dy^2 + c1*dx*dy + c2*dx^2 vanishes.
    int n = 0;
    double t1 = 0.0;
    double t2 = 0.0;
    bool vertical = false;
    // QuadraticRoots would treat such a c0 as a linear equation and return one slope, losing the
    // vertical asymptote. For xy = 1 the slope is 0 and the other direction is vertical.
    if (std::fabs(c.c0) < 1e-12 && c.c1 != 0.0) {
        // dx * (c1*dy + c2*dx) with no (or a negligible) Y^2 term: one direction
        // is vertical, the other has the slope -c2/c1.
        t1 = -c.c2 / c.c1;
        vertical = true;
    } else {
        n = QuadraticRoots(c.c0, c.c1, c.c2, &t1, &t2);
        if (n != 2)
            return 0;  // no real directions, or one double direction (no hyperbola)
    }
    *a1 = {centre, OffsetXY(centre, 1.0, t1)};
    *a2 = {centre, vertical ? OffsetXY(centre, 0.0, 1.0) : OffsetXY(centre, 1.0, t2)};
    return 1;
}

// ---- plane helpers ----

Point3 RotatePointXY(Point3 A, Point3 P, double angle)
{
    const double r = DistanceXY(A, P);
    if (r < 1e-4)
        return P;
    double phi = 0.0;
    AngleAtVertexXY(P, A, Point3{A.x + 1.0, A.y, A.z}, &phi);
    // AngleAtVertexXY gives an unsigned angle, so points below A need the sign. P = (0, -2) about
    // (0, 0) starts at -pi/2; turning by pi/2 gives (2, 0).
    if (P.y < A.y)
        phi = -phi;
    phi += angle;
    return Point3{A.x + r * CheckedCos(phi), A.y + r * CheckedSin(phi), 0.0};
}

Point3 PointTowardsXY(Point3 a, Point3 b, double d)
{
    double len = DistanceXY(a, b);
    // Keeps the division finite when the points coincide; the differences are then 0 and the
    // result is a. A negative d moves away from b.
    if (len < 1e-12)
        len = 1e-12;
    const double s = d / len;
    return Point3{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, 0.0};
}

int ParallelLineXY(Point3 p, Point3 a, Point3 b, BoundVector* out)
{
    if (DistanceXY(a, b) < 1e-4)
        return 0;
    out->origin.x = p.x;
    out->origin.y = p.y;
    // Avoids the division by zero in the slope of a vertical line. Only x and y of out are written
    // in either case.
    if (a.x == b.x) {
        out->end.x = p.x;
        out->end.y = p.y + (b.y - a.y);
    } else {
        const double m = (b.y - a.y) / (b.x - a.x);
        out->end.x = p.x + (b.x - a.x);
        out->end.y = p.y + (b.x - a.x) * m;
    }
    return 1;
}

Point3 ReflectPointXY(Point3 p, Point3 c)
{
    return Point3{c.x + (c.x - p.x), c.y + (c.y - p.y), 0.0};
}
