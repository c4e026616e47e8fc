/*
 * Turns the geometry of the parent elements into a number that follows the construction. Compute
 * lets Measure work out the raw quantity for the element's code, in construction units or radians,
 * and then scales it by the unit that MeasureUnitOf reports. Two flags carry the outcome: defined
 * is cleared when the quantity cannot be formed at all, valueValid when the element stands but has
 * no usable number. DrawMark repeats the geometry it needs, because Compute keeps only the value,
 * and it draws nothing unless both flags are set.
 */
#include "model/elements/measure.h"

#include "kernel/checked_math.h"
#include "kernel/expression.h"
#include "kernel/intersections.h"
#include "kernel/measures.h"
#include "kernel/vectors.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/sphere.h"
#include "model/elements/registry.h"
#include "model/elements/straight.h"
#include "model/files/factory.h"
#include "render/curves2d.h"
#include "render/lines.h"

#include <cmath>

// The tests run from narrow ranges to a general rest, so a measure code that matches none of them
// counts as an area. Of the solids, 10726 falls through to Area, while 10731 is caught by the
// volume test.
MeasureUnit MeasureUnitOf(int code)
{
    if (!IsMeasureCode(code))
        return MeasureUnit::None;
    if (code >= 10500 && code <= 10515)
        return MeasureUnit::Length;
    if (code >= 10520 && code <= 10522)
        return MeasureUnit::Angle;
    if (code == 10530 || code >= 10730)
        return MeasureUnit::Volume;
    return MeasureUnit::Area;
}

CMeasure::CMeasure(int code_, KindDefaultStyle row, int count, COLORREF colour,
                   const CFont* font_, int decimals_)
    : CNumber(code_, row, count, colour, font_, decimals_)
{
}

namespace {

// Value carries a number, NoValue leaves the element defined but without one, and Undefined makes
// the whole element undefined.
enum class Outcome { Value, NoValue, Undefined };

const CStraightElement& Straight(const CElement* e) { return *static_cast<const CStraightElement*>(e); }

BoundVector LineOf(const CElement* e)
{
    const CStraightElement& s = Straight(e);
    return BoundVector{s.point1, s.point2};
}

constexpr double kPi = 3.141592653589793;

// By the arc's shape: a true arc or the segment it stands for; an arc through
// infinity has no length; three coinciding points give 0.
Outcome ArcLength(const CArc& arc, double* out)
{
    switch (arc.arcShape) {
    case kArcTrue:
        *out = arc.radius * arc.sweepAngle;
        return Outcome::Value;
    case kArcSegment:
        *out = Distance(arc.lastPoint, arc.firstPoint);
        return Outcome::Value;
    case kArcFirstBetween:
    case kArcLastBetween:
        return Outcome::NoValue;
    default:
        *out = 0.0;
        return Outcome::Value;
    }
}

// Areas (10725..10729) and volumes (10730..10734) of the tetrahedron, cube,
// octahedron, dodecahedron and icosahedron of the solid's edge length.
Outcome PolyhedronMeasure(int code, const CRegularPolyhedron& solid, double* out)
{
    using Formula = int (*)(double, double*);
    // The order must follow the codes, since the code minus 10725 is the index: 10731 gives 6, the
    // cube's volume. A code outside 10725 to 10734 would read past the table, and Measure checks
    // this before the call.
    static constexpr Formula kFormulas[10] = {
        TetrahedronArea,   CubeArea,   OctahedronArea,   DodecahedronArea,   IcosahedronArea,
        TetrahedronVolume, CubeVolume, OctahedronVolume, DodecahedronVolume, IcosahedronVolume,
    };
    double v = 0.0;
    kFormulas[code - 10725](solid.EdgeLength(), &v);
    *out = v;
    return Outcome::Value;
}

// The measured quantity before scaling, in radians for angles.
Outcome Measure(CElement* const* p, int code, double* out)
{
    double v = 0.0;
    Point3 a, b;
    switch (code) {
    case 10500:
        v = Distance(PositionOf(p[0]), PositionOf(p[1]));
        break;
    case 10501:
        ProjectPointOnLine(PositionOf(p[0]), LineOf(p[1]), &a, &v);
        break;
    case 10502: {
        const ElementFrame f = p[1]->GetFrame();
        ProjectPointOnPlane(PositionOf(p[0]), f.p0, f.p1, f.p2, &a, &v);
        break;
    }
    case 10503:
        ClosestPointsOfLines(LineOf(p[0]), LineOf(p[1]), &a, &b, &v);
        break;
    case 10510:
        v = Distance(Straight(p[0]).point1, Straight(p[0]).point2);
        break;
    case 10520:
        if (!AngleAtVertex(PositionOf(p[0]), PositionOf(p[1]), PositionOf(p[2]), &v))
            return Outcome::Undefined;
        break;
    case 10521: {
        const BoundVector l = Straight(p[0]).boundVector;
        const ElementFrame f = p[1]->GetFrame();
        if (!AngleLinePlane(l.origin, l.end, f.p0, f.p1, f.p2, &v))
            return Outcome::Undefined;
        break;
    }
    case 10522: {
        const ElementFrame f = p[0]->GetFrame();
        const ElementFrame g = p[1]->GetFrame();
        if (!AngleBetweenPlanes(f.p0, f.p1, f.p2, g.p0, g.p1, g.p2, &v))
            return Outcome::Undefined;
        break;
    }
    case 10511:
        v = 2.0 * kPi * static_cast<const CCircle*>(p[0])->radius;
        break;
    case 10525: {
        const double r = static_cast<const CCircle*>(p[0])->radius;
        v = kPi * r * r;
        break;
    }
    case 10512:
        return ArcLength(*static_cast<const CArc*>(p[0]), out);
    case 10515: {
        const auto* polygon = static_cast<const CPolygon*>(p[0]);
        v = PolygonPerimeter(static_cast<int>(polygon->vertices.size()), polygon->vertices.data());
        break;
    }
    case 10526: {
        const auto* polygon = static_cast<const CPolygon*>(p[0]);
        PolygonArea(static_cast<int>(polygon->vertices.size()), polygon->vertices.data(), &v);
        break;
    }
    case 10527:
        SphereArea(static_cast<const CSphere*>(p[0])->radius, &v);
        break;
    case 10530:
        SphereVolume(static_cast<const CSphere*>(p[0])->radius, &v);
        break;
    default:
        if (code >= 10725 && code <= 10734)
            return PolyhedronMeasure(code, *static_cast<const CRegularPolyhedron*>(p[0]), out);
        return Outcome::Undefined;
    }
    *out = v;
    return Outcome::Value;
}

}  // namespace

void CMeasure::Compute(CElementList*, int angleMode, double s)
{
    defined = 1;
    valueValid = 1;
    double v = 0.0;
    // A length that overflows inside the kernel comes back as 0 with the
    // math-error flag set: that is no value, not a zero.
    MathErrorFlag = 0;
    const Outcome outcome = Measure(parents.get(), code, &v);
    const bool mathError = MathErrorFlag != 0;
    MathErrorFlag = 0;
    // The result is discarded before value is touched, so the last good number stays stored
    // although it is marked invalid.
    if (outcome == Outcome::Value && mathError) {
        valueValid = 0;
        return;
    }
    switch (outcome) {
    case Outcome::Undefined:
        defined = 0;
        return;
    case Outcome::NoValue:
        valueValid = 0;
        value = 0.0;
        return;
    case Outcome::Value:
        break;
    }
    // The scale s applies once per dimension: with s = 10 a raw 3 becomes 30 as a length, 300 as
    // an area and 3000 as a volume. Angles ignore s and stay in radians unless the mode asks for
    // degrees or grads.
    switch (MeasureUnitOf(code)) {
    case MeasureUnit::Length: v *= s; break;
    case MeasureUnit::Area: v *= std::pow(s, 2.0); break;
    case MeasureUnit::Volume: v *= std::pow(s, 3.0); break;
    case MeasureUnit::Angle:
        if (angleMode == kAngleDegrees)
            v *= DegreesPerRadian;
        else if (angleMode == kAngleGrads)
            v *= GradsPerRadian;
        break;
    case MeasureUnit::None: break;
    }
    // This runs after the scaling, so it judges the number in the unit in which it is kept.
    SnapToZero(&v);
    // An overflowing length is no value; value keeps the last finite one.
    if (!std::isfinite(v)) {
        valueValid = 0;
        return;
    }
    value = v;
}

// Only distances between elements and angles at a vertex or against a plane have a mark; the
// remaining codes end in the default branch.
void CMeasure::DrawMark(COLORREF colour, int projection)
{
    if (!defined || !valueValid)
        return;
    CElement* const* p = parents.get();
    Point3 a, b;
    double d = 0.0;
    switch (code) {
    case 10500:
        DrawMarkerLine(PositionOf(p[0]), PositionOf(p[1]), colour, 1, 0);
        return;
    case 10501:
        // The foot of the perpendicular is computed again here, and without one no line is drawn.
        if (ProjectPointOnLine(PositionOf(p[0]), LineOf(p[1]), &a, &d))
            DrawMarkerLine(PositionOf(p[0]), a, colour, 1, 0);
        return;
    case 10502: {
        const ElementFrame f = p[1]->GetFrame();
        if (ProjectPointOnPlane(PositionOf(p[0]), f.p0, f.p1, f.p2, &a, &d))
            DrawMarkerLine(PositionOf(p[0]), a, colour, 1, 0);
        return;
    }
    case 10503:
        if (ClosestPointsOfLines(LineOf(p[0]), LineOf(p[1]), &a, &b, &d))
            DrawMarkerLine(a, b, colour, 1, 0);
        return;
    case 10520:
        DrawAngleMark(PositionOf(p[0]), PositionOf(p[1]), PositionOf(p[2]), colour, projection);
        return;
    case 10521: {
        const BoundVector l = Straight(p[0]).boundVector;
        const ElementFrame f = p[1]->GetFrame();
        Point3 x;
        // A line that yields no intersection with the plane has no vertex to put the angle at, so
        // it gets no mark.
        if (!IntersectLinePlane(l, f.p0, f.p1, f.p2, &x))
            return;
        // The end farther from the vertex is used because the nearer one may lie on the plane
        // itself. If the line starts in the plane, x equals the origin, the distance there is 0,
        // and l.end is chosen.
        const Point3 far = Distance(x, l.end) >= Distance(x, l.origin) ? l.end : l.origin;
        // The angle is drawn at x, between the chosen end and its foot on the plane.
        if (ProjectPointOnPlane(far, f.p0, f.p1, f.p2, &a, &d))
            DrawAngleMark(far, x, a, colour, projection);
        return;
    }
    default:
        return;
    }
}

namespace {

CElement* MakeMeasure(int code, KindDefaultStyle row, int count)
{
    // The colour is a light grey with three equal channels; the object starts with no font and 0
    // decimals.
    return new CMeasure(code, row, count, 0xC0C0C0, nullptr, 0);
}

}  // namespace

void RegisterMeasureElementClass()
{
    RegisterElementClass(ElementClass::Measure, MakeMeasure, NumberRecordValid);
    RegisterCloneFunction(ElementClass::Measure, CloneElementAs<CMeasure>);
}
