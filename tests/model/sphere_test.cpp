// Spheres: the three definitions, images, picking where the ray enters, and
// the two angles of a point on the sphere.
#include "round_fixture.h"

using namespace roundfix;

namespace {

using SphereElement = RoundTest;

TEST_F(SphereElement, CentreWithAPointALengthOrANumber)
{
    auto* o = P(1, 1, 1);
    auto* byPoint = Sphere(10060, {o, P(1, 1, 3)});
    // The segment's vector is (0, 3, 4), so the radius is 5. Laid off from the centre (1, 1, 1) it
    // gives the surface point (1, 4, 5) checked below.
    auto* bySegment = Sphere(10065, {o, Straight(10015, P(5, 5, 5), P(5, 8, 9))});
    auto* byNumber = Sphere(10066, {o, Number(-3)});
    auto* noValue = Sphere(10066, {o, Number(2, false)});
    auto* point = Sphere(10060, {o, o});
    Recompute(1, 1.0);
    ASSERT_EQ(byPoint->defined, 1);
    EXPECT_NEAR(byPoint->radius, 2.0, 1e-12);
    ASSERT_EQ(bySegment->defined, 1);
    EXPECT_NEAR(bySegment->radius, 5.0, 1e-12);
    ExpectNear(bySegment->surfacePoint, {1, 4, 5});
    ASSERT_EQ(byNumber->defined, 1);
    EXPECT_EQ(byNumber->radius, 3.0);
    // A negative number counts by its size, -3 giving radius 3. With no second point to give a
    // direction, the surface point lies along +x from the centre.
    ExpectNear(byNumber->surfacePoint, {4, 1, 1});
    // The value is taken as it stands, valid or not.
    EXPECT_EQ(noValue->defined, 1);
    EXPECT_EQ(noValue->radius, std::fabs(static_cast<CNumber*>(noValue->parents[1])->value));
    EXPECT_EQ(point->defined, 1);  // radius 0 is a sphere
    EXPECT_EQ(point->radius, 0.0);
    Recompute(1, 2.0);
    // A radius given as a number is divided by the unit scale: 3 / 2.0.
    EXPECT_EQ(byNumber->radius, 1.5);
}

TEST_F(SphereElement, ImagesCarryCentreAndSurfacePoint)
{
    auto* o = P(1, 0, 0);
    auto* s = Sphere(10060, {o, P(1, 0, 2)});
    // This axis runs through both the centre and the surface point, so a turn about it moves
    // neither.
    auto* zAxis = Straight(10020, P(1, 0, 0), P(1, 0, 1));
    auto* turned = Sphere(10884, {s, zAxis, Number(90)});
    auto* mirrored = Sphere(10880, {s, P(0, 0, 0)});
    auto* tilted = Straight(10020, P(0, 0, 0), P(1, 0, 0));
    auto* turnedAway = Sphere(10884, {s, tilted, Number(90)});
    // Unlike a radius taken from a number, an angle without a value leaves the image undefined.
    auto* noAngle = Sphere(10884, {s, zAxis, Number(90, false)});
    auto* same = P(0, 0, 0);
    // Both ends are the same point, so the axis has no direction.
    auto* badAxis = Sphere(10881, {s, Straight(10015, same, same)});
    Recompute(1);
    ASSERT_EQ(turned->defined, 1);
    ExpectNear(turned->centre, {1, 0, 0});  // on the axis: it stays
    ExpectNear(turned->surfacePoint, {1, 0, 2});
    ASSERT_EQ(mirrored->defined, 1);
    ExpectNear(mirrored->centre, {-1, 0, 0});
    EXPECT_EQ(mirrored->radius, 2.0);
    ASSERT_EQ(turnedAway->defined, 1);
    // The centre lies on the x axis and stays, while a quarter turn takes (1, 0, 2) to (1, -2, 0).
    ExpectNear(turnedAway->surfacePoint, {1, -2, 0});
    EXPECT_EQ(noAngle->defined, 0);
    EXPECT_EQ(badAxis->defined, 0);
}

TEST_F(SphereElement, OverflowingResultsAreUndefined)
{
    auto* s = Sphere(10060, {P(0, 0, 0), P(1, 0, 0)});
    // Each end is a finite double, but their difference of 2e308 is beyond the largest one, about
    // 1.8e308.
    auto* v = Straight(10010, P(-1e308, 0, 0), P(1e308, 0, 0));
    auto* moved = Sphere(10883, {s, v});
    auto* huge = Sphere(10066, {P(0, 0, 0), Add(fakes::FreeNumber(1e308))});
    // The tiny scale turns the radius 1e308 into 1e308 / 1e-10, which overflows too. The sphere
    // given by two points stays defined.
    Recompute(1, 1e-10);
    EXPECT_EQ(s->defined, 1);
    EXPECT_EQ(moved->defined, 0);
    EXPECT_EQ(huge->defined, 0);
}

TEST_F(SphereElement, AnglesOfPointsOnIt)
{
    auto* s = Sphere(10060, {P(0, 0, 0), P(0, 0, 2)});
    Recompute();
    // u is the height angle towards +z, from -pi/2 to pi/2, and v the angle about z from +x. v is
    // not negative: (0, -2, 0) gives 3 pi/2, not -pi/2. At the two poles, where every v would fit,
    // it is 0.
    const struct {
        Point3 p;
        double u, v;
    } cases[] = {
        {{0, 2, 0}, 0, kPi / 2},
        {{0, 0, 2}, kPi / 2, 0},
        {{0, -2, 0}, 0, 3 * kPi / 2},
        {{0, 0, -2}, -kPi / 2, 0},
        {{2, 0, 0}, 0, 0},
        {{-1, -1, std::sqrt(2.0)}, kPi / 4, 5 * kPi / 4},
    };
    for (const auto& k : cases) {
        // 9 is larger than any angle expected here, so an output left unwritten shows up.
        double u = 9, v = 9;
        EXPECT_EQ(s->GetParameters(k.p, &u, &v), 1);
        EXPECT_NEAR(u, k.u, 1e-9) << k.p.x << " " << k.p.y << " " << k.p.z;
        EXPECT_NEAR(v, k.v, 1e-9) << k.p.x << " " << k.p.y << " " << k.p.z;
    }
    ExpectNear(PlaceOn(s, 0, kPi / 2), {0, 2, 0});
}

TEST_F(SphereElement, PickedWhereTheRayEntersAndNowhereElse)
{
    auto* s = Sphere(10060, {P(0, 0, -10), P(0, 0, -8)});
    Recompute();
    Point3 out;
    EXPECT_EQ(s->HitTest(0, 0, {Point3{0, 0, 0}, Point3{0, 0, -20}}, 0, &out), 1);
    // The ray meets the sphere at z = -8 and again at -12; the nearer point, where it enters, is
    // the one given.
    ExpectNear(out, {0, 0, -8});
    ExpectNear(s->hitPoint, {0, 0, -8});
    // Beside the sphere: no hit, and the sphere's point nearest the ray.
    EXPECT_EQ(s->HitTest(0, 0, {Point3{5, 0, 0}, Point3{5, 0, -20}}, 0, &out), 0);
    // The ray passes at x = 5, outside the radius of 2, and the position is still written although
    // the result is 0.
    ExpectNear(out, {2, 0, -10});
    // Starting inside: the entry lies behind the origin.
    EXPECT_EQ(s->HitTest(0, 0, {Point3{0, 0, -10}, Point3{0, 0, -20}}, 0, &out), 0);
    ExpectNear(out, {0, 0, -8});
}

}  // namespace
