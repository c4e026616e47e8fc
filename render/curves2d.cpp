/*
 * Draws circles, arcs, angle marks and conics through OpenGL. A circle is a torus mesh moved and
 * turned by the current matrix, while arcs and conics become chains of short segments. Conics are
 * sampled in the coordinates of their own plane with the XY helpers, and each point is lifted into
 * space only when it is handed on for drawing. Where the centre, the axes or another needed
 * construction cannot be found, the conic functions return before drawing.
 */
#include "render/curves2d.h"


#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "platform/gl_context.h"
#include "render/align.h"
#include "render/frame_bounds.h"
#include "render/lines.h"
#include "render/styles.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// A plane point of the conic in space coordinates.
struct ConicPlane {
    BoundVector u, v, n;
    double level;

    Point3 ToSpace(Point3 p) const
    {
        // The XY helpers work on x and y alone, so whatever z they leave in a point is replaced by
        // the plane's own level.
        p.z = level;
        return ChangeBasis(p, u, v, n, 1);
    }
};

// A chain of extended segment pieces: each point added after the first is joined
// to the one before it.
class PieceChain {
public:
    PieceChain(COLORREF colour, int size, int shape, int projection)
        : colour_(colour), size_(size), shape_(shape), projection_(projection)
    {
    }
    PieceChain(Point3 start, COLORREF colour, int size, int shape, int projection)
        : PieceChain(colour, size, shape, projection)
    {
        previous_ = start;
        started_ = true;
    }
    void Add(Point3 p)
    {
        // Pieces are drawn at once and only the last point is kept. A sample the caller skips
        // therefore leaves no hole: the next point is joined straight to the one before the gap.
        if (started_)
            DrawSegmentPrimitive(previous_, p, colour_, size_, shape_, projection_, 1);
        previous_ = p;
        started_ = true;
    }

private:
    COLORREF colour_;
    int size_, shape_, projection_;
    Point3 previous_{};
    bool started_ = false;
};

} // namespace

// Makes one quad strip along the ring for each side of the tube. With one side and tube radius 0
// both edges of the strip fall on the same circle, which is how DrawCirclePrimitive gets a plain
// line.
void DrawTorus(float tubeRadius, int sides, float ringRadius, int rings)
{
    if (rings <= 0 || sides <= 0)
        return;
    const double a = tubeRadius;
    const double b = ringRadius;
    for (int i = 0; i < sides; ++i) {
        BeginShape(GL_QUAD_STRIP);
        for (int j = 0; j <= rings; ++j) {
            // The remainder brings the last step back to exactly the angle of the first, so the
            // strip closes on identical vertices instead of ones that differ by rounding.
            const double theta = (j % rings) * kTwoPi / rings;
            const double ct = std::cos(theta), st = std::sin(theta);
            for (int k = 1; k >= 0; --k) {
                const double phi = ((i + k) % sides + 0.5) * kTwoPi / sides;
                const double cp = std::cos(phi), sp = std::sin(phi);
                glNormal3d(ct * cp, st * cp, sp);
                ShapeVertex((b + a * cp) * ct, (b + a * cp) * st, a * sp);
            }
        }
        EndShape();
    }
}

void DrawCirclePrimitive(Point3 centre, double radius, BoundVector axis, COLORREF colour,
                         int size, int shape)
{
    const float w = CurveWidthForStyle(size, shape);
    SetGLColor(colour);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
    const BoundVector u = UnitVector(axis);
    glPushMatrix();
    // OpenGL applies the matrix set last to the vertices first: the torus is turned from z onto
    // the axis about its own centre, then moved. Swapping the two calls would turn the centre as
    // well.
    glTranslated(centre.x, centre.y, centre.z);
    AlignZToDirection(u.end);
    const double ringCount = std::trunc(25.0 * (radius + 1.0));
    // Radius 1 gives 50 rings, radius 3 gives 100, and from radius 79 on the count stays at 1999.
    // A NaN radius fails both comparisons and gives 0, for which DrawTorus draws nothing.
    const int rings = ringCount > 1999.0 ? 1999 : (ringCount > 0.0 ? static_cast<int>(ringCount) : 0);
    if (shape == 1) {
        glLineWidth(w);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        DrawTorus(0.0f, 1, static_cast<float>(radius), rings);
    } else {
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        DrawTorus(w, 8, static_cast<float>(radius), rings);
    }
    glPopMatrix();
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
}

void DrawArcPrimitive(Point3 start, BoundVector axis, double angle, COLORREF colour, int size,
                      int shape, int projection)
{
    const double r = Distance(start, axis.origin);
    // With r = 2 and an angle of 3 radians the product 6 gives 60 pieces. Short arcs, and negative
    // angles whatever their radius, get the lower bound of 29. NaN passes through the clamp and is
    // caught on the next line.
    const double pieces = std::clamp(10.0 * std::trunc(r * angle), 29.0, 399.0);
    const int n = std::isfinite(pieces) ? static_cast<int>(pieces) : 29;
    const double step = angle / n;
    Point3 p = start;
    for (int i = 0; i < n; ++i) {
        Point3 q;
        if (!RotatePointAboutAxis(axis, p, step, &q))
            return; // no axis to turn about
        DrawSegmentPrimitive(p, q, colour, size, shape, projection, i < n - 1 ? 1 : 0);
        p = q;
    }
}

void DrawAngleMark(Point3 a, Point3 vertex, Point3 b, COLORREF colour, int projection)
{
    double alpha = 0.0;
    if (!AngleAtVertex(a, vertex, b, &alpha))
        return;
    const BoundVector armA{vertex, a};
    const BoundVector armB{vertex, b};
    const double lenA = Distance(vertex, a);
    const double lenB = Distance(vertex, b);
    BoundVector axis;
    // Three points on one line have no plane normal. For a straight angle any perpendicular will
    // do as axis; for a zero angle the arm itself serves, since turning about it leaves the arc's
    // start in place.
    if (PointsFormTriangle(a, vertex, b))
        axis = PlaneUnitNormal(a, vertex, b);
    else if (std::fabs(std::fabs(alpha) - kPi) < 1e-6)
        axis = PerpendicularUnitVector(armA);
    else
        axis = armA;
    axis = MoveVectorTo(axis, vertex);

    // The normal's sense does not tell which way b lies, so both turns are tried and the one
    // ending nearer b wins. With a = (1,0,0), b = (0,2,0) and the axis along -z, plus ends 3 from
    // b and minus 1, so alpha changes sign.
    Point3 plus = a, minus = a;
    RotatePointAboutAxis(axis, a, alpha, &plus);
    RotatePointAboutAxis(axis, a, -alpha, &minus);
    if (Distance(minus, b) < Distance(plus, b))
        alpha = -alpha;

    // A fifth of the longer arm: arms of 5 and 10 give a radius of 2. The closing segments run to
    // this radius even along an arm that is shorter.
    const double r = std::max(lenA, lenB) / 5.0;
    const Point3 s = PointAlongVector(armA, r);
    DrawArcPrimitive(s, axis, alpha, colour, 0, 1, projection);
    DrawSegmentPrimitive(vertex, s, colour, 0, 1, projection, 0);
    DrawSegmentPrimitive(vertex, PointAlongVector(armB, r), colour, 0, 1, projection, 0);
}

void DrawEllipsePrimitive(const ConicCoeffs* c, BoundVector axisU, BoundVector axisV,
                          BoundVector normal, double planeOffset, COLORREF colour, int size,
                          int shape, int projection)
{
    if (c == nullptr)
        return;
    const ConicPlane plane{axisU, axisV, normal, planeOffset};
    Point3 centre;
    BoundVector major, minor;
    if (!ConicCentre(*c, &centre) || !ConicAxisPoints(*c, 1, centre, &major, &minor))
        return;
    const Point3 A = major.end;
    const Point3 B = minor.end;
    // The chord line through A parallel to CB; none for a minor semi-axis below 1e-4.
    BoundVector chordLine;
    if (!ParallelLineXY(A, centre, B, &chordLine))
        return;
    const double b = DistanceXY(centre, B);
    const double a = DistanceXY(centre, A);
    const double ratio = a / b;
    const double n = std::clamp((a + b) / 3.0, 199.0, 499.0);

    // Each sample line runs parallel to CA and cuts the ellipse once on either side of CB; each
    // side has its own chain. This relies on IntersectLineConicXY giving its two hits in the same
    // order for each line.
    PieceChain half1(colour, size, shape, projection);
    PieceChain half2(colour, size, shape, projection);
    for (int i = 0; i < n + 1; ++i) {
        double t = i / n;
        // In a very thin ellipse the sharp tips lie at s = 0, so the cubic crowds the samples
        // there: t = 0.25 becomes 0.4375, which moves s from -0.5b to -0.125b.
        if (ratio > 49.0) {
            const double u = 2.0 * t - 1.0;
            t = (u * u * u + 1.0) / 2.0;
        }
        const double s = 2.0 * b * t - b;
        Point3 e1, e2;
        if (i == 0) {
            e1 = e2 = ReflectPointXY(B, centre);
        } else if (i == n) {
            e1 = e2 = B;
        } else {
            const Point3 q1 = PointTowardsXY(centre, B, s);
            const Point3 q2 = PointTowardsXY(chordLine.origin, chordLine.end, s);
            const int found = IntersectLineConicXY(q1, q2, *c, &e1, &e2);
            if (found <= 0)
                continue;
            if (found == 1)
                e2 = e1;
        }
        half1.Add(plane.ToSpace(e1));
        half2.Add(plane.ToSpace(e2));
    }
}

void DrawParabolaPrimitive(const ConicCoeffs* c, BoundVector axisU, BoundVector axisV,
                           BoundVector normal, double planeOffset, COLORREF colour, int size,
                           int shape, int projection)
{
    if (c == nullptr)
        return;
    const ConicPlane plane{axisU, axisV, normal, planeOffset};
    BoundVector axis, unused;
    if (!ConicAxisPoints(*c, 3, Point3{}, &axis, &unused))
        return;
    const Point3 v = axis.origin;
    const Point3 w = axis.end;
    PieceChain chain(colour, size, shape, projection);
    // Lines through v are turned in steps of 180/399 degrees. Both ends are left out, as there the
    // line would lie along v-w itself.
    for (int i = 1; i <= 398; ++i) {
        const Point3 r = RotatePointXY(v, w, i * kPi / 399.0);
        Point3 e1, e2;
        const int found = IntersectLineConicXY(v, r, *c, &e1, &e2);
        if (found <= 0)
            continue;
        Point3 e = e1;
        // A line through a point of the curve also hits it at that point, so the farther hit is
        // the one that traces the parabola.
        if (found == 2 && DistanceXY(v, e2) > DistanceXY(v, e1))
            e = e2;
        chain.Add(plane.ToSpace(e));
    }
}

void DrawHyperbolaPrimitive(const ConicCoeffs* c, BoundVector axisU, BoundVector axisV,
                            BoundVector normal, double planeOffset, COLORREF colour, int size,
                            int shape, int projection)
{
    if (c == nullptr)
        return;
    const ConicPlane plane{axisU, axisV, normal, planeOffset};
    Point3 centre;
    BoundVector transverse, other, asym1, asym2;
    if (!ConicCentre(*c, &centre) || !ConicAxisPoints(*c, 2, centre, &transverse, &other) ||
        !HyperbolaAsymptotes(*c, centre, &asym1, &asym2))
        return;
    const Point3 A = transverse.end;
    double phi = 0.0;
    AngleAtVertexXY(A, centre, asym1.end, &phi);
    // Asymptotes have no direction, so the angle may come out obtuse; 2.5 radians is folded to
    // about 0.64, the acute angle on A's side.
    if (phi > kPi / 2.0)
        phi = kPi - phi;
    int n = 99;
    bool tails = true;
    const double reach = DistanceXY(centre, A);
    // For a large hyperbola only the part near the vertices is drawn, with finer steps: a reach of
    // 190 limits the turn to 0.1 radians. The samples then stop short of the asymptote, so no
    // tails are added.
    if (reach > 99.0) {
        n = 249;
        phi = std::min(phi, 19.0 / reach);
        tails = false;
    }
    if (reach < 0.001) {
        // The branches collapse onto the asymptotes.
        DrawLinePrimitive(plane.ToSpace(asym1.origin), plane.ToSpace(asym1.end), colour, size, shape,
                          projection);
        DrawLinePrimitive(plane.ToSpace(asym2.origin), plane.ToSpace(asym2.end), colour, size, shape,
                          projection);
        return;
    }
    const Point3 otherVertex = ReflectPointXY(A, centre);
    for (const double sense : {1.0, -1.0}) {
        // Each sense draws one half of both branches, starting at the vertices. The first hit must
        // lie on A's side, or the chains would cross between the branches.
        PieceChain branch1(plane.ToSpace(A), colour, size, shape, projection);
        PieceChain branch2(plane.ToSpace(otherVertex), colour, size, shape, projection);
        bool haveLast = false;
        Point3 last1, last2;
        for (int i = 1; i <= n - 1; ++i) {
            // The sine makes the steps smaller towards the asymptote, where the curve runs away
            // fastest: with n = 99 the first sample is at about 0.016 phi and the last at 0.9999
            // phi. The loop ends before i = n, since a line along the asymptote meets no branch.
            const double angle = sense * phi * std::sin((static_cast<double>(i) / n) * kPi / 2.0);
            const Point3 r = RotatePointXY(centre, A, angle);
            Point3 e1, e2;
            if (IntersectLineConicXY(centre, r, *c, &e1, &e2) != 2)
                continue;
            branch1.Add(plane.ToSpace(e1));
            branch2.Add(plane.ToSpace(e2));
            last1 = e1;
            last2 = e2;
            haveLast = true;
        }
        // Tails along the asymptote, only from a sample that was drawn.
        if (tails && haveLast) {
            const Point3 d = RotatePointXY(centre, A, sense * phi);
            // p lies on the asymptote as far from the centre as the last sample, and the negative
            // distance puts t 50 farther out: a sample at 80 gives a tail ending at 130. The other
            // branch gets the mirror image.
            const Point3 p = PointTowardsXY(centre, d, DistanceXY(centre, last1));
            const Point3 t = PointTowardsXY(p, centre, -50.0);
            DrawSegmentPrimitive(plane.ToSpace(t), plane.ToSpace(last1), colour, size, shape,
                                 projection, 0);
            DrawSegmentPrimitive(plane.ToSpace(ReflectPointXY(t, centre)), plane.ToSpace(last2),
                                 colour, size, shape, projection, 0);
        }
    }
}
