/*
 * Derives centre, surface point and radius from the parents in a way chosen by the element's code,
 * then draws and picks with them. All three must be set together: drawing uses the radius, while
 * the line intersection takes the surface point. Compute wraps ComputeFields to reject results
 * that are not finite. GetParameters turns a point on the sphere into two angles.
 */
#include "model/elements/sphere.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "kernel/measures.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/label.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "render/solids.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

CSphere::CSphere(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count) {}

void CSphere::Compute(CElementList*, int angleMode, double unitScale)
{
    ComputeFields(angleMode, unitScale);
    // An overflowing result is no sphere: undefined, so the construction stays savable.
    if (defined && !(PointIsFinite(centre) && PointIsFinite(surfacePoint) && std::isfinite(radius)))
        defined = 0;
}

void CSphere::ComputeFields(int angleMode, double unitScale)
{
    switch (code) {
    case 10060:
        centre = PositionOf(parents[0]);
        surfacePoint = PositionOf(parents[1]);
        radius = Distance(centre, surfacePoint);
        defined = 1;
        return;
    case 10065:
        centre = PositionOf(parents[0]);
        // The parent's vector is shifted to start at the centre, so its end lies on the sphere and
        // its length becomes the radius.
        surfacePoint =
            MoveVectorTo(static_cast<const CStraightElement*>(parents[1])->boundVector, centre).end;
        radius = Distance(centre, surfacePoint);
        defined = 1;
        return;
    case 10066: {
        // The number's value as it stands, whether valid or not.
        const double value = static_cast<const CNumber*>(parents[1])->value;
        centre = PositionOf(parents[0]);
        // The number is converted by the unit scale and its sign dropped: -3 with a scale of 2
        // gives radius 1.5.
        radius = std::fabs(value / unitScale);
        // A number gives no point on the sphere, so one is made at the radius along the x
        // direction; HitTest needs it.
        surfacePoint = PointAlongVector(MoveVectorTo(UnitXVector(), centre), radius);
        defined = 1;
        return;
    }
    default:
        break;
    }
    if (IsTransformCode(code)) {
        // The last digit of the code selects the transform.
        const int t = (code - 10800) % 10;
        const auto* source = static_cast<const CSphere*>(parents[0]);
        // Images go to locals first, so a failed transform leaves the former centre and surface
        // point in place.
        Point3 c, s;
        defined = MapByImageParents(t, source->centre, parents.get(), angleMode, &c) &&
                          MapByImageParents(t, source->surfacePoint, parents.get(), angleMode, &s)
                      ? 1
                      : 0;
        if (defined) {
            centre = c;
            surfacePoint = s;
            // Copied, not measured, which relies on the transform keeping lengths.
            radius = source->radius;
        }
    }
}

void CSphere::Draw(COLORREF colour, int, const RenderTarget*)
{
    DrawSpherePrimitive(centre, radius, colour, static_cast<unsigned int>(style.transparency),
                        style.shape);
}

void CSphere::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                        const CFont* labelFont, COLORREF labelColour)
{
    // The label sits 0.1 above the highest point in z.
    const Point3 top = PointAlongVector(
        MoveVectorTo(BoundVector{Point3{0, 0, 0}, Point3{0, 0, 1}}, centre), radius + 0.1);
    DrawElementLabel(this, top, 0.0, dc, onGLWindow, labelListBase, labelFont, labelColour);
}

int CSphere::HitTest(int, int, BoundVector ray, int, Point3* hit)
{
    Point3 entry, exit;
    // The whole line is intersected here; ClampToRay then decides whether the entry point counts
    // as a hit. hitPoint is written either way.
    if (IntersectLineSphere(ray, centre, surfacePoint, &entry, &exit) > 0) {
        hitPoint = entry;
        if (hit)
            *hit = entry;
        Point3 clamped;
        return ClampToRay(entry, ray.origin, ray.end, &clamped);
    }
    Point3 foot;
    double dist = 0.0;
    // For a centre at the origin, radius 2 and foot (5, 0, 0), the point becomes (2, 0, 0). The
    // result is still 0, a miss.
    if (ProjectPointOnLine(centre, ray, &foot, &dist)) {
        // The sphere's point nearest the ray, for dragging points on it.
        hitPoint = PointAlongVector(BoundVector{centre, foot}, radius);
        if (hit)
            *hit = hitPoint;
    }
    return 0;
}

// The point must lie on the sphere, because the sign tests compare turned points with others at
// the radius. Azimuth is found first, from p flattened to the centre's height; undoing it leaves
// only the elevation to measure.
int CSphere::GetParameters(Point3 p, double* u, double* v)
{
    const Point3 c = centre;
    const Point3 a{c.x + radius, c.y, c.z};
    const BoundVector zAxis{c, Point3{c.x, c.y, c.z + 1.0}};
    const BoundVector yAxis{c, Point3{c.x, c.y - 1.0, c.z}};
    const Point3 h = PointAlongVector(BoundVector{c, Point3{p.x, p.y, c.z}}, radius);
    double azimuth = 0.0;
    if (AngleAtVertex(a, c, h, &azimuth)) {
        Point3 turned;
        // AngleAtVertex does not tell the side, so the angle is tried out. Towards -y it gives
        // pi/2, the trial lands at +y, and the azimuth becomes 3 pi/2.
        if (RotatePointAboutAxis(zAxis, a, azimuth, &turned) && Distance(turned, h) > 1e-6)
            azimuth = kTwoPi - azimuth;
    } else {
        azimuth = 0.0;
    }
    Point3 q = p;
    RotatePointAboutAxis(zAxis, p, -azimuth, &q);
    double elevation = 0.0;
    if (AngleAtVertex(q, c, a, &elevation)) {
        Point3 back;
        // The same trial for the sign: if turning down by the elevation misses the zero direction,
        // the point lies below the centre.
        if (RotatePointAboutAxis(yAxis, q, -elevation, &back) && Distance(back, a) > 1e-6)
            elevation = -elevation;
    } else {
        elevation = 0.0;
    }
    *u = elevation;
    *v = azimuth;
    return 1;
}

namespace {

CElement* MakeSphere(int code, KindDefaultStyle row, int count)
{
    return new CSphere(code, row, count);
}

CElement* CloneSphere(const CElement* e) { return new CSphere(static_cast<const CSphere&>(*e)); }

}  // namespace

void RegisterSphereElementClass()
{
    // The record is the base record only: nothing of the class's own to check.
    RegisterElementClass(ElementClass::Sphere, MakeSphere, nullptr);
    RegisterCloneFunction(ElementClass::Sphere, CloneSphere);
}
