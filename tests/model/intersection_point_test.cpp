// Intersection points: the twelve cases, the stored solution index, the
// straight-arc fall-backs, the known common point and the bounded parents.
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/intersection_point.h"
#include "model/elements/plane.h"
#include "model/elements/polygon.h"
#include "platform/binary_io.h"

#include <QByteArray>

#include "round_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using roundfix::ExpectNear;
using roundfix::Made;

namespace {

// Builds shapes from plain coordinates and crosses them. The shape helpers make new free points on
// each call, so moving the points of one shape leaves the others alone. The tests call Recompute
// after building, and again after moving points, before they read defined and position.
class IntersectionTest : public roundfix::RoundTest {
protected:
    // index chooses between the two solutions where a pair can meet twice. Parents are given in
    // the order the code expects: the line first for 11100, the circle first for 11115.
    CIntersectionPoint* X(int code, std::initializer_list<CElement*> ps, int index = 0)
    {
        auto* x = new CIntersectionPoint(code, fakes::Row(), index);
        return static_cast<CIntersectionPoint*>(Add(fakes::Derived(x, ps)));
    }
    CPlane* RealPlane(Point3 a, Point3 b, Point3 c)
    {
        return Add(Made<CPlane>(10050, {P(a.x, a.y, a.z), P(b.x, b.y, b.z), P(c.x, c.y, c.z)}));
    }
    CStraightElement* Line(int code, Point3 a, Point3 b)
    {
        // code decides how far the line reaches: 10020 runs on past both points, 10015 ends at
        // them, and 10025 starts at a and runs on past b.
        return Straight(code, P(a.x, a.y, a.z), P(b.x, b.y, b.z));
    }
    CCircle* UnitCircleAt(double cx)
    {
        return Circle(10030, {P(cx + 1, 0, 0), P(cx, 1, 0), P(cx - 1, 0, 0)});
    }
    CPolygon* Square(double half)
    {
        auto* poly = new CPolygon(10055, fakes::Row(), 4, 1);
        fakes::Derived(poly, {P(-half, -half, 0), P(half, -half, 0), P(half, half, 0),
                              P(-half, half, 0)});
        return Add(poly);
    }
};

bool SamePoint(Point3 a, Point3 b) { return Distance(a, b) < 1e-6; }

// Both solutions of one pair, each among the expected points and apart.
void ExpectBoth(CIntersectionPoint* first, CIntersectionPoint* second, Point3 p, Point3 q)
{
    ASSERT_TRUE(first->defined);
    ASSERT_TRUE(second->defined);
    // Either order of the two solutions passes, so this does not pin which index gives which
    // point; the last check stops both from landing on the same one.
    EXPECT_TRUE(SamePoint(first->position, p) || SamePoint(first->position, q));
    EXPECT_TRUE(SamePoint(second->position, p) || SamePoint(second->position, q));
    EXPECT_FALSE(SamePoint(first->position, second->position));
}

}  // namespace

TEST_F(IntersectionTest, EveryCodeMeetsItsParentsWhereTheyCross)
{
    // The height at which x = 0.5 cuts the unit circle: sqrt(1 - 0.25), about 0.866.
    const double h = std::sqrt(3.0) / 2.0;
    {   // 11100 line and plane; 11110 two lines; 11135 three planes
        // Its points lie at z = -1 and 1, yet the sphere of radius 2 is met beyond them, at z = -2
        // and 2, which works only because a 10020 line is unbounded.
        auto* axis = Line(10020, {0, 0, -1}, {0, 0, 1});
        auto* plane = RealPlane({0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5});
        auto* x = X(11100, {axis, plane});
        auto* xLines = X(11110, {axis, Line(10020, {-1, 0, 0.25}, {1, 0, 0.25})});
        auto* px = RealPlane({1, 0, 0}, {1, 1, 0}, {1, 0, 1});
        auto* py = RealPlane({0, 2, 0}, {1, 2, 0}, {0, 2, 1});
        auto* pz = RealPlane({0, 0, 3}, {1, 0, 3}, {0, 1, 3});
        auto* three = X(11135, {px, py, pz});
        // 11105 line and sphere; 11140 cylinder; 11145 cone
        auto* sphere = Sphere(10060, {P(0, 0, 0), P(2, 0, 0)});
        auto* xs0 = X(11105, {axis, sphere}, 0);
        auto* xs1 = X(11105, {axis, sphere}, 1);
        auto* cyl = Add(Made<CCylinder>(10061, {P(3, 0, 0), Line(10015, {0, 0, -5}, {0, 0, 5})}));
        auto* across = Line(10020, {-5, 0, 1}, {5, 0, 1});
        auto* xc0 = X(11140, {across, cyl}, 0);
        auto* xc1 = X(11140, {across, cyl}, 1);
        // cone: apex (0,0,4), base centre origin, base radius 2
        auto* cone = Add(Made<CCone>(10062, {P(2, 0, 0), P(0, 0, 0), P(0, 0, 4)}));
        // At z = 1 the cone's radius has shrunk from 2 to 2 * (4 - 1) / 4 = 1.5, which gives the
        // expected x of -1.5 and 1.5.
        auto* xk0 = X(11145, {across, cone}, 0);
        auto* xk1 = X(11145, {across, cone}, 1);
        // 11115 circle and plane; 11120 circle and sphere; 11125 two circles;
        // 11130 line and circle
        auto* unit = UnitCircleAt(0);
        auto* halfPlane = RealPlane({0.5, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1});
        auto* xp0 = X(11115, {unit, halfPlane}, 0);
        auto* xp1 = X(11115, {unit, halfPlane}, 1);
        // Centre (1, 0, 0) and radius 1. Subtracting x^2 + y^2 = 1 from (x - 1)^2 + y^2 = 1 gives
        // x = 0.5, so the ball, the shifted circle, the plane and the chord share the expected
        // points (0.5, h, 0) and (0.5, -h, 0).
        auto* ball = Sphere(10060, {P(1, 0, 0), P(2, 0, 0)});
        auto* xb0 = X(11120, {unit, ball}, 0);
        auto* xb1 = X(11120, {unit, ball}, 1);
        auto* shifted = UnitCircleAt(1);
        auto* xr0 = X(11125, {unit, shifted}, 0);
        auto* xr1 = X(11125, {unit, shifted}, 1);
        auto* chord = Line(10020, {0.5, -5, 0}, {0.5, 5, 0});
        auto* xl0 = X(11130, {chord, unit}, 0);
        auto* xl1 = X(11130, {chord, unit}, 1);
        // 11150 line and conic; 11155 plane and conic: the ellipse x^2/4 + y^2 = 1
        const double r2 = std::sqrt(2.0);
        auto* conic = Add(Made<CConic>(10040, {P(2, 0, 0), P(-2, 0, 0), P(0, 1, 0), P(0, -1, 0),
                                               P(r2, r2 / 2, 0)}));
        auto* yAxis = Line(10020, {0, -5, 0}, {0, 5, 0});
        auto* xe0 = X(11150, {yAxis, conic}, 0);
        auto* xe1 = X(11150, {yAxis, conic}, 1);
        auto* yz = RealPlane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});
        auto* xq0 = X(11155, {yz, conic}, 0);
        auto* xq1 = X(11155, {yz, conic}, 1);
        Recompute();

        ASSERT_TRUE(x->defined);
        ExpectNear(x->position, {0, 0, 0.5});
        ASSERT_TRUE(xLines->defined);
        ExpectNear(xLines->position, {0, 0, 0.25});
        ASSERT_TRUE(three->defined);
        ExpectNear(three->position, {1, 2, 3}, 1e-9);
        ExpectBoth(xs0, xs1, {0, 0, -2}, {0, 0, 2});
        ExpectBoth(xc0, xc1, {-3, 0, 1}, {3, 0, 1});
        ExpectBoth(xk0, xk1, {-1.5, 0, 1}, {1.5, 0, 1});
        ExpectBoth(xp0, xp1, {0.5, h, 0}, {0.5, -h, 0});
        ExpectBoth(xb0, xb1, {0.5, h, 0}, {0.5, -h, 0});
        ExpectBoth(xr0, xr1, {0.5, h, 0}, {0.5, -h, 0});
        ExpectBoth(xl0, xl1, {0.5, h, 0}, {0.5, -h, 0});
        ExpectBoth(xe0, xe1, {0, 1, 0}, {0, -1, 0});
        ExpectBoth(xq0, xq1, {0, 1, 0}, {0, -1, 0});
    }
}

TEST_F(IntersectionTest, SphereSolutionsFollowTheKernelOrderAndTangentsHaveOne)
{
    auto* line = Line(10020, {-5, 0, 0}, {5, 0, 0});
    auto* sphere = Sphere(10060, {P(0, 0, 0), P(0, 2, 0)});
    auto* first = X(11105, {line, sphere}, 0);
    auto* second = X(11105, {line, sphere}, 1);
    // Touches the sphere of radius 2 at (0, 2, 0). The double solution belongs to index 0, and
    // index 1 is undefined instead of repeating the point.
    auto* tangent = Line(10020, {-5, 2, 0}, {5, 2, 0});
    auto* touch0 = X(11105, {tangent, sphere}, 0);
    auto* touch1 = X(11105, {tangent, sphere}, 1);
    Recompute();
    // The first lies behind the centre's foot along the line, the second ahead.
    ExpectNear(first->position, {-2, 0, 0});
    ExpectNear(second->position, {2, 0, 0});
    EXPECT_TRUE(touch0->defined);
    ExpectNear(touch0->position, {0, 2, 0});
    EXPECT_FALSE(touch1->defined);

    // Dragging the line's end keeps each point on its branch of the order.
    static_cast<CPointElement*>(line->parents[1])->position = Point3{5, 1, 0};
    // The line now passes the centre at a height of y = 0.5 and still cuts the sphere once on each
    // side, so swapped solutions would show in the signs of x.
    Recompute();
    EXPECT_LT(first->position.x, 0.0);
    EXPECT_GT(second->position.x, 0.0);
}

TEST_F(IntersectionTest, TheStoredIndexReadsBackToTheSamePoint)
{
    auto* line = Line(10020, {-5, 0, 0}, {5, 0, 0});
    auto* sphere = Sphere(10060, {P(0, 0, 0), P(0, 2, 0)});
    auto* second = X(11105, {line, sphere}, 1);
    Recompute();
    list.WriteParentIndices();
    QByteArray bytes;
    BinaryWriter w(bytes);
    second->Save(w);
    BinaryReader r(bytes);
    std::unique_ptr<CElement> back(CreateElementFromFile(r, 7001));
    ASSERT_NE(back, nullptr);
    auto* read = dynamic_cast<CIntersectionPoint*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->solutionIndex, 1);
    // Save and the reader have to agree on the record's length, or whatever follows it would be
    // read from the wrong place.
    EXPECT_EQ(r.remaining(), 0u);
    // back is in no list and holds only what was read, so its parents are set by hand before
    // Compute uses them.
    read->parents[0] = line;
    read->parents[1] = sphere;
    read->Compute(&list, 1, 1.0);
    ExpectNear(read->position, second->position);
}

TEST_F(IntersectionTest, AKnownCommonPointIsAvoidedWhateverTheIndex)
{
    auto* p = P(1, 0, 0);
    auto* circle = Circle(10030, {p, P(0, 1, 0), P(-1, 0, 0)});
    // p is a parent of both the circle and the line, so the crossing there is already known. The
    // line's other point is a separate element that merely lies where one of the circle's does, so
    // that crossing remains the answer for both indices.
    auto* line = Straight(10020, p, P(0, 1, 0));
    auto* first = X(11130, {line, circle}, 0);
    auto* second = X(11130, {line, circle}, 1);
    Recompute();
    ASSERT_TRUE(first->defined);
    ASSERT_TRUE(second->defined);
    ExpectNear(first->position, {0, 1, 0});
    ExpectNear(second->position, {0, 1, 0});
}

TEST_F(IntersectionTest, BoundedParentsHoldOnlyTheirOwnPart)
{
    auto* plane = RealPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* shortSegment = X(11100, {Line(10015, {0, 0, 1}, {0, 0, 2}), plane});
    auto* longSegment = X(11100, {Line(10015, {0, 0, 1}, {0, 0, -2}), plane});
    auto* rayAway = X(11100, {Line(10025, {0, 0, 1}, {0, 0, 2}), plane});
    // Its second point stops at z = 0.5, above the plane z = 0, but the ray runs on through it and
    // meets the plane at the origin.
    auto* rayTowards = X(11100, {Line(10025, {0, 0, 1}, {0, 0, 0.5}), plane});
    auto* square = Square(1);
    auto* inside = X(11100, {Line(10020, {0.5, 0.5, 1}, {0.5, 0.5, 2}), square});
    auto* outside = X(11100, {Line(10020, {3, 0.5, 1}, {3, 0.5, 2}), square});
    // Three planes, two of them parallel.
    auto* parallel = X(11135, {plane, RealPlane({0, 0, 1}, {1, 0, 1}, {0, 1, 1}),
                               RealPlane({0, 0, 0}, {0, 1, 0}, {0, 0, 1})});
    Recompute();
    EXPECT_FALSE(shortSegment->defined);
    EXPECT_TRUE(longSegment->defined);
    EXPECT_FALSE(rayAway->defined);
    EXPECT_TRUE(rayTowards->defined);
    EXPECT_TRUE(inside->defined);
    EXPECT_FALSE(outside->defined);
    // The planes z = 0 and z = 1 never meet, so the third plane, x = 0, cannot give a common
    // point.
    EXPECT_FALSE(parallel->defined);
}

TEST_F(IntersectionTest, StraightArcsCrossAsTheirSegmentsOrTheirOutsides)
{
    // Shape 1 arcs: the segments from -1 to 1 along x and along y.
    auto* ax = ArcThrough({-1, 0, 0}, {0.5, 0, 0}, {1, 0, 0});
    auto* ay = ArcThrough({0, -1, 0}, {0, -0.5, 0}, {0, 1, 0});
    auto* cross0 = X(11125, {ax, ay}, 0);
    auto* cross1 = X(11125, {ax, ay}, 1);
    // Shape 1 from 1 to 3 along y misses the x segment; its line would not.
    auto* far = ArcThrough({0, 1.5, 0}, {0, 2, 0}, {0, 3, 0});
    // far covers y from 1.5 to 3, while the x segment crosses the y axis at 0, so the two have no
    // common point.
    auto* miss = X(11125, {ax, far}, 0);
    // Shape 3 or 5: a middle point outside the ends, so the arc is the line
    // without the segment between the ends.
    auto* outsideArc = ArcThrough({0, 1, 0}, {0, 5, 0}, {0, 2, 0});
    // outsideArc has its ends at y = 1 and 2 and its middle at 5, so only the part between 1 and 2
    // is left out; y = 0, where ax crosses, belongs to it.
    auto* outsideMeets = X(11125, {ax, outsideArc}, 0);
    // With the ends at -1 and 1 the part left out contains y = 0, so the same crossing is lost.
    auto* gapArc = ArcThrough({0, -1, 0}, {0, 5, 0}, {0, 1, 0});
    auto* inGap = X(11125, {ax, gapArc}, 0);
    // A straight arc against a plane and a line gives its single point for either index.
    auto* plane = RealPlane({0.25, 0, 0}, {0.25, 1, 0}, {0.25, 0, 1});
    auto* onPlane = X(11115, {ax, plane}, 1);
    auto* onLine = X(11130, {Line(10020, {0.75, -1, 0}, {0.75, 1, 0}), ax}, 1);
    Recompute();
    // Checks that the chosen points really gave the shapes meant above: ax keeps the part between
    // its ends, while outsideArc is straight (odd shape) but not a segment.
    ASSERT_EQ(ax->arcShape, kArcSegment);
    ASSERT_NE(outsideArc->arcShape & 1, 0);
    ASSERT_NE(outsideArc->arcShape, kArcSegment);
    ASSERT_TRUE(cross0->defined);
    ExpectNear(cross0->position, {0, 0, 0});
    EXPECT_TRUE(cross1->defined) << "two lines only ever meet once";
    EXPECT_FALSE(miss->defined);
    EXPECT_TRUE(outsideMeets->defined);
    EXPECT_FALSE(inGap->defined);
    ASSERT_TRUE(onPlane->defined);
    ExpectNear(onPlane->position, {0.25, 0, 0});
    ASSERT_TRUE(onLine->defined);
    ExpectNear(onLine->position, {0.75, 0, 0});
}

TEST_F(IntersectionTest, AnUndefinedPointKeepsItsLastPosition)
{
    auto* plane = RealPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto* seg = Line(10015, {0, 0, 1}, {0, 0, -1});
    auto* x = X(11100, {seg, plane});
    Recompute();
    ASSERT_TRUE(x->defined);
    static_cast<CPointElement*>(seg->parents[1])->position = Point3{0, 0, 0.5};
    Recompute();
    EXPECT_FALSE(x->defined);
    ExpectNear(x->position, {0, 0, 0});
}

// Edges crossing one plane share its prepared part; every change of a plane
// between or within recomputes must still reach the points.
TEST_F(IntersectionTest, PlanesThatMoveOrFailBetweenRecomputesReachEveryCrossing)
{
    auto* low = RealPlane({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    auto* high = RealPlane({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
    std::vector<CIntersectionPoint*> onLow, onHigh;
    for (int i = 0; i < 3; ++i) {
        // The edge rises 3 in z for 1 in y, so at height z it is at y = z / 3; with low at z = 1
        // that is y = 1/3.
        auto* edge = Line(10020, {double(i), 0, 0}, {double(i), 1, 3});
        onLow.push_back(X(11100, {edge, low}));
        // The middle edge uses low in both vectors, so in order of creation the crossings use low,
        // high, low, low, low, high: neighbours sometimes share a plane and sometimes change it.
        onHigh.push_back(X(11100, {edge, i == 1 ? static_cast<CElement*>(low) : high}));
    }
    auto heights = [&](double lowZ, double highZ) {
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(onLow[static_cast<std::size_t>(i)]->defined);
            ASSERT_TRUE(onHigh[static_cast<std::size_t>(i)]->defined);
            ExpectNear(onLow[static_cast<std::size_t>(i)]->position, {double(i), lowZ / 3, lowZ});
            const double z = i == 1 ? lowZ : highZ;
            ExpectNear(onHigh[static_cast<std::size_t>(i)]->position, {double(i), z / 3, z});
        }
    };
    Recompute();
    heights(1, 2);
    // The plane moves: the points follow.
    for (int k = 0; k < 3; ++k)
        static_cast<CPointElement*>(low->parents[k])->position.z = 1.5;
    Recompute();
    heights(1.5, 2);
    // The low plane becomes its points on a line: its crossings are undefined
    // and keep their last places; the other plane's are unchanged.
    static_cast<CPointElement*>(low->parents[2])->position = Point3{2, 0, 1.5};
    // The points (0, 0), (1, 0) and (2, 0) at z = 1.5 span no plane. The last valid crossings were
    // at y = 1.5 / 3 = 0.5, which is what must remain.
    Recompute();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(onLow[static_cast<std::size_t>(i)]->defined);
        ExpectNear(onLow[static_cast<std::size_t>(i)]->position, {double(i), 0.5, 1.5});
    }
    EXPECT_TRUE(onHigh[0]->defined);
    ExpectNear(onHigh[0]->position, {0, 2.0 / 3, 2});
    // Back to a plane, at a new height.
    static_cast<CPointElement*>(low->parents[2])->position = Point3{0, 1, 0.75};
    // With the third point already back at (0, 1, 0.75), this completes the plane z = 0.75, and
    // the crossings must be defined again, now at y = 0.25.
    for (int k = 0; k < 2; ++k)
        static_cast<CPointElement*>(low->parents[k])->position.z = 0.75;
    Recompute();
    heights(0.75, 2);
}
