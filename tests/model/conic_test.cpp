// The conic element: fit, classification, curve parameter, picking, images and
// the centre point.
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"

#include "kernel/conic_intersections.h"
#include "kernel/vectors.h"
#include "model_fakes.h"
#include "render/styles.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace fakes;

namespace {

constexpr double kPi = 3.141592653589793;
const double kR2 = std::sqrt(2.0);

void ExpectPoint(Point3 p, Point3 q, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
    EXPECT_NEAR(p.z, q.z, tol);
}

Point3 At(const CConic* c, double t)
{
    Point3 p{1e300, 1e300, 1e300};
    EXPECT_EQ(c->PointAt(t, &p), 1) << t;
    return p;
}

double ParameterOf(CConic* c, Point3 p)
{
    double u = -1.0, v = -7.0;
    EXPECT_EQ(c->GetParameters(p, &u, &v), 1);
    EXPECT_EQ(v, -7.0);  // v is never written
    return u;
}

class Conic : public ListTest {
protected:
    CConic* Through(std::initializer_list<Point3> pts)
    {
        auto* c = new CConic(10040, Row(2), 0);
        int i = 0;
        for (Point3 p : pts) {
            CPointElement* q = Add(FreePoint(p.x, p.y, p.z));
            c->parents[i++] = q;
            free.push_back(q);
        }
        return Add(c);
    }
    std::vector<CPointElement*> free;
};

// ---- Fit and classification

TEST_F(Conic, EllipseThroughFivePoints)
{
    CConic* c = Through({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {kR2, std::sqrt(0.5), 0}});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    ExpectPoint(c->axisU.end, {1, 0, 0});
    ExpectPoint(c->axisV.end, {0, 1, 0});
    ExpectPoint(c->normal.end, {0, 0, 1});
    EXPECT_NEAR(c->Level(), 0.0, 1e-12);
    EXPECT_EQ(c->conicClass, kConicEllipse);
    EXPECT_NEAR(c->coeffs.c0, 1.0, 1e-9);
    EXPECT_NEAR(c->coeffs.c1, 0.0, 1e-9);
    EXPECT_NEAR(c->coeffs.c2, 0.25, 1e-9);
    EXPECT_NEAR(c->coeffs.c3, 0.0, 1e-9);
    EXPECT_NEAR(c->coeffs.c4, 0.0, 1e-9);
    EXPECT_NEAR(c->coeffs.c5, -1.0, 1e-9);
    ExpectPoint(c->centre, {0, 0, 0});
    EXPECT_NEAR(std::fabs(c->axisA.end.x), 2.0, 1e-9);
    EXPECT_NEAR(c->axisA.end.y, 0.0, 1e-9);
    EXPECT_NEAR(std::fabs(c->axisB.end.y), 1.0, 1e-9);
    ExpectPoint(At(c, 0.0), {2, 0, 0});
    ExpectPoint(At(c, 0.25), {0, 1, 0});
    ExpectPoint(At(c, 0.5), {-2, 0, 0});
    EXPECT_NEAR(ParameterOf(c, {0, -1, 0}), 0.75, 1e-9);
}

TEST_F(Conic, FivePointsOutOfOnePlaneAreUndefined)
{
    CConic* c =
        Through({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {kR2, std::sqrt(0.5), 1e-5}});
    Recompute();
    EXPECT_EQ(c->defined, 0);
}

TEST_F(Conic, LinePair)
{
    CConic* c = Through({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 2, 0}});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    EXPECT_EQ(c->conicClass, kConicLinePair);
    EXPECT_NEAR(c->line1.origin.y, 0.0, 1e-9);  // the x axis
    EXPECT_NEAR(c->line1.end.y, 0.0, 1e-9);
    EXPECT_NEAR(VectorLength(c->line1), 2000.0, 1e-6);
    ExpectPoint(At(c, 0.25), {0, 0, 0});
    ExpectPoint(At(c, 0.75), {0, 1, 0});
    EXPECT_NEAR(ParameterOf(c, {0, 0, 0}), 0.25, 1e-9);
    EXPECT_NEAR(ParameterOf(c, {1, 2, 0}), 0.75 + 0.5 * kR2 / 2000.0, 1e-9);
}

TEST_F(Conic, Hyperbola)
{
    CConic* c = Through({{-1, 0, 0}, {1, 0, 0}, {kR2, 1, 0}, {kR2, -1, 0}, {-kR2, 1, 0}});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    EXPECT_EQ(c->conicClass, kConicHyperbola);
    const double s = c->coeffs.c0;  // within a common factor
    EXPECT_NEAR(c->coeffs.c2 / s, -1.0, 1e-9);
    EXPECT_NEAR(c->coeffs.c5 / s, 1.0, 1e-9);
    ExpectPoint(c->axisA.origin, {0, 0, 0});
    ExpectPoint(c->axisA.end, {1, 0, 0});
    EXPECT_NEAR(c->asymptote1.end.x, 1.0, 1e-9);
    EXPECT_NEAR(std::fabs(c->asymptote1.end.y), 1.0, 1e-9);
    ExpectPoint(At(c, 0.25), {1, 0, 0});
    ExpectPoint(At(c, 0.75), {-1, 0, 0});
    EXPECT_NEAR(ParameterOf(c, {1, 0, 0}), 0.25, 1e-9);
    // No crossing at 0.5: the point of 0.5001, far out on the second branch.
    const Point3 p = At(c, 0.5);
    ExpectPoint(p, At(c, 0.5001));
    EXPECT_LT(p.x, -10.0);
}

TEST_F(Conic, Parabola)
{
    CConic* c = Through({{-1, 1, 0}, {1, 1, 0}, {2, 4, 0}, {-2, 4, 0}, {0, 0, 0}});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    EXPECT_EQ(c->conicClass, kConicParabola);
    ExpectPoint(c->axisA.origin, {0, 0, 0});
    ExpectPoint(c->axisA.end, {0, 1, 0});
    ExpectPoint(At(c, 0.25), {-1, 1, 0});
    ExpectPoint(At(c, 0.75), {1, 1, 0});
    EXPECT_NEAR(ParameterOf(c, {0, 0, 0}), 0.499999, 1e-12);
    const Point3 p = At(c, 0.0);
    ExpectPoint(p, At(c, 0.0001));
    EXPECT_GT(p.y, 1e6);
}

// Four points of the unit circle and a fifth at (s, s): the class follows the
// drag of the fifth point.
TEST_F(Conic, ClassFollowsEveryRecomputation)
{
    CConic* c = Through({{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0.6, 0.6, 0}});
    Recompute();
    EXPECT_EQ(c->conicClass, kConicEllipse);
    free[4]->position = Point3{0.4, 0.4, 0};
    Recompute();
    ASSERT_EQ(c->defined, 1);
    EXPECT_EQ(c->conicClass, kConicHyperbola);
    ExpectPoint(At(c, 0.25), At(c, 0.25));
    double u = 0.0, v = 0.0;
    c->GetParameters(Point3{0.4, 0.4, 0}, &u, &v);
    ExpectPoint(At(c, u), {0.4, 0.4, 0}, 1e-6);
    free[4]->position = Point3{0.6, 0.6, 0};
    Recompute();
    EXPECT_EQ(c->conicClass, kConicEllipse);
}

// In a tilted plane the plane coordinates are a rotation of space: the curve
// parameter still lands on the points it came from.
TEST_F(Conic, TiltedPlane)
{
    // The ellipse of the first test turned about the x axis by 60 degrees and moved.
    const double cs = 0.5, sn = std::sqrt(3.0) / 2.0;
    auto map = [&](double x, double y) { return Point3{x + 1, y * cs + 2, y * sn - 3}; };
    CConic* c = Through({map(-2, 0), map(2, 0), map(0, 1), map(0, -1), map(kR2, std::sqrt(0.5))});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    EXPECT_EQ(c->conicClass, kConicEllipse);
    for (double t : {0.0, 0.1, 0.3, 0.5, 0.62, 0.9}) {
        const Point3 p = At(c, t);
        double u = 0.0, v = 0.0;
        c->GetParameters(p, &u, &v);
        EXPECT_NEAR(u, t, 1e-9);
    }
}

// Five points of a parabola so nearly exact that the kernel's vertex falls
// off the curve: no parameter gives a point, so the conic is undefined rather
// than a conic that can be neither drawn nor carry points.
TEST_F(Conic, ParabolaWhoseVertexMissesTheCurveIsUndefined)
{
    CConic* c = Through({{-4.4815653542206126, -3.3246166459928874, -0.83036074594012466},
                         {-1.7210134334057745, -3.960034397985261, -1.096401229401571},
                         {-1.850254383224091, -2.6685989602151512, -0.37188599567486186},
                         {-2.867873769837376, -1.8222756557053539, 0.071630235131284192},
                         {-2.016278922861761, -7.9848912304659629, -3.3778163452580876}});
    Recompute();
    EXPECT_EQ(c->conicClass, kConicParabola);
    EXPECT_EQ(c->defined, 0);
    // Moved a little within the plane, off the exact parabola, it computes.
    const Point3 a = free[0]->position, b = free[1]->position;
    Point3& q = free[4]->position;
    q = Point3{q.x + 0.05 * (b.x - a.x), q.y + 0.05 * (b.y - a.y), q.z + 0.05 * (b.z - a.z)};
    Recompute();
    ASSERT_EQ(c->defined, 1);
    Point3 p;
    EXPECT_EQ(c->PointAt(0.3, &p), 1);
}

// ---- PointAt always ends

TEST_F(Conic, PointAtEndsForAnyParameter)
{
    CConic* c = Through({{-1, 0, 0}, {1, 0, 0}, {kR2, 1, 0}, {kR2, -1, 0}, {-kR2, 1, 0}});
    Recompute();
    Point3 p;
    for (double t : {-1e300, -5.0, 0.0, 1.0, 7.5, 1e300, double(NAN), double(INFINITY)})
        c->PointAt(t, &p);  // returns, whatever it gives
    // A conic whose parameters give no crossing at all: nothing is written.
    c->conicClass = kConicNone;
    p = Point3{4, 5, 6};
    EXPECT_EQ(c->PointAt(0.3, &p), 0);
    ExpectPoint(p, {4, 5, 6});
    double u = 9.0, v = 9.0;
    EXPECT_EQ(c->GetParameters(p, &u, &v), 1);
    EXPECT_EQ(u, 9.0);
}

// ---- Images

TEST_F(Conic, RotationImageRefitsTheTurnedPoints)
{
    CConic* c = Through({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {kR2, std::sqrt(0.5), 0}});
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(0, 0, 1));
    auto* axis = Add(StraightOf(10020, {a, b}));
    auto* angle = Add(ValueNumber(90));
    auto* image = Add(static_cast<CConic*>(Derived(new CConic(10924, Row(), 0), {c, axis, angle})));
    Recompute(1);
    ASSERT_EQ(image->defined, 1);
    ExpectPoint(image->points[0], {0, -2, 0});
    ExpectPoint(image->points[2], {-1, 0, 0});
    EXPECT_EQ(image->conicClass, kConicEllipse);
    ExpectPoint(image->ToSpace(image->centre), {0, 0, 0});
    EXPECT_NEAR(DistanceXY(image->axisA.origin, image->axisA.end), 2.0, 1e-9);
    // Unlike other images, the conic's turns by the number's stored value even
    // when the number has none.
    SetHasValue(angle, false);
    Recompute(1);
    ASSERT_EQ(angle->valueValid, 0);
    EXPECT_EQ(image->defined, 1);
    const double stored = angle->value * kPi / 180.0;
    ExpectPoint(image->points[0], {-2 * std::cos(stored), -2 * std::sin(stored), 0});
}

TEST_F(Conic, ImagesMapEveryPoint)
{
    CConic* c = Through({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {kR2, std::sqrt(0.5), 0}});
    auto* centre = Add(FreePoint(1, 1, 1));
    auto* o = Add(FreePoint(0, 0, 0));
    auto* e = Add(FreePoint(0, 0, 3));
    auto* vector = Add(StraightOf(10010, {o, e}));
    auto* reflected = Add(static_cast<CConic*>(Derived(new CConic(10920, Row(), 0), {c, centre})));
    auto* moved = Add(static_cast<CConic*>(Derived(new CConic(10923, Row(), 0), {c, vector})));
    auto* mirrored = Add(static_cast<CConic*>(Derived(new CConic(10921, Row(), 0), {c, vector})));
    // The plane x = 1.
    auto* plane = Add(static_cast<CPlane*>(Derived(
        new CPlane(10050, Row(), 0),
        {Add(FreePoint(1, 0, 0)), Add(FreePoint(1, 1, 0)), Add(FreePoint(1, 0, 1))})));
    auto* inPlane = Add(static_cast<CConic*>(Derived(new CConic(10922, Row(), 0), {c, plane})));
    Recompute();
    for (CConic* image : {reflected, moved, mirrored, inPlane})
        ASSERT_EQ(image->defined, 1);
    ExpectPoint(inPlane->points[0], {4, 0, 0});
    ExpectPoint(inPlane->ToSpace(inPlane->centre), {2, 0, 0});
    ExpectPoint(reflected->points[0], {4, 2, 2});
    ExpectPoint(moved->points[4], {kR2, std::sqrt(0.5), 3});
    EXPECT_NEAR(moved->Level(), 3.0, 1e-9);
    ExpectPoint(mirrored->points[4], {-kR2, -std::sqrt(0.5), 0});
    // A degenerate axis makes the axial image undefined.
    e->position = Point3{0, 0, 0};
    Recompute();
    EXPECT_EQ(mirrored->defined, 0);
}

TEST_F(Conic, OverflowingImagesAreUndefined)
{
    CConic* c = Through({{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {kR2, std::sqrt(0.5), 0}});
    auto* o = Add(FreePoint(-1e308, 0, 0));
    auto* e = Add(FreePoint(1e308, 0, 0));
    auto* vector = Add(StraightOf(10010, {o, e}));
    auto* moved = Add(static_cast<CConic*>(Derived(new CConic(10923, Row(), 0), {c, vector})));
    auto* centre = Add(PointOf(10073, {moved}));
    // Finite points whose squares overflow in the fit.
    const double big = 1e160;
    CConic* huge = Through({{-2 * big, 0, 0}, {2 * big, 0, 0}, {0, big, 0}, {0, -big, 0},
                            {kR2 * big, std::sqrt(0.5) * big, 0}});
    auto* hugeCentre = Add(PointOf(10073, {huge}));
    Recompute();
    EXPECT_EQ(c->defined, 1);
    EXPECT_EQ(moved->defined, 0);
    EXPECT_EQ(centre->defined, 0);
    EXPECT_EQ(huge->defined, 0);
    EXPECT_EQ(hugeCentre->defined, 0);
}

// ---- Centre point

TEST_F(Conic, CentrePointInSpace)
{
    auto map = [](double x, double y) { return Point3{x + 5, 2, y - 1}; };  // the plane y = 2
    CConic* c = Through({map(-2, 0), map(2, 0), map(0, 1), map(0, -1), map(kR2, std::sqrt(0.5))});
    auto* centre = Add(PointOf(10073, {c}));
    Recompute();
    ASSERT_EQ(centre->defined, 1);
    ExpectPoint(centre->position, {5, 2, -1});

    // A parabola has no centre.
    CConic* p = Through({{-1, 1, 0}, {1, 1, 0}, {2, 4, 0}, {-2, 4, 0}, {0, 0, 0}});
    auto* none = Add(PointOf(10073, {p}));
    Recompute();
    EXPECT_EQ(none->defined, 0);
}

// ---- Sections of cylinders and cones by a plane

class Section : public Conic {
protected:
    // The plane through three points.
    CPlane* Plane(Point3 a, Point3 b, Point3 c)
    {
        return Add(static_cast<CPlane*>(
            Derived(new CPlane(10050, Row(), 0),
                    {Add(FreePoint(a.x, a.y, a.z)), Add(FreePoint(b.x, b.y, b.z)),
                     Add(FreePoint(c.x, c.y, c.z))})));
    }
    CConic* Cut(CPlane* plane, CElement* solid)
    {
        return Add(static_cast<CConic*>(Derived(new CConic(11003, Row(), 0), {plane, solid})));
    }
    CCylinder* Cylinder()
    {
        // Radius 2 about the z axis from z = 0 to z = 5.
        auto* axis = Add(StraightOf(10015, {Add(FreePoint(0, 0, 0)), Add(FreePoint(0, 0, 5))}));
        return Add(static_cast<CCylinder*>(
            Derived(new CCylinder(10061, Row(), 0), {Add(FreePoint(2, 0, 3)), axis})));
    }
    CCone* Cone()
    {
        // Base circle of radius 2 about the origin, apex (0, 0, 4).
        return Add(static_cast<CCone*>(Derived(new CCone(10062, Row(), 0),
                                               {Add(FreePoint(1, 0, 2)), Add(FreePoint(0, 0, 0)),
                                                Add(FreePoint(0, 0, 4))})));
    }
    // Every defining point lies on the solid's surface.
    static void ExpectOnSurface(const CConic* c, double apexHeight)
    {
        for (const Point3& p : c->points) {
            const double r = apexHeight > 0 ? 2.0 * (apexHeight - p.z) / apexHeight : 2.0;
            EXPECT_NEAR(std::hypot(p.x, p.y), std::fabs(r), 1e-9);
        }
    }
};

TEST_F(Section, CylinderCutByPlanes)
{
    CCylinder* cyl = Cylinder();
    // The plane z = 1 + x: an ellipse with semi-axes 2 sqrt 2 and 2 about (0, 0, 1).
    CConic* oblique = Cut(Plane({0, 0, 1}, {1, 0, 2}, {0, 1, 1}), cyl);
    auto* centre = Add(PointOf(10073, {oblique}));
    // The plane x = 1, parallel to the axis: the lines y = +-sqrt 3.
    CConic* parallel = Cut(Plane({1, 0, 0}, {1, 1, 0}, {1, 0, 1}), cyl);
    // The plane x = 3 misses it.
    CConic* missing = Cut(Plane({3, 0, 0}, {3, 1, 0}, {3, 0, 1}), cyl);
    Recompute();
    ASSERT_EQ(oblique->defined, 1);
    ExpectOnSurface(oblique, 0);
    EXPECT_EQ(oblique->conicClass, kConicEllipse);
    EXPECT_NEAR(DistanceXY(oblique->axisA.origin, oblique->axisA.end), 2 * kR2, 1e-9);
    EXPECT_NEAR(DistanceXY(oblique->axisB.origin, oblique->axisB.end), 2.0, 1e-9);
    ASSERT_EQ(centre->defined, 1);
    ExpectPoint(centre->position, {0, 0, 1});
    // The frame is the plane's: the basis follows its first two points.
    ExpectPoint(oblique->axisU.end, {1 / kR2, 0, 1 / kR2});
    ASSERT_EQ(parallel->defined, 1);
    EXPECT_EQ(parallel->conicClass, kConicDegenerate);
    for (const BoundVector& l : {parallel->line1, parallel->line2}) {
        EXPECT_NEAR(l.origin.x, 1.0, 1e-9);
        EXPECT_NEAR(std::fabs(l.origin.y), std::sqrt(3.0), 1e-9);
        EXPECT_NEAR(l.end.y, l.origin.y, 1e-9);
    }
    EXPECT_NEAR(parallel->line1.origin.y, -parallel->line2.origin.y, 1e-9);
    EXPECT_EQ(missing->defined, 0);
}

TEST_F(Section, ConeCutByPlanes)
{
    CCone* cone = Cone();
    CConic* level = Cut(Plane({0, 0, 2}, {1, 0, 2}, {0, 1, 2}), cone);
    auto* centre = Add(PointOf(10073, {level}));
    CConic* steep = Cut(Plane({1, 0, 0}, {1, 1, 0}, {1, 0, 1}), cone);
    CConic* apex = Cut(Plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1}), cone);
    // Parallel to the generatrix from (2, 0, 0) to the apex.
    CConic* parallel = Cut(Plane({0, 0, 2}, {1, 0, 0}, {0, 1, 2}), cone);
    Recompute();
    ASSERT_EQ(level->defined, 1);
    ExpectOnSurface(level, 4);
    EXPECT_EQ(level->conicClass, kConicEllipse);
    EXPECT_NEAR(DistanceXY(level->axisA.origin, level->axisA.end), 1.0, 1e-9);
    ExpectPoint(centre->position, {0, 0, 2});
    ASSERT_EQ(steep->defined, 1);
    ExpectOnSurface(steep, 4);
    EXPECT_EQ(steep->conicClass, kConicHyperbola);
    ASSERT_EQ(apex->defined, 1);
    EXPECT_EQ(apex->conicClass, kConicLinePair);
    ExpectPoint(apex->points[2], {0, 0, 4});
    ASSERT_EQ(parallel->defined, 1);
    ExpectOnSurface(parallel, 4);
    EXPECT_EQ(parallel->conicClass, kConicParabola);
}

// ---- The record the intersections read

TEST_F(Conic, GeometryServesTheLineAndPlaneIntersections)
{
    CConic* c = Through({{-2, 0, 1}, {2, 0, 1}, {0, 1, 1}, {0, -1, 1}, {kR2, std::sqrt(0.5), 1}});
    Recompute();
    const ConicGeometry g = c->Geometry();
    EXPECT_EQ(g.defined, 1);
    EXPECT_EQ(g.conicClass, kConicEllipse);
    EXPECT_NEAR(g.level, 1.0, 1e-12);
    Point3 a, b;
    // The line x = 0 in the conic's plane meets it at y = +-1.
    ASSERT_EQ(IntersectLineConic(BoundVector{{0, -5, 1}, {0, 5, 1}}, g, &a, &b), 2);
    EXPECT_NEAR(std::fabs(a.y), 1.0, 1e-9);
    EXPECT_NEAR(a.y + b.y, 0.0, 1e-9);
    // A vertical line through the vertex (2, 0, 1) crosses there.
    ASSERT_EQ(IntersectLineConic(BoundVector{{2, 0, 0}, {2, 0, 5}}, g, &a, &b), 1);
    ExpectPoint(a, {2, 0, 1}, 1e-6);
    // The plane y = 0 cuts it at both vertices of the major axis.
    ASSERT_EQ(IntersectPlaneConic({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, g, &a, &b), 2);
    EXPECT_NEAR(std::fabs(a.x), 2.0, 1e-9);
    EXPECT_NEAR(a.x + b.x, 0.0, 1e-9);
}

// ---- Picking

struct CurvePick {
    int projection;
    double offset;  // of the ray from the vertex (2, 0, -10), across the curve
    bool hit;
};

TEST_F(Conic, EllipsePickToleranceGrowsWithDistance)
{
    // The ellipse of the first test in the plane z = -10, picked along -z.
    auto map = [](double x, double y) { return Point3{x, y, -10}; };
    CConic* c = Through({map(-2, 0), map(2, 0), map(0, 1), map(0, -1), map(kR2, std::sqrt(0.5))});
    Recompute();
    ASSERT_EQ(c->defined, 1);
    const double r = CurveWidthForStyle(2, 0);
    ASSERT_NEAR(r, 0.02, 1e-6);
    const CurvePick cases[] = {
        {0, 0.099, true}, {0, 0.101, false},  // factor 10 / 2
        {1, 0.019, true}, {1, 0.021, false},  // parallel: factor 1
    };
    for (const CurvePick& k : cases) {
        const BoundVector ray{{2 + k.offset, 0, 0}, {2 + k.offset, 0, -1000}};
        Point3 out{9, 9, 9};
        EXPECT_EQ(c->HitTest(0, 0, ray, k.projection, &out) != 0, k.hit) << k.offset;
        // The nearest point of the curve is left also on a miss.
        ExpectPoint(out, {2, 0, -10}, 1e-6);
        ExpectPoint(c->hitPoint, {2, 0, -10}, 1e-6);
    }
    // Behind the eye: no hit.
    Point3 out;
    EXPECT_EQ(c->HitTest(0, 0, BoundVector{{2, 0, -20}, {2, 0, -1000}}, 0, &out), 0);
}

TEST_F(Conic, EllipseSeenObliquelyIsPickedThroughItsCentre)
{
    CConic* c = Through({{-2, 0, -10}, {2, 0, -10}, {0, 1, -10}, {0, -1, -10},
                         {kR2, std::sqrt(0.5), -10}});
    Recompute();
    // A ray tilted towards the vertex (0, 1, -10) from above.
    const BoundVector ray{{0, 0.5, 0}, {0, 0.5 + 50, -1000}};
    Point3 out;
    EXPECT_EQ(c->HitTest(0, 0, ray, 0, &out), 1);
    ExpectPoint(out, {0, 1, -10}, 1e-6);
    // Off to the side, the cutting plane through the centre still gives the nearest
    // crossing, a miss.
    const BoundVector far{{0.5, 1.5, 0}, {0.5, 1.5 + 50, -1000}};
    EXPECT_EQ(c->HitTest(0, 0, far, 0, &out), 0);
    EXPECT_NEAR(out.z, -10.0, 1e-9);
}

TEST_F(Conic, HyperbolaAndParabolaPicking)
{
    CConic* h = Through({{-1, 0, -10}, {1, 0, -10}, {kR2, 1, -10}, {kR2, -1, -10},
                         {-kR2, 1, -10}});
    CConic* p = Through({{-1, 1, -10}, {1, 1, -10}, {2, 4, -10}, {-2, 4, -10}, {0, 0, -10}});
    Recompute();
    Point3 out;
    EXPECT_EQ(h->HitTest(0, 0, BoundVector{{1.05, 0, 0}, {1.05, 0, -1000}}, 0, &out), 1);
    ExpectPoint(out, {1, 0, -10}, 1e-6);
    EXPECT_EQ(h->HitTest(0, 0, BoundVector{{3, 0, 0}, {3, 0, -1000}}, 0, &out), 0);
    ExpectPoint(out, {1, 0, -10}, 1e-6);
    // The cutting plane holds the ray and the axis point nearest it: here y = 1.05.
    EXPECT_EQ(p->HitTest(0, 0, BoundVector{{1, 1.05, 0}, {1, 1.05, -1000}}, 0, &out), 1);
    ExpectPoint(out, {std::sqrt(1.05), 1.05, -10}, 1e-6);
    EXPECT_EQ(p->HitTest(0, 0, BoundVector{{1, 3, 0}, {1, 3, -1000}}, 0, &out), 0);
    EXPECT_NEAR(out.z, -10.0, 1e-9);
}

TEST_F(Conic, LinePairPicking)
{
    CConic* c = Through({{0, 0, -10}, {1, 0, -10}, {2, 0, -10}, {0, 1, -10}, {1, 2, -10}});
    Recompute();
    ASSERT_EQ(c->conicClass, kConicLinePair);
    const double w = std::max(LineWidthForStyle(2, 0), LineWidthForStyle(1, 0));
    ASSERT_NEAR(2 * w, 0.04, 1e-6);
    Point3 out;
    // The first line (the x axis) within 0.04 at 10 units from the eye.
    EXPECT_EQ(c->HitTest(0, 0, BoundVector{{5, 0.039, 0}, {5, 0.039, -1000}}, 0, &out), 1);
    ExpectPoint(out, {5, 0, -10}, 1e-6);
    EXPECT_EQ(c->HitTest(0, 0, BoundVector{{5, 0.041, 0}, {5, 0.041, -1000}}, 0, &out), 0);
    ExpectPoint(out, {5, 0, -10}, 1e-6);  // the nearer of both lines' points
    // Only the second line (y = x + 1) is hit: its point is reported.
    EXPECT_EQ(c->HitTest(0, 0, BoundVector{{-0.5, 0.52, 0}, {-0.5, 0.52, -1000}}, 0, &out), 1);
    EXPECT_NEAR(out.y - out.x, 1.0, 1e-6);
    EXPECT_NEAR(out.z, -10.0, 1e-9);
}

// ---- Copies

TEST_F(Conic, CopyCarriesEveryField)
{
    CConic* c = Through({{-1, 0, 0}, {1, 0, 0}, {kR2, 1, 0}, {kR2, -1, 0}, {-kR2, 1, 0}});
    Recompute();
    std::unique_ptr<CElement> copy(CloneElement(c));
    auto* d = dynamic_cast<CConic*>(copy.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->conicClass, c->conicClass);
    EXPECT_EQ(d->coeffs.c2, c->coeffs.c2);
    ExpectPoint(d->asymptote2.end, c->asymptote2.end, 0);
    for (double t : {0.1, 0.25, 0.7})
        ExpectPoint(At(d, t), At(c, t), 0);
}

}  // namespace

namespace {

// Conics through five points of random curves in random planes: every
// parameter's point gives its parameter back.
TEST_F(Conic, ParametersOfItsOwnPointsComeBack)
{
    std::uint64_t state = 99;
    auto next = [&state](double lo, double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state >> 11) / double(1ull << 53);
    };
    int counts[6] = {};
    for (int k = 0; k < 400; ++k) {
        // A plane basis from two random directions.
        const Point3 o{next(-3, 3), next(-3, 3), next(-3, 3)};
        const BoundVector u = UnitVector({{0, 0, 0}, {next(-1, 1), next(-1, 1), next(-1, 1)}});
        const BoundVector w = UnitCrossProduct(u, {{0, 0, 0}, {next(-1, 1), next(-1, 1), next(-1, 1)}});
        const BoundVector v = UnitCrossProduct(w, u);
        auto at = [&](double x, double y) {
            return Point3{o.x + x * u.end.x + y * v.end.x, o.y + x * u.end.y + y * v.end.y,
                          o.z + x * u.end.z + y * v.end.z};
        };
        // Five points of a*x^2 + b*y^2 = 1 or y = c*x^2 (k % 3 picks the kind).
        Point3 pts[5];
        const double a = next(0.2, 2), b = next(0.2, 2) * (k % 3 == 1 ? -1 : 1), c = next(0.3, 2);
        for (int i = 0; i < 5; ++i) {
            const double s = next(-1.5, 1.5);
            if (k % 3 == 2) {
                pts[i] = at(s + 0.3 * i, c * (s + 0.3 * i) * (s + 0.3 * i));
            } else if (b > 0) {
                const double t = 2 * kPi * (i + next(0, 0.8)) / 5;
                pts[i] = at(std::cos(t) / std::sqrt(a), std::sin(t) / std::sqrt(b));
            } else {
                const double y = next(-2, 2), x = std::sqrt((1 - b * y * y) / a) * (i % 2 ? 1 : -1);
                pts[i] = at(x, y);
            }
        }
        CElementList one;
        auto* conic = new CConic(10040, Row(2), 0);
        for (int i = 0; i < 5; ++i) {
            CPointElement* p = FreePoint(pts[i].x, pts[i].y, pts[i].z);
            one.Append(p);
            conic->parents[i] = p;
        }
        one.Append(conic);
        one.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        if (!conic->defined)
            continue;
        ++counts[conic->conicClass];
        for (double t : {0.03, 0.15, 0.3, 0.42, 0.58, 0.7, 0.85, 0.97}) {
            Point3 p;
            EXPECT_EQ(conic->PointAt(t, &p), 1) << k << " class " << conic->conicClass << " t " << t;
            double back = -1, v2 = 0;
            conic->GetParameters(p, &back, &v2);
            Point3 q;
            EXPECT_EQ(conic->PointAt(back, &q), 1);
            EXPECT_LT(Distance(p, q), 1e-6) << k << " class " << conic->conicClass << " t " << t
                                            << " back " << back;
        }
    }
    EXPECT_GT(counts[kConicEllipse], 50);
    EXPECT_GT(counts[kConicHyperbola], 50);
    EXPECT_GT(counts[kConicParabola], 50);
}

}  // namespace
