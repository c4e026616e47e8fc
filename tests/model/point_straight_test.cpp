/*
 * Builds small constructions of points and straights and checks the coordinates, the defined
 * flags, the line parameters, the picking and the saved records they produce. A typical test
 * appends parents before the elements derived from them, recomputes the shared list, then reads
 * the results, so an edit to a parent shows up after the next recomputation. Some tests call
 * Compute, HitTest, Save or Load directly on an element to isolate that step. A failed computation
 * is expected to clear the defined flag, and two tests also pin that the last good position stays
 * in place.
 */
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"

#include "model_fakes.h"
#include "platform/binary_io.h"
#include "render/styles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fakes;

namespace {

constexpr double kPi = 3.141592653589793;

// The tolerance is absolute. At a coordinate of 1e300, neighbouring doubles lie far more than 1e-9
// apart, so there the check amounts to exact equality.
void ExpectPoint(Point3 p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
    EXPECT_NEAR(p.z, z, 1e-9);
}

// Owns the elements of one small construction, built in order.
class Construction : public ListTest {
protected:
    CCalculation* Number(double v) { return Add(ValueNumber(v)); }
    // The inner Add calls finish before the outer one, and a braced list is evaluated left to
    // right, so a, b and c enter the list ahead of the plane that depends on them. Their order
    // also sets which way the normal points.
    CElement* Plane(Point3 a, Point3 b, Point3 c)
    {
        // A plane through three free points: its frame is a, b, c.
        return Add(Derived(new CPlane(10050, Row(), 3),
                           {Add(FreePoint(a.x, a.y, a.z)), Add(FreePoint(b.x, b.y, b.z)),
                            Add(FreePoint(c.x, c.y, c.z))}));
    }
};

// ---- Points

using PointElement = Construction;

TEST_F(PointElement, FreePointKeepsItsPosition)
{
    auto* p = Add(FreePoint(1, 2, 3));
    // Repeated passes must not move or undefine a point that has nothing to be computed from.
    for (int i = 0; i < 3; ++i)
        Recompute();
    EXPECT_EQ(p->defined, 1);
    ExpectPoint(p->position, 1, 2, 3);
}

TEST_F(PointElement, CoordinatesFromNumbersAreDividedByTheUnit)
{
    auto* x = Number(1);
    auto* y = Number(2);
    auto* z = Number(3);
    auto* p = Add(PointOf(10002, {x, y, z}));
    Recompute(1, 2.0);
    EXPECT_EQ(p->defined, 1);
    ExpectPoint(p->position, 0.5, 1, 1.5);
    // One missing coordinate is enough to undefine the whole point, even though x and z still have
    // values.
    SetHasValue(y, false);
    Recompute(1, 2.0);
    EXPECT_EQ(p->defined, 0);
    ExpectPoint(p->position, 0.5, 1, 1.5);  // the previous value stays
}

// Two routes to the same midpoint: from the two points directly, and from the segment between
// them. Both average the ends, as in (0 + 2) / 2 = 1 for x.
TEST_F(PointElement, MidpointsOfPointsAndSegments)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(2, 4, -6));
    auto* m = Add(PointOf(10070, {a, b}));
    auto* s = Add(StraightOf(10015, {a, b}));
    auto* ms = Add(PointOf(10077, {s}));
    Recompute();
    ExpectPoint(m->position, 1, 2, -3);
    ExpectPoint(ms->position, 1, 2, -3);
    EXPECT_EQ(ms->defined, 1);
}

// The direction is normalised, so the distance from a to b does not scale the move: x = 1 + (-2 /
// 2) * 1 = 0. Using the raw difference of length 2 would give -1 instead.
TEST_F(PointElement, MovedAlongTheDirectionToASecondPoint)
{
    auto* a = Add(FreePoint(1, 0, 0));
    auto* b = Add(FreePoint(3, 0, 0));
    auto* d = Number(-2);
    auto* p = Add(PointOf(10790, {a, b, d}));
    Recompute(1, 2.0);
    EXPECT_EQ(p->defined, 1);
    ExpectPoint(p->position, 0, 0, 0);  // 1 unit (-2 / 2) away from b's side
    // With b on a there is no direction to move along, so the point must become undefined.
    b->position = a->position;
    Recompute();
    EXPECT_EQ(p->defined, 0);
}

TEST_F(PointElement, TransformedImages)
{
    auto* p = Add(FreePoint(1, 2, 3));
    auto* c = Add(FreePoint(0, 0, 1));
    auto* o = Add(FreePoint(0, 0, 0));
    auto* z = Add(FreePoint(0, 0, 1));
    auto* axis = Add(StraightOf(10020, {o, z}));
    auto* v = Add(StraightOf(10010, {o, c}));
    auto* plane = Plane(Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{0, 1, 0});
    // The default recomputation takes this as degrees: a quarter turn about the z axis sends (x,
    // y) to (-y, x), so (1, 2, 3) becomes (-2, 1, 3).
    auto* angle = Number(90);
    auto* central = Add(PointOf(10800, {p, c}));
    auto* axial = Add(PointOf(10801, {p, axis}));
    auto* mirrored = Add(PointOf(10802, {p, plane}));
    auto* moved = Add(PointOf(10803, {p, v}));
    auto* turned = Add(PointOf(10804, {p, axis, angle}));
    Recompute();
    // A reflection through c is 2c - p, so z = 2 * 1 - 3 = -1. The axial image is a half turn
    // about the z axis, which negates x and y and keeps z.
    ExpectPoint(central->position, -1, -2, -1);
    ExpectPoint(axial->position, -1, -2, 3);
    ExpectPoint(mirrored->position, 1, 2, -3);
    ExpectPoint(moved->position, 1, 2, 4);
    ExpectPoint(turned->position, -2, 1, 3);
    for (CElement* e : {(CElement*)central, (CElement*)axial, (CElement*)mirrored,
                        (CElement*)moved, (CElement*)turned})
        EXPECT_EQ(e->defined, 1);

    SetHasValue(angle, false);  // a defined number without a value
    Recompute();
    EXPECT_EQ(axis->defined, 1);
    EXPECT_EQ(turned->defined, 0);
    ExpectPoint(turned->position, -2, 1, 3);  // the previous value stays
    // The angle gets its value back first, so that the next failure of the turned point can come
    // from the axis alone.
    SetHasValue(angle, true);
    z->position = o->position;  // degenerate axis
    Recompute();
    EXPECT_EQ(axis->defined, 0);
    EXPECT_EQ(axial->defined, 0);   // dependant of an undefined element
    EXPECT_EQ(turned->defined, 0);
}

// The zero vector counts as defined, so the parent's flag does not stop this rotation. The
// computation itself has to reject an axis without a direction.
TEST_F(PointElement, RotationWithADegenerateVectorAxisFails)
{
    auto* p = Add(FreePoint(1, 0, 0));
    auto* o = Add(FreePoint(0, 0, 0));
    auto* axis = Add(StraightOf(10010, {o, o}));  // a zero vector stays defined
    auto* angle = Number(kPi);
    auto* turned = Add(PointOf(10804, {p, axis, angle}));
    Recompute(0);
    EXPECT_EQ(axis->defined, 1);
    EXPECT_EQ(turned->defined, 0);
}

// A result that overflows is undefined, so the construction can still be saved.
TEST_F(PointElement, OverflowingImagesAreUndefined)
{
    // The vector is 2e308 long, beyond the largest double of about 1.8e308, yet its two end points
    // are finite and it stays defined. The image of p would lie at 3e308, so the moved point
    // fails, and so does the moved segment that has p as an end.
    auto* p = Add(FreePoint(1e308, 0, 0));
    auto* a = Add(FreePoint(-1e308, 0, 0));
    auto* b = Add(FreePoint(1e308, 0, 0));
    auto* v = Add(StraightOf(10010, {a, b}));
    auto* moved = Add(PointOf(10803, {p, v}));
    auto* seg = Add(StraightOf(10015, {p, a}));
    auto* movedSeg = Add(StraightOf(10813, {seg, v}));
    Recompute();
    EXPECT_EQ(v->defined, 1);
    EXPECT_EQ(moved->defined, 0);
    EXPECT_EQ(movedSeg->defined, 0);
}

// One pick along the negative z axis: the point's depth below the ray's start, its sideways offset
// in multiples of the drawn radius, the projection (0 central, 1 parallel) and whether a hit is
// expected.
struct PickCase {
    double eyeDistance;
    double offsetInRadii;
    int projection;
    bool hit;
};

TEST_F(PointElement, HitToleranceGrowsWithDistance)
{
    // The radius must be positive, or the offsets would all collapse to zero and the near misses
    // would become hits.
    const double r = PointSizeForStyle(1, 0);
    ASSERT_GT(r, 0.0);
    // The pairs straddle the limit by a tenth of a radius. At depth 3 the factor 3 / 5 = 0.6 is
    // raised to 1, and in parallel projection depth 600 gives 600 / 300 = 2.
    const PickCase cases[] = {
        {10, 1.9, 0, true}, {10, 2.1, 0, false},  // factor 10 / 5 = 2
        {3, 0.9, 0, true},  {3, 1.1, 0, false},   // factor never below 1
        {600, 1.9, 1, true}, {600, 2.1, 1, false},  // parallel: / 300
    };
    const BoundVector ray{Point3{0, 0, 0}, Point3{0, 0, -1000}};
    for (const PickCase& c : cases) {
        CPointElement p(10000, Row(1), 0);
        p.position = Point3{c.offsetInRadii * r, 0, -c.eyeDistance};
        Point3 out;
        EXPECT_EQ(p.HitTest(0, 0, ray, c.projection, &out) != 0, c.hit)
            << c.eyeDistance << " " << c.offsetInRadii;
        // The position is reported through both the output argument and the stored hit point, on a
        // miss as well as on a hit.
        ExpectPoint(out, p.position.x, p.position.y, p.position.z);
        ExpectPoint(p.hitPoint, p.position.x, p.position.y, p.position.z);
    }
    // This point lies exactly on the ray's extension but behind its start, so the sideways
    // distance alone would accept it.
    CPointElement behind(10000, Row(1), 0);
    behind.position = Point3{0, 0, 1};
    Point3 out;
    EXPECT_EQ(behind.HitTest(0, 0, ray, 0, &out), 0);
}

TEST_F(PointElement, RecordIsTheBaseAndThreeDoubles)
{
    CPointElement p(10000, Row(), 0);
    p.position = Point3{0.1, -2.5, 1e300};
    QByteArray bytes;
    BinaryWriter w(bytes);
    p.Save(w);
    QByteArray base;
    BinaryWriter wb(base);
    // The qualified call bypasses the override and writes the base part alone, which leaves three
    // doubles of 8 bytes as the difference of 24.
    p.CElement::Save(wb);
    EXPECT_EQ(bytes.size(), base.size() + 24);
    BinaryReader r(bytes);
    // Load expects the two leading integers of the record to have been consumed by its caller.
    r.i32();
    r.i32();
    CPointElement q(10000, Row(), 0);
    ASSERT_EQ(q.Load(r, 7001), 1);
    ExpectPoint(q.position, 0.1, -2.5, 1e300);
    // One byte short, the last double cannot be read in full, and Load has to report failure with
    // 0.
    BinaryReader shortRecord(bytes.left(bytes.size() - 1));
    shortRecord.i32();
    shortRecord.i32();
    CPointElement s(10000, Row(), 0);
    EXPECT_EQ(s.Load(shortRecord, 7001), 0);
}

// ---- Straights

using StraightElement = Construction;

// A query point on the x axis and the parameter expected for it. The straight runs from x = 0 to x
// = 2, so u is x / 2 before any clamping.
struct ParamCase {
    int code;
    double x;
    double u;
};

// Segments clamp to 0 and 1, a ray clamps below 0 only, and a line does not clamp: x = 3 gives 1
// on a segment but 1.5 on a ray or line. A straight has no second parameter, so v must keep the 77
// it came in with.
TEST_F(StraightElement, ParametersClampByKind)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    const ParamCase cases[] = {
        {10015, 3, 1}, {10015, -1, 0}, {10015, 1, 0.5}, {10010, 3, 1},
        {10020, 3, 1.5}, {10020, -1, -0.5}, {10025, 3, 1.5}, {10025, -1, 0},
    };
    for (const ParamCase& c : cases) {
        // These straights never join the list. The smart pointer owns them, and Compute is called
        // on them directly.
        std::unique_ptr<CStraightElement> s(StraightOf(c.code, {a, b}));
        s->Compute(&list, 1, 1.0);
        double u = 99, v = 77;
        EXPECT_EQ(s->GetParameters(Point3{c.x, 0, 0}, &u, &v), 1);
        EXPECT_NEAR(u, c.u, 1e-12) << c.code << " " << c.x;
        EXPECT_EQ(v, 77);
    }
}

// Projecting onto a zero-length straight would divide by zero, so the parameter falls back to 0.
// The starting value 5 shows that u is really written, and a null v is accepted.
TEST_F(StraightElement, ZeroLengthGivesParameterZero)
{
    auto* a = Add(FreePoint(1, 1, 1));
    for (int code : {10015, 10010}) {
        std::unique_ptr<CStraightElement> s(StraightOf(code, {a, a}));
        s->Compute(&list, 1, 1.0);
        EXPECT_EQ(s->defined, 1);
        double u = 5;
        s->GetParameters(Point3{2, 2, 2}, &u, nullptr);
        EXPECT_EQ(u, 0.0);
    }
}

// The points differ by 1e-7, so coincidence is judged with a tolerance and not by equality. Lines
// and rays need a direction from them; segments and vectors may shrink to nothing.
TEST_F(StraightElement, CoincidingPointsUndefineLinesAndRaysOnly)
{
    auto* a = Add(FreePoint(1, 1, 1));
    auto* b = Add(FreePoint(1, 1, 1 + 1e-7));
    auto* line = Add(StraightOf(10020, {a, b}));
    auto* ray = Add(StraightOf(10025, {a, b}));
    auto* segment = Add(StraightOf(10015, {a, b}));
    auto* vector = Add(StraightOf(10010, {a, b}));
    Recompute();
    EXPECT_EQ(line->defined, 0);
    EXPECT_EQ(ray->defined, 0);
    EXPECT_EQ(segment->defined, 1);
    EXPECT_EQ(vector->defined, 1);
}

TEST_F(StraightElement, VectorSumDrawnFromAPoint)
{
    auto* o = Add(FreePoint(0, 0, 0));
    auto* x = Add(FreePoint(1, 0, 0));
    auto* y = Add(FreePoint(0, 1, 0));
    auto* at = Add(FreePoint(5, 5, 5));
    auto* u = Add(StraightOf(10010, {o, x}));
    auto* v = Add(StraightOf(10010, {o, y}));
    auto* sum = Add(StraightOf(10110, {u, v, at}));
    Recompute();
    ExpectPoint(sum->point1, 5, 5, 5);
    ExpectPoint(sum->point2, 6, 6, 5);
    // The bound vector's end is an absolute position, (5, 5, 5) + (1, 1, 0), and not the bare sum.
    ExpectPoint(sum->boundVector.end, 6, 6, 5);
}

TEST_F(StraightElement, ParallelAndPerpendiculars)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    auto* p = Add(FreePoint(1, 3, 0));
    auto* onLine = Add(FreePoint(5, 0, 0));
    auto* base = Add(StraightOf(10015, {a, b}));
    auto* parallel = Add(StraightOf(10085, {base, p}));
    auto* perpendicular = Add(StraightOf(10090, {base, p}));
    auto* degenerate = Add(StraightOf(10090, {base, onLine}));
    // The second and third points are swapped against the usual order, so the normal is (0, 1, 0)
    // x (1, 0, 0) = (0, 0, -1), and the perpendicular from p ends at z = -1.
    auto* plane = Plane(Point3{0, 0, 0}, Point3{0, 1, 0}, Point3{1, 0, 0});
    auto* normal = Add(StraightOf(10091, {plane, p}));
    Recompute();
    ExpectPoint(parallel->point1, 1, 3, 0);
    // The parallel carries over the base's full difference (2, 0, 0) from p, while the
    // perpendicular ends at the foot of p on the base.
    ExpectPoint(parallel->point2, 3, 3, 0);
    ExpectPoint(perpendicular->point2, 1, 0, 0);
    EXPECT_EQ(perpendicular->defined, 1);
    EXPECT_EQ(degenerate->defined, 0);  // from a point on the line
    ExpectPoint(normal->point2, 1, 3, -1);  // unit normal of the frame's order
}

TEST_F(StraightElement, ParallelTakesItsDirectionFromTheDefiningPoints)
{
    // A copied or loaded segment holds its two points before its first
    // Compute rebuilds the bound vector; a parallel reads the points.
    auto* p = Add(FreePoint(1, 3, 0));
    auto* base = Add(new CStraightElement(10015, Row(), 0));
    base->point1 = Point3{0, 0, 0};
    base->point2 = Point3{2, 0, 0};
    base->defined = 1;
    auto* parallel = Add(StraightOf(10085, {base, p}));
    // Only the parallel is computed. A pass over the list would also compute the base and hide
    // which of its data is read.
    parallel->Compute(&list, 1, 1.0);
    EXPECT_EQ(parallel->defined, 1);
    ExpectPoint(parallel->point2, 3, 3, 0);
}

// The zero segment stays defined, so the perpendicular must notice for itself that there is no
// direction. The planted point lies 7 units from p and would look like a usable second point if it
// were taken over.
TEST_F(StraightElement, PerpendicularToADegenerateLineIsUndefined)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* p = Add(FreePoint(1, 3, 0));
    auto* zero = Add(StraightOf(10015, {a, a}));
    auto* perpendicular = Add(StraightOf(10090, {zero, p}));
    perpendicular->point2 = Point3{1, 3, 7};  // a stale point must not be used
    Recompute();
    EXPECT_EQ(zero->defined, 1);
    EXPECT_EQ(perpendicular->defined, 0);
}

TEST_F(StraightElement, IntersectionLineOfTwoPlanes)
{
    auto* xy = Plane(Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{0, 1, 0});
    auto* xz = Plane(Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{0, 0, 1});
    auto* raised = Plane(Point3{0, 0, 1}, Point3{1, 0, 1}, Point3{0, 1, 1});
    auto* line = Add(StraightOf(11000, {xy, xz}));
    auto* none = Add(StraightOf(11000, {xy, raised}));
    Recompute();
    EXPECT_EQ(line->defined, 1);
    // The planes meet in the x axis. Where on it the first point lies and which way the second one
    // follows are left open; the points just have to be one unit apart.
    EXPECT_NEAR(line->point1.y, 0, 1e-9);
    EXPECT_NEAR(line->point1.z, 0, 1e-9);
    EXPECT_NEAR(std::fabs(line->point2.x - line->point1.x), 1, 1e-9);
    // The planes z = 0 and z = 1 are parallel and share no line.
    EXPECT_EQ(none->defined, 0);
}

// An image keeps the kind of its source and maps both ends: b at (2, 0, 0) goes to (-2, 0, 0)
// through the origin and to (0, 2, 0) by the quarter turn.
TEST_F(StraightElement, ImagesMapBothPoints)
{
    auto* a = Add(FreePoint(1, 0, 0));
    auto* b = Add(FreePoint(2, 0, 0));
    auto* o = Add(FreePoint(0, 0, 0));
    auto* z = Add(FreePoint(0, 0, 1));
    auto* seg = Add(StraightOf(10015, {a, b}));
    auto* axis = Add(StraightOf(10020, {o, z}));
    auto* up = Add(StraightOf(10010, {o, z}));
    auto* angle = Number(90);
    auto* central = Add(StraightOf(10810, {seg, o}));
    auto* moved = Add(StraightOf(10813, {seg, up}));
    auto* turned = Add(StraightOf(10814, {seg, axis, angle}));
    Recompute();
    EXPECT_EQ(central->kind, kKindSegment);
    ExpectPoint(central->point2, -2, 0, 0);
    ExpectPoint(moved->point1, 1, 0, 1);
    ExpectPoint(turned->point2, 0, 2, 0);
    SetHasValue(angle, false);
    Recompute();
    EXPECT_EQ(turned->defined, 0);
}

TEST_F(StraightElement, SegmentPicking)
{
    auto* a = Add(FreePoint(-1, 0, -10));
    auto* b = Add(FreePoint(1, 0, -10));
    auto* s = Add(StraightOf(10015, {a, b}));
    s->style.size = 0;
    Recompute();
    const double w = LineWidthForStyle(1, 0);  // size 0 is widened to size 1
    const double f = 2.0;                      // 10 units away, central projection
    Point3 out;
    // The ray passes over the middle of the segment, so its sideways distance is exactly the y
    // offset: 0.9 of the tolerance hits and 1.1 misses.
    EXPECT_EQ(s->HitTest(0, 0, BoundVector{Point3{0, 0.9 * w * f, 0},
                                           Point3{0, 0.9 * w * f, -1000}},
                         0, &out),
              1);
    EXPECT_EQ(s->HitTest(0, 0, BoundVector{Point3{0, 1.1 * w * f, 0},
                                           Point3{0, 1.1 * w * f, -1000}},
                         0, &out),
              0);
    // Beyond the end: no hit, the nearer end is reported.
    EXPECT_EQ(s->HitTest(0, 0, BoundVector{Point3{3, 0, 0}, Point3{3, 0, -1000}}, 0, &out), 0);
    ExpectPoint(out, 1, 0, -10);
}

TEST_F(StraightElement, RayAndLinePicking)
{
    auto* a = Add(FreePoint(0, 0, -10));
    auto* b = Add(FreePoint(1, 0, -10));
    auto* ray = Add(StraightOf(10025, {a, b}));
    auto* line = Add(StraightOf(10020, {a, b}));
    Recompute();
    // Picks straight down the z axis at a given x, so a hit on these straights, which lie at z =
    // -10, is expected at (x, 0, -10).
    auto pickAt = [](double x) { return BoundVector{Point3{x, 0, 0}, Point3{x, 0, -1000}}; };
    Point3 out;
    EXPECT_EQ(ray->HitTest(0, 0, pickAt(-1), 0, &out), 0);  // behind the ray's origin
    ExpectPoint(out, 0, 0, -10);
    EXPECT_EQ(ray->HitTest(0, 0, pickAt(3), 0, &out), 1);
    ExpectPoint(out, 3, 0, -10);
    ExpectPoint(ray->hitPoint, 3, 0, -10);
    EXPECT_EQ(line->HitTest(0, 0, pickAt(-5), 0, &out), 1);  // a line has no ends
    ExpectPoint(out, -5, 0, -10);
}

TEST_F(StraightElement, RecordIsTheBaseAndTwoPoints)
{
    auto* a = Add(FreePoint(0, 0, 0));
    auto* b = Add(FreePoint(1, 2, 3));
    auto* s = Add(StraightOf(10020, {a, b}));
    // The record stores parents as list positions, so these must be written before Save. a and b
    // were added first, which makes them 0 and 1.
    list.WriteParentIndices();
    Recompute();
    QByteArray bytes;
    BinaryWriter w(bytes);
    s->Save(w);
    BinaryReader r(bytes);
    EXPECT_EQ(r.i32(), 10020);
    EXPECT_EQ(r.i32(), 2);
    CStraightElement t(10020, Row(), 0);
    ASSERT_EQ(t.Load(r, 7001), 1);
    // Load must consume the record exactly, since leftover bytes would be taken for the start of
    // whatever follows.
    EXPECT_TRUE(r.atEnd());
    ExpectPoint(t.point2, 1, 2, 3);
    EXPECT_EQ(t.parentIndices[0], 0);
    EXPECT_EQ(t.parentIndices[1], 1);
}

}  // namespace
