/*
 * Turns a host element and one or two stored parameters into a position, with a formula chosen by
 * the host's kind. Compute takes the host from the first parent and writes the inherited position
 * and defined flag, so a change to the host or the parameters shows only after it has run. Saving
 * and loading append both parameters to the base point's record.
 */
#include "model/elements/point_on_object.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/plane.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"

#include <cmath>

namespace {

// a + u (b - a): a zero-length host keeps the point on a.
Point3 Along(Point3 a, Point3 b, double u)
{
    return Point3{a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), a.z + u * (b.z - a.z)};
}

// Here u is a fraction of the sweep: 0 gives the start point and 0.5 the point half the sweep
// angle further on. The shapes that fall back to one end or to the centre ignore u.
void OnArc(const CArc* a, double u, Point3* out)
{
    switch (a->arcShape) {
    case kArcTrue:
        RotatePointAboutAxis(MoveVectorTo(a->axis, a->centre), a->startPoint, u * a->sweepAngle,
                             out);
        return;
    case kArcSegment:
        *out = Along(a->firstPoint, a->lastPoint, u);
        return;
    case kArcFirstBetween:
        *out = a->firstPoint;
        return;
    case kArcLastBetween:
        *out = a->lastPoint;
        return;
    case kArcDegenerate:
        *out = a->centre;
        return;
    default:
        return;
    }
}

// Starts one radius from the centre along x, tilts by u towards the z axis, then turns by v around
// that axis. The order matters: with radius 2 and u a quarter turn the point is on the z axis, 2
// from the centre, where v no longer moves it.
void OnSphere(const CSphere* s, double u, double v, Point3* out)
{
    const Point3 c = s->centre;
    Point3 q{c.x + s->radius, c.y, c.z};
    RotatePointAboutAxis(BoundVector{c, Point3{c.x, c.y - 1.0, c.z}}, q, u, &q);
    Point3 p = q;
    RotatePointAboutAxis(BoundVector{c, Point3{c.x, c.y, c.z + 1.0}}, q, v, &p);
    *out = p;
}

}  // namespace

void PointOnHostAt(CElement* host, double u, double v, Point3* out)
{
    switch (host->kind) {
    case kKindVector:
    case kKindSegment:
    case kKindLine:
    case kKindRay: {
        // u is not clamped, so values outside 0 to 1 lie beyond the two points: from x = 0 to x =
        // 4, u = 1.5 gives 6.
        const auto* s = static_cast<const CStraightElement*>(host);
        *out = Along(s->point1, s->point2, u);
        return;
    }
    case kKindCircle: {
        const auto* c = static_cast<const CCircle*>(host);
        // Unlike on an arc, u is the turn from circlePoint itself, not a fraction.
        RotatePointAboutAxis(MoveVectorTo(c->axis, c->centre), c->circlePoint, u, out);
        return;
    }
    case kKindArc:
        OnArc(static_cast<const CArc*>(host), u, out);
        return;
    case kKindConic:
        static_cast<const CConic*>(host)->PointAt(u, out);
        return;
    case kKindPlane:
    case kKindPolygon: {
        const auto* poly = host->kind == kKindPolygon ? AsPolygon(host) : nullptr;
        if (poly == nullptr || poly->vertexCount < 2) {
            *out = FramePointAt(host->GetFrame(), u, v);
            return;
        }
        // Parameters that fall outside the polygon put the point at the middle of its first edge,
        // hence the need for two vertices.
        Point3 p;
        *out = poly->FramePointIn(u, v, &p) ? p : Midpoint(poly->vertices[0], poly->vertices[1]);
        return;
    }
    case kKindSphere:
        OnSphere(static_cast<const CSphere*>(host), u, v, out);
        return;
    case kKindCylinder:
    case kKindCone:
        *out = static_cast<const CAxialSolid*>(host)->SurfacePoint(u, v);
        return;
    default:
        return;
    }
}

CPointOnObject::CPointOnObject(KindDefaultStyle row) : CPointElement(11500, row, 0) {}

void CPointOnObject::Compute(CElementList*, int, double)
{
    // Starting from the old position matters for host kinds that PointOnHostAt passes over: the
    // point then stays where it is.
    Point3 p = position;
    PointOnHostAt(parents[0], parameterU, parameterV, &p);
    // An overflowing spot keeps the last finite position, so the
    // construction can still be written.
    if (PointIsFinite(p))
        position = p;
    defined = PointIsFinite(p) ? 1 : 0;
}

int CPointOnObject::Save(BinaryWriter& file)
{
    CPointElement::Save(file);
    file.writeF64(parameterU);
    file.writeF64(parameterV);
    return 1;
}

int CPointOnObject::Load(BinaryReader& file, int fileVersion)
{
    if (!CPointElement::Load(file, fileVersion))
        return 0;
    // Locals keep the old parameters when either read fails.
    double u = 0.0, v = 0.0;
    if (!file.readF64(u) || !file.readF64(v))
        return 0;
    parameterU = u;
    parameterV = v;
    return 1;
}

namespace {

CElement* MakePointOnObject(int, KindDefaultStyle row, int) { return new CPointOnObject(row); }

bool CheckPointOnObject(const CElement* e)
{
    const auto* p = static_cast<const CPointOnObject*>(e);
    return PointIsFinite(p->position) && std::isfinite(p->parameterU) &&
           std::isfinite(p->parameterV);
}

CElement* ClonePointOnObject(const CElement* e)
{
    return new CPointOnObject(static_cast<const CPointOnObject&>(*e));
}

}  // namespace

void RegisterPointOnObjectClass()
{
    RegisterElementClass(ElementClass::PointOnObject, MakePointOnObject, CheckPointOnObject);
    RegisterCloneFunction(ElementClass::PointOnObject, ClonePointOnObject);
}

// A segment or vector with ends 1e-7 apart counts as degenerate, one with ends 1e-5 apart does
// not. Host kinds not tested below, lines and rays among them, give 0.
int HasDegenerateHost(const CElement* p)
{
    if (p == nullptr || p->code != 11500 || p->parentCount < 1 || p->parents[0] == nullptr)
        return 0;
    const CElement* host = p->parents[0];
    if (host->kind == kKindVector || host->kind == kKindSegment) {
        const auto* s = static_cast<const CStraightElement*>(host);
        return Distance(s->point1, s->point2) < 1e-6 ? 1 : 0;
    }
    if (host->kind == kKindArc)
        return static_cast<const CArc*>(host)->arcShape == kArcDegenerate ? 1 : 0;
    if (host->kind == kKindSphere)
        return static_cast<const CSphere*>(host)->radius < 1e-6 ? 1 : 0;
    return 0;
}
