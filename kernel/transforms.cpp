/*
 * Moves points by reflection, translation and rotation, using the projections of kernel/vectors. A
 * reflection finds the foot of the point on the mirror and goes as far again beyond it. A rotation
 * has two stages: PrepareAxisTurn does the work that depends on axis and point, and ApplyAxisTurn
 * then needs only a cosine and sine. A failed projection returns 0 before anything is written to
 * the output.
 */
#include "kernel/transforms.h"

#include "kernel/checked_math.h"
#include "kernel/vectors.h"

namespace {

// Mirror image of p through its foot f at distance d; a point on the mirror
// (d snapped to 0) is its own image.
Point3 MirrorThrough(Point3 p, Point3 f, double d)
{
    if (d == 0.0)
        return p;
    // With p = (3, 0, 0) and f = (1, 0, 0) the image is (-1, 0, 0).
    return {2.0 * f.x - p.x, 2.0 * f.y - p.y, 2.0 * f.z - p.z};
}

}  // namespace

int ReflectInPoint(Point3 p, Point3 centre, Point3* out)
{
    *out = MirrorThrough(p, centre, Distance(p, centre));
    return 1;
}

int ReflectInLine(Point3 p, BoundVector line, Point3* out)
{
    Point3 foot;
    double d = 0.0;
    if (!ProjectPointOnLine(p, line, &foot, &d))
        return 0;
    *out = MirrorThrough(p, foot, d);
    return 1;
}

int ReflectInPlane(Point3 p, Point3 a, Point3 b, Point3 c, Point3* out)
{
    Point3 foot;
    double d = 0.0;
    if (!ProjectPointOnPlane(p, a, b, c, &foot, &d))
        return 0;
    *out = MirrorThrough(p, foot, d);
    return 1;
}

int TranslatePoint(Point3 p, BoundVector v, Point3* out)
{
    *out = {p.x + (v.end.x - v.origin.x), p.y + (v.end.y - v.origin.y),
            p.z + (v.end.z - v.origin.z)};
    return 1;
}

int PrepareAxisTurn(BoundVector axis, Point3 p, AxisTurn* turn)
{
    Point3 foot;
    double r = 0.0;
    if (!ProjectPointOnLine(p, axis, &foot, &r))
        return 0;
    // u1 points from the foot to p and u2 is axis x u1, which makes positive angles right-handed:
    // for the z axis and p on +x, u2 is +y. For p on the axis the radius is 0, so the image is the
    // foot whatever these directions are.
    const BoundVector u1 = UnitVector({foot, p});
    const BoundVector u2 = UnitCrossProduct(axis, u1);
    turn->foot = foot;
    turn->radius = r;
    turn->u = UnitVector(u1).end;
    turn->v = UnitVector(u2).end;
    return 1;
}

void ApplyAxisTurn(const AxisTurn& turn, double cosine, double sine, Point3* out)
{
    // The sum of the two unit directions, scaled, taken from the origin.
    const Point3 a{0.0 + turn.u.x * cosine, 0.0 + turn.u.y * cosine, 0.0 + turn.u.z * cosine};
    const Point3 b{0.0 + turn.v.x * sine, 0.0 + turn.v.y * sine, 0.0 + turn.v.z * sine};
    const Point3 dir = UnitVector({ZeroPoint(), {a.x + b.x, a.y + b.y, a.z + b.z}}).end;
    const double r = turn.radius;
    *out = {turn.foot.x + r * dir.x, turn.foot.y + r * dir.y, turn.foot.z + r * dir.z};
}

int RotatePointAboutAxis(BoundVector axis, Point3 p, double angle, Point3* out)
{
    AxisTurn turn;
    if (!PrepareAxisTurn(axis, p, &turn))
        return 0;
    ApplyAxisTurn(turn, CheckedCos(angle), CheckedSin(angle), out);
    return 1;
}
