/*
 * Turns parent 0 about the line of parent 1 by multiples of 2 pi / n and stores the results in the
 * vertex points chained behind the owner. The constructor lays that chain down as n - 1 points and
 * then the polygon. SubElements finds it again by position and code before Compute or HitTest uses
 * it, so elements put between owner and polygon make the figure undefined. Records read from a
 * file start with no sides and get their count in Load.
 */
#include "model/elements/regular_polygon.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/checked_math.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"

#include <vector>

namespace {
constexpr double kTwoPi = 6.283185307179586;
// Largest side count a file may give; the tools make 3 to 20.
constexpr int kMaxSides = 1000;

struct AngleTurn {
    double cosine, sine;
};

// Cosine and sine of i (2 pi / n) for i = 0 .. n-1; the last n asked for is kept.
const std::vector<AngleTurn>& TurnsOf(int n)
{
    // Each thread has its own table, so no lock is needed. The reference handed out shows other
    // values after a call with another n on the same thread.
    thread_local std::vector<AngleTurn> turns;
    thread_local int count = 0;
    if (count != n) {
        turns.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // For n = 4 the angles are 0, pi/2, pi and 3 pi/2. Entry 0 is no turn at all, which is
            // why Compute starts at 1.
            const double angle = i * (kTwoPi / n);
            turns[static_cast<std::size_t>(i)] = {CheckedCos(angle), CheckedSin(angle)};
        }
        count = n;
    }
    return turns;
}
}  // namespace

CRegularPolygon::CRegularPolygon(int code_, KindDefaultStyle row, KindDefaultStyle vertexRow,
                                 int n, int build)
    : CElement(code_, row, 0), sideCount(n)
{
    // The count is stored even when no chain is made.
    if (!build || n < 3)
        return;
    CElement* last = this;
    std::vector<CElement*> vertices;
    // With n = 5 this chains four points, and the polygon makes the fifth sub-element, matching
    // OwnSubElementCount.
    for (int i = 1; i < n; ++i) {
        auto* v = new CPointElement(10605, vertexRow, 0);
        v->parents[0] = this;
        last->next = v;
        last = v;
        vertices.push_back(v);
    }
    auto* polygon = new CPolygon(10055, row, n, 1);
    for (int i = 1; i < n; ++i)
        polygon->parents[i] = vertices[static_cast<std::size_t>(i - 1)];
    last->next = polygon;
    polygon->next = nullptr;
}

int RegularSubElementCount(const CElement* e)
{
    if (e == nullptr || (e->kind != kKindRegularPolygon && e->kind != kKindRegularPolyhedron))
        return 0;
    return e->OwnSubElementCount();
}

// Slot i receives the vertex turned i times; slot 0 is not written, as that vertex is parent 0.
// The array must hold sideCount entries, so callers test the range first. After a failure some
// slots may already be filled.
bool CRegularPolygon::SubElements(CPointElement** vertices, CPolygon** polygon) const
{
    CElement* e = next;
    for (int i = 1; i < sideCount; ++i, e = e->next) {
        if (e == nullptr || e->code != 10605)
            return false;
        vertices[i] = static_cast<CPointElement*>(e);
    }
    *polygon = e != nullptr && e->code == 10055 ? AsPolygon(e) : nullptr;
    return *polygon != nullptr;
}

CPolygon* CRegularPolygon::PolygonOf() const
{
    // Load takes any count, so the range is tested before the fixed array is filled.
    if (sideCount < 3 || sideCount > kMaxSides)
        return nullptr;
    CPointElement* vertices[kMaxSides];
    CPolygon* polygon = nullptr;
    return SubElements(vertices, &polygon) ? polygon : nullptr;
}

void CRegularPolygon::Compute(CElementList* list, int angleMode, double unitScale)
{
    CPointElement* vertices[kMaxSides];
    CPolygon* polygon = nullptr;
    if (sideCount < 3 || sideCount > kMaxSides || !SubElements(vertices, &polygon)) {
        // Without a verified chain there is nothing whose flags could be cleared, so only the
        // owner becomes undefined.
        defined = 0;
        return;
    }
    // The cast is unchecked: parent 1 must be a straight element.
    const auto* axis = static_cast<const CStraightElement*>(parents[1]);
    const BoundVector line{axis->point1, axis->point2};
    const Point3 first = PositionOf(parents[0]);
    // A zero-length axis turns nothing: the figure has no place.
    if (!PointsDiffer(line.origin, line.end)) {
        defined = 0;
        for (int i = 1; i < sideCount; ++i)
            vertices[i]->defined = 0;
        polygon->defined = 0;
        return;
    }
    AxisTurn turn;
    // One prepared turn serves all vertices, since each is the first point turned by its own angle
    // and not the previous vertex turned again; rounding errors do not add up. If it is not ready,
    // the vertices keep their stored positions.
    const int ready = PrepareAxisTurn(line, first, &turn);
    const std::vector<AngleTurn>& turns = TurnsOf(sideCount);
    for (int i = 1; i < sideCount; ++i) {
        Point3 p = vertices[i]->position;
        if (ready) {
            const AngleTurn& t = turns[static_cast<std::size_t>(i)];
            ApplyAxisTurn(turn, t.cosine, t.sine, &p);
        }
        // An overflowing vertex keeps its last finite position.
        vertices[i]->defined = PointIsFinite(p);
        if (vertices[i]->defined)
            vertices[i]->position = p;
    }
    // The polygon comes after the vertices because they are its parents.
    polygon->Compute(list, angleMode, unitScale);
    defined = 1;
}

// Draws nothing itself; it hands its selection to the sub-elements.
void CRegularPolygon::Draw(COLORREF, int, const RenderTarget*)
{
    CElement* e = next;
    for (int i = 0; i < sideCount && e != nullptr; ++i, e = e->next)
        e->selected = selected;
}

int CRegularPolygon::HitTest(int x, int y, BoundVector ray, int projection, Point3* hit)
{
    CPolygon* polygon = PolygonOf();
    if (polygon == nullptr)
        return 0;
    // Starting from the old hitPoint keeps that point if the polygon writes none.
    Point3 out = hitPoint;
    const int result = polygon->HitTest(x, y, ray, projection, &out);
    hitPoint = out;
    if (hit)
        *hit = out;
    return result;
}

int CRegularPolygon::Save(BinaryWriter& file)
{
    SaveBase(file);
    file.writeI32(sideCount);
    file.writeI32(filler);
    return 1;
}

int CRegularPolygon::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    std::int32_t n = 0, f = 0;
    // Both values are read before either is stored, so a short record leaves the members alone.
    if (!file.readI32(n) || !file.readI32(f))
        return 0;
    sideCount = n;
    filler = f;
    return 1;
}

namespace {

CElement* MakeRegularPolygon(int code, KindDefaultStyle row, int)
{
    return new CRegularPolygon(code, row, row, 0, 0);
}

// The sub-elements that must follow are checked with the whole list.
bool CheckRegularPolygon(const CElement* e)
{
    const int n = static_cast<const CRegularPolygon*>(e)->sideCount;
    // The upper limit is the size of the vertex arrays in Compute and PolygonOf.
    return n >= 3 && n <= kMaxSides;
}

CElement* CloneRegularPolygon(const CElement* e)
{
    return new CRegularPolygon(static_cast<const CRegularPolygon&>(*e));
}

}  // namespace

void RegisterRegularPolygonClass()
{
    RegisterElementClass(ElementClass::RegularPolygon, MakeRegularPolygon, CheckRegularPolygon);
    RegisterCloneFunction(ElementClass::RegularPolygon, CloneRegularPolygon);
}
