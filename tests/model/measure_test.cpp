// Measures of points, straights and planes: each code's value with the unit
// scale and the angle mode, undefined and value-less cases, records.
#include "kernel/expression.h"
#include "model/elements/measure.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"

#include "model_fakes.h"
#include "record_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace fakes;

namespace {

constexpr double kPi = 3.141592653589793;

class Measures : public ListTest {
protected:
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
    // A plane whose frame is scripted (the plane class is not needed here).
    CElement* Plane(Point3 a, Point3 b, Point3 c)
    {
        auto* p = Add(FakeOf(10050, {P(0, 0, 0), P(1, 0, 0), P(0, 1, 0)}));
        p->hasFrame = true;
        p->frame = ElementFrame{a, b, c};
        return p;
    }
};

struct MeasureCase {
    const char* what;
    int angleMode;
    double unit;
    double expected;
};

TEST_F(Measures, LengthsAndAnglesOfPointsStraightsAndPlanes)
{
    const Point3 o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    // Each measure is built on its own parents below, then the table is
    // checked in every mode and unit.
    CMeasure* distance = Measure(10500, {P(0, 0, 0), P(3, 4, 0)});
    CMeasure* toLine = Measure(10501, {P(0, 2, 5), Line(o, x)});
    CMeasure* toPlane = Measure(10502, {P(7, -3, 2.5), Plane(o, x, y)});
    CMeasure* parallel = Measure(10503, {Line(o, x), Line(Point3{0, 2, 0}, Point3{5, 2, 0})});
    CMeasure* skew = Measure(10503, {Line(o, x), Line(Point3{0, 0, 3}, Point3{0, 1, 3})});
    CMeasure* segment = Measure(10510, {Line(Point3{1, 1, 1}, Point3{1, 1, 4}, 10015)});
    CMeasure* vertex = Measure(10520, {P(1, 0, 0), P(0, 0, 0), P(0, 1, 0)});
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
    auto* dependant = Add(FakeOf(11900, {angle}));
    Recompute();
    EXPECT_EQ(angle->defined, 1);
    a->position = Point3{5e-7, 0, 0};  // an arm shorter than 1e-6
    Recompute();
    EXPECT_EQ(angle->defined, 0);
    EXPECT_EQ(dependant->defined, 0);
    const Point3 o{0, 0, 0};
    CMeasure* flat = Measure(10522, {Plane(o, Point3{1, 0, 0}, Point3{2, 0, 0}),
                                     Plane(o, Point3{1, 0, 0}, Point3{0, 1, 0})});
    Recompute();
    EXPECT_EQ(flat->defined, 0);
}

TEST_F(Measures, TinyValuesShowAsZero)
{
    CMeasure* d = Measure(10500, {P(0, 0, 0), P(5e-9, 0, 0)});
    Recompute();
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
    EXPECT_EQ(d->value, 2.0);
    // Overflow in the scaling, and inside the distance itself.
    const struct {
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

}  // namespace
