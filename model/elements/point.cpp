/*
 * Places, draws, picks and stores points. Compute runs ComputePosition, which picks by code the
 * way the position follows from the parents and sets defined, and then turns down a result that is
 * not finite. Codes without a case there keep the position and state they already have. Picking
 * works on the stored position with a tolerance that grows with distance.
 */
#include "model/elements/point.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/expression.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/label.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"
#include "render/lines.h"
#include "render/styles.h"

CPointElement::CPointElement(int code_, KindDefaultStyle row, int count)
    : CElement(code_, row, count)
{
}

void CPointElement::Compute(CElementList* list, int angleMode, double unitScale)
{
    // Saved beforehand because ComputePosition writes straight into position.
    const Point3 last = position;
    ComputePosition(list, angleMode, unitScale);
    // An overflowing result is no position: undefined, keeping the last finite
    // position so that the construction can still be written.
    if (!PointIsFinite(position)) {
        position = last;
        defined = 0;
    }
}

void CPointElement::ComputePosition(CElementList*, int angleMode, double unitScale)
{
    switch (code) {
    // These points follow from no parent: the stored position is itself the data, so they are
    // defined without any calculation.
    case 10000:
    case 10001:
        defined = 1;
        return;
    case 10002: {
        // The numbers are in displayed units and are divided by the unit scale: with a scale of 2,
        // a number 3 gives the coordinate 1.5, which a coordinates element shows as 3 again. One
        // number without a value makes the point undefined.
        double x = 0.0, y = 0.0, z = 0.0;
        if (NumberHasValue(parents[0], &x) && NumberHasValue(parents[1], &y) &&
            NumberHasValue(parents[2], &z)) {
            position = Point3{x / unitScale, y / unitScale, z / unitScale};
            defined = 1;
        } else {
            defined = 0;
        }
        return;
    }
    case 10073: {
        // The centre is found in the conic's own plane and then carried into space by ToSpace.
        // Only a return of exactly 1 counts as a centre.
        const auto* conic = static_cast<const CConic*>(parents[0]);
        Point3 c;
        defined = ConicCentre(conic->coeffs, &c) == 1 ? 1 : 0;
        if (defined)
            position = conic->ToSpace(c);
        return;
    }
    case 10070:
        position = Midpoint(PositionOf(parents[0]), PositionOf(parents[1]));
        defined = 1;
        return;
    case 10077: {
        const auto* s = static_cast<const CStraightElement*>(parents[0]);
        position = Midpoint(s->point1, s->point2);
        defined = 1;
        return;
    }
    case 10790: {
        // The third parent is the distance in displayed units; the second decides whether it is
        // laid off along a straight line or round a circle.
        double d = 0.0;
        if (!NumberHasValue(parents[2], &d)) {
            defined = 0;
            return;
        }
        if (parents[1]->kind == kKindPoint) {
            // Lays the distance off from a towards b: 6 with a unit scale of 2 ends 3 units from
            // a. Coinciding points give no direction, so the point is undefined.
            const Point3 a = PositionOf(parents[0]);
            const Point3 b = PositionOf(parents[1]);
            defined = PointsDiffer(a, b);
            if (defined)
                position = PointAlongVector(BoundVector{a, b}, d / unitScale);
            return;
        }
        const auto* circle = static_cast<const CCircle*>(parents[1]);
        const Point3 start = PositionOf(parents[0]);
        if (!LiesOnByConstruction(parents[0], circle)) {
            defined = 0;
        } else if (circle->radius == 0.0) {
            // Without a radius the division below would be by zero. The point stays at the start,
            // provided the circle's axis has a direction.
            position = start;
            defined = PointsDiffer(circle->axis.origin, circle->axis.end);
        } else {
            // An arc length divided by the radius is the angle in radians: 6 with a unit scale of
            // 2 and a radius of 3 turns the start by 1. The axis is moved to pass through the
            // centre, so the point stays on the circle. The result goes through a local, so a
            // failed rotation leaves position alone.
            Point3 out = position;
            defined = RotatePointAboutAxis(MoveVectorTo(circle->axis, circle->centre), start,
                                           d / (unitScale * circle->radius), &out);
            if (defined)
                position = out;
        }
        return;
    }
    case 10071:
        position = static_cast<const CCircle*>(parents[0])->centre;
        defined = 1;
        return;
    case 10072: {
        // Only a true arc has a centre.
        const auto* arc = static_cast<const CArc*>(parents[0]);
        defined = arc->arcShape == kArcTrue ? 1 : 0;
        if (defined)
            position = arc->centre;
        return;
    }
    default:
        break;
    }

    if (code >= 10800 && code <= 10804) {
        // Starting from the present position keeps it unchanged if the mapping fails. The codes
        // 10800 to 10804 become the image types 0 to 4.
        Point3 out = position;
        defined = MapByImageParents(code - 10800, PositionOf(parents[0]), parents.get(),
                                    angleMode, &out);
        if (defined)
            position = out;
        return;
    }
    // Sub-element vertices are set by their owner; other codes leave
    // position and state as they are.
}

void CPointElement::Draw(COLORREF colour, int, const RenderTarget*)
{
    DrawPointPrimitive(position, colour, style.size, style.shape);
}

void CPointElement::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                              const CFont* labelFont, COLORREF labelColour)
{
    DrawElementLabel(this, position, 0.5, dc, onGLWindow, labelListBase, labelFont,
                     labelColour);
}

int CPointElement::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    Point3 foot;
    double dist = 0.0;
    if (!ProjectPointOnLine(position, ray, &foot, &dist))
        return 0;
    // Written before the test for points behind the ray's origin, so a result of 0 can still leave
    // these set.
    hitPoint = position;
    if (hit)
        *hit = position;
    Point3 clamped;
    if (!ClampToRay(position, ray.origin, ray.end, &clamped))
        return 0;
    // Widens the pick radius in step with the distance, so far points stay easy to hit. With
    // projection 0 a point 20 away gets the factor 4; one 3 away would get 0.6 and is raised to 1,
    // so the radius does not fall below the point's own size.
    double f = Distance(ray.origin, position) / (projection == 0 ? 5.0 : 300.0);
    if (f < 1.0)
        f = 1.0;
    return PointSizeForStyle(style.size, 0) * f > dist ? 1 : 0;
}

int CPointElement::Save(BinaryWriter& file)
{
    SaveBase(file);
    file.writeF64(position.x);
    file.writeF64(position.y);
    file.writeF64(position.z);
    return 1;
}

int CPointElement::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    // A record that ends early leaves the old position untouched, because the three coordinates
    // are taken over together.
    Point3 p;
    if (!file.readF64(p.x) || !file.readF64(p.y) || !file.readF64(p.z))
        return 0;
    position = p;
    return 1;
}

namespace {

CElement* MakePointElement(int code, KindDefaultStyle row, int count)
{
    return new CPointElement(code, row, count);
}

bool CheckPointElement(const CElement* e)
{
    return PointIsFinite(static_cast<const CPointElement*>(e)->position);
}

CElement* ClonePointElement(const CElement* e)
{
    return new CPointElement(static_cast<const CPointElement&>(*e));
}

}  // namespace

void RegisterPointElementClass()
{
    RegisterElementClass(ElementClass::PointElement, MakePointElement, CheckPointElement);
    RegisterCloneFunction(ElementClass::PointElement, ClonePointElement);
}

// Tests for null and kind before the cast, and leaves out unwritten when it returns false. The
// position is given whether or not the point is defined.
bool ElementPosition(const CElement* e, Point3* out)
{
    if (e == nullptr || e->kind != kKindPoint)
        return false;
    *out = static_cast<const CPointElement*>(e)->position;
    return true;
}
