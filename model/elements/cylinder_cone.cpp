/*
 * Derives finite cylinders and cones from their parents and does the drawing, labelling, picking
 * and parameter work they share. Each Compute sets the axis points, basePoint and radius from its
 * own construction code or, through ComputeImage, from a source solid, and then calls CheckFinite.
 * The shared methods take their geometry from those fields and branch on IsCone. GetParameters and
 * SurfacePoint are a matched pair, so the zero angle at basePoint and the sign of v must mean the
 * same in both.
 */
#include "model/elements/cylinder_cone.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "kernel/measures.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/label.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "render/solids.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle of q about the axis from p, right-handed about axis origin to
// end, 0 up to 2 pi; q lies in the plane of p perpendicular to the axis.
double AngleAboutAxis(BoundVector axis, Point3 p, Point3 q)
{
    // AngleAtVertex gives no direction of turn, so p is turned by u as a test: if it misses q, the
    // turn goes the other way round. For q at 270 degrees u is 90 degrees and the result 360 - 90.
    // This works only if p and q are equally far from the axis.
    double u = 0.0;
    if (!AngleAtVertex(p, axis.origin, q, &u))
        return 0.0;
    Point3 turned = p;
    RotatePointAboutAxis(axis, p, u, &turned);
    return Distance(turned, q) > 1e-6 ? 2.0 * kPi - u : u;
}

}  // namespace

CAxialSolid::CAxialSolid(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count)
{
}

CCylinder::CCylinder(int code_, KindDefaultStyle row, int count) : CAxialSolid(code_, row, count)
{
}

CCone::CCone(int code_, KindDefaultStyle row, int count) : CAxialSolid(code_, row, count) {}

// The return value says that the code is an image code, not that the mapping worked; defined tells
// that.
int CAxialSolid::ComputeImage(int angleMode)
{
    if (!IsTransformCode(code))
        return 0;
    const int t = (code - 10800) % 10;
    const auto* source = static_cast<const CAxialSolid*>(parents[0]);
    // Mapping goes into locals, so a failure on any of the three points leaves the old axis and
    // base point whole instead of half replaced.
    Point3 a = baseCentre, b = axisEnd, s = basePoint;
    defined = MapByImageParents(t, source->baseCentre, parents.get(), angleMode, &a) &&
                      MapByImageParents(t, source->axisEnd, parents.get(), angleMode, &b) &&
                      MapByImageParents(t, source->basePoint, parents.get(), angleMode, &s)
                  ? 1
                  : 0;
    if (defined) {
        baseCentre = a;
        axisEnd = b;
        // Mapping the base point along with the axis keeps the zero direction of the angle
        // attached to the image.
        basePoint = s;
    }
    radius = source->radius;
    return 1;
}

// Can only withdraw defined, never grant it, so it has to run after the fields are set.
void CAxialSolid::CheckFinite()
{
    if (defined && !(PointIsFinite(baseCentre) && PointIsFinite(axisEnd) &&
                     PointIsFinite(basePoint) && std::isfinite(radius)))
        defined = 0;
}

void CCylinder::Compute(CElementList*, int angleMode, double)
{
    // The parents are a surface point and a straight element that gives the axis. For an axis from
    // (0,0,0) to (0,0,5) and p = (3,0,2), the foot is (0,0,2), the radius 3 and basePoint (3,0,0).
    if (code == 10061) {
        const auto* axis = static_cast<const CStraightElement*>(parents[1]);
        const Point3 p = PositionOf(parents[0]);
        baseCentre = axis->point1;
        axisEnd = axis->point2;
        Point3 foot;
        double d = 0.0;
        defined = ProjectPointOnLine(p, BoundVector{baseCentre, axisEnd}, &foot, &d);
        if (defined) {
            radius = d;
            basePoint = MoveVectorTo(BoundVector{foot, p}, baseCentre).end;
        }
    } else if (!ComputeImage(angleMode)) {
        return;
    }
    CheckFinite();
}

void CCone::Compute(CElementList*, int angleMode, double)
{
    // The parents are a surface point, the base centre and the apex. A foot at the apex would
    // divide by zero below, and a point on the axis would give no radial direction, so both make
    // the cone undefined.
    if (code == 10062) {
        const Point3 p = PositionOf(parents[0]);
        baseCentre = PositionOf(parents[1]);
        axisEnd = PositionOf(parents[2]);
        Point3 foot;
        double d = 0.0;
        defined = ProjectPointOnLine(p, BoundVector{baseCentre, axisEnd}, &foot, &d) &&
                          Distance(foot, axisEnd) > 0.0 && d > 0.0
                      ? 1
                      : 0;
        if (defined) {
            // The generatrix through p, prolonged to the base plane.
            radius = Distance(baseCentre, axisEnd) * d / Distance(foot, axisEnd);
            basePoint = PointAlongVector(MoveVectorTo(BoundVector{foot, p}, baseCentre), radius);
        }
    } else if (!ComputeImage(angleMode)) {
        return;
    }
    CheckFinite();
}

void CAxialSolid::Draw(COLORREF colour, int, const RenderTarget*)
{
    const auto transparency = static_cast<unsigned int>(style.transparency);
    // IsCone tests kind, not the C++ class, so kind must agree with the class that was
    // constructed.
    if (IsCone())
        DrawConePrimitive(baseCentre, axisEnd, radius, colour, transparency, style.shape);
    else
        DrawCylinderPrimitive(baseCentre, axisEnd, radius, colour, transparency, style.shape);
}

void CAxialSolid::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                            const CFont* labelFont, COLORREF labelColour)
{
    const BoundVector toBasePoint{baseCentre, basePoint};
    // Cylinder: beside the far end circle; cone: beside the middle of the
    // generatrix through the base point; 0.1 outside the surface.
    const Point3 anchor =
        IsCone() ? PointAlongVector(MoveVectorTo(toBasePoint, Midpoint(basePoint, axisEnd)), 0.1)
                 : PointAlongVector(MoveVectorTo(toBasePoint, axisEnd), radius + 0.1);
    DrawElementLabel(this, anchor, 0.0, dc, onGLWindow, labelListBase, labelFont, labelColour);
}

int CAxialSolid::HitTest(int, int, BoundVector ray, int, Point3* hit)
{
    const BoundVector axis{baseCentre, axisEnd};
    Point3 o[2];
    int n = 0;
    if (IsCone()) {
        n = IntersectLineCone(ray, axisEnd, baseCentre, basePoint, &o[0], &o[1]);
        // The code below prefers o[0], so the crossing nearer to the ray's origin has to come
        // first.
        if (n == 2 && Distance(ray.origin, o[1]) < Distance(ray.origin, o[0]))
            std::swap(o[0], o[1]);
    } else {
        n = IntersectLineCylinder(ray, axis, radius, &o[0], &o[1]);
    }
    if (n <= 0) {
        // The surface point level with the axis point nearest the ray, on the
        // ray's side.
        Point3 r, a;
        double d = 0.0;
        if (ClosestPointsOfLines(ray, axis, &r, &a, &d)) {
            // A cone's radius shrinks linearly towards the apex: with height 10 and radius 4, an
            // axis point 5 from the apex gives 2. The height test avoids a division by zero.
            const double height = VectorLength(axis);
            const double rho = !IsCone()     ? radius
                               : height > 0.0 ? Distance(axisEnd, a) * radius / height
                                              : 0.0;
            hitPoint = PointAlongVector(BoundVector{a, r}, rho);
            if (hit)
                *hit = hitPoint;
        }
        return 0;
    }
    // The lateral surface only: the foot on the axis lies between the ends.
    auto between = [&](Point3 p) {
        Point3 foot, end;
        double d = 0.0;
        return ProjectPointOnLine(p, axis, &foot, &d) &&
               ClampToSegment(foot, baseCentre, axisEnd, IsCone() ? 0 : 1, &end);
    };
    // Written before the surface test, so a ray that crosses only beyond the ends still reports a
    // point.
    Point3 chosen = o[0];
    hitPoint = chosen;
    if (hit)
        *hit = chosen;
    bool onSurface = between(o[0]);
    // o[1] is read only when there are two crossings. This is the case where the first crossing
    // lies beyond an end and the ray then meets the inner wall.
    if (!onSurface && n == 2 && between(o[1])) {
        // Seen through an open end.
        chosen = o[1];
        hitPoint = chosen;
        if (hit)
            *hit = chosen;
        onSurface = true;
    }
    Point3 clamped;
    return onSurface && ClampToRay(chosen, ray.origin, ray.end, &clamped) ? 1 : 0;
}

// The inverse of SurfacePoint for points on the surface. For a cone with base centre (0,0,0), apex
// (0,0,10), radius 4 and basePoint (4,0,0), p = (0,2,5) gives v = 5, then w = (0,2,0), h = (0,4,0)
// and u = pi/2.
int CAxialSolid::GetParameters(Point3 p, double* u, double* v)
{
    const Point3 o = baseCentre;
    const Point3 e = axisEnd;
    Point3 foot = o;
    double d = 0.0;
    ProjectPointOnLine(p, BoundVector{o, e}, &foot, &d);
    if (IsCone()) {
        *v = Distance(foot, e);
        if (DotProduct(BoundVector{o, e}, BoundVector{e, foot}) > 1e-6)
            *v = -*v;  // beyond the apex
        // p along the axis into the base plane, then out to the base circle.
        const Point3 w = PointAlongVector(MoveVectorTo(BoundVector{foot, o}, p), Distance(foot, o));
        const Point3 h = PointAlongVector(BoundVector{o, w}, radius);
        *u = AngleAboutAxis(BoundVector{o, e}, basePoint, h);
    } else {
        *v = Distance(foot, o);
        if (DotProduct(BoundVector{o, e}, BoundVector{foot, o}) > 1e-6)
            *v = -*v;  // before the base
        // Undoes the axial offset, so w lies in the base plane; a point 3 before the base has v =
        // -3 and moves forward by 3.
        const Point3 w = PointAlongVector(MoveVectorTo(BoundVector{o, e}, p), -*v);
        *u = AngleAboutAxis(BoundVector{o, e}, basePoint, w);
    }
    return 1;
}

Point3 CAxialSolid::SurfacePoint(double u, double v) const
{
    const BoundVector axis{baseCentre, axisEnd};
    // Turning basePoint by u picks the generatrix, and v then places the point along it. With the
    // cone of the GetParameters example, u = pi/2 and v = 5 give q = (0,0,5) and r = 5 * 4 / 10 =
    // 2, which leads back to (0,2,5).
    Point3 turned = basePoint;
    RotatePointAboutAxis(axis, basePoint, u, &turned);
    if (!IsCone())
        return PointAlongVector(MoveVectorTo(axis, turned), v);
    // The axis point at distance v from the apex, moved out by the cone's
    // radius at that height.
    const Point3 q = PointAlongVector(BoundVector{axisEnd, baseCentre}, v);
    const double h = VectorLength(axis);
    const double r = h > 0.0 ? Distance(q, axisEnd) * radius / h : 0.0;
    return PointAlongVector(MoveVectorTo(BoundVector{baseCentre, turned}, q), r);
}

namespace {

CElement* MakeCylinder(int code, KindDefaultStyle row, int count)
{
    return new CCylinder(code, row, count);
}

CElement* MakeCone(int code, KindDefaultStyle row, int count)
{
    return new CCone(code, row, count);
}

// The cast is unchecked and the copy has exactly the class named here, so each class needs a clone
// function of its own.
CElement* CloneCylinder(const CElement* e)
{
    return new CCylinder(static_cast<const CCylinder&>(*e));
}

CElement* CloneCone(const CElement* e) { return new CCone(static_cast<const CCone&>(*e)); }

}  // namespace

void RegisterCylinderConeElementClasses()
{
    // Both records are the base record only: nothing of their own to check.
    RegisterElementClass(ElementClass::Cylinder, MakeCylinder, nullptr);
    RegisterCloneFunction(ElementClass::Cylinder, CloneCylinder);
    RegisterElementClass(ElementClass::Cone, MakeCone, nullptr);
    RegisterCloneFunction(ElementClass::Cone, CloneCone);
}
