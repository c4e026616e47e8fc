// Measures of points, straights and planes: each code's value with the unit
// scale and the angle mode, undefined and value-less cases, records.
#include "kernel/expression.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/measure.h"
#include "model/elements/plane.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "kernel/measures.h"
#include "model/elements/sphere.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"

#include "model_fakes.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fakes;

namespace {

// Builds points, straights, planes and solids in an element list, recomputes the list with an
// angle mode and a unit scale, and compares the measures on them with values worked out by hand or
// by the kernel's formulas. The fixture's helpers append parents while the arguments are
// evaluated, so a measure lands in the list behind what it depends on. Two flags are checked
// apart: `defined` falls when the geometry degenerates, `valueValid` when the geometry stands but
// gives no finite number. Later tests change a point in place, and the change shows after the next
// Recompute.
constexpr double kPi = 3.141592653589793;

class Measures : public ListTest {
protected:
    // The braced parents are evaluated before the body runs, so they are already in the list when
    // the measure is appended. The closing argument 4 is the number of decimals, which the text
    // "0,0000" and the record test rely on.
    CMeasure* Measure(int code, std::initializer_list<CElement*> parents)
    {
        auto* m = new CMeasure(code, Row(), static_cast<int>(parents.size()), 0, nullptr, 4);
        return static_cast<CMeasure*>(Add(Derived(m, parents)));
    }
    CElement* P(double x, double y, double z) { return Add(FreePoint(x, y, z)); }
    CElement* Line(Point3 a, Point3 b, int code = 10020)
    {
        return Add(StraightOf(code, {P(a.x, a.y, a.z), P(b.x, b.y, b.z)}));
    }
    // The plane through three points: its frame is a, b, c.
    CElement* Plane(Point3 a, Point3 b, Point3 c)
    {
        return Add(Derived(new CPlane(10050, Row(), 3), {P(a.x, a.y, a.z), P(b.x, b.y, b.z),
                                                         P(c.x, c.y, c.z)}));
    }
};

struct MeasureCase {
    const char* what;
    int angleMode;
    // Scales lengths; the expected angles do not depend on it.
    double unit;
    // The factor that turns radians into the mode's angle unit, not a finished result: 180/pi for
    // degrees, 200/pi for grads.
    double expected;
};

TEST_F(Measures, LengthsAndAnglesOfPointsStraightsAndPlanes)
{
    const Point3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // Each measure is built on its own parents below, then the table is
    // checked in every mode and unit.
    CMeasure* distance = Measure(10500, {P(0, 0, 0), P(3, 4, 0)});
    // The foot on the x axis is (0,0,0), so the distance is sqrt(2² + 5²) = sqrt(29).
    CMeasure* toLine = Measure(10501, {P(0, 2, 5), Line(o, x)});
    CMeasure* toPlane = Measure(10502, {P(7, -3, 2.5), Plane(o, x, y)});
    CMeasure* parallel = Measure(10503, {Line(o, x), Line(Point3{0, 2, 0}, Point3{5, 2, 0})});
    // The two straights do not meet and are not parallel; their shortest link runs along z from 0
    // to 3. The same code has to cover this and the parallel case above.
    CMeasure* skew = Measure(10503, {Line(o, x), Line(Point3{0, 0, 3}, Point3{0, 1, 3})});
    CMeasure* segment = Measure(10510, {Line(Point3{1, 1, 1}, Point3{1, 1, 4}, 10015)});
    // The second parent is the vertex, so the arms point along x and y and enclose pi/2.
    CMeasure* vertex = Measure(10520, {P(1, 0, 0), P(0, 0, 0), P(0, 1, 0)});
    // The direction (1,0,1) rises 45 degrees out of the xy plane, hence pi/4.
    CMeasure* linePlane = Measure(10521, {Line(o, Point3{1, 0, 1}), Plane(o, x, y)});
    CMeasure* planes = Measure(10522, {Plane(o, x, y), Plane(o, x, z)});
    struct Row {
        CMeasure* m;
        double length;  // at unit 1 (radians for angles)
        bool angle;
    };
    const Row rows[] = {
        {distance, 5, false}, {toLine, std::sqrt(29.0), false}, {toPlane, 2.5, false},
        {parallel, 2, false}, {skew, 3, false}, {segment, 3, false},
        {vertex, kPi / 2, true}, {linePlane, kPi / 4, true}, {planes, kPi / 2, true},
    };
    const MeasureCase modes[] = {
        {"radians, unit 1", kAngleRadians, 1.0, 1.0},
        {"degrees, unit 2", kAngleDegrees, 2.0, 180.0 / kPi},
        {"grads, unit 0.5", kAngleGrads, 0.5, 200.0 / kPi},
    };
    for (const MeasureCase& mode : modes) {
        Recompute(mode.angleMode, mode.unit);
        for (const Row& r : rows) {
            EXPECT_EQ(r.m->defined, 1) << mode.what << " " << r.m->code;
            EXPECT_EQ(r.m->valueValid, 1) << mode.what << " " << r.m->code;
            // With degrees and unit 2, the height 2.5 becomes 5 while the right angle becomes pi/2
            // * 180/pi = 90, untouched by the unit.
            const double want = r.angle ? r.length * mode.expected : r.length * mode.unit;
            EXPECT_NEAR(r.m->value, want, 1e-9) << mode.what << " " << r.m->code;
        }
    }
    EXPECT_EQ(MeasureUnitOf(10500), MeasureUnit::Length);
    EXPECT_EQ(MeasureUnitOf(10522), MeasureUnit::Angle);
    EXPECT_EQ(MeasureUnitOf(10527), MeasureUnit::Area);
    EXPECT_EQ(MeasureUnitOf(10729), MeasureUnit::Area);
    EXPECT_EQ(MeasureUnitOf(10530), MeasureUnit::Volume);
    EXPECT_EQ(MeasureUnitOf(10734), MeasureUnit::Volume);
    EXPECT_EQ(MeasureUnitOf(10550), MeasureUnit::None);
}

TEST_F(Measures, DegenerateAnglesMakeTheMeasureUndefined)
{
    auto* a = static_cast<CPointElement*>(P(1, 0, 0));
    CMeasure* angle = Measure(10520, {a, P(0, 0, 0), P(0, 1, 0)});
    // The fake's own Compute would set `defined` to 1, so the 0 expected below can come only from
    // the undefined parent.
    auto* dependant = Add(FakeOf(11900, {angle}));
    Recompute();
    EXPECT_EQ(angle->defined, 1);
    a->position = Point3{5e-7, 0, 0};  // an arm shorter than 1e-6
    Recompute();
    EXPECT_EQ(angle->defined, 0);
    EXPECT_EQ(dependant->defined, 0);
    const Point3 o{0, 0, 0};
    // The first plane's points lie at 0, 1 and 2 on the x axis and span no plane, so there is no
    // angle to take.
    CMeasure* flat = Measure(10522, {Plane(o, Point3{1, 0, 0}, Point3{2, 0, 0}),
                                     Plane(o, Point3{1, 0, 0}, Point3{0, 1, 0})});
    Recompute();
    EXPECT_EQ(flat->defined, 0);
}

TEST_F(Measures, TinyValuesShowAsZero)
{
    CMeasure* d = Measure(10500, {P(0, 0, 0), P(5e-9, 0, 0)});
    Recompute();
    // The distance 5e-9 is replaced by an exact 0.0 in the value itself, not just rounded away in
    // the text; hence EXPECT_EQ rather than a tolerance.
    EXPECT_EQ(d->value, 0.0);
    std::string text;
    d->FormatText(&text);
    EXPECT_EQ(text, "0,0000");
}

TEST_F(Measures, OverflowingLengthHasNoValueAndStaysWritable)
{
    auto* far = static_cast<CPointElement*>(P(1, 0, 0));
    CMeasure* d = Measure(10500, {P(-1, 0, 0), far});
    Recompute();
    // Gives the measure a known finite value first, so that the loop can tell a kept value from an
    // overwritten one.
    EXPECT_EQ(d->value, 2.0);
    // Overflow in the scaling, and inside the distance itself.
    const struct {
        // 1e10 * 1e300 = 1e310 exceeds the double range of about 1.8e308 when scaled. With 1e200
        // the square, 1e400, already overflows before any scaling.
        Point3 at;
        double unit;
    } cases[] = {{{1e10, 0, 0}, 1e300}, {{1e200, 0, 0}, 1.0}};
    for (const auto& c : cases) {
        far->position = c.at;
        Recompute(1, c.unit);
        EXPECT_EQ(d->defined, 1);
        EXPECT_EQ(d->valueValid, 0) << c.at.x;
        EXPECT_EQ(d->value, 2.0);  // the last value, not shown
        EXPECT_TRUE(ElementWritable(d));
    }
}

TEST_F(Measures, RecordIsTheNumberRecord)
{
    CMeasure* d = Measure(10520, {P(1, 0, 0), P(0, 0, 0), P(0, 1, 0)});
    d->x = 5;
    d->y = 6;
    d->name = "angle ";
    Recompute();
    // The record refers to parents by list index, so the indices are filled in from the list
    // before it is made.
    list.WriteParentIndices();
    std::unique_ptr<CElement> back = ElementFromRecord(ElementRecord(d));
    auto* m = dynamic_cast<CMeasure*>(back.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->code, 10520);
    EXPECT_EQ(m->value, d->value);
    EXPECT_EQ(m->decimals, 4);
    EXPECT_EQ(m->x, 5);
    EXPECT_EQ(*m->name, "angle ");
    std::unique_ptr<CElement> copy(CloneElement(d));
    EXPECT_NE(dynamic_cast<CMeasure*>(copy.get()), nullptr);
}


class ShapeMeasures : public Measures {
protected:
    CElement* Circle(double r)
    {
        // The three points lie at distance r from the origin, which makes r the radius and the
        // origin the centre.
        return Add(Derived(new CCircle(10030, Row(), 0), {P(r, 0, 0), P(0, r, 0), P(-r, 0, 0)}));
    }
    // The arc starts at `a`, passes `b` and ends at `c`; `b` decides which way round it goes.
    CArc* Arc(Point3 a, Point3 b, Point3 c)
    {
        return static_cast<CArc*>(Add(Derived(new CArc(10045, Row(), 0),
                                              {P(a.x, a.y, a.z), P(b.x, b.y, b.z), P(c.x, c.y, c.z)})));
    }
    CElement* Sphere(double r)
    {
        // The centre is (1,1,1) and the second point lies r away from it on the surface.
        return Add(Derived(new CSphere(10060, Row(), 0), {P(1, 1, 1), P(1 + r, 1, 1)}));
    }
    CElement* Rectangle(double w, double h)
    {
        auto* poly = new CPolygon(10055, Row(), 4, 1);
        return Add(Derived(poly, {P(0, 0, 0), P(w, 0, 0), P(w, h, 0), P(0, h, 0)}));
    }
};

TEST_F(ShapeMeasures, CirclesArcsPolygonsAndSpheresWithTheUnitPowers)
{
    CElement* circle = Circle(1);
    CElement* sphere = Sphere(2);
    CElement* rect = Rectangle(3, 2);
    // (0.6, 0.8) is on the unit circle because 0.36 + 0.64 = 1, and it lies between the ends, so
    // the length is pi/2 and not the 3pi/2 of the long way round.
    CArc* quarter = Arc(Point3{1, 0, 0}, Point3{0.6, 0.8, 0}, Point3{0, 1, 0});
    // Collinear points with the middle one between the ends: the arc becomes the segment from 0 to
    // 4.
    CArc* straight = Arc(Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{4, 0, 0});
    struct Case {
        CMeasure* m;
        double atUnit1;
        // The exponent of the unit scale: 1 for lengths, 2 for areas, 3 for volumes. At unit 2 the
        // sphere's volume 32pi/3 grows by 2³ = 8.
        int power;
    };
    const Case cases[] = {
        {Measure(10511, {circle}), 2 * kPi, 1},
        {Measure(10525, {circle}), kPi, 2},
        {Measure(10512, {quarter}), kPi / 2, 1},
        {Measure(10512, {straight}), 4, 1},
        {Measure(10515, {rect}), 10, 1},
        {Measure(10526, {rect}), 6, 2},
        {Measure(10527, {sphere}), 16 * kPi, 2},
        {Measure(10530, {sphere}), 32 * kPi / 3, 3},
    };
    for (double unit : {1.0, 2.0, 0.1}) {
        Recompute(1, unit);
        for (const Case& c : cases) {
            EXPECT_EQ(c.m->valueValid, 1) << c.m->code << " unit " << unit;
            EXPECT_NEAR(c.m->value, c.atUnit1 * std::pow(unit, c.power), 1e-9)
                << c.m->code << " unit " << unit;
        }
    }
    EXPECT_EQ(quarter->arcShape, kArcTrue);
    EXPECT_EQ(straight->arcShape, kArcSegment);
}

TEST_F(ShapeMeasures, AnArcThroughInfinityHasNoLength)
{
    // A between B and C: the arc runs from A away through infinity to C.
    CArc* open = Arc(Point3{1, 0, 0}, Point3{0, 0, 0}, Point3{4, 0, 0});
    CArc* point = Arc(Point3{1, 1, 1}, Point3{1, 1, 1}, Point3{1, 1, 1});
    CMeasure* openLength = Measure(10512, {open});
    CMeasure* pointLength = Measure(10512, {point});
    Recompute();
    // Either shape is accepted, since both stand for the end point lying between the other two.
    ASSERT_TRUE(open->arcShape == kArcFirstBetween || open->arcShape == kArcLastBetween);
    EXPECT_EQ(openLength->defined, 1);
    EXPECT_EQ(openLength->valueValid, 0);
    // No length was ever computed here, so the value is still the initial zero.
    EXPECT_EQ(openLength->value, 0.0);
    std::string text;
    RecordingServices services;
    // The text for a missing value is fetched through the services, and the recording ones answer
    // "T" plus the id. They are a local object, so they are uninstalled again before the scope
    // ends.
    InstallModelServices(&services);
    openLength->FormatText(&text);
    InstallModelServices(nullptr);
    EXPECT_EQ(text, "T20620");
    ASSERT_EQ(point->arcShape, kArcDegenerate);
    // Three coinciding points give a real length of zero, unlike the arc through infinity, which
    // has none.
    EXPECT_EQ(pointLength->valueValid, 1);
    EXPECT_EQ(pointLength->value, 0.0);
}

}  // namespace

namespace {

TEST_F(ShapeMeasures, RegularPolyhedraByTheirEdgeLength)
{
    auto* v0 = P(1, 0, 0);
    auto* axis = Line(Point3{0, 0, 0}, Point3{0, 0, 1});
    auto* cube = new CRegularPolyhedron(10705, Row(), Row(), 1);
    cube->parents[0] = v0;
    cube->parents[1] = axis;
    cube->LinkFaceVertices();
    AppendChain(&list, cube);
    CMeasure* area = Measure(10726, {cube});
    CMeasure* volume = Measure(10731, {cube});
    CMeasure* asIcosahedron = Measure(10729, {cube});
    Recompute(1, 2.0);
    ASSERT_EQ(cube->defined, 1);
    // The edge length is in model units: the expected values below apply unit 2 separately, as 2²
    // = 4 for areas and 2³ = 8 for the volume.
    const double a = cube->EdgeLength();
    // A collapsed cube would make the comparisons below hold trivially as 0 against 0.
    ASSERT_GT(a, 0.1);
    double want = 0.0;
    CubeArea(a, &want);
    EXPECT_NEAR(area->value, want * 4, 1e-9);
    CubeVolume(a, &want);
    EXPECT_NEAR(volume->value, want * 8, 1e-9);
    IcosahedronArea(a, &want);  // the code, not the solid, names the formula
    EXPECT_NEAR(asIcosahedron->value, want * 4, 1e-9);
    // The checks above take their expected values from these same functions, so edge 2 pins the
    // cube formulas to hand-made numbers: 6 * 2² = 24 and 2³ = 8.
    CubeArea(2, &want);
    EXPECT_NEAR(want, 24.0, 1e-12);
    CubeVolume(2, &want);
    EXPECT_NEAR(want, 8.0, 1e-12);
}

}  // namespace
