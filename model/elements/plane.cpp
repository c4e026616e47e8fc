/*
 * Computes, draws, picks and stores planes, each held as a frame of three points with the drawn
 * square centred on the first. Compute derives a frame from the parents and takes it over only
 * when it is finite. UpdateCorners then rebuilds the cached normal, diagonal directions and
 * corners, but only if the frame or the size has changed. Draw, DrawLabel and HitTest call it
 * first, so a style size changed from outside takes effect there. The free functions need just a
 * frame and no plane element.
 */
#include "model/elements/plane.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"
#include "model/elements/label.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"
#include "render/polygons.h"
#include "render/styles.h"

#include <cmath>

namespace {

Point3 Plus(Point3 a, Point3 d) { return Point3{a.x + d.x, a.y + d.y, a.z + d.z}; }
Point3 Minus(Point3 a, Point3 b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Times(Point3 a, double k) { return Point3{a.x * k, a.y * k, a.z * k}; }

// Signed length from origin to x along origin -> through (x on that line).
double SignedLength(Point3 origin, Point3 through, Point3 x)
{
    // ClampToRay serves here only to tell on which side of origin x lies; the clamped point is
    // dropped. If x is 3 away on the side opposite to through, the result is -3.
    Point3 behind;
    const double d = Distance(origin, x);
    return ClampToRay(x, origin, through, &behind) ? d : -d;
}

}  // namespace

// For points in one line triangle is 0 and the normal has no meaning, which is why MeetFramePlane
// tests triangle before using it.
FramePick MakeFramePick(const ElementFrame& f)
{
    FramePick pick;
    pick.frame = f;
    pick.triangle = PointsFormTriangle(f.p0, f.p1, f.p2);
    pick.normal = PlaneUnitNormal(f.p0, f.p1, f.p2).end;
    return pick;
}

int MeetFramePlane(const FramePick& pick, BoundVector ray, Point3* out)
{
    if (!pick.triangle || !PointsDiffer(ray.origin, ray.end))
        return 0;
    const Point3 d = Minus(ray.end, ray.origin);
    const Point3& n = pick.normal;
    // The normal has length 1, so along is the ray's length times the cosine of its angle to the
    // normal. Scaling the tolerance by the same length makes the parallel test independent of how
    // far apart the ray's two points are.
    const double along = n.x * d.x + n.y * d.y + n.z * d.z;
    // Parallel: the ray's direction is perpendicular to the normal.
    if (std::fabs(along) < kPointTolerance * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z))
        return 0;
    // A ray from (0,0,10) to (0,0,9) and the plane z = 0 with normal (0,0,1) give along = -1 and a
    // product of -10, so the factor is 10 and the meeting point is the origin. A negative factor
    // means a point behind the ray's origin; it is still returned, and HitTest sorts it out.
    const Point3 w = Minus(pick.frame.p0, ray.origin);
    *out = Plus(ray.origin, Times(d, (n.x * w.x + n.y * w.y + n.z * w.z) / along));
    return 1;
}

// Compares exactly, without a tolerance, so that even the smallest change of the frame makes
// UpdateCorners rebuild.
int SameFrame(const ElementFrame& a, const ElementFrame& b)
{
    auto same = [](Point3 p, Point3 q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return same(a.p0, b.p0) && same(a.p1, b.p1) && same(a.p2, b.p2);
}

// With p0 at the origin, p1 = (2,0,0), p2 = (1,1,0) and p = (3,1,0), the parallels meet the axes
// at (2,0,0) and (1,1,0), so u is 2 and v is 1.414.
void FrameParameters(const ElementFrame& f, Point3 p, double* u, double* v)
{
    // The lines through p parallel to each direction meet the other axis.
    Point3 x = f.p0, y = f.p0;
    IntersectLines(BoundVector{f.p0, f.p1}, MoveVectorTo(BoundVector{f.p0, f.p2}, p), &x);
    IntersectLines(BoundVector{f.p0, f.p2}, MoveVectorTo(BoundVector{f.p0, f.p1}, p), &y);
    *u = SignedLength(f.p0, f.p1, x);
    *v = SignedLength(f.p0, f.p2, y);
}

// Both directions are brought to length 1 first, so u and v are lengths and do not depend on how
// far p1 and p2 lie from p0.
Point3 FramePointAt(const ElementFrame& f, double u, double v)
{
    const Point3 a = UnitVector(BoundVector{f.p0, f.p1}).end;
    const Point3 b = UnitVector(BoundVector{f.p0, f.p2}).end;
    return Plus(f.p0, Plus(Times(a, u), Times(b, v)));
}

int FrameIsFinite(const ElementFrame& f)
{
    return PointIsFinite(f.p0) && PointIsFinite(f.p1) && PointIsFinite(f.p2);
}

CPlane::CPlane(int code_, KindDefaultStyle row, int count) : CElement(code_, row, count)
{
    UpdateCorners();
}

// The cached square is not copied; the base part, with its style, is in place before UpdateCorners
// reads the size.
CPlane::CPlane(const CPlane& s) : CElement(s), frame(s.frame)
{
    UpdateCorners();
}

// Works out the frame for the element's code without touching the element. It returns 0 when there
// is none and then leaves out unwritten. A code without a case here gets its present frame back.
int CPlane::ComputeFrame(CElementList*, int angleMode, ElementFrame* out) const
{
    ElementFrame f = frame;
    switch (code) {
    case 10050:
        f = {PositionOf(parents[0]), PositionOf(parents[1]), PositionOf(parents[2])};
        break;
    case 10075:
    case 10076: {
        Point3 a, b;
        if (code == 10075) {
            a = PositionOf(parents[0]);
            b = PositionOf(parents[1]);
        } else {
            const auto* s = static_cast<const CStraightElement*>(parents[0]);
            a = s->point1;
            b = s->point2;
        }
        // The plane through the middle of a and b at right angles to their line: p1 and p2 lie one
        // unit from the middle in two directions perpendicular to ab and to each other. For
        // (0,0,0) and (2,0,0) this is the plane x = 1 around (1,0,0).
        f.p0 = Midpoint(a, b);
        f.p1 = Plus(f.p0, PerpendicularUnitVector(BoundVector{a, b}).end);
        f.p2 = Plus(f.p0, UnitCrossProduct(BoundVector{a, b}, BoundVector{f.p0, f.p1}).end);
        break;
    }
    case 10080: {
        // The parent's two edge vectors are carried over to q, so the new plane is parallel to it
        // and its square is centred on q.
        const ElementFrame g = parents[0]->GetFrame();
        const Point3 q = PositionOf(parents[1]);
        f = {q, Plus(q, Minus(g.p1, g.p0)), Plus(q, Minus(g.p2, g.p0))};
        break;
    }
    case 10081:
        // A zero-length line has no perpendicular plane.
        if (!PerpendicularPlanePoints(static_cast<const CStraightElement*>(parents[0])->boundVector,
                                      PositionOf(parents[1]), &f))
            return 0;
        break;
    default:
        if (code >= 10860 && code <= 10864) {
            const ElementFrame g = parents[0]->GetFrame();
            // The codes 10860 to 10864 become the image types 0 to 4, the same numbering points
            // use from 10800. All three points must have an image, or the plane has none.
            const int t = code - 10860;
            if (!MapByImageParents(t, g.p0, parents.get(), angleMode, &f.p0) ||
                !MapByImageParents(t, g.p1, parents.get(), angleMode, &f.p1) ||
                !MapByImageParents(t, g.p2, parents.get(), angleMode, &f.p2))
                return 0;
        }
        break;
    }
    *out = f;
    return 1;
}

void CPlane::Compute(CElementList* list, int angleMode, double)
{
    ElementFrame f;
    defined = 0;
    // An overflowing frame is no plane: undefined, and the last finite frame
    // stays so that the record can still be written.
    if (ComputeFrame(list, angleMode, &f) && FrameIsFinite(f)) {
        // A finite frame is kept even if its points lie in one line; only defined drops to 0 then.
        frame = f;
        defined = PointsFormTriangle(f.p0, f.p1, f.p2);
    }
    UpdateCorners();
}

void CPlane::UpdateCorners()
{
    // cornersSize_ starts at -2, so the first call builds for any other size even if the frame
    // equals the one in the empty pick data.
    if (cornersSize_ == style.size && SameFrame(pick_.frame, frame))
        return;
    pick_ = MakeFramePick(frame);
    cornersSize_ = style.size;
    // A square reaching e from its centre to each side reaches e times the root of 2 to its
    // corners: an extent of 10 gives 14.14.
    halfDiagonal_ = PlaneExtentForSize(style.size) * std::sqrt(2.0);
    const BoundVector n{Point3{}, pick_.normal};
    d1_ = UnitVector(BoundVector{frame.p0, frame.p1}).end;
    d2_ = UnitCrossProduct(BoundVector{frame.p0, frame.p1}, n).end;
    const double e = halfDiagonal_;
    // The corners go round the square in quarter turns, as the polygon drawing needs; swapping two
    // of them would make the outline cross itself.
    drawnCorners[0] = PointAlongVector(BoundVector{frame.p0, Plus(frame.p0, d1_)}, e);
    drawnCorners[1] = PointAlongVector(BoundVector{frame.p0, Plus(frame.p0, d2_)}, e);
    drawnCorners[2] = PointAlongVector(BoundVector{frame.p0, Plus(frame.p0, d1_)}, -e);
    drawnCorners[3] = PointAlongVector(BoundVector{frame.p0, Plus(frame.p0, d2_)}, -e);
}

void CPlane::Draw(COLORREF colour, int, const RenderTarget*)
{
    UpdateCorners();
    const BoundVector n{Point3{}, pick_.normal};
    // A non-zero shape draws a grid, and transparency matters only for the filled face.
    auto face = [&](const Point3* corners) {
        if (style.shape != 0)
            DrawPlaneGrid(corners, n, colour, style.shape);
        else
            DrawConvexPolygon(4, corners, n, colour, static_cast<unsigned>(style.transparency));
    };
    if (style.thickness == 0) {
        face(drawnCorners);
        return;
    }
    // A thick plane is drawn as two parallel faces, one at distance t on either side of the frame,
    // with nothing joining their edges.
    const double t = PlaneThicknessForStyle(style.thickness);
    for (double side : {t, -t}) {
        Point3 moved[4];
        for (int i = 0; i < 4; ++i)
            moved[i] = Plus(drawnCorners[i], Times(n.end, side));
        face(moved);
    }
}

void CPlane::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                       const CFont* labelFont, COLORREF labelColour)
{
    UpdateCorners();
    DrawElementLabel(this, drawnCorners[0], 0.1, dc, onGLWindow, labelListBase, labelFont,
                     labelColour);
}

int CPlane::HitTest(int, int, BoundVector ray, int, Point3* hit)
{
    UpdateCorners();
    // Both hit and hitPoint are written as soon as the line meets the plane, so they can be set
    // although the result is 0 for a point behind the ray or outside the square.
    Point3 out;
    if (!MeetFramePlane(pick_, ray, &out))
        return 0;
    if (hit)
        *hit = out;
    // On the near face of a thick plane.
    hitPoint = PointAlongVector(BoundVector{out, ray.origin},
                                PlaneThicknessForStyle(style.thickness));
    Point3 behind;
    if (!ClampToRay(out, ray.origin, ray.end, &behind))
        return 0;
    // Inside the drawn square (edges included): its diagonals run along d1
    // and d2, so the square is |a| + |b| <= half its diagonal.
    const Point3 r = Minus(out, frame.p0);
    // a and b are the distances from the centre along the two diagonals. With half a diagonal of
    // 14.14, a = 10 and b = 3 is inside and a = 10 and b = 5 is outside.
    const double a = r.x * d1_.x + r.y * d1_.y + r.z * d1_.z;
    const double b = r.x * d2_.x + r.y * d2_.y + r.z * d2_.z;
    return std::fabs(a) + std::fabs(b) <= halfDiagonal_ + kPointTolerance ? 1 : 0;
}

int CPlane::GetParameters(Point3 p, double* u, double* v)
{
    FrameParameters(frame, p, u, v);
    return 1;
}

namespace {

void WritePoint(BinaryWriter& file, Point3 p)
{
    file.writeF64(p.x);
    file.writeF64(p.y);
    file.writeF64(p.z);
}

bool ReadPoint(BinaryReader& file, Point3* p)
{
    return file.readF64(p->x) && file.readF64(p->y) && file.readF64(p->z);
}

}  // namespace

int CPlane::Save(BinaryWriter& file)
{
    SaveBase(file);
    WritePoint(file, frame.p0);
    WritePoint(file, frame.p1);
    WritePoint(file, frame.p2);
    return 1;
}

int CPlane::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    // Reading into a local frame leaves the old one whole when the record breaks off midway.
    ElementFrame f;
    if (!ReadPoint(file, &f.p0) || !ReadPoint(file, &f.p1) || !ReadPoint(file, &f.p2))
        return 0;
    frame = f;
    UpdateCorners();
    return 1;
}

namespace {

CElement* MakePlane(int code, KindDefaultStyle row, int count)
{
    return new CPlane(code, row, count);
}

// Points in one line pass, since Compute can leave such a frame in an undefined plane and Save
// writes it.
bool CheckPlane(const CElement* e)
{
    return FrameIsFinite(static_cast<const CPlane*>(e)->frame);
}

CElement* ClonePlane(const CElement* e)
{
    return new CPlane(static_cast<const CPlane&>(*e));
}

}  // namespace

void RegisterPlaneElementClass()
{
    RegisterElementClass(ElementClass::Plane, MakePlane, CheckPlane);
    RegisterCloneFunction(ElementClass::Plane, ClonePlane);
}
