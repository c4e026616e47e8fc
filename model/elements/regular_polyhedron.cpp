/*
 * Builds five solids from tables: a rotation programme places each vertex from those already
 * placed, and a face table says which vertices each polygon joins. The constructor chains points
 * and then faces behind the owner. Once parent 0 is set, LinkFaceVertices connects the faces to
 * their vertices, and Compute can then place the points and update the faces. SubElements guards
 * these steps by comparing the counts and the chain with the element's code.
 */
#include "model/elements/regular_polyhedron.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"
#include "model/files/parent_kinds.h"

#include "kernel/checked_math.h"
#include "kernel/transforms.h"
#include "kernel/vectors.h"
#include "model/elements/point.h"
#include "model/elements/polygon.h"
#include "model/elements/straight.h"
#include "platform/binary_io.h"

#include <array>
#include <cmath>

namespace {

// Sizes the arrays indexed by vertex number, V0 included: a dodecahedron uses 0 to 19, with V0 as
// the parent and 19 points of its own.
constexpr int kMaxVertices = 20;  // the dodecahedron's
constexpr int kMaxFaces = 20;     // the icosahedron's

// ---- Face tables: vertex numbers j of Vj, face by face.
constexpr int kTetrahedronFaces[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
// Vertices run round the rim of a face, so neighbours in a row share an edge, as do the last and
// the first: {0, 1, 4, 7} has the edges 0-1, 1-4, 4-7 and 7-0. Another order would make the
// polygon cross itself.
constexpr int kCubeFaces[6][4] = {{0, 1, 2, 3}, {0, 1, 4, 7}, {1, 2, 5, 4},
                                  {2, 3, 6, 5}, {3, 0, 7, 6}, {4, 5, 6, 7}};
constexpr int kOctahedronFaces[8][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 4}, {0, 2, 5},
                                        {3, 4, 5}, {0, 3, 5}, {1, 3, 4}, {2, 4, 5}};
constexpr int kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},      {0, 5, 11, 6, 4},     {4, 6, 12, 7, 3},     {3, 7, 13, 8, 2},
    {2, 8, 14, 9, 1},     {1, 9, 10, 5, 0},     {10, 15, 16, 11, 5},  {11, 16, 17, 12, 6},
    {12, 17, 18, 13, 7},  {13, 18, 19, 14, 8},  {14, 19, 15, 10, 9},  {15, 16, 17, 18, 19}};
constexpr int kIcosahedronFaces[20][3] = {
    {0, 2, 1},   {0, 7, 5},  {0, 5, 2},  {2, 5, 8},  {2, 8, 4},   {2, 4, 1},  {1, 4, 6},
    {1, 6, 3},   {1, 3, 0},  {11, 10, 9}, {11, 9, 8}, {11, 8, 5}, {11, 5, 7}, {11, 7, 10},
    {10, 7, 3},  {10, 3, 6}, {10, 6, 9}, {9, 6, 4},  {9, 4, 8},   {0, 3, 7}};

// ---- Rotation programmes: target = source turned about from -> to.
constexpr int kA = -1;  // the axis's point1
// Both markers are negative so that they cannot be mistaken for a vertex number.
constexpr int kB = -2;  // the axis's point2

// The values index the table in TurnOf, which is sized by the last one, so kAcosMinusRoot5By3 must
// stay last. A new angle also needs its own case in AngleValue, or it silently gets the default.
enum Angle {
    k2Pi3, k4Pi3, kPi2, kPi, k3Pi2, k2Pi5, k4Pi5, k6Pi5, k8Pi5,
    kAcosThird, kAcosMinusThird, kAcosMinusRoot5By5, kAcosMinusRoot5By3,
};

// Steps run in order. The source and both axis ends must be given points or targets of earlier
// steps, otherwise a position from the previous Compute is used.
struct Step {
    int target, source, from, to, angle;
};

// Two turns about the axis finish the first face. The third folds V0 about the edge V1-V2 by the
// dihedral angle, acos(1/3) or about 70.5 degrees, which lands on the apex.
constexpr Step kTetrahedronSteps[] = {
    {1, 0, kA, kB, k2Pi3}, {2, 0, kA, kB, k4Pi3}, {3, 0, 1, 2, kAcosThird}};
// The axis gives V0 to V3; quarter turns about two opposite edges of that face give the rest. V2
// turned about V0-V1, for example, becomes V4, standing over V1.
constexpr Step kCubeSteps[] = {
    {1, 0, kA, kB, kPi2}, {2, 0, kA, kB, kPi}, {3, 0, kA, kB, k3Pi2}, {4, 2, 0, 1, kPi2},
    {7, 3, 0, 1, kPi2},   {5, 1, 2, 3, kPi2},  {6, 0, 2, 3, kPi2}};
// Each vertex of the first face is folded about the opposite edge by the dihedral angle, about
// 109.5 degrees.
constexpr Step kOctahedronSteps[] = {
    {1, 0, kA, kB, k2Pi3}, {2, 0, kA, kB, k4Pi3}, {3, 2, 0, 1, kAcosMinusThird},
    {4, 0, 1, 2, kAcosMinusThird}, {5, 1, 2, 0, kAcosMinusThird}};
// The vertices come in four rings of five. V9, V10 and V15 are each folded over an edge by about
// 116.6 degrees, and every such vertex is then turned about the axis in fifths to fill its ring.
// V9 must precede V5 to V8 for that reason.
constexpr Step kDodecahedronSteps[] = {
    {4, 0, kA, kB, k2Pi5}, {3, 0, kA, kB, k4Pi5}, {2, 0, kA, kB, k6Pi5}, {1, 0, kA, kB, k8Pi5},
    {9, 2, 1, 0, kAcosMinusRoot5By5},
    {5, 9, kA, kB, k2Pi5}, {6, 9, kA, kB, k4Pi5}, {7, 9, kA, kB, k6Pi5}, {8, 9, kA, kB, k8Pi5},
    {10, 3, 1, 0, kAcosMinusRoot5By5},
    {11, 10, kA, kB, k2Pi5}, {12, 10, kA, kB, k4Pi5}, {13, 10, kA, kB, k6Pi5},
    {14, 10, kA, kB, k8Pi5},
    {15, 9, 10, 5, kAcosMinusRoot5By5},
    {16, 15, kA, kB, k2Pi5}, {17, 15, kA, kB, k4Pi5}, {18, 15, kA, kB, k6Pi5},
    {19, 15, kA, kB, k8Pi5}};
// The same scheme in rings of three, with folds of about 138.2 degrees giving V4, V6 and V9.
constexpr Step kIcosahedronSteps[] = {
    {2, 0, kA, kB, k2Pi3}, {1, 0, kA, kB, k4Pi3}, {4, 0, 2, 1, kAcosMinusRoot5By3},
    {3, 4, kA, kB, k2Pi3}, {5, 4, kA, kB, k4Pi3}, {6, 2, 4, 1, kAcosMinusRoot5By3},
    {7, 6, kA, kB, k2Pi3}, {8, 6, kA, kB, k4Pi3}, {9, 2, 8, 4, kAcosMinusRoot5By3},
    {10, 9, kA, kB, k2Pi3}, {11, 9, kA, kB, k4Pi3}};

struct Solid {
    const Step* steps;
    int stepCount;
    const int* faces;  // faceCount rows of faceSize
};

template <std::size_t N, std::size_t F, std::size_t K>
constexpr Solid MakeSolid(const Step (&steps)[N], const int (&faces)[F][K])
{
    // The rows are reached through a pointer to the first number, so a reader must supply the row
    // length itself.
    return Solid{steps, static_cast<int>(N), &faces[0][0]};
}

const Solid* SolidOf(int code)
{
    // The order follows the codes in steps of five: 10710 gives (10710 - 10700) / 5 = 2, the
    // octahedron.
    static constexpr Solid solids[5] = {
        MakeSolid(kTetrahedronSteps, kTetrahedronFaces),
        MakeSolid(kCubeSteps, kCubeFaces),
        MakeSolid(kOctahedronSteps, kOctahedronFaces),
        MakeSolid(kDodecahedronSteps, kDodecahedronFaces),
        MakeSolid(kIcosahedronSteps, kIcosahedronFaces),
    };
    // The remainder test rejects codes between two solids, such as 10703, which the division would
    // round down to a valid index.
    if (code < 10700 || code > 10720 || (code - 10700) % 5 != 0)
        return nullptr;
    return &solids[(code - 10700) / 5];
}

double AngleValue(int angle)
{
    switch (angle) {
    case k2Pi3: return 2.0943951023931953;
    case k4Pi3: return 4.1887902047863905;
    case kPi2: return 1.5707963267948966;
    case kPi: return 3.141592653589793;
    case k3Pi2: return 4.71238898038469;
    case k2Pi5: return 1.2566370614359172;
    case k4Pi5: return 2.5132741228718345;
    case k6Pi5: return 3.7699111843077517;
    case k8Pi5: return 5.026548245743669;
    case kAcosThird: return std::acos(1.0 / 3.0);
    case kAcosMinusThird: return std::acos(-1.0 / 3.0);
    case kAcosMinusRoot5By5: return std::acos(-std::sqrt(5.0) / 5.0);
    // Serves kAcosMinusRoot5By3.
    default: return std::acos(-std::sqrt(5.0) / 3.0);
    }
}

// Cosine and sine of every angle of the programmes.
struct AngleTurn {
    double cosine, sine;
};

const AngleTurn& TurnOf(int angle)
{
    // Filled once, on the first call; the language makes this initialisation safe when threads
    // arrive together.
    static const auto table = [] {
        std::array<AngleTurn, kAcosMinusRoot5By3 + 1> t{};
        for (int k = 0; k <= kAcosMinusRoot5By3; ++k)
            t[static_cast<std::size_t>(k)] = {CheckedCos(AngleValue(k)), CheckedSin(AngleValue(k))};
        return t;
    }();
    return table[static_cast<std::size_t>(angle)];
}

// Counts can come from a file. Agreement with the code keeps later loops inside the fixed arrays
// and the face table.
bool CountsMatchCode(const CRegularPolyhedron* p)
{
    return SolidOf(p->code) != nullptr && p->vertexPointCount == PolyhedronVertexPoints(p->code) &&
           p->faceCount == PolyhedronFaces(p->code) && p->faceSize == PolyhedronFaceSize(p->code);
}

}  // namespace

int PolyhedronFaceVertex(int code, int face, int slot)
{
    const Solid* solid = SolidOf(code);
    const int size = PolyhedronFaceSize(code);
    if (solid == nullptr || face < 0 || face >= PolyhedronFaces(code) || slot < 0 || slot >= size)
        return -1;
    // For the cube, face 1 and slot 2 give index 1 * 4 + 2 = 6, which holds vertex 4.
    return solid->faces[face * size + slot];
}

CRegularPolyhedron::CRegularPolyhedron(int code_, KindDefaultStyle row, KindDefaultStyle vertexRow,
                                       int build)
    : CElement(code_, row, 0)
{
    // With build 0 or an unknown code the counts stay 0, so the element claims no sub-elements.
    if (!build || SolidOf(code_) == nullptr)
        return;
    vertexPointCount = PolyhedronVertexPoints(code_);
    faceCount = PolyhedronFaces(code_);
    faceSize = PolyhedronFaceSize(code_);
    CElement* last = this;
    // Points go before faces, the order SubElements expects. A cube gets 7 points and 6 faces, 13
    // sub-elements.
    for (int j = 1; j <= vertexPointCount; ++j) {
        auto* v = new CPointElement(10610, vertexRow, 0);
        v->parents[0] = this;
        last->next = v;
        last = v;
    }
    for (int i = 0; i < faceCount; ++i) {
        auto* face = new CPolygon(10055, row, faceSize, 1);
        last->next = face;
        last = face;
    }
    last->next = nullptr;
    // Needs the finished chain and the counts, as it walks to the faces through them.
    SetFaceColours();
}

bool CRegularPolyhedron::SubElements(CPointElement** vertices, CPolygon** faces) const
{
    // Must come first: the counts bound the writes into the callers' arrays.
    if (!CountsMatchCode(this))
        return false;
    CElement* e = next;
    for (int j = 1; j <= vertexPointCount; ++j, e = e->next) {
        if (e == nullptr || e->code != 10610)
            return false;
        vertices[j] = static_cast<CPointElement*>(e);
    }
    for (int i = 0; i < faceCount; ++i, e = e->next) {
        auto* face = e != nullptr && e->code == 10055 ? AsPolygon(e) : nullptr;
        // A face with another number of vertices would not fit the parent slots that
        // LinkFaceVertices fills.
        if (face == nullptr || face->vertexCount != faceSize)
            return false;
        faces[i] = face;
    }
    return true;
}

// Parent 0 must already be set, because its pointer is copied into every face slot that names V0.
// After a change of parent 0 the faces hold the former pointer until this runs again.
void CRegularPolyhedron::LinkFaceVertices()
{
    CPointElement* vertices[kMaxVertices] = {};
    CPolygon* faces[kMaxFaces] = {};
    if (!SubElements(vertices, faces))
        return;
    for (int i = 0; i < faceCount; ++i)
        for (int s = 0; s < faceSize; ++s) {
            const int j = PolyhedronFaceVertex(code, i, s);
            faces[i]->parents[s] = j == 0 ? parents[0] : vertices[j];
        }
}

void CRegularPolyhedron::SetFaceColours()
{
    // The first face follows the last point: 8 places behind the owner for a cube with 7 points.
    CElement* e = NthNextElement(this, vertexPointCount + 1);
    for (int i = 0; i < faceCount && e != nullptr; ++i, e = e->next)
        e->style.colour = style.colour;
}

double CRegularPolyhedron::EdgeLength() const
{
    CElement* v1 = next;
    CElement* v2 = v1 != nullptr ? v1->next : nullptr;
    // A chain too short to hold V1 and V2 gives length 0.
    if (vertexPointCount < 2 || v2 == nullptr)
        return 0.0;
    return Distance(PositionOf(v1), PositionOf(v2));
}

void CRegularPolyhedron::Compute(CElementList* list, int angleMode, double unitScale)
{
    CPointElement* vertices[kMaxVertices] = {};
    CPolygon* faces[kMaxFaces] = {};
    if (!SubElements(vertices, faces)) {
        defined = 0;
        return;
    }
    const auto* axis = static_cast<const CStraightElement*>(parents[1]);
    const Point3 a = axis->point1;
    const Point3 b = axis->point2;
    // Positions are worked out here, indexed by vertex number, and reach the elements only after
    // the finite test below.
    Point3 at[kMaxVertices];
    at[0] = PositionOf(parents[0]);
    Point3 foot;
    double r = 0.0;
    // Without a usable axis the whole figure is undefined, so the flags of points and faces are
    // cleared with the owner's.
    if (!ProjectPointOnLine(at[0], BoundVector{a, b}, &foot, &r)) {
        defined = 0;
        for (int j = 1; j <= vertexPointCount; ++j)
            vertices[j]->defined = 0;
        for (int i = 0; i < faceCount; ++i)
            faces[i]->defined = 0;
        return;
    }
    for (int j = 1; j <= vertexPointCount; ++j)
        at[j] = r < 1e-6 ? at[0] : vertices[j]->position;
    if (r >= 1e-6) {
        const Solid* solid = SolidOf(code);
        // Reads the working array by reference, so an axis may run through vertices placed by
        // earlier steps.
        auto point = [&](int k) { return k == kA ? a : k == kB ? b : at[k]; };
        // Runs of steps turning one source about one axis share its turn.
        AxisTurn turn;
        int ready = 0;
        for (int k = 0; k < solid->stepCount; ++k) {
            const Step& s = solid->steps[k];
            const Step* before = k > 0 ? &solid->steps[k - 1] : nullptr;
            // A prepared turn can be reused only if source and axis are the same and the step
            // before did not overwrite any of them. The dodecahedron's 19 steps need 7
            // preparations this way.
            const bool same = before != nullptr && before->source == s.source &&
                              before->from == s.from && before->to == s.to &&
                              before->target != s.source && before->target != s.from &&
                              before->target != s.to;
            if (!same)
                ready = PrepareAxisTurn(BoundVector{point(s.from), point(s.to)}, at[s.source],
                                        &turn);
            if (ready)
                ApplyAxisTurn(turn, TurnOf(s.angle).cosine, TurnOf(s.angle).sine, &at[s.target]);
        }
    }
    for (int j = 1; j <= vertexPointCount; ++j) {
        // An overflowing vertex keeps its last finite position.
        vertices[j]->defined = PointIsFinite(at[j]);
        if (vertices[j]->defined)
            vertices[j]->position = at[j];
    }
    // The faces read the vertex points as parents, so they are computed after all points have
    // moved.
    for (int i = 0; i < faceCount; ++i)
        faces[i]->Compute(list, angleMode, unitScale);
    defined = 1;
}

// Only passes the selection on, to points and faces alike; it draws nothing.
void CRegularPolyhedron::Draw(COLORREF, int, const RenderTarget*)
{
    CElement* e = next;
    for (int i = 0; i < vertexPointCount + faceCount && e != nullptr; ++i, e = e->next)
        e->selected = selected;
}

int CRegularPolyhedron::HitTest(int x, int y, BoundVector ray, int projection, Point3* hit)
{
    CPointElement* vertices[kMaxVertices] = {};
    CPolygon* faces[kMaxFaces] = {};
    int any = 0;
    if (SubElements(vertices, faces)) {
        double best = 0.0;
        for (int i = 0; i < faceCount; ++i) {
            Point3 out = hitPoint;
            if (!faces[i]->HitTest(x, y, ray, projection, &out))
                continue;
            const double d = Distance(out, ray.origin);
            any = 1;
            // Keeps the hit nearest the ray's origin, with 0.0 meaning none so far: distances 7, 4
            // and 5 leave the point at 4.
            if (d < best || best == 0.0) {
                best = d;
                hitPoint = out;
            }
        }
    }
    // On a miss this hands out the point kept from an earlier hit.
    if (hit)
        *hit = hitPoint;
    return any;
}

int CRegularPolyhedron::Save(BinaryWriter& file)
{
    SaveBase(file);
    // Three overlapping pairs of the counts.
    for (std::int32_t v : {vertexPointCount, faceCount, faceCount, faceSize, faceSize, filler})
        file.writeI32(v);
    return 1;
}

int CRegularPolyhedron::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    std::int32_t w[6] = {};
    for (std::int32_t& v : w)
        if (!file.readI32(v))
            return 0;
    // Words 1 and 3 repeat the counts taken from words 2 and 4 and are not compared. Nothing is
    // stored until all six are read; whether the counts suit the code is left to
    // CheckRegularPolyhedron.
    vertexPointCount = w[0];
    faceCount = w[2];
    faceSize = w[4];
    filler = w[5];
    return 1;
}

namespace {

CElement* MakeRegularPolyhedron(int code, KindDefaultStyle row, int)
{
    // The counts are 0 until Load fills them.
    return new CRegularPolyhedron(code, row, row, 0);
}

// Counts of another solid would walk past or over the sub-elements.
bool CheckRegularPolyhedron(const CElement* e)
{
    return CountsMatchCode(static_cast<const CRegularPolyhedron*>(e));
}

CElement* CloneRegularPolyhedron(const CElement* e)
{
    return new CRegularPolyhedron(static_cast<const CRegularPolyhedron&>(*e));
}

}  // namespace

void RegisterRegularPolyhedronClass()
{
    RegisterElementClass(ElementClass::RegularPolyhedron, MakeRegularPolyhedron,
                         CheckRegularPolyhedron);
    RegisterCloneFunction(ElementClass::RegularPolyhedron, CloneRegularPolyhedron);
}
