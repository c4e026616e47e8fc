// Builders for constructions with circles, arcs and spheres, and the placement
// of a point at given parameters on such a host.
#pragma once

#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/plane.h"
#include "model/elements/sphere.h"

#include "model_fakes.h"

#include <gtest/gtest.h>

namespace roundfix {

inline constexpr double kPi = 3.141592653589793;

// The tolerance holds for each coordinate separately, so the distance between the points may be
// slightly larger than tol. Failures are recorded without ending the test.
inline void ExpectNear(Point3 p, Point3 q, double tol = 1e-9)
{
    EXPECT_NEAR(p.x, q.x, tol);
    EXPECT_NEAR(p.y, q.y, tol);
    EXPECT_NEAR(p.z, q.z, tol);
}

// The cast back to T relies on fakes::Derived returning the element it was given. The result is in
// no list yet; the caller has to append it.
template <class T>
T* Made(int code, std::initializer_list<CElement*> parents)
{
    return static_cast<T*>(fakes::Derived(new T(code, fakes::Row(), 0), parents));
}

// Each builder creates an element and adds it to the list at once. Nested calls such as
// Circle(code, {P(...), P(...)}) add the parents first, from left to right. Most geometry is there
// only after Recompute.
class RoundTest : public fakes::ListTest {
protected:
    CPointElement* P(double x, double y, double z) { return Add(fakes::FreePoint(x, y, z)); }
    CCircle* Circle(int code, std::initializer_list<CElement*> ps)
    {
        return Add(Made<CCircle>(code, ps));
    }
    CArc* Arc(int code, std::initializer_list<CElement*> ps) { return Add(Made<CArc>(code, ps)); }
    CSphere* Sphere(int code, std::initializer_list<CElement*> ps)
    {
        return Add(Made<CSphere>(code, ps));
    }
    CStraightElement* Straight(int code, CElement* a, CElement* b)
    {
        return Add(fakes::StraightOf(code, {a, b}));
    }
    CArc* ArcThrough(Point3 a, Point3 b, Point3 c)
    {
        return Arc(10045, {P(a.x, a.y, a.z), P(b.x, b.y, b.z), P(c.x, c.y, c.z)});
    }
    CCalculation* Number(double v, bool has = true)
    {
        auto* n = Add(fakes::ValueNumber(v));
        // The flag is set before Compute runs. With has false the number keeps v but is marked as
        // having no value, which lets a test see which elements mind.
        fakes::SetHasValue(n, has);
        n->Compute(&list, 1, 1.0);  // a value at once, for elements computed by hand
        return n;
    }
    // The plane through three free points.
    CPlane* Plane(Point3 a, Point3 b, Point3 c)
    {
        return Add(Made<CPlane>(10050, {P(a.x, a.y, a.z), P(b.x, b.y, b.z), P(c.x, c.y, c.z)}));
    }
};

// Where a point on the host lies at parameters u, v (the placement on
// circles, arcs and spheres).
inline Point3 PlaceOn(const CElement* host, double u, double v)
{
    Point3 out;
    // On a circle u is the angle in radians from circlePoint about the axis through the centre,
    // and v plays no part.
    if (host->kind == kKindCircle) {
        const auto* c = static_cast<const CCircle*>(host);
        RotatePointAboutAxis(MoveVectorTo(c->axis, c->centre), c->circlePoint, u, &out);
    } else if (host->kind == kKindArc) {
        const auto* a = static_cast<const CArc*>(host);
        // On an arc u is a fraction, not an angle. For shape 0 it scales the sweep, so 0 gives
        // startPoint and 0.5 half the sweep. For shape 1 it scales the straight distance from
        // firstPoint to lastPoint: 0.25 on a length of 8 gives 2. The remaining shapes are single
        // points and ignore u.
        switch (a->arcShape) {
        case 0:
            RotatePointAboutAxis(MoveVectorTo(a->axis, a->centre), a->startPoint,
                                 u * a->sweepAngle, &out);
            break;
        case 1:
            out = PointAlongVector(BoundVector{a->firstPoint, a->lastPoint},
                                   u * Distance(a->firstPoint, a->lastPoint));
            break;
        case 3: out = a->firstPoint; break;
        case 5: out = a->lastPoint; break;
        default: out = a->centre; break;
        }
    } else {
        // Whatever is neither circle nor arc is taken for a sphere, so other hosts must not be
        // passed.
        const auto* s = static_cast<const CSphere*>(host);
        const Point3 c = s->centre;
        Point3 q;
        // The point starts at +x, rises towards +z by u, then turns about the z axis by v. The
        // order matters. With radius 2 about the origin, u = pi/4 gives (1.414, 0, 1.414), and v =
        // 5 pi/4 carries it to (-1, -1, 1.414).
        RotatePointAboutAxis(BoundVector{c, Point3{c.x, c.y - 1, c.z}},
                             Point3{c.x + s->radius, c.y, c.z}, u, &q);
        RotatePointAboutAxis(BoundVector{c, Point3{c.x, c.y, c.z + 1}}, q, v, &out);
    }
    return out;
}

}  // namespace roundfix
