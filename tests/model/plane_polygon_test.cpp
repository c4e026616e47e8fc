// Plane and polygon elements: frames by construction, images, picking,
// parameters, drawing and their file records.
#include "model/elements/plane.h"
#include "model/elements/polygon.h"

#include "fuzz/builders.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"
#include "model/document.h"
#include "model/files/construction_file.h"
#include "model/files/factory.h"
#include "model/files/macro_record.h"
#include "model_fakes.h"
#include "platform/binary_io.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/projection.h"
#include "render/styles.h"
#include "render/text.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

using namespace fakes;

namespace {

// The tolerance is absolute and applied per coordinate. The default 1e-9 suits values computed in
// doubles; checks that involve drawn corners or thickness offsets pass 1e-6 or 1e-7 instead.
void ExpectPoint(Point3 p, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

Point3 Sub(Point3 a, Point3 b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(Point3 a) { return std::sqrt(Dot(a, a)); }

// A vertical pick ray through (x, y) looking down -z.
BoundVector DownAt(double x, double y)
{
    // The ends lie at z = 10 and z = -10, so the ray crosses z = 0 at its midpoint, exactly at (x,
    // y, 0). Planes and polygons in z = 0 therefore report the x and y given here.
    return BoundVector{Point3{x, y, 10}, Point3{x, y, -10}};
}

// Builders for planes, polygons and their parents on top of the shared list fixture. Parents are
// passed as arguments, so they are already in the list when the element built on them is added.
// Nothing is evaluated here: a test must call Recompute before it reads defined, a frame or a
// vertex.
class Planar : public ListTest {
protected:
    CPointElement* P(double x, double y, double z) { return Add(FreePoint(x, y, z)); }
    CPlane* PlaneOf(int code, std::initializer_list<CElement*> parents)
    {
        // The parent count given to the constructor is the length of the list, so a caller can't
        // state a count that disagrees with the parents.
        return Add(static_cast<CPlane*>(
            Derived(new CPlane(code, Row(), static_cast<int>(parents.size())), parents)));
    }
    // The vertex count is separate from the parents because an image has as many vertices as its
    // source but just two or three parents. For example 10870 with 3 vertices takes {src, o}.
    CPolygon* PolygonOf(int code, int vertices, std::initializer_list<CElement*> parents)
    {
        return Add(static_cast<CPolygon*>(
            Derived(new CPolygon(code, Row(), vertices, 1), parents)));
    }
    // Makes a new free point for each position and a 10055 polygon whose parents are those points
    // in the same order. Equal positions still give distinct point elements, which is how the
    // repeated-vertex case is built.
    CPolygon* PolygonThrough(std::initializer_list<Point3> points)
    {
        std::vector<CElement*> vertices;
        for (Point3 p : points)
            vertices.push_back(P(p.x, p.y, p.z));
        auto* poly = Add(new CPolygon(10055, Row(), static_cast<int>(points.size()), 1));
        // The parents are wired by hand after the polygon joins the list; they have to be in place
        // before the next Recompute.
        for (std::size_t i = 0; i < vertices.size(); ++i)
            poly->parents[i] = vertices[i];
        return poly;
    }
    // With has false the element keeps the number v but is marked as having no value. Tests use
    // this to show that an image turned by such an angle is undefined even though 90 is still
    // stored.
    CCalculation* Number(double v, bool has = true)
    {
        auto* n = Add(ValueNumber(v));
        SetHasValue(n, has);
        return n;
    }
};

// ---- Plane frames

using PlaneElement = Planar;

// Three free points become the frame as they stand, without normalising: p2 stays 3 units from p0.
// The second plane uses (1, 2, 3), (2, 2, 3) and (3, 2, 3), which share one line, so no plane is
// fixed.
TEST_F(PlaneElement, ThroughThreePointsAndCollinearPoints)
{
    auto* a = P(1, 2, 3);
    auto* b = P(2, 2, 3);
    auto* c = P(1, 5, 3);
    auto* plane = PlaneOf(10050, {a, b, c});
    auto* flat = PlaneOf(10050, {a, b, P(3, 2, 3)});
    Recompute();
    EXPECT_EQ(plane->defined, 1);
    ExpectPoint(plane->frame.p0, 1, 2, 3);
    ExpectPoint(plane->frame.p1, 2, 2, 3);
    ExpectPoint(plane->frame.p2, 1, 5, 3);
    EXPECT_EQ(flat->defined, 0);
}

// The bisector of (0, 0, 0) and (2, 0, 0) passes through (1, 0, 0) with the x axis as its normal.
// Code 10075 takes the two points, 10076 one straight element that joins them.
TEST_F(PlaneElement, BisectorPlanesAreOrthonormalAtTheMidpoint)
{
    auto* a = P(0, 0, 0);
    auto* b = P(2, 0, 0);
    auto* fromPoints = PlaneOf(10075, {a, b});
    auto* fromSegment = PlaneOf(10076, {Add(StraightOf(10015, {a, b}))});
    auto* fromVector = PlaneOf(10076, {Add(StraightOf(10010, {a, b}))});
    // A second point element at the same position: the join has zero length and gives no normal
    // direction.
    auto* coincident = PlaneOf(10075, {a, P(0, 0, 0)});
    Recompute();
    for (CPlane* plane : {fromPoints, fromSegment, fromVector}) {
        ASSERT_EQ(plane->defined, 1);
        const ElementFrame& f = plane->frame;
        ExpectPoint(f.p0, 1, 0, 0);
        // The turn of the frame within its plane is left open. The checks ask for unit length, a
        // right angle between the directions and no x component, so another choice of u and w
        // would pass as well.
        const Point3 u = Sub(f.p1, f.p0), w = Sub(f.p2, f.p0);
        EXPECT_NEAR(Len(u), 1, 1e-12);
        EXPECT_NEAR(Len(w), 1, 1e-12);
        EXPECT_NEAR(Dot(u, w), 0, 1e-12);
        EXPECT_NEAR(u.x, 0, 1e-12);  // both perpendicular to the x axis
        EXPECT_NEAR(w.x, 0, 1e-12);
    }
    EXPECT_EQ(coincident->defined, 0);
}

// The new frame starts at q and keeps the parent's two direction vectors with their lengths. The
// base gives (2, 0, 0) and (0, 3, 1), so from (5, 5, 5) the other points are (7, 5, 5) and (5, 8,
// 6).
TEST_F(PlaneElement, ParallelThroughAPointTakesTheParentsDirections)
{
    auto* base = PlaneOf(10050, {P(0, 0, 0), P(2, 0, 0), P(0, 3, 1)});
    auto* q = P(5, 5, 5);
    auto* parallel = PlaneOf(10080, {base, q});
    auto* square = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto* fromPolygon = PlaneOf(10080, {square, q});
    Recompute();
    EXPECT_EQ(parallel->defined, 1);
    ExpectPoint(parallel->frame.p0, 5, 5, 5);
    ExpectPoint(parallel->frame.p1, 7, 5, 5);
    ExpectPoint(parallel->frame.p2, 5, 8, 6);
    EXPECT_EQ(fromPolygon->defined, 1);
    // The square's frame is its first three vertices, so its second direction is the diagonal (1,
    // 1, 0) and not the side (0, 1, 0). That puts p2 at (6, 6, 5).
    ExpectPoint(fromPolygon->frame.p1, 6, 5, 5);
    ExpectPoint(fromPolygon->frame.p2, 6, 6, 5);
}

// The line runs along +z, so the frame at q has unit directions +y and -x. Their cross product,
// (0, 1, 0) x (-1, 0, 0) = (0, 0, 1), points along the line; swapping p1 and p2 would turn the
// normal round.
TEST_F(PlaneElement, PerpendicularToALineAndToAZeroLengthOne)
{
    auto* o = P(0, 0, 0);
    auto* z = P(0, 0, 1);
    auto* q = P(0, 0, 5);
    auto* plane = PlaneOf(10081, {Add(StraightOf(10020, {o, z})), q});
    // A zero-length segment has no perpendicular plane, whatever the frame held.
    auto* none = PlaneOf(10081, {Add(StraightOf(10015, {o, P(0, 0, 0)})), q});
    // A valid frame is planted before Recompute, so the undefined result has to come from the
    // zero-length parent and can't be an accident of an empty frame.
    none->frame = ElementFrame{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    Recompute();
    EXPECT_EQ(plane->defined, 1);
    ExpectPoint(plane->frame.p0, 0, 0, 5);
    ExpectPoint(plane->frame.p1, 0, 1, 5);
    ExpectPoint(plane->frame.p2, -1, 0, 5);
    EXPECT_EQ(none->defined, 0);
}

// One source frame, (1, 0, 0), (2, 0, 0), (1, 1, 0), goes through five mappings, and one point is
// checked for each. The two extra planes have an angle without a value and an axis of zero length,
// and both must end undefined.
TEST_F(PlaneElement, ImagesMapTheFrame)
{
    auto* src = PlaneOf(10050, {P(1, 0, 0), P(2, 0, 0), P(1, 1, 0)});
    auto* o = P(0, 0, 0);
    auto* zTop = P(0, 0, 1);
    auto* axis = Add(StraightOf(10020, {o, zTop}));
    auto* shift = Add(StraightOf(10010, {o, zTop}));
    auto* mirror = PlaneOf(10050, {P(0, 0, 2), P(1, 0, 2), P(0, 1, 2)});
    auto* central = PlaneOf(10860, {src, o});
    auto* axial = PlaneOf(10861, {src, axis});
    auto* mirrored = PlaneOf(10862, {src, mirror});
    auto* moved = PlaneOf(10863, {src, shift});
    auto* turned = Add(static_cast<CPlane*>(
        Derived(new CPlane(10864, Row(), 3), {src, axis, Number(90)})));
    auto* noAngle = Add(static_cast<CPlane*>(
        Derived(new CPlane(10864, Row(), 3), {src, axis, Number(90, false)})));
    auto* badAxis = PlaneOf(10861, {src, Add(StraightOf(10020, {o, P(0, 0, 0)}))});
    Recompute();
    for (CPlane* p : {central, axial, mirrored, moved, turned})
        EXPECT_EQ(p->defined, 1) << p->code;
    // Through the origin, (2, 0, 0) becomes (-2, 0, 0).
    ExpectPoint(central->frame.p1, -2, 0, 0);
    // The axial image is a half turn about the z axis: x and y change sign and z stays, so (1, 1,
    // 0) becomes (-1, -1, 0).
    ExpectPoint(axial->frame.p2, -1, -1, 0);
    // The mirror lies at z = 2, so a point at z = 0 goes to z = 2 * 2 - 0 = 4.
    ExpectPoint(mirrored->frame.p0, 1, 0, 4);
    ExpectPoint(moved->frame.p2, 1, 1, 1);
    // A quarter turn about z takes (x, y) to (-y, x), so (2, 0, 0) lands on (0, 2, 0). A turn the
    // other way would give (0, -2, 0).
    ExpectPoint(turned->frame.p1, 0, 2, 0);
    EXPECT_EQ(noAngle->defined, 0);
    EXPECT_EQ(badAxis->defined, 0);
}

// An overflowing frame is undefined and keeps its last finite frame, so the
// construction can still be written.
TEST_F(PlaneElement, OverflowIsUndefinedAndStaysWritable)
{
    // The points are finite, but the difference of their x values is 2e308, beyond the largest
    // double of about 1.8e308. The vector from b to a therefore overflows although neither end
    // does.
    auto* a = P(1e308, 0, 0);
    auto* b = P(-1e308, 0, 0);
    auto* shift = Add(StraightOf(10010, {b, a}));
    // All three points share x = 1e308, so the edge vectors are just (0, 1, 0) and (0, 0, 1). This
    // is why a source this far out is still defined.
    auto* src = PlaneOf(10050, {a, P(1e308, 1, 0), P(1e308, 0, 1)});
    auto* moved = PlaneOf(10863, {src, shift});
    auto* bisector = PlaneOf(10075, {a, b});
    Recompute();
    EXPECT_EQ(src->defined, 1);
    EXPECT_EQ(moved->defined, 0);
    EXPECT_TRUE(FrameIsFinite(moved->frame));
    EXPECT_TRUE(ElementWritable(moved));
    // Just the finiteness of the frame is required here. Whether this bisector counts as defined
    // is left open.
    EXPECT_TRUE(FrameIsFinite(bisector->frame));
}

// ---- Plane parameters and picking

TEST_F(PlaneElement, ObliqueParametersOfTheWorkedFrame)
{
    // Stands alone, outside any list and without parents. The frame is assigned directly, so the
    // result depends on nothing but these three points.
    CPlane plane(10050, Row(), 3);
    plane.frame = ElementFrame{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    double u = 0, v = 0;
    // The directions are (1, 0, 0) and (1, 1, 0), and (0, 1, 0) is -1 times the first plus 1 times
    // the second. Parameters are measured as lengths along each direction, so v is the length of
    // (1, 1, 0), the square root of 2, and not 1.
    EXPECT_EQ(plane.GetParameters(Point3{0, 1, 0}, &u, &v), 1);
    EXPECT_NEAR(u, -1, 1e-12);
    EXPECT_NEAR(v, std::sqrt(2.0), 1e-12);
}

// Provides a plane in z = 0 at the smallest setup the pick tests work from. Each expected number
// in them rests on an extent of exactly 1.
class PlanePick : public PlaneElement {
protected:
    void SetUp() override
    {
        PlaneElement::SetUp();
        plane = PlaneOf(10050, {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)});
        // The size is set before Recompute because the first test reads drawnCorners directly,
        // with no hit test or drawing in between.
        plane->style.size = 0;
        Recompute();
        // A guard on the arithmetic of the tests: if size 0 no longer meant an extent of 1, their
        // corners and hit limits would be wrong, and the failure should show here first.
        ASSERT_EQ(PlaneExtentForSize(0), 1.0f);
    }
    CPlane* plane = nullptr;
};

TEST_F(PlanePick, SquareOfSizeZeroHasCornersAlongBothDirections)
{
    // The corners lie at the extent times the square root of 2 from p0, which makes a square of
    // side 2 standing on its tip when seen along the axes.
    const double r2 = std::sqrt(2.0);
    // d1 = x; d2 = x cross the normal z = -y.
    ExpectPoint(plane->drawnCorners[0], r2, 0, 0, 1e-6);
    ExpectPoint(plane->drawnCorners[1], 0, -r2, 0, 1e-6);
    ExpectPoint(plane->drawnCorners[2], -r2, 0, 0, 1e-6);
    ExpectPoint(plane->drawnCorners[3], 0, r2, 0, 1e-6);
    Point3 out;
    // 1.3 is less than the corner distance of about 1.414, so a point this far out along the first
    // direction is still inside.
    EXPECT_EQ(plane->HitTest(0, 0, DownAt(1.3, 0), 0, &out), 1);
    ExpectPoint(out, 1.3, 0, 0);
    // h is about 0.778, so the point lies 1.1 from the centre, nearer than the 1.3 that was hit
    // above. It still misses, because the middle of a side is just 1 away. A circular test would
    // get one of the two wrong.
    const double h = 1.1 / r2;  // halfway between d1 and d2: towards a side's middle
    EXPECT_EQ(plane->HitTest(0, 0, DownAt(h, -h), 0, &out), 0);
    ExpectPoint(out, h, -h, 0);  // the meeting point stays in the output
    // Exact: no tolerance grows with the distance from the eye.
    const BoundVector far{Point3{1.3, 0, 1e6}, Point3{1.3, 0, -1e6}};
    // From a million units away the limits are the same: 1.3 is inside the corner at 1.414 and 1.5
    // is outside.
    EXPECT_EQ(plane->HitTest(0, 0, far, 0, &out), 1);
    const BoundVector farMiss{Point3{1.5, 0, 1e6}, Point3{1.5, 0, -1e6}};
    EXPECT_EQ(plane->HitTest(0, 0, farMiss, 0, &out), 0);
}

// Two misses that treat the output differently. A ray lying in the plane has no single meeting
// point and leaves out untouched; a plane behind the ray's start has one, and it is written
// although the result is 0.
TEST_F(PlanePick, EdgeOnAndBehindAreNeverHit)
{
    Point3 out{7, 7, 7};
    const BoundVector edgeOn{Point3{-5, 0, 0}, Point3{5, 0, 0}};
    EXPECT_EQ(plane->HitTest(0, 0, edgeOn, 0, &out), 0);
    ExpectPoint(out, 7, 7, 7);
    // The ray starts at z = 1 and climbs, so its line meets z = 0 at the origin, behind the start.
    const BoundVector away{Point3{0, 0, 1}, Point3{0, 0, 5}};
    EXPECT_EQ(plane->HitTest(0, 0, away, 0, &out), 0);
    ExpectPoint(out, 0, 0, 0);
}

// Thickness separates two results that are otherwise equal: out stays on the middle plane at z =
// 0, while hitPoint is raised by the style's offset towards the side the ray comes from.
TEST_F(PlanePick, ThickPlaneIsPickedOnItsMiddleSquare)
{
    plane->style.thickness = 3;
    Point3 out;
    EXPECT_EQ(plane->HitTest(0, 0, DownAt(0.5, 0.5), 0, &out), 1);
    ExpectPoint(out, 0.5, 0.5, 0);
    ExpectPoint(plane->hitPoint, 0.5, 0.5, PlaneThicknessForStyle(3), 1e-7);
}

// The drawn square is part of the plane: a copy or a plane read from a file
// picks and labels at once, before any drawing.
TEST_F(PlanePick, CopiesAndNeverDrawnPlanesHaveTheirSquare)
{
    // The clone is held by the unique_ptr; c is just a typed view of it and must not be deleted.
    std::unique_ptr<CElement> copy(CloneElement(plane));
    auto* c = static_cast<CPlane*>(copy.get());
    for (int i = 0; i < 4; ++i)
        ExpectPoint(c->drawnCorners[i], plane->drawnCorners[i].x, plane->drawnCorners[i].y,
                    plane->drawnCorners[i].z);
    Point3 out;
    EXPECT_EQ(c->HitTest(0, 0, DownAt(1.3, 0), 0, &out), 1);

    // Shares nothing with the fixture's plane but the copied frame and the size, and has been
    // neither recomputed nor drawn. A hit shows that the square is derived from those two alone.
    CPlane fresh(10050, Row(), 3);
    fresh.style.size = 0;
    fresh.frame = plane->frame;
    EXPECT_EQ(fresh.HitTest(0, 0, DownAt(1.3, 0), 0, &out), 1);

    // A larger size takes effect without a drawing in between.
    plane->style.size = 4;
    // The expectation is worked out from the extent, so the test doesn't fix the size table. The
    // point at 1.5 is inside once the extent exceeds 1.5 / 1.414, about 1.061; at size 0 it would
    // be outside.
    EXPECT_EQ(plane->HitTest(0, 0, DownAt(1.5, 0), 0, &out),
              PlaneExtentForSize(4) * std::sqrt(2.0) > 1.5 ? 1 : 0);
}

// Picking meets the plane where the kernel's line-plane intersection does.
TEST(FramePickTest, MeetsThePlaneAsTheKernelDoes)
{
    // Frames with unit, long, vertical and tilted directions, and a last one whose points share a
    // line. Both routines must agree on that one too.
    const ElementFrame frames[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {{1, 2, 3}, {2, 4, 3}, {1, 2, 7}},
        {{1, 1, 1}, {2, 1, 2}, {1, 3, 1}},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},  // no triangle
    };
    const BoundVector rays[] = {
        {{0.5, 0.4, 40}, {0.3, 0.2, -40}},
        {{-3, 7, 2}, {4, -1, 0.5}},
        {{0, 0, 5}, {1, 0, 5}},      // parallel to the first frame
        {{2, 2, 2}, {2, 2, 2}},      // degenerate
        {{5, 5, 5}, {5.5, 5, 5.0000001}},  // nearly parallel to the first
    };
    for (const ElementFrame& f : frames)
        for (const BoundVector& ray : rays) {
            // Both outputs start from the same marker. If neither routine writes, they still agree
            // at (9, 9, 9); if just one of them writes, the comparison fails. This checks the
            // untouched cases without listing which they are.
            Point3 kernel{9, 9, 9}, mine{9, 9, 9};
            const int k = IntersectLinePlane(ray, f.p0, f.p1, f.p2, &kernel);
            EXPECT_EQ(MeetFramePlane(MakeFramePick(f), ray, &mine), k);
            ExpectPoint(mine, kernel.x, kernel.y, kernel.z, 1e-6);
        }
}

// ---- Polygon

using PolygonElement = Planar;

// Shows which vertex lists make a polygon and which three points become its frame. Position
// matters for the frame, not for being defined: a repeated vertex is passed over and the next
// distinct ones are used.
TEST_F(PolygonElement, WorkedVertexSets)
{
    auto* square = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    auto* repeated = PolygonThrough({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto* collinear = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    // This and the next polygon bracket the flatness tolerance: a fourth vertex 1e-5 out of the
    // plane of the others is refused, one 1e-7 out is accepted.
    auto* off = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.00001}});
    auto* nearly = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.0000001}});
    auto* kite = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {0, 1, 0}});
    Recompute();
    EXPECT_EQ(square->defined, 1);
    ExpectPoint(square->frame.p0, 0, 0, 0);
    ExpectPoint(square->frame.p1, 1, 0, 0);
    ExpectPoint(square->frame.p2, 1, 1, 0);
    // In a parallelogram the opposite corners have equal sums: here (0, 0) + (1, 1) and (1, 0) +
    // (0, 1) are both (1, 1). The kite below gives (2, 2) against (1, 1).
    EXPECT_EQ(square->IsParallelogram(), 1);
    EXPECT_EQ(repeated->defined, 1);
    // The second vertex repeats the first, so taking the first three as they come would leave a
    // zero first direction. The frame uses vertices 0, 2 and 3.
    ExpectPoint(repeated->frame.p1, 1, 0, 0);
    ExpectPoint(repeated->frame.p2, 0, 1, 0);
    EXPECT_EQ(collinear->defined, 0);
    EXPECT_EQ(off->defined, 0);
    EXPECT_EQ(nearly->defined, 1);
    EXPECT_EQ(kite->IsParallelogram(), 0);
    EXPECT_EQ(collinear->IsParallelogram(), 0);
}

// The polygon counterpart of the plane images. The mirror is itself a polygon, so its frame has to
// serve as a plane for another element.
TEST_F(PolygonElement, ImagesMapEveryVertex)
{
    auto* src = PolygonThrough({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}});
    auto* o = P(0, 0, 0);
    auto* zTop = P(0, 0, 1);
    auto* axis = Add(StraightOf(10020, {o, zTop}));
    auto* shift = Add(StraightOf(10010, {o, zTop}));
    auto* mirror = PolygonThrough({{0, 0, 2}, {1, 0, 2}, {0, 1, 2}});
    auto* central = PolygonOf(10870, 3, {src, o});
    auto* axial = PolygonOf(10871, 3, {src, axis});
    auto* mirrored = PolygonOf(10872, 3, {src, mirror});
    auto* moved = PolygonOf(10873, 3, {src, shift});
    auto* turned = PolygonOf(10874, 3, {src, axis, Number(90)});
    auto* noAngle = PolygonOf(10874, 3, {src, axis, Number(90, false)});
    auto* badAxis = PolygonOf(10871, 3, {src, Add(StraightOf(10020, {o, P(0, 0, 0)}))});
    // An image whose count is not its source's never reads past either array.
    auto* wrongCount = PolygonOf(10873, 4, {src, shift});
    Recompute();
    for (CPolygon* p : {central, axial, mirrored, moved, turned})
        EXPECT_EQ(p->defined, 1) << p->code;
    // The checks use different vertex indices, so an image that maps just its first vertices would
    // be noticed.
    ExpectPoint(central->vertices[2], -2, -1, 0);
    ExpectPoint(axial->vertices[1], -2, 0, 0);
    ExpectPoint(mirrored->vertices[0], 1, 0, 4);
    ExpectPoint(moved->vertices[2], 2, 1, 1);
    // The quarter turn takes (2, 1) to (-1, 2). The next check makes sure the frame was rebuilt
    // from the turned vertices, as (1, 0) goes to (0, 1).
    ExpectPoint(turned->vertices[2], -1, 2, 0);
    ExpectPoint(turned->frame.p0, 0, 1, 0);
    EXPECT_EQ(noAngle->defined, 0);
    EXPECT_EQ(badAxis->defined, 0);
    EXPECT_EQ(wrongCount->defined, 0);
}

TEST_F(PolygonElement, OverflowingVerticesAreUndefined)
{
    auto* src = PolygonThrough({{1e308, 0, 0}, {1e308, 1, 0}, {1e308, 0, 1}});
    // The ends are finite but 2e308 apart, which no double can hold, so the shift is infinite in
    // x.
    auto* shift = Add(StraightOf(10010, {P(-1e308, 0, 0), P(1e308, 0, 0)}));
    auto* moved = PolygonOf(10873, 3, {src, shift});
    Recompute();
    EXPECT_EQ(src->defined, 1);
    EXPECT_EQ(moved->defined, 0);
}

// Provides the unit square in z = 0, wound from the origin. Its fourth edge, from (0, 1) back to
// (0, 0), is not a pair of neighbouring vertices in the list, so it needs a case of its own.
class PolygonPick : public PolygonElement {
protected:
    void SetUp() override
    {
        PolygonElement::SetUp();
        square = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        Recompute();
    }
    CPolygon* square = nullptr;
};

TEST_F(PolygonPick, MissReportsTheNearestBoundaryPoint)
{
    // A pick position in z = 0 with the expected return value and reported point. On a hit the
    // point is the pick itself; on a miss it is the nearest point of the outline.
    struct Case {
        double x, y;
        int hit;
        Point3 out;
    };
    const Case cases[] = {
        {0.5, 0.5, 1, {0.5, 0.5, 0}},
        {1.0, 0.5, 1, {1.0, 0.5, 0}},   // on an edge
        {0.0, 0.0, 1, {0.0, 0.0, 0}},   // on a vertex
        {2.0, 0.5, 0, {1.0, 0.5, 0}},   // beside an edge
        {2.0, 3.0, 0, {1.0, 1.0, 0}},   // beyond a corner
        {0.5, -4.0, 0, {0.5, 0.0, 0}},  // below the first edge
        {-1.0, 0.25, 0, {0.0, 0.25, 0}},  // beside the closing edge
    };
    for (const Case& c : cases) {
        Point3 out;
        EXPECT_EQ(square->HitTest(0, 0, DownAt(c.x, c.y), 0, &out), c.hit) << c.x << "," << c.y;
        ExpectPoint(out, c.out.x, c.out.y, c.out.z);
        // At zero thickness hitPoint and the output are the same point, on misses too. The next
        // test covers where they part.
        ExpectPoint(square->hitPoint, c.out.x, c.out.y, c.out.z);
    }
}

TEST_F(PolygonPick, ParallelRayWritesNothingAndThickSheetsMoveTheHitPoint)
{
    Point3 out{7, 7, 7};
    // This ray lies in the plane of the square and passes right across it, yet there is no single
    // meeting point to report, so the output keeps its marker.
    EXPECT_EQ(square->HitTest(0, 0, BoundVector{{-5, 0.5, 0}, {5, 0.5, 0}}, 0, &out), 0);
    ExpectPoint(out, 7, 7, 7);
    // Met behind the eye: no hit, and the meeting point is kept as it is.
    EXPECT_EQ(square->HitTest(0, 0, BoundVector{{3, 0.5, 1}, {3, 0.5, 2}}, 0, &out), 0);
    ExpectPoint(out, 3, 0.5, 0);

    square->style.thickness = 2;
    EXPECT_EQ(square->HitTest(0, 0, DownAt(0.5, 0.5), 0, &out), 1);
    ExpectPoint(out, 0.5, 0.5, 0);
    // The ray comes from above, so the hit point sits on the upper sheet, at +d, while out stays
    // on the middle one.
    ExpectPoint(square->hitPoint, 0.5, 0.5, PlaneThicknessForStyle(2), 1e-7);
    EXPECT_EQ(square->HitTest(0, 0, DownAt(2, 0.5), 0, &out), 0);
    ExpectPoint(out, 1, 0.5, 0);  // out is the boundary point itself
    // On a miss the offset is taken from the boundary point towards the start of the ray, here
    // from (1, 0.5, 0) towards (2, 0.5, 10). The expected point is built the same way and so has a
    // small x part as well as z.
    const Point3 near = PointAlongVector(BoundVector{{1, 0.5, 0}, {2, 0.5, 10}},
                                         PlaneThicknessForStyle(2));
    ExpectPoint(square->hitPoint, near.x, near.y, near.z);
}

// The first edge runs from x = 1 to x = 6, and x = 3 is 2 units along it. A fraction of the edge
// would be 0.4.
TEST_F(PolygonElement, ParametersAreLengthsNotFractions)
{
    auto* wide = PolygonThrough({{1, 1, 0}, {6, 1, 0}, {6, 4, 0}});
    Recompute();
    double u = 0, v = 0;
    EXPECT_EQ(wide->GetParameters(Point3{3, 1, 0}, &u, &v), 1);
    EXPECT_NEAR(u, 2, 1e-12);
    EXPECT_NEAR(v, 0, 1e-12);
}

// ---- A point placed at the parameters of a picked position lands on it.

struct ParameterCase {
    // The picked point must lie in the plane of the frame, because the test aims a ray through it.
    // In the vertical case it is p0 - 0.8 (1, 2, 0) + 0.625 (0, 0, 4) = (0.2, 0.4, 5.5).
    ElementFrame frame;
    Point3 picked;
};

// Runs the full round trip for planes and polygons: pick a position, turn it into parameters, and
// turn those back into a point. GetParameters and FramePointAt must agree on units and directions,
// also for frames that are oblique or not of unit length.
TEST_F(Planar, PlacedAtItsParametersAPointLandsWhereItWasPicked)
{
    const ParameterCase cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0.3, 0.4, 0}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 0}},       // oblique, behind p0
        {{{0, 0, 0}, {3, 0, 0}, {0, 0.5, 0}}, {-2, -1.5, 0}},  // both negative
        {{{1, 2, 3}, {2, 4, 3}, {1, 2, 7}}, {0.2, 0.4, 5.5}},  // vertical plane
        {{{1, 1, 1}, {2, 1, 2}, {1, 3, 1}}, {1.4, 1.2, 1.4}},  // tilted plane
    };
    for (const ParameterCase& c : cases) {
        auto* plane =
            PlaneOf(10050, {P(c.frame.p0.x, c.frame.p0.y, c.frame.p0.z),
                            P(c.frame.p1.x, c.frame.p1.y, c.frame.p1.z),
                            P(c.frame.p2.x, c.frame.p2.y, c.frame.p2.z)});
        // A polygon around the picked position, from the same directions.
        const Point3 a = Sub(c.frame.p1, c.frame.p0), b = Sub(c.frame.p2, c.frame.p0);
        // Here s and t are multiples of the whole direction vectors, not lengths, so corner(1, 0)
        // is p1 itself.
        auto corner = [&](double s, double t) {
            return Point3{c.frame.p0.x + s * a.x + t * b.x, c.frame.p0.y + s * a.y + t * b.y,
                          c.frame.p0.z + s * a.z + t * b.z};
        };
        // The corners reach nine direction vectors each way, so the picked positions fall well
        // inside. This matters because a miss on a polygon would return a boundary point instead.
        // The polygon's frame starts at corner(-9, -9), so its parameters differ from the plane's.
        auto* poly = PolygonThrough({corner(-9, -9), corner(9, -9), corner(9, 9), corner(-9, 9)});
        Recompute();
        ASSERT_EQ(plane->defined, 1);
        ASSERT_EQ(poly->defined, 1);
        // Picked with a ray through the position, from off the plane.
        const BoundVector n = PlaneUnitNormal(c.frame.p0, c.frame.p1, c.frame.p2);
        // The eye stands 5 units off the plane along the unit normal, moved by 0.3 in x so that
        // the ray doesn't run exactly along the normal.
        const Point3 eye{c.picked.x + 5 * n.end.x + 0.3, c.picked.y + 5 * n.end.y,
                         c.picked.z + 5 * n.end.z};
        // The far end is the eye reflected in the picked point, which puts that point at the
        // middle of the ray.
        const BoundVector ray{eye, Point3{2 * c.picked.x - eye.x, 2 * c.picked.y - eye.y,
                                          2 * c.picked.z - eye.z}};
        for (CElement* host : {static_cast<CElement*>(plane), static_cast<CElement*>(poly)}) {
            Point3 out;
            // The result is not checked: a position may lie outside the plane's drawn square, and
            // the meeting point is written all the same.
            host->HitTest(0, 0, ray, 0, &out);
            ExpectPoint(out, c.picked.x, c.picked.y, c.picked.z, 1e-9);
            double u = 0, v = 0;
            ASSERT_EQ(host->GetParameters(out, &u, &v), 1);
            // Uses the host's own frame, as u and v mean nothing in another element's frame.
            const Point3 placed = FramePointAt(host->GetFrame(), u, v);
            ExpectPoint(placed, c.picked.x, c.picked.y, c.picked.z, 1e-9);
        }
    }
}

// ---- Drawing

constexpr int kW = 160;
constexpr int kH = 120;

// Adds an offscreen target and a GL context to the element builders, so tests can draw the list
// and count coloured pixels. Tests place their shapes clear of the middle column to tell left from
// right.
class DrawPlanar : public Planar {
protected:
    void SetUp() override
    {
        Planar::SetUp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        // The context is made on the target, so the target has to exist first. A failure stops the
        // set-up at once.
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        // The charset goes first, while the context is still there, then the context, and the
        // target it was made on last. In tests that prepare no charset, labelBase is still 0 here.
        ReleaseCharset2D(&labelBase);
        DeleteGLContext();
        target.reset();
    }
    // Sets the whole view anew on every call, so a test can change a style or a name and draw
    // again with nothing carried over from the previous picture.
    QImage Draw(int withLabels = 0)
    {
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, double(kW) / kH, 0.1, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Moves the scene 15 units away from the eye. The view vector passed to DrawAll starts at
        // (0, 0, 15) and must be changed together with this distance.
        glTranslated(0.0, 0.0, -15.0);
        // White has equal channels, so the background can't count as dominant in any of them.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const RenderTarget dc = target->info();
        // Passing 0 as the label base stands for drawing without labels. With labels, the caller
        // must have filled labelBase beforehand.
        list.DrawAll(0, 0x202020, 0xFF0000, 0, &dc, 1, nullptr,
                     withLabels ? static_cast<int>(labelBase) : 0, 0x000000,
                     BoundVector{Point3{0, 0, 15}, Point3{0, 0, 0}});
        // Waits until the drawing is complete before the pixels are read back.
        glFinish();
        return target->ReadBack();
    }
    // Pixels whose channel (0 red, 1 green, 2 blue) stands out, in columns
    // [x0, x1) (window columns left to right).
    static int Dominant(const QImage& image, int channel, int x0 = 0, int x1 = kW)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = x0; x < x1; ++x) {
                const QColor p = image.pixelColor(x, y);
                const int c[3] = {p.red(), p.green(), p.blue()};
                // The channel must be above 100 and exceed both others by more than 60. The
                // remainders pick the other two: for blue, index 2, they are 0 and 1. White, grey
                // and black fail, as their channels are equal.
                if (c[channel] > 100 && c[channel] > c[(channel + 1) % 3] + 60 &&
                    c[channel] > c[(channel + 2) % 3] + 60)
                    ++n;
            }
        return n;
    }
    std::unique_ptr<ExportTarget> target;
    GLuint labelBase = 0;
};

TEST_F(DrawPlanar, PlaneFaceAndGrid)
{
    // Left half of the view: a red plane square of size 0 around (-3, 0, 0).
    auto* plane = PlaneOf(10050, {P(-3, 0, 0), P(-2, 0, 0), P(-3, 1, 0)});
    plane->style.size = 0;
    // The low byte of a colour is red: this value is counted in channel 0, while 0xFF0000 further
    // down is blue.
    plane->style.colour = 0x0000FF;
    // Hides the parent points so that their marks add no pixels. The loop ends at the plane, which
    // works because its parents stand before it in the list.
    for (CElement* e = list.head; e != plane; e = e->next)
        e->shown = 0;
    Recompute();
    const QImage face = Draw();
    ASSERT_FALSE(face.isNull());
    // The diamond has area 4: about 400 pixels at this distance, all left.
    const int filled = Dominant(face, 0);
    // The square has side 2, and 4 square units at about 93 pixels each come to some 370. Half of
    // that leaves room for differences in how edges are filled.
    EXPECT_GT(filled, 200);
    // The corners reach from x = -4.41 to x = -1.59, so nothing may appear right of the middle
    // column.
    EXPECT_EQ(Dominant(face, 0, kW / 2, kW), 0);

    plane->style.shape = 1;  // grid lines cover less than the face
    const int grid = Dominant(Draw(), 0);
    EXPECT_GT(grid, 20);
    EXPECT_LT(grid, filled);
}

TEST_F(DrawPlanar, PolygonFaceInItsOwnPlace)
{
    // Right half: a green triangle; a thick one draws two sheets.
    auto* tri = PolygonThrough({{1, -2, 0}, {5, -2, 0}, {3, 2, 0}});
    tri->style.colour = 0x00FF00;
    for (CElement* e = list.head; e != tri; e = e->next)
        e->shown = 0;
    Recompute();
    const QImage image = Draw();
    EXPECT_GT(Dominant(image, 1, kW / 2, kW), 300);
    EXPECT_EQ(Dominant(image, 1, 0, kW / 2), 0);
    tri->style.thickness = 4;
    EXPECT_GT(Dominant(Draw(), 1, kW / 2, kW), 300);
    // Set by hand after the last Recompute, as another one would evaluate the polygon again and
    // make it defined.
    tri->defined = 0;  // an undefined polygon is not drawn
    tri->style.thickness = 0;
    EXPECT_EQ(Dominant(Draw(), 1), 0);
}

// Rows of the picture holding pixels whose channel stands out.
std::vector<int> DominantRows(const QImage& image, int channel)
{
    // Rows are collected from the top down and the inner loop stops at the first match, so the
    // list is ascending without repeats. Its front and back are the topmost and bottommost
    // coloured rows.
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            const int c[3] = {p.red(), p.green(), p.blue()};
            if (c[channel] > 100 && c[channel] > c[(channel + 1) % 3] + 60 &&
                c[channel] > c[(channel + 2) % 3] + 60) {
                rows.push_back(y);
                break;
            }
        }
    return rows;
}

// Seen edge-on through a strong parallel zoom, a thick outline is two sheets
// 2 d apart, d the thickness offset of its style.
TEST_F(DrawPlanar, ThickSheetsStandTwiceTheirOffsetApart)
{
    auto* square = PolygonThrough({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    square->style.shape = 1;
    square->style.thickness = 2;
    square->style.colour = 0x00FF00;
    auto* plane = PlaneOf(10050, {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)});
    plane->style.shape = 1;
    plane->style.colour = 0xFF0000;  // blue
    // Here the loop covers the whole list, because the square comes before the plane's points and
    // both shapes have to stay visible.
    for (CElement* e = list.head; e; e = e->next)
        e->shown = e == square || e == plane;
    Recompute();
    // 5000 pixels a unit; the eye looks along +y, so picture rows follow z.
    auto edgeOn = [&]() {
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // 0.032 units over 160 columns and 0.024 over 120 rows are both 5000 pixels a unit, so the
        // picture isn't stretched. The depth range of -10 to 10 takes in both shapes entirely.
        glOrtho(-0.016, 0.016, -0.012, 0.012, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The turn sends world z to window y and world y to depth, which shows both shapes, lying
        // in z = 0, exactly from the side.
        glRotated(-90, 1, 0, 0);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const RenderTarget dc = target->info();
        list.DrawAll(0, 0x202020, 0xFF0000, 1, &dc, 1, nullptr, 0, 0,
                     BoundVector{Point3{0, -5, 0}, Point3{0, 0, 0}});
        glFinish();
        return target->ReadBack();
    };
    const double pixelsPerUnit = kH / 0.024;
    for (int thickness : {2, 4}) {
        square->style.thickness = thickness;
        plane->style.thickness = thickness;
        const QImage image = edgeOn();
        // One sheet is at +d and the other at -d, so the rows are 2 d times 5000 apart. An offset
        // of 0.001, for instance, would give 10 rows.
        const double apart = 2 * PlaneThicknessForStyle(thickness) * pixelsPerUnit;
        for (int channel : {1, 2}) {
            const std::vector<int> rows = DominantRows(image, channel);
            ASSERT_FALSE(rows.empty()) << channel;
            EXPECT_NEAR(rows.back() - rows.front(), apart, 3.0) << channel << " " << thickness;
            // Two thin sheets, nothing between them.
            EXPECT_LT(rows.size(), 8u) << channel;
        }
    }
}

// The plane's label stands at the first corner of its square, the polygon's
// at the middle of its frame's first edge and third point.
TEST_F(DrawPlanar, LabelsStandAtTheirAnchors)
{
    const RenderTarget dc = target->info();
    const LogFont font = MakeLogFont("DejaVu Sans", -16, 700);
    // Labels need a font that the machine may lack, so the test is skipped then instead of
    // failing.
    if (PrepareCharset2D(&dc, &labelBase, &font) == 0)
        GTEST_SKIP() << "no label charset on this machine";
    auto* plane = PlaneOf(10050, {P(-3, 0, 0), P(-2, 0, 0), P(-3, 1, 0)});
    plane->style.size = 0;
    auto* tri = PolygonThrough({{1, -2, 0}, {5, -2, 0}, {3, 2, 0}});
    for (CElement* e = list.head; e; e = e->next)
        e->shown = e == plane || e == tri;
    Recompute();
    const struct {
        CElement* e;
        // The plane's anchor is p0 plus the square root of 2 along x. For the triangle, the middle
        // of the first edge is (3, -2, 0), and halfway from there to (3, 2, 0) is (3, 0, 0).
        Point3 anchor;
    } cases[] = {{plane, {-3 + std::sqrt(2.0), 0, 0}}, {tri, {3, 0, 0}}};
    for (const auto& c : cases) {
        // The two pictures differ in nothing but the name, so each changed pixel belongs to the
        // label. The name is cleared again, so the second case starts from the same plain picture.
        const QImage plain = Draw(1);
        c.e->name = "MMM";
        const QImage named = Draw(1);
        c.e->name.reset();
        // The box of the pixels the label changed starts at the anchor's pixel.
        int left = kW, bottom = -1, changed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (plain.pixelColor(x, y) != named.pixelColor(x, y)) {
                    ++changed;
                    left = std::min(left, x);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(changed, 20) << c.e->kind;
        const Point3 w = ProjectToWindow(c.anchor);
        EXPECT_NEAR(left, w.x, 4.0) << c.e->kind;
        // Window y counts up from the bottom and picture rows count down from the top, hence the
        // flip. The baseline corner of the text is its left column and its lowest row.
        EXPECT_NEAR(bottom, kH - 1 - w.y, 4.0) << c.e->kind;
    }
}

// ---- Files

class PlanarFiles : public ::testing::Test {
protected:
    // Builds a complete document for each test, so a test may damage its elements freely without
    // affecting the others.
    void SetUp() override
    {
        ResetApp();
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        ASSERT_EQ(result, 1);
        Build(doc->elements);
    }
    // Wires the parents before the element is appended, in the order given. The parents must
    // already be in the list.
    template <class T>
    T* Add(CElementList* l, T* e, std::initializer_list<CElement*> parents = {})
    {
        int i = 0;
        for (CElement* p : parents)
            e->parents[i++] = p;
        l->Append(e);
        return e;
    }
    // Every plane and polygon code, with the parents each needs.
    void Build(CElementList* l)
    {
        const KindDefaultStyle row{0, 1, 0, 30, 0, 0, 0x00FF00};
        auto* a = Add(l, MakeFreePoint({0, 0, 0}, row, "A"));
        auto* b = Add(l, MakeFreePoint({2, 0, 0}, row));
        auto* c = Add(l, MakeFreePoint({2, 1, 0}, row));
        auto* d = Add(l, MakeFreePoint({0, 1, 0}, row));
        auto* q = Add(l, MakeFreePoint({1, 1, 3}, row));
        auto* z = Add(l, MakeFreePoint({0, 0, 1}, row));
        auto* seg = Add(l, MakeStraight(10015, a, b, row));
        auto* vec = Add(l, MakeStraight(10010, a, z, row));
        auto* line = Add(l, MakeStraight(10020, a, z, row));
        auto* angle = Add(l, new CFreeNumber(row, 0, nullptr, 0));
        // The angle of the turned images. It needs a value, as an image without one would be
        // undefined and the round-trip test expects every element to be defined.
        angle->SetInitialValue(30);
        plane = Add(l, new CPlane(10050, row, 3), {a, b, d});
        plane->name = std::string("pi");
        plane->style.thickness = 2;
        plane->style.shape = 1;
        Add(l, new CPlane(10075, row, 2), {a, q});
        Add(l, new CPlane(10076, row, 1), {seg});
        Add(l, new CPlane(10080, row, 2), {plane, q});
        Add(l, new CPlane(10081, row, 2), {line, q});
        polygon = Add(l, new CPolygon(10055, row, 4, 1), {a, b, c, d});
        // A negative offset, so that the round trip also shows the sign surviving.
        polygon->labelOffsetX = -3;
        Add(l, new CPlane(10080, row, 2), {polygon, q});
        // The order follows the codes: t = 0 pairs 10860 and 10870 with a point, 1 with a line, 2
        // with a polygon as the mirror and 3 with a vector. Reordering one without the other gives
        // images the wrong kind of parent.
        CElement* mirrors[] = {q, line, polygon, vec};
        for (int t = 0; t < 4; ++t) {
            Add(l, new CPlane(10860 + t, row, 2), {plane, mirrors[t]});
            // Overwritten on each pass, so image ends as the last one, code 10873 with the vector.
            image = Add(l, new CPolygon(10870 + t, row, 4, 1), {polygon, mirrors[t]});
        }
        Add(l, new CPlane(10864, row, 3), {plane, line, angle});
        Add(l, new CPolygon(10874, row, 4, 1), {polygon, line, angle});
        // The same plane is both source and mirror, so one record names the same parent twice.
        Add(l, new CPlane(10862, row, 2), {plane, plane});
        // Frames have to be computed before saving, since a plane's record contains its frame.
        l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    }
    QByteArray Bytes(CConstructionDoc* d)
    {
        QByteArray out;
        EXPECT_TRUE(DocumentBytes(d, d->elements, &out));
        return out;
    }
    std::unique_ptr<CConstructionDoc> Empty()
    {
        int result = 0;
        return std::make_unique<CConstructionDoc>(1, "u", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    }
    // Offset of the element's record in the file bytes (after a save wrote
    // its parent indices).
    static qsizetype RecordAt(const QByteArray& file, CElement* e, QByteArray* record)
    {
        // Finds the record by saving the element again and searching for those bytes. The second
        // search makes sure the match is unique; otherwise a test could change bytes of another
        // element.
        BinaryWriter w(*record);
        e->Save(w);
        const qsizetype at = file.indexOf(*record);
        EXPECT_GE(at, 0);
        EXPECT_EQ(file.indexOf(*record, at + 1), -1);
        return at;
    }
    static QByteArray WithI32(QByteArray file, qsizetype at, std::int32_t v)
    {
        // Writes the four bytes lowest first, so 5 becomes 05 00 00 00 and -1 becomes FF FF FF FF.
        // The file is passed by value, so the caller's bytes stay as they were.
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return file;
    }
    int Read(const QByteArray& bytes)
    {
        // Reads into a throwaway document, so a refused file can't affect the next attempt.
        auto e = Empty();
        return ReadDocumentBytes(e.get(), bytes);
    }

    std::unique_ptr<CConstructionDoc> doc;
    // These point at elements in the list of doc and are valid only as long as it lives.
    CPlane* plane = nullptr;
    CPolygon* polygon = nullptr;
    CPolygon* image = nullptr;  // the translated polygon
};

TEST_F(PlanarFiles, EveryCodeRoundTripsByteForByte)
{
    for (CElement* e = doc->elements->head; e; e = e->next)
        EXPECT_EQ(e->defined, 1) << e->code;
    const QByteArray first = Bytes(doc.get());
    auto e = Empty();
    ASSERT_EQ(ReadDocumentBytes(e.get(), first), kFileRead);
    // Writing what was read must give the same bytes, which covers every stored field without
    // naming them one by one.
    EXPECT_EQ(Bytes(e.get()), first);

    CElementList* l = e->elements;
    ASSERT_EQ(l->Count(), doc->elements->Count());
    auto* readPlane = static_cast<CPlane*>(l->FindByIndex(plane->index, 1));
    ASSERT_EQ(readPlane->code, 10050);
    // Checked before RecomputeAll, so the frame must have come from the file.
    ExpectPoint(readPlane->frame.p1, 2, 0, 0);
    // Read, never drawn, and picked on its square at once.
    Point3 out;
    EXPECT_EQ(readPlane->HitTest(0, 0, DownAt(0.2, 0.1), 0, &out), 1);
    auto* readPolygon = static_cast<CPolygon*>(l->FindByIndex(polygon->index, 0));
    EXPECT_EQ(readPolygon->vertexCount, 4);
    EXPECT_EQ(readPolygon->labelOffsetX, -3);
    // A polygon's record holds its vertex count but no positions, so the vertices can be checked
    // only after this. Writing once more shows that recomputing changes nothing that is stored.
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    EXPECT_EQ(readPolygon->defined, 1);
    ExpectPoint(readPolygon->vertices[2], 2, 1, 0);
    EXPECT_EQ(Bytes(e.get()), first);
}

TEST_F(PlanarFiles, PlaneRecordIsTheBaseAndNineDoubles)
{
    QByteArray base, full;
    BinaryWriter wb(base), wf(full);
    // The qualified call writes the base part alone, which gives the length at which the plane's
    // own data begins.
    plane->CElement::Save(wb);
    plane->Save(wf);
    ASSERT_EQ(full.size(), base.size() + 72);
    BinaryReader r(full.mid(base.size()));
    // The three frame points in order, x, y, z each: (0, 0, 0), (2, 0, 0) and (0, 1, 0), the
    // positions of a, b and d. Nine doubles of 8 bytes make the 72 above.
    for (double expected : {0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        EXPECT_EQ(r.f64(), expected);

    QByteArray pbase, pfull;
    BinaryWriter wpb(pbase), wpf(pfull);
    polygon->CElement::Save(wpb);
    polygon->Save(wpf);
    ASSERT_EQ(pfull.size(), pbase.size() + 4);
    EXPECT_EQ(BinaryReader(pfull.mid(pbase.size())).i32(), 4);
}

TEST_F(PlanarFiles, ReaderRefusesBrokenRecords)
{
    const QByteArray file = Bytes(doc.get());
    ASSERT_EQ(Read(file), kFileRead);
    QByteArray rec;
    const qsizetype planeAt = RecordAt(file, plane, &rec);
    // The frame is the last 72 bytes of the plane's record, so its start is found from the end,
    // whatever the length of the base part and the name.
    const qsizetype frameAt = planeAt + rec.size() - 72;
    rec.clear();
    const qsizetype polyCount = RecordAt(file, polygon, &rec) + rec.size() - 4;
    rec.clear();
    const qsizetype imageCount = RecordAt(file, image, &rec) + rec.size() - 4;

    QByteArray nan = file;
    const double bad = std::numeric_limits<double>::quiet_NaN();
    // Offset 8 is the second double, p0.y. The infinity below goes to offset 64, the ninth, p2.z,
    // so both ends of the frame are covered.
    std::memcpy(nan.data() + frameAt + 8, &bad, 8);
    EXPECT_EQ(Read(nan), kFileNotConstruction) << "a frame that is not finite";
    QByteArray inf = file;
    const double huge = std::numeric_limits<double>::infinity();
    std::memcpy(inf.data() + frameAt + 64, &huge, 8);
    EXPECT_EQ(Read(inf), kFileNotConstruction);

    struct Case {
        const char* what;
        qsizetype at;
        std::int32_t value;
    };
    // A polygon through points must have as many vertices as parents, four here, so 5 and 3 both
    // fail. An image can't be held to its parent count, so its limits are at least three vertices
    // and a number the file could plausibly support.
    const Case cases[] = {
        {"more vertices than parents", polyCount, 5},
        {"fewer vertices than parents", polyCount, 3},
        {"negative count", polyCount, -1},
        {"image of fewer than three vertices", imageCount, 2},
        {"negative image count", imageCount, -4},
        {"image count no file can back", imageCount, 0x7FFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(WithI32(file, c.at, c.value)), kFileNotConstruction) << c.what;
    // The unchanged count is read.
    EXPECT_EQ(Read(WithI32(file, imageCount, 4)), kFileRead);
    // An image of another count than its source (a macro applied to another
    // polygon) is read and undefined, its source read only as far as it goes.
    auto other = Empty();
    // Five is a valid count for an image, though its source has four vertices. The mismatch is
    // left to the evaluation, which marks the image undefined.
    ASSERT_EQ(ReadDocumentBytes(other.get(), WithI32(file, imageCount, 5)), kFileRead);
    other->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    auto* read = static_cast<CPolygon*>(other->elements->FindByIndex(image->index, 0));
    ASSERT_EQ(read->code, image->code);
    EXPECT_EQ(read->vertexCount, 5);
    EXPECT_EQ(read->defined, 0);
}

TEST_F(PlanarFiles, EveryTruncationIsRefused)
{
    const QByteArray file = Bytes(doc.get());
    QByteArray rec;
    const qsizetype from = RecordAt(file, plane, &rec);
    // Cuts the file at every third length from the start of the plane's record to the end, which
    // reaches inside the plane and polygon records as well as between them.
    for (qsizetype n = from; n < file.size(); n += 3)
        EXPECT_EQ(Read(file.left(n)), kFileNotConstruction) << n;
}

// The writer refuses what the reader would refuse; an image of another
// count than its source is written, undefined, and read back.
TEST_F(PlanarFiles, WriterRefusesMismatchedCounts)
{
    QByteArray out;
    // Count and array are changed together, so the image agrees with itself and differs just from
    // its source. That is allowed and must survive a write and a read.
    image->vertexCount = 3;
    image->vertices.resize(3);
    ASSERT_TRUE(DocumentBytes(doc.get(), doc->elements, &out));
    EXPECT_EQ(Read(out), kFileRead);
    image->vertexCount = 4;
    image->vertices.resize(4);
    EXPECT_TRUE(DocumentBytes(doc.get(), doc->elements, &out));
    // Now the array is shorter than the count, so the element contradicts itself and the whole
    // document is refused.
    image->vertices.resize(3);
    EXPECT_FALSE(DocumentBytes(doc.get(), doc->elements, &out)) << "fewer vertices than its count";
    image->vertices.resize(4);
    // Count and array agree at 5, but the polygon still has four parents, and one through points
    // needs a parent for each vertex.
    polygon->vertexCount = 5;
    polygon->vertices.resize(5);
    EXPECT_FALSE(ElementWritable(polygon));
}

// A macro's image of an input polygon applies to a polygon of any count;
// with another count than recorded the image is undefined.
TEST_F(PolygonElement, MacroImageOfASourceOfAnotherCountIsUndefined)
{
    MacroSlot m;
    m.body = new CElementList;
    auto* image = new CPolygon(10873, Row(), 4, 1);
    // The image in the macro's body has no parent pointers. Its indices 0 and 1 refer to the
    // inputs, the source polygon and the vector, in the order used in the arrays below.
    image->parentIndices[0] = 0;
    image->parentIndices[1] = 1;
    m.body->Append(image);
    m.inputCount = 2;
    m.inputKinds = {10, 2};
    EXPECT_TRUE(MacroRecordValid(m));
    auto* o = P(0, 0, 0);
    auto* v = Add(StraightOf(10010, {o, P(0, 0, 1)}));
    auto* triangle = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto* square = PolygonThrough({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    CElement* withTriangle[] = {triangle, v, nullptr};
    CElement* withSquare[] = {square, v, nullptr};
    // Being applicable doesn't depend on the vertex count, so both polygons are accepted. The
    // difference shows only after Recompute.
    EXPECT_TRUE(MacroApplicable(m, withTriangle));
    EXPECT_TRUE(MacroApplicable(m, withSquare));
    for (CElement* source : {triangle, square}) {
        // Each copy takes the recorded count of four from the image and then gets real parents.
        // Only the square has four vertices, so the copy made from the triangle ends undefined.
        auto* copy = new CPolygon(*image);
        copy->parents[0] = source;
        copy->parents[1] = v;
        Add(copy);
        Recompute();
        EXPECT_EQ(copy->defined, source == square ? 1 : 0);
    }
    // The slot was filled by hand, so it is released by hand together with its body. The copies
    // were added to the test's own list and are separate from it.
    FreeMacroSlot(&m);
}

}  // namespace
