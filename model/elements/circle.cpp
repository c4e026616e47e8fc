#include "model/elements/circle.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "kernel/measures.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/label.h"
#include "model/elements/point.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "render/curves2d.h"
#include "render/styles.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

int CircleThroughPoints(Point3 p0, Point3 p1, Point3 p2, Point3* centre, BoundVector* axis,
                        double* radius)
{
    PlaneCoeffs own, bisector1, bisector2;
    Point3 c;
    if (!PointsFormTriangle(p0, p1, p2) || !PlaneThroughPoints(p0, p1, p2, &own) ||
        !PlaneThroughPointNormal(BoundVector{p0, p1}, Midpoint(p0, p1), &bisector1) ||
        !PlaneThroughPointNormal(BoundVector{p0, p2}, Midpoint(p0, p2), &bisector2) ||
        !IntersectThreePlanes(own, bisector1, bisector2, &c))
        return 0;
    *centre = c;
    *axis = MoveVectorTo(PlaneUnitNormal(p0, p1, p2), c);
    *radius = Distance(p1, c);
    return 1;
}

double TurnAngleOf(Point3 start, Point3 centre, BoundVector axisAtCentre, Point3 p)
{
    double u = 0.0;
    if (!AngleAtVertex(start, centre, p, &u))
        return 0.0;
    Point3 turned;
    if (RotatePointAboutAxis(axisAtCentre, start, u, &turned) && Distance(turned, p) > 1e-6)
        u = kTwoPi - u;
    return u;
}

int HitTestChords(Point3 start, Point3 centre, double radius, BoundVector axis, double step,
                  int n, BoundVector ray, int projection, int size, Point3* hitPoint, Point3* out)
{
    const double width = CurveWidthForStyle(size, 0);
    bool haveNearest = false;
    double nearestDist = 0.0;
    Point3 nearest;
    Point3 previous = start;
    for (int i = 1; i <= n; ++i) {
        Point3 sample;
        if (!RotatePointAboutAxis(axis, start, i * step, &sample))
            continue;
        const BoundVector chord{previous, sample};
        previous = sample;
        Point3 onRay, onChord;
        double unused = 0.0;
        if (ClosestPointsOfLines(ray, chord, &onRay, &onChord, &unused) == 0)
            continue;
        Point3 end;
        if (!ClampToSegment(onChord, chord.origin, chord.end, 1, &end))
            onChord = end;
        const Point3 candidate = PointAlongVector(BoundVector{centre, onChord}, radius);
        const double dist = Distance(candidate, onRay);
        if (!haveNearest || dist < nearestDist) {
            haveNearest = true;
            nearestDist = dist;
            nearest = candidate;
            *hitPoint = candidate;
        }
        double f = Distance(ray.origin, candidate) / (projection == 0 ? 2.0 : 300.0);
        if (f < 1.0)
            f = 1.0;
        if (width * f > dist) {
            *hitPoint = candidate;
            if (out)
                *out = candidate;
            Point3 clamped;
            return ClampToRay(candidate, ray.origin, ray.end, &clamped);
        }
    }
    if (haveNearest && out)
        *out = nearest;
    return 0;
}

CCircle::CCircle(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count) {}

void CCircle::Compute(CElementList*, int angleMode, double)
{
    ComputeFields(angleMode);
    // An overflowing result is no circle: undefined, so the construction stays savable.
    if (defined && !(PointIsFinite(centre) && PointIsFinite(circlePoint) && std::isfinite(radius) &&
                     PointIsFinite(axis.origin) && PointIsFinite(axis.end)))
        defined = 0;
}

void CCircle::ComputeFields(int angleMode)
{
    switch (code) {
    case 10030: {
        const Point3 p0 = PositionOf(parents[0]);
        defined = CircleThroughPoints(p0, PositionOf(parents[1]), PositionOf(parents[2]), &centre,
                                      &axis, &radius);
        if (defined)
            circlePoint = p0;
        return;
    }
    case 10031: {
        const Point3 p = PositionOf(parents[0]);
        const auto* line = static_cast<const CStraightElement*>(parents[1]);
        const BoundVector a{line->point1, line->point2};
        Point3 foot;
        double dist = 0.0;
        if (!ProjectPointOnLine(p, a, &foot, &dist)) {
            defined = 0;
            return;
        }
        axis = a;
        centre = foot;
        radius = dist;
        circlePoint = p;
        defined = std::fabs(radius) > 1e-6 ? 1 : 0;
        return;
    }
    case 11001:
    case 11002: {
        const auto* sphere = static_cast<const CSphere*>(parents[1]);
        Point3 c, q;
        BoundVector n;
        int r = 0;
        if (code == 11001) {
            const auto* first = static_cast<const CSphere*>(parents[0]);
            r = IntersectSpheres(first->centre, first->surfacePoint, sphere->centre,
                                 sphere->surfacePoint, &c, &q, &n);
        } else {
            const ElementFrame f = parents[0]->GetFrame();
            r = IntersectSpherePlane(f.p0, f.p1, f.p2, sphere->centre, sphere->surfacePoint, &c,
                                     &q, &n);
        }
        defined = r == 1 ? 1 : 0;
        if (defined) {
            centre = c;
            circlePoint = q;
            axis = n;
            radius = Distance(c, q);
        }
        return;
    }
    default:
        break;
    }
    if (IsTransformCode(code)) {
        const int t = (code - 10800) % 10;
        const auto* source = static_cast<const CCircle*>(parents[0]);
        CElement* const* ps = parents.get();
        Point3 c, q, a0, a1;
        defined = MapByImageParents(t, source->centre, ps, angleMode, &c) &&
                          MapByImageParents(t, source->circlePoint, ps, angleMode, &q) &&
                          MapByImageParents(t, source->axis.origin, ps, angleMode, &a0) &&
                          MapByImageParents(t, source->axis.end, ps, angleMode, &a1)
                      ? 1
                      : 0;
        if (defined) {
            centre = c;
            circlePoint = q;
            axis = BoundVector{a0, a1};
            radius = source->radius;
        }
    }
}

void CCircle::Draw(COLORREF colour, int, const RenderTarget*)
{
    DrawCirclePrimitive(centre, radius, axis, colour, style.size, style.shape);
}

void CCircle::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                        const CFont* labelFont, COLORREF labelColour)
{
    Point3 opposite = circlePoint;
    ReflectInPoint(circlePoint, centre, &opposite);
    DrawElementLabel(this, opposite, 0.1, dc, onGLWindow, labelListBase, labelFont, labelColour);
}

int CCircle::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    const double samples = (radius + 1.0) * 25.0;
    const int n = samples < 199.0 ? static_cast<int>(samples) : 199;
    return HitTestChords(circlePoint, centre, radius, MoveVectorTo(axis, centre), kTwoPi / n, n,
                         ray, projection, style.size, &hitPoint, hit);
}

int CCircle::GetParameters(Point3 p, double* u, double*)
{
    *u = TurnAngleOf(circlePoint, centre, MoveVectorTo(axis, centre), p);
    return 1;
}

namespace {

CElement* MakeCircle(int code, KindDefaultStyle row, int count)
{
    return new CCircle(code, row, count);
}

CElement* CloneCircle(const CElement* e) { return new CCircle(static_cast<const CCircle&>(*e)); }

}  // namespace

void RegisterCircleElementClass()
{
    // The record is the base record only: nothing of the class's own to check.
    RegisterElementClass(ElementClass::Circle, MakeCircle, nullptr);
    RegisterCloneFunction(ElementClass::Circle, CloneCircle);
}
