#include "kernel/conic_intersections.h"

#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"

namespace {

// A line lying in the conic's plane: the crossings in plane coordinates, turned
// back into space.
int InPlaneCrossings(BoundVector line, const ConicGeometry& conic, Point3* out1, Point3* out2)
{
    const Point3 a = ChangeBasis(line.origin, conic.axisU, conic.axisV, conic.normal, 0);
    const Point3 b = ChangeBasis(line.end, conic.axisU, conic.axisV, conic.normal, 0);
    Point3 o[2];
    const int n = IntersectLineConicXY(a, b, conic.coeffs, &o[0], &o[1]);
    Point3* outs[2] = {out1, out2};
    for (int i = 0; i < n; ++i) {
        o[i].z = conic.level;
        *outs[i] = ChangeBasis(o[i], conic.axisU, conic.axisV, conic.normal, 1);
    }
    return n;
}

}  // namespace

int IntersectLineConic(BoundVector line, const ConicGeometry& conic, Point3* out1, Point3* out2)
{
    if (PointsDiffer(line.origin, line.end) != 1 || conic.defined == 0)
        return 0;
    const ElementFrame& f = conic.frame;
    if (PointOnPlane(line.origin, f.p0, f.p1, f.p2) == 1 &&
        PointOnPlane(line.end, f.p0, f.p1, f.p2) == 1)
        return InPlaneCrossings(line, conic, out1, out2);

    // The line crosses the plane: its crossing point must lie on the conic. It is
    // tested by an in-plane line through it and a fixed point of the plane.
    Point3 crossing;
    if (IntersectLinePlane(line, f.p0, f.p1, f.p2, &crossing) != 1)
        return 0;
    *out1 = crossing;
    const Point3 fixed = (conic.conicClass == kConicLinePair || conic.conicClass == kConicDegenerate)
                             ? Midpoint(conic.line1.origin, conic.line2.origin)
                             : Midpoint(conic.points[0], conic.points[1]);
    if (PointsDiffer(crossing, fixed) != 1)
        return 0;
    const int t = InPlaneCrossings(BoundVector{crossing, fixed}, conic, out1, out2);
    if (t <= 0)
        return 0;
    if (Distance(crossing, *out1) < 1e-6 || (t == 2 && Distance(crossing, *out2) < 1e-6)) {
        *out1 = crossing;
        return 1;
    }
    return 0;
}

int IntersectPlaneConic(Point3 a, Point3 b, Point3 c, const ConicGeometry& conic, Point3* out1,
                        Point3* out2)
{
    if (PointsFormTriangle(a, b, c) != 1 || conic.defined == 0)
        return 0;
    PlaneCoeffs plane;
    PlaneCoeffs conicPlane;
    if (PlaneThroughPoints(a, b, c, &plane) != 1 ||
        PlaneThroughPoints(conic.frame.p0, conic.frame.p1, conic.frame.p2, &conicPlane) != 1)
        return 0;
    BoundVector line;
    if (IntersectPlanes(plane, conicPlane, &line) != 1)
        return 0;
    // The line lies in the conic's plane by construction.
    if (PointsDiffer(line.origin, line.end) != 1)
        return 0;
    return InPlaneCrossings(line, conic, out1, out2);
}
