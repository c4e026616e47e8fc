#include "model/elements/polygon.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/label.h"
#include "model/elements/plane.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"
#include "render/polygons.h"
#include "render/styles.h"

#include <algorithm>
#include <cmath>
#include <cstring>


CPolygon::CPolygon(int code_, KindDefaultStyle row, int count, int build)
    : CElement(code_, row, count)
{
    if (build && count > 0) {
        vertexCount = count;
        vertices.resize(static_cast<std::size_t>(count));
    }
}

int PolygonVertexCount(const CElement* e)
{
    const auto* p = AsPolygon(e);
    return p ? p->vertexCount : -1;
}

int CPolygon::ComputeVertices(int angleMode)
{
    const int n = vertexCount;
    if (code == 10055) {
        if (n > parentCount)
            return 0;
        for (int i = 0; i < n; ++i)
            vertices[static_cast<std::size_t>(i)] = PositionOf(parents[i]);
        return 1;
    }
    if (code < 10870 || code > 10874)
        return 1;
    // A source of another size would be read past its end.
    if (PolygonVertexCount(parents[0]) != n)
        return 0;
    const auto* source = static_cast<const CPolygon*>(parents[0]);
    const int t = code - 10870;
    double angle = 0.0;
    if (t == 4 && !NumberHasValue(parents[2], &angle))
        return 0;
    for (int i = 0; i < n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!MapByImageParents(t, source->vertices[k], parents.get(), angleMode, &vertices[k]))
            return 0;
    }
    return 1;
}

void CPolygon::Compute(CElementList*, int angleMode, double)
{
    if (!ComputeVertices(angleMode)) {
        defined = 0;
        return;
    }
    // An overflowing vertex is no polygon.
    for (const Point3& p : vertices)
        if (!PointIsFinite(p)) {
            defined = 0;
            return;
        }
    defined = PolygonPlanePoints(vertexCount, vertices.data(), &frame);
    UpdatePick(defined != 0);
}

namespace {

double Dot3(Point3 a, Point3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Sub3(Point3 a, Point3 b) { return Point3{a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

bool CPolygon::PickBasis(PlaneBasis* basis) const
{
    if (vertexCount < 1 || static_cast<std::size_t>(vertexCount) > vertices.size() ||
        std::memcmp(&pick_.frame, &frame, sizeof frame) != 0 || !pick_.triangle)
        return false;
    *basis = PlaneBasisWithNormal({Point3{}, pick_.normal}, frame.p0, frame.p1);
    return true;
}

int CPolygon::Contains(Point3 p) const
{
    const int n = vertexCount;
    if (n < 1 || static_cast<std::size_t>(n) > vertices.size())
        return 0;
    PlaneBasis basis;
    if (PickBasis(&basis))
        return PointInPolygonOnBasis(p, n, vertices.data(), basis);
    return PointInPolygon(p, n, vertices.data(), frame.p0, frame.p1, frame.p2);
}

int CPolygon::FramePointIn(double u, double v, Point3* p) const
{
    PlaneBasis basis;
    if (!PickBasis(&basis)) {
        *p = FramePointAt(frame, u, v);
        return Contains(*p);
    }
    // FramePointAt with the basis's X as the unit direction p0 -> p1.
    const Point3 a = basis.X.end;
    const Point3 b = UnitVector(BoundVector{frame.p0, frame.p2}).end;
    const Point3 d{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v};
    *p = Point3{frame.p0.x + d.x, frame.p0.y + d.y, frame.p0.z + d.z};
    return PointInPolygonOnBasis(*p, vertexCount, vertices.data(), basis);
}

void CPolygon::UpdatePick(bool frameIsTriangle)
{
    if (frameIsTriangle)
        pick_ = FramePick{frame, 1, PlaneUnitNormal(frame.p0, frame.p1, frame.p2).end};
    else
        pick_ = MakeFramePick(frame);
    centre_ = Point3{};
    radius_ = -1.0;
    if (vertices.empty())
        return;
    for (const Point3& p : vertices) {
        centre_.x += p.x;
        centre_.y += p.y;
        centre_.z += p.z;
    }
    const double k = 1.0 / static_cast<double>(vertices.size());
    centre_ = Point3{centre_.x * k, centre_.y * k, centre_.z * k};
    // The largest distance is the root of the largest square; squares that
    // overflow take each distance as it is.
    double most = 0.0;
    for (const Point3& p : vertices) {
        const Point3 d = Sub3(centre_, p);
        most = std::max(most, Dot3(d, d));
    }
    if (most <= 1.7976931348623157e308) {
        const double r = std::sqrt(most);
        radius_ = r < kSnapTolerance ? 0.0 : r;
        return;
    }
    radius_ = 0.0;
    for (const Point3& p : vertices)
        radius_ = std::max(radius_, Distance(centre_, p));
}

void CPolygon::Draw(COLORREF colour, int, const RenderTarget*)
{
    const BoundVector normal = PlaneUnitNormal(frame.p0, frame.p1, frame.p2);
    const auto transparency = static_cast<unsigned>(style.transparency);
    if (style.thickness == 0) {
        DrawPolygonPrimitive(vertexCount, vertices.data(), normal, colour, transparency,
                             style.shape);
        return;
    }
    const double d = PlaneThicknessForStyle(style.thickness);
    std::vector<Point3> sheet(vertices.size());
    for (double side : {d, -d}) {
        const BoundVector shift{Point3{}, PointAlongVector(normal, side)};
        for (std::size_t i = 0; i < vertices.size(); ++i)
            TranslatePoint(vertices[i], shift, &sheet[i]);
        DrawPolygonPrimitive(vertexCount, sheet.data(), normal, colour, transparency, style.shape);
    }
}

void CPolygon::DrawLabel(const RenderTarget* dc, int onGLWindow, int labelListBase,
                         const CFont* labelFont, COLORREF labelColour)
{
    DrawElementLabel(this, Midpoint(Midpoint(frame.p0, frame.p1), frame.p2), 0.1, dc, onGLWindow,
                     labelListBase, labelFont, labelColour);
}

Point3 CPolygon::NearestOnBoundary(Point3 m) const
{
    // For each edge the foot of m on its line, or the nearer end when the
    // foot falls outside (the end b on a tie); the first edge is always
    // taken, a later one when strictly nearer or when the best so far is 0.
    // Squared lengths keep the order of the distances; below 1e-8 a distance
    // counts as 0.
    constexpr double kZero = kSnapTolerance * kSnapTolerance;
    auto squared = [](Point3 p, Point3 q) {
        const Point3 d = Sub3(p, q);
        const double r = Dot3(d, d);
        return r < kZero ? 0.0 : r;
    };
    double best = 0.0;
    Point3 nearest = m;
    for (int i = 0; i < vertexCount; ++i) {
        const Point3 a = vertices[static_cast<std::size_t>(i)];
        const Point3 b = vertices[static_cast<std::size_t>((i + 1) % vertexCount)];
        const Point3 ab = Sub3(b, a);
        const double length2 = Dot3(ab, ab);
        Point3 foot = a;
        if (length2 > kPointTolerance * kPointTolerance) {
            const double t = Dot3(Sub3(m, a), ab) / length2;
            foot = Point3{a.x + t * ab.x, a.y + t * ab.y, a.z + t * ab.z};
        }
        if (Dot3(Sub3(a, foot), Sub3(b, foot)) > kPointTolerance)
            foot = squared(foot, b) > squared(foot, a) ? a : b;
        const double d = squared(foot, m);
        if (i == 0 || d < best || best == 0.0) {
            best = d;
            nearest = foot;
        }
    }
    return nearest;
}

int CPolygon::HitTest(int, int, BoundVector ray, int, Point3* hit)
{
    // Vertices or frame changed by hand since the last Compute.
    if (!SameFrame(pick_.frame, frame))
        UpdatePick();
    Point3 meet;
    if (!MeetFramePlane(pick_, ray, &meet))
        return 0;
    hitPoint = meet;
    if (hit)
        *hit = meet;
    Point3 behind;
    if (!ClampToRay(meet, ray.origin, ray.end, &behind))
        return 0;
    // A point outside the sphere around the vertices is outside the polygon.
    const int inside = Distance(meet, centre_) <= radius_ + kPointTolerance && Contains(meet);
    Point3 out = meet;
    if (!inside) {
        out = NearestOnBoundary(meet);
        if (hit)
            *hit = out;
    }
    // On the near sheet of a thick polygon.
    hitPoint = PointAlongVector(BoundVector{out, ray.origin},
                                PlaneThicknessForStyle(style.thickness));
    return inside;
}

int CPolygon::GetParameters(Point3 p, double* u, double* v)
{
    FrameParameters(frame, p, u, v);
    return 1;
}

int CPolygon::IsParallelogram() const
{
    if (vertexCount != 4)
        return 0;
    const Point3 a = vertices[0], b = vertices[1], c = vertices[2], d = vertices[3];
    const BoundVector sum = VectorSum(BoundVector{a, b}, BoundVector{a, d});
    return Distance(MoveVectorTo(sum, a).end, c) < 1e-8 ? 1 : 0;
}

int CPolygon::Save(BinaryWriter& file)
{
    SaveBase(file);
    file.writeI32(vertexCount);
    return 1;
}

int CPolygon::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    std::int32_t n = 0;
    if (!file.readI32(n))
        return 0;
    // Polygons through points have one vertex per parent; an image has its
    // source's count, which the reader compares once parents are linked.
    // Either way a count is at least 3 and stands for parent indices stored
    // before it: the bound holds for the file the writer makes again, which
    // one on the whole input's size (trailing bytes) would not.
    if (n < 3 || (code == 10055 && n != parentCount) ||
        static_cast<std::size_t>(n) > file.position() / 4)
        return 0;
    vertexCount = n;
    vertices.assign(static_cast<std::size_t>(n), Point3{});
    UpdatePick();
    return 1;
}

namespace {

CElement* MakePolygon(int code, KindDefaultStyle row, int count)
{
    return new CPolygon(code, row, count, 0);
}

bool CheckPolygon(const CElement* e)
{
    const auto* p = static_cast<const CPolygon*>(e);
    return p->vertexCount >= 3 && static_cast<std::size_t>(p->vertexCount) == p->vertices.size() &&
           (p->code != 10055 || p->vertexCount == p->parentCount);
}

CElement* ClonePolygon(const CElement* e)
{
    return new CPolygon(static_cast<const CPolygon&>(*e));
}

}  // namespace

void RegisterPolygonElementClass()
{
    RegisterElementClass(ElementClass::Polygon, MakePolygon, CheckPolygon);
    RegisterCloneFunction(ElementClass::Polygon, ClonePolygon);
}
