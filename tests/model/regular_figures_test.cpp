// Regular polygons and polyhedra: their vertices, faces and sub-elements in
// the list, in edits and in files.
#include "fuzz/builders.h"
#include "model/document.h"
#include "model/files/construction_file.h"
#include "model/files/parent_kinds.h"
#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"
#include "platform/binary_io.h"

#include "model_fakes.h"
#include "round_fixture.h"
#include "document_bytes.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using roundfix::ExpectNear;

namespace {

// Builds regular polygons and the five regular solids from a first vertex and an axis, then checks
// geometry, picking, selection, files and edits. An owner is followed in the list by the
// sub-elements it owns: first the computed vertex points, then the faces, or the single polygon.
// The given first vertex is vertex 0 and is not in that chain, so the loops treat index 0 apart.
// The helpers set the parents, append the whole chain, and leave computing to a later recompute.
// The file and edit tests share one document whose list positions are used as plain numbers.
constexpr int kSolids[] = {10700, 10705, 10710, 10715, 10720};

// Appends an owner with the chain of sub-elements behind it.
void AppendChain(CElementList* list, CElement* owner)
{
    // The chain is collected in full before the first Append, so the walk does not depend on what
    // Append does to the next pointers.
    std::vector<CElement*> chain;
    for (CElement* e = owner; e != nullptr; e = e->next)
        chain.push_back(e);
    for (CElement* e : chain)
        list->Append(e);
}

// Makes a solid with its sub-elements and appends them all. Both parents are set before
// LinkFaceVertices, so that faces using vertex 0 can be linked to v0 itself. v0 and axis must
// already be in the list, because parents stand before their dependents.
CRegularPolyhedron* AddSolid(CElementList* list, int code, CElement* v0, CElement* axis)
{
    auto* s = new CRegularPolyhedron(code, fakes::Row(1, 0x00FF00), fakes::Row(2, 0x0000FF), 1);
    s->parents[0] = v0;
    s->parents[1] = axis;
    s->LinkFaceVertices();
    AppendChain(list, s);
    return s;
}

// An n-gon owns n sub-elements: n - 1 turned points and, last, the polygon drawn through them. The
// polygon's first parent is the given point rather than a chained one, so it is set here by hand.
CRegularPolygon* AddRegularPolygon(CElementList* list, int n, CElement* first, CElement* axis)
{
    auto* r = new CRegularPolygon(10600, fakes::Row(1, 0x00FF00), fakes::Row(2, 0x0000FF), n, 1);
    r->parents[0] = first;
    r->parents[1] = axis;
    r->PolygonOf()->parents[0] = first;
    AppendChain(list, r);
    return r;
}

// Gives the position j steps behind the owner. Valid j runs from 1 to the number of vertex points;
// vertex 0 is the owner's first parent, so callers supply its position themselves.
Point3 At(const CElement* owner, int j)
{
    return PositionOf(NthNextElement(const_cast<CElement*>(owner), j));
}

// Faces start right behind the vertex points. A cube has 7 of those, so face 0 is 8 steps from the
// owner and face 5 is 13.
CPolygon* Face(CRegularPolyhedron* s, int i)
{
    return static_cast<CPolygon*>(NthNextElement(s, s->vertexPointCount + 1 + i));
}

class RegularTest : public fakes::ListTest {
protected:
    CPointElement* P(Point3 p) { return Add(fakes::FreePoint(p.x, p.y, p.z)); }
    // The order of the two points matters: it gives the axis its direction, and with it the sense
    // of rotation and the side on which a solid stands.
    CStraightElement* Axis(Point3 a, Point3 b, int code = 10015)
    {
        return Add(fakes::StraightOf(code, {P(a), P(b)}));
    }
};

// One position of the first vertex v0 relative to an axis from a to b; what labels it in failure
// messages.
struct Placement {
    const char* what;
    Point3 v0, a, b;
};

const Placement kPlacements[] = {
    {"unit axis along z", {1, 0, 0}, {0, 0, 0}, {0, 0, 1}},
    {"tilted axis", {2.5, -1, 0.5}, {1, 2, 3}, {2, 2.5, 5}},
};

}  // namespace

TEST_F(RegularTest, EverySolidHasEqualEdgesAndPlaneFacesInTableOrder)
{
    for (const Placement& pl : kPlacements)
        for (int code : kSolids) {
            SCOPED_TRACE(std::string(pl.what) + " " + std::to_string(code));
            CElementList mine;
            // Every solid is built in an empty list. The swap parks the fixture's elements in
            // mine; the swap at the end brings them back and leaves this solid's elements in mine,
            // which goes out of scope.
            std::swap(list.head, mine.head);
            std::swap(list.tail, mine.tail);
            auto* v0 = P(pl.v0);
            auto* axis = Axis(pl.a, pl.b);
            auto* s = AddSolid(&list, code, v0, axis);
            Recompute();
            ASSERT_TRUE(s->defined);
            const double edge = s->EdgeLength();
            // 2 r sin(pi / k) with k the first face's side count.
            Point3 foot;
            double r = 0.0;
            // r is the distance of the first vertex from the axis and foot the point of the axis
            // nearest to it; foot is used again below as the start for the direction check.
            ASSERT_TRUE(ProjectPointOnLine(pl.v0, BoundVector{pl.a, pl.b}, &foot, &r));
            // The axis passes through the middle of the first face, whose vertices lie on a circle
            // of radius r. For a cube with r = 1 the edge is 2 sin(45 degrees) = 1.414.
            const int k = code == 10705 ? 4 : code == 10715 ? 5 : 3;
            EXPECT_NEAR(edge, 2 * r * std::sin(3.141592653589793 / k), 1e-9);
            for (int i = 0; i < s->faceCount; ++i) {
                CPolygon* face = Face(s, i);
                ASSERT_TRUE(face->defined) << "face " << i;
                for (int q = 0; q < s->faceSize; ++q) {
                    const int j = PolyhedronFaceVertex(code, i, q);
                    // The remainder closes the outline: on a cube face, q = 3 is followed by
                    // corner 0.
                    const int j2 = PolyhedronFaceVertex(code, i, (q + 1) % s->faceSize);
                    const Point3 p = j == 0 ? pl.v0 : At(s, j);
                    ExpectNear(face->vertices[static_cast<std::size_t>(q)], p, 1e-12);
                    EXPECT_NEAR(Distance(p, j2 == 0 ? pl.v0 : At(s, j2)), edge, 1e-9)
                        << "face " << i << " edge " << q;
                    Point3 onPlane;
                    // Starting at 1.0 makes the check below fail if the projection never writes a
                    // distance.
                    double off = 1.0;
                    ProjectPointOnPlane(p, face->frame.p0, face->frame.p1, face->frame.p2, &onPlane,
                                        &off);
                    EXPECT_LT(off, 1e-9);
                }
            }
            // The centre lies on the axis line, on the side the axis points to.
            Point3 c{pl.v0};
            // The centre is the mean of all vertices. The sum starts with vertex 0, so the divisor
            // is one more than the number of vertex points: 8 for a cube.
            for (int j = 1; j <= s->vertexPointCount; ++j) {
                const Point3 p = At(s, j);
                c = Point3{c.x + p.x, c.y + p.y, c.z + p.z};
            }
            const double n = s->vertexPointCount + 1;
            c = Point3{c.x / n, c.y / n, c.z / n};
            Point3 cFoot;
            double cOff = 1.0;
            ProjectPointOnLine(c, BoundVector{pl.a, pl.b}, &cFoot, &cOff);
            EXPECT_LT(cOff, 1e-9);
            // A positive product means that going from the first face to the centre follows the
            // axis direction, so the solid does not stand on the wrong side.
            EXPECT_GT(DotProduct(BoundVector{foot, c}, BoundVector{pl.a, pl.b}), 0.0);
            // Every vertex stands apart from every other.
            for (int j = 0; j <= s->vertexPointCount; ++j)
                for (int m = j + 1; m <= s->vertexPointCount; ++m)
                    EXPECT_GT(Distance(j == 0 ? pl.v0 : At(s, j), At(s, m)), edge * 0.5);
            // Undoes the swap from the start of the iteration, so the next solid does not find
            // this one in the fixture's list.
            std::swap(list.head, mine.head);
            std::swap(list.tail, mine.tail);
        }
}

TEST_F(RegularTest, CubeAndTetrahedronFollowTheirRotationSequences)
{
    // With radius 1, r2 is the cube's edge. It is also the height of the tetrahedron, whose edge
    // is sqrt 3: sqrt 3 times sqrt(2/3) is sqrt 2.
    const double r2 = std::sqrt(2.0);
    const double h = std::sqrt(3.0) / 2.0;
    auto* v0 = P({1, 0, 0});
    auto* up = Axis({0, 0, 0}, {0, 0, 1});
    // This is the same line as up, but run the other way, so rotation and growth must both
    // reverse.
    auto* down = Axis({0, 0, 1}, {0, 0, 0});
    auto* cube = AddSolid(&list, 10705, v0, up);
    auto* flipped = AddSolid(&list, 10705, v0, down);
    auto* tetra = AddSolid(&list, 10700, v0, up);
    Recompute();
    // Vertices 1 to 3 complete the bottom square in quarter turns from (1, 0, 0). Vertices 4 to 7
    // are the top square in the same order, beginning above vertex 1 and ending above vertex 0.
    const Point3 expected[] = {{0, 1, 0},  {-1, 0, 0}, {0, -1, 0}, {0, 1, r2},
                               {-1, 0, r2}, {0, -1, r2}, {1, 0, r2}};
    for (int j = 1; j <= 7; ++j)
        ExpectNear(At(cube, j), expected[j - 1]);
    EXPECT_NEAR(cube->EdgeLength(), r2, 1e-12);
    ExpectNear(At(flipped, 1), {0, -1, 0});
    ExpectNear(At(flipped, 3), {0, 1, 0});
    // With the axis reversed, the second square lies one edge below the first instead of above it.
    for (int j = 4; j <= 7; ++j)
        EXPECT_NEAR(At(flipped, j).z, -r2, 1e-9);
    ExpectNear(At(tetra, 1), {-0.5, h, 0});
    ExpectNear(At(tetra, 2), {-0.5, -h, 0});
    ExpectNear(At(tetra, 3), {0, 0, r2});
    EXPECT_NEAR(tetra->EdgeLength(), std::sqrt(3.0), 1e-12);
}

TEST_F(RegularTest, DegenerateAxesAndPointsOnTheAxis)
{
    auto* v0 = P({1, 0, 0});
    // Both axis points coincide, so there is no direction to turn about; the owners and everything
    // they own must be undefined.
    auto* zero = Axis({0, 0, 0}, {0, 0, 0});
    auto* solid = AddSolid(&list, 10715, v0, zero);
    auto* polygon = AddRegularPolygon(&list, 5, v0, zero);
    // A point on the axis has radius 0, so each turn gives the same point again. The owners stay
    // defined and their vertices all fall on it, but a face or polygon through coinciding points
    // is undefined.
    auto* onAxis = P({0, 0, 2});
    auto* axis = Axis({0, 0, 0}, {0, 0, 1});
    auto* flat = AddSolid(&list, 10705, onAxis, axis);
    auto* flatPolygon = AddRegularPolygon(&list, 6, onAxis, axis);
    Recompute();
    EXPECT_FALSE(solid->defined);
    for (int j = 1; j <= solid->vertexPointCount + solid->faceCount; ++j)
        EXPECT_FALSE(NthNextElement(solid, j)->defined) << j;
    EXPECT_FALSE(polygon->defined) << "a zero-length axis turns nothing";
    for (int j = 1; j <= polygon->sideCount; ++j)
        EXPECT_FALSE(NthNextElement(polygon, j)->defined) << j;
    EXPECT_TRUE(flat->defined);
    for (int j = 1; j <= flat->vertexPointCount; ++j)
        ExpectNear(At(flat, j), {0, 0, 2});
    EXPECT_FALSE(Face(flat, 0)->defined);
    EXPECT_TRUE(flatPolygon->defined);
    EXPECT_FALSE(flatPolygon->PolygonOf()->defined);
}

TEST_F(RegularTest, RegularPolygonTurnsItsFirstVertexAboutTheAxis)
{
    auto* first = P({1, 0, 0});
    // Arguments are evaluated before the helper's body runs, so the axis and its points are in the
    // list ahead of the polygon that needs them.
    auto* square = AddRegularPolygon(&list, 4, first, Axis({0, 0, 0}, {0, 0, 1}));
    auto* turned = AddRegularPolygon(&list, 4, first, Axis({0, 0, 1}, {0, 0, 0}));
    // The axis is 5 long and starts away from the vertex, yet only its line and direction should
    // count: the vertices keep z = 3 and distance 2 from the axis.
    auto* lifted = AddRegularPolygon(&list, 7, P({2, 0, 3}), Axis({0, 0, 0}, {0, 0, 5}));
    Recompute();
    ASSERT_TRUE(square->defined);
    ExpectNear(At(square, 1), {0, 1, 0});
    ExpectNear(At(square, 2), {-1, 0, 0});
    ExpectNear(At(square, 3), {0, -1, 0});
    CPolygon* poly = square->PolygonOf();
    ASSERT_TRUE(poly->defined);
    // The polygon's corners start with the given first vertex, so corner i is chain point i only
    // from 1 on.
    const Point3 run[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i)
        ExpectNear(poly->vertices[static_cast<std::size_t>(i)], run[i]);
    ExpectNear(At(turned, 1), {0, -1, 0});
    ExpectNear(At(turned, 3), {0, 1, 0});
    for (int j = 1; j < 7; ++j) {
        EXPECT_NEAR(At(lifted, j).z, 3.0, 1e-12);
        EXPECT_NEAR(Distance(At(lifted, j), {0, 0, 3}), 2.0, 1e-12);
    }
}

TEST_F(RegularTest, PicksGoThroughTheFacesAndTheNearestWins)
{
    auto* cube = AddSolid(&list, 10705, P({1, 0, 0}), Axis({0, 0, 0}, {0, 0, 1}));
    auto* hexagon = AddRegularPolygon(&list, 6, P({1, 0, 0}), Axis({0, 0, 0}, {0, 0, 1}));
    Recompute();
    // Straight down the axis: the top face (z = sqrt 2) before the bottom one.
    const BoundVector ray{{0.1, 0.1, 10}, {0.1, 0.1, 9}};
    Point3 hit;
    ASSERT_EQ(cube->HitTest(0, 0, ray, 0, &hit), 1);
    ExpectNear(hit, {0.1, 0.1, std::sqrt(2.0)}, 1e-6);
    // Coming from below, the same two faces are met in reverse order, so the bottom one at z = 0
    // must win.
    const BoundVector up{{0.1, 0.1, -10}, {0.1, 0.1, -9}};
    ASSERT_EQ(cube->HitTest(0, 0, up, 0, &hit), 1);
    ExpectNear(hit, {0.1, 0.1, 0}, 1e-6);
    const BoundVector miss{{5, 5, 10}, {5, 5, 9}};
    EXPECT_EQ(cube->HitTest(0, 0, miss, 0, &hit), 0);

    Point3 viaPolygon, viaOwner;
    // The owner is compared with its own polygon instead of a fixed result: it must return the
    // same answer and point, for a hit and for a miss.
    const int expected = hexagon->PolygonOf()->HitTest(0, 0, ray, 0, &viaPolygon);
    EXPECT_EQ(hexagon->HitTest(0, 0, ray, 0, &viaOwner), expected);
    ExpectNear(viaOwner, viaPolygon);
    EXPECT_EQ(hexagon->HitTest(0, 0, miss, 0, &viaOwner),
              hexagon->PolygonOf()->HitTest(0, 0, miss, 0, &viaPolygon));
    ExpectNear(viaOwner, viaPolygon);
}

TEST_F(RegularTest, OwnersCountSkipComputeAndSelectTheirSubElements)
{
    auto* v0 = P({1, 0, 0});
    auto* axis = Axis({0, 0, 0}, {0, 0, 1}, 10020);
    auto* solid = AddSolid(&list, 10720, v0, axis);
    auto* polygon = AddRegularPolygon(&list, 5, v0, axis);
    auto* after = P({9, 9, 9});
    // An icosahedron has 12 vertices, of which the first is shared with the list, so it owns 11
    // points and 20 faces.
    EXPECT_EQ(list.SubElementCount(solid), 11 + 20);
    EXPECT_EQ(list.SubElementCount(polygon), 5);
    EXPECT_EQ(list.NextTopLevel(solid, 0, 0), polygon);
    EXPECT_EQ(list.NextTopLevel(polygon, 0, 0), after);
    // With the last argument 1, the step goes to the next element in the list, here a sub-element,
    // instead of jumping past the owner's chain.
    EXPECT_EQ(list.NextTopLevel(polygon, 0, 1), polygon->next);
    EXPECT_TRUE(list.CheckOrder());
    EXPECT_TRUE(LinkedChainValid(list.head, nullptr));
    Recompute();
    for (int j = 1; j <= 31; ++j)
        EXPECT_TRUE(NthNextElement(solid, j)->defined);
    // An undefined parent (a line through one point twice) leaves the owner
    // and all it owns undefined.
    static_cast<CPointElement*>(axis->parents[0])->position = Point3{0, 0, 1};
    // Undefined must spread from the axis to the owners and on to their 31 and 5 sub-elements,
    // which were defined a moment ago.
    Recompute();
    EXPECT_FALSE(solid->defined);
    EXPECT_FALSE(polygon->defined);
    for (int j = 1; j <= 31; ++j)
        EXPECT_FALSE(NthNextElement(solid, j)->defined);
    for (int j = 1; j <= 5; ++j)
        EXPECT_FALSE(NthNextElement(polygon, j)->defined);

    solid->selected = 1;
    // Drawing passes the owner's selection on to its sub-elements, and does so here while the
    // solid is undefined. The neighbouring polygon must stay unselected.
    solid->Draw(0, 0, nullptr);
    for (int j = 1; j <= 31; ++j)
        EXPECT_TRUE(NthNextElement(solid, j)->selected);
    EXPECT_FALSE(polygon->selected);
    polygon->selected = 1;
    polygon->Draw(0, 0, nullptr);
    for (int j = 1; j <= 5; ++j)
        EXPECT_TRUE(NthNextElement(polygon, j)->selected);
    EXPECT_FALSE(after->selected);
    // New faces take the solid's colour; so do they after a change.
    EXPECT_EQ(Face(solid, 3)->style.colour, 0x00FF00u);
    // Vertex points take the second style row given to the constructor, while faces take the
    // first, which is the solid's own.
    EXPECT_EQ(NthNextElement(solid, 1)->style.colour, 0x0000FFu);
    solid->style.colour = 0x123456;
    solid->SetFaceColours();
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Face(solid, i)->style.colour, 0x123456u);
}

namespace {

using document_bytes::Bytes;
using document_bytes::NewDoc;
using document_bytes::Read;

// A document with a hexagon and a dodecahedron on one point and axis, then a
// point after them: owners at 3 and 10.
struct Figures {
    // Positions counted from 0: the point, the two axis points and the axis are 0 to 3, the
    // hexagon is 4 with 5 to 10 behind it, and the solid is 11 with vertices 12 to 30 and faces 31
    // to 42. The last point is 43. The tests below depend on this order.
    std::unique_ptr<CConstructionDoc> doc = NewDoc();
    CRegularPolygon* hexagon = nullptr;
    CRegularPolyhedron* solid = nullptr;

    Figures()
    {
        CElementList* l = doc->elements;
        CElement* v0 = MakeFreePoint({1, 0, 0});
        l->Append(v0);
        CElement* a = MakeFreePoint({0, 0, 0});
        l->Append(a);
        CElement* b = MakeFreePoint({0, 0.5, 1});
        l->Append(b);
        CElement* axis = MakeStraight(10020, a, b);
        l->Append(axis);
        hexagon = AddRegularPolygon(l, 6, v0, axis);
        solid = AddSolid(l, 10715, v0, axis);
        l->Append(MakeFreePoint({4, 4, 4}));
        l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    }
};

// The record of the element at a list position.
int RecordOf(const QByteArray& bytes, CConstructionDoc* doc, int position)
{
    // Records are found by their code and parent count, counted in list order.
    CElement* e = NthNextElement(doc->elements->head, position);
    // Each record starts with its code and parent count, so these eight bytes serve as the search
    // key.
    QByteArray key;
    BinaryWriter w(key);
    w.writeI32(e->code);
    w.writeI32(e->parentCount);
    int at = -1;
    for (CElement* x = doc->elements->head; x != nullptr; x = x->next) {
        // Each earlier element with the same key uses up one match, and searching from at + 1
        // moves on to the next. The third such element in the list therefore ends at the third
        // match.
        if (x->code == e->code && x->parentCount == e->parentCount)
            at = static_cast<int>(bytes.indexOf(key, at + 1));
        if (x == e)
            return at;
    }
    return -1;
}

void PutI32(QByteArray& b, int at, std::int32_t v)
{
    QByteArray piece;
    BinaryWriter(piece).writeI32(v);
    // Four bytes replace four, so the length and the offsets of all other fields stay as they
    // were.
    b.replace(at, 4, piece);
}

}  // namespace

TEST(RegularFiles, OwnersAndSubElementsRoundTripByteForByte)
{
    Figures f;
    const QByteArray bytes = Bytes(f.doc.get());
    std::unique_ptr<CConstructionDoc> back;
    ASSERT_EQ(Read(bytes, &back), kFileRead);
    EXPECT_EQ(Bytes(back.get()), bytes);
    CElementList* l = back->elements;
    l->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    ASSERT_EQ(l->Count(), f.doc->elements->Count());
    // Four elements precede the hexagon, and it takes up 7 places with its 6 sub-elements, so the
    // solid is at 11.
    auto* solid = dynamic_cast<CRegularPolyhedron*>(NthNextElement(l->head, 4 + 7));
    ASSERT_NE(solid, nullptr);
    EXPECT_EQ(solid->vertexPointCount, 19);
    EXPECT_EQ(solid->faceCount, 12);
    EXPECT_EQ(solid->faceSize, 5);
    CElement* mine = f.doc->elements->head;
    // Both lists are walked in step; the equal counts asserted above keep mine from running out
    // first.
    for (CElement* e = l->head; e != nullptr; e = e->next, mine = mine->next) {
        EXPECT_EQ(e->defined, mine->defined) << e->index;
        Point3 p, q;
        if (ElementPosition(e, &p) && ElementPosition(mine, &q))
            ExpectNear(p, q);
    }
    EXPECT_TRUE(l->CheckOrder());
    EXPECT_TRUE(LinkedChainValid(l->head, nullptr));
}

TEST(RegularFiles, DamagedCountsCodesAndLayoutsAreRefused)
{
    Figures f;
    CConstructionDoc* d = f.doc.get();
    const QByteArray good = Bytes(d);
    // The undamaged file must be readable, or the refusals below would prove nothing.
    ASSERT_EQ(Read(good), kFileRead);
    // A base record without a name is 72 bytes, then the parent indices.
    const int hexagon = RecordOf(good, d, 4);
    const int solid = RecordOf(good, d, 11);
    // The solid's 19 vertex points come directly behind it, so its first face is 20 steps on.
    const int firstFace = RecordOf(good, d, 11 + 20);
    ASSERT_GT(hexagon, 0);
    ASSERT_GT(solid, hexagon);
    ASSERT_GT(firstFace, solid);
    struct Case {
        const char* what;
        int at;
        std::int32_t value;
    };
    // Two parent indices take 8 bytes, so an owner's counts begin at 72 + 8. A face's parent
    // indices begin at 72 itself, the second at 72 + 4, and a record's code is at offset 0. Each
    // case changes one int32 only.
    const Case cases[] = {
        {"seven sides, six sub-elements", hexagon + 72 + 8, 7},
        {"five sides", hexagon + 72 + 8, 5},
        {"two sides", hexagon + 72 + 8, 2},
        {"a huge side count", hexagon + 72 + 8, 1 << 30},
        {"vertex count of another solid", solid + 72 + 8, 11},
        {"face count of another solid", solid + 72 + 8 + 8, 20},
        {"face size of another solid", solid + 72 + 8 + 16, 3},
        {"a face through the wrong vertex", firstFace + 72, 13},
        {"a face through the owner", firstFace + 72 + 4, 11},
        {"a vertex point made a midpoint", RecordOf(good, d, 12), 10070},
    };
    for (const Case& c : cases) {
        QByteArray bad = good;
        PutI32(bad, c.at, c.value);
        EXPECT_NE(Read(bad), kFileRead) << c.what;
    }
    // The stored counts are six int32 of three overlapping pairs.
    QByteArray record;
    BinaryWriter w(record);
    CRegularPolyhedron tetra(10700, fakes::Row(), fakes::Row(), 1);
    const int v = tetra.vertexPointCount + tetra.faceCount;
    // No list has taken over these sub-elements, so they are deleted here one by one; the next
    // pointer is read before its element goes.
    CElement* e = tetra.next;
    while (e != nullptr) {
        CElement* n = e->next;
        delete e;
        e = n;
    }
    // The owner must not keep a pointer to the deleted chain, since it is still saved and
    // destroyed afterwards.
    tetra.next = nullptr;
    EXPECT_EQ(v, 7);
    tetra.Save(w);
    BinaryReader r(record);
    // Load starts behind the code and the parent count, so these two values are read off first.
    r.i32();
    r.i32();
    // This one is built with a last argument of 0, unlike the one above; Load must fill in the
    // counts from the record alone.
    CRegularPolyhedron read(10700, fakes::Row(), fakes::Row(), 0);
    ASSERT_EQ(read.Load(r, 7001), 1);
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(record.right(24), QByteArray::fromHex("030000000400000004000000030000000300000000000000"));
    EXPECT_EQ(read.vertexPointCount, 3);
    EXPECT_EQ(read.faceCount, 4);
    EXPECT_EQ(read.faceSize, 3);
}

TEST(RegularEdits, DeleteCopyAndPasteKeepOwnersWithTheirSubElements)
{
    fakes::ResetApp();
    Figures f;
    CConstructionDoc* d = f.doc.get();
    const int count = d->elements->Count();
    // A list copy keeps the chain and relinks it.
    CElementList copy(d->elements, 0);
    EXPECT_EQ(copy.Count(), count);
    EXPECT_TRUE(copy.CheckOrder());
    EXPECT_TRUE(LinkedChainValid(copy.head, nullptr));
    copy.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // Position 11 + 19 is the solid's last vertex, so the copy has to compute the same point
    // through its own relinked parents.
    ExpectNear(PositionOf(NthNextElement(copy.head, 11 + 19)), At(f.solid, 19));

    // Pasting a copy of everything doubles it, sub-elements behind owners.
    d->PasteElements(new CElementList(d->elements, 0), 1);
    EXPECT_EQ(d->elements->Count(), 2 * count);
    EXPECT_TRUE(d->elements->CheckOrder());
    EXPECT_TRUE(LinkedChainValid(d->elements->head, nullptr));
    int selected = 0;
    for (CElement* e = d->elements->head; e != nullptr; e = e->next)
        selected += e->selected;
    // The total equals one of the two sets, so pasting must not leave both the originals and the
    // copies selected.
    EXPECT_EQ(selected, count);
    d->Undo();
    ASSERT_EQ(d->elements->Count(), count);

    // Deleting one face takes its owner and all it owns, nothing else.
    d->elements->SelectAll(0, 1);
    // Position 35 is the solid's face number 4, counted from 0, as the faces start at 31.
    NthNextElement(d->elements->head, 11 + 19 + 5)->selected = 1;
    d->DeleteSelected();
    // The 32 are the solid itself, 19 vertex points and 12 faces; the hexagon on the same point
    // and axis stays.
    EXPECT_EQ(d->elements->Count(), count - 32);
    EXPECT_TRUE(d->elements->CheckOrder());
    EXPECT_TRUE(LinkedChainValid(d->elements->head, nullptr));
    // Deleting the shared point takes both figures.
    d->elements->SelectAll(0, 1);
    d->elements->head->selected = 1;
    d->DeleteSelected();
    // What remains is the two axis points, the axis and the separate last point, none of which
    // depends on the deleted one.
    EXPECT_EQ(d->elements->Count(), 4);
    EXPECT_TRUE(LinkedChainValid(d->elements->head, nullptr));
}
