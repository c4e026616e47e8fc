// DXF export of regular polygons and polyhedra: their polygon and faces as
// closed polylines, only where defined and shown, read back with dxflib.
#include "model/files/dxf_export.h"

#include "model/elements/polygon.h"
#include "model/elements/regular_polygon.h"
#include "model/elements/regular_polyhedron.h"

#include "dxf_reader.h"
#include "model_fakes.h"
#include "record_helpers.h"

#include <QTemporaryDir>

#include <memory>

namespace {

using namespace fakes;

// Exports regular polygons and polyhedra built from a point and an axis and compares the polylines
// read back with the sub-elements that hold the computed vertices. The elements are appended
// uncomputed, and Read recomputes the construction before each export. Tests change flags and
// colours between two reads to see which sub-elements are left out.
class DxfRegular : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        ASSERT_TRUE(dir.isValid());
    }
    CElement* P(Point3 p) { return Append(FreePoint(p.x, p.y, p.z)); }
    CElement* Append(CElement* e)
    {
        doc->elements->Append(e);
        return e;
    }
    // A hidden segment: it writes nothing of its own.
    CElement* Axis(Point3 a, Point3 b)
    {
        CElement* from = P(a);
        CElement* to = P(b);
        CElement* s = Append(StraightOf(10015, {from, to}));
        s->shown = 0;
        return s;
    }
    DxfReadBack Read()
    {
        // Fills in the vertices and the defined flags, which the tests here do not set themselves.
        // It also replaces flags set by hand, while the shown flags and colours changed by the
        // tests last through it.
        doc->elements->RecomputeAll(1, 1.0, 0, nullptr, nullptr);
        const std::string path = dir.filePath("r.dxf").toStdString();
        EXPECT_EQ(ExportDxf(doc.get(), path), 0);
        DxfReadBack r;
        EXPECT_TRUE(ReadDxf(path, &r));
        return r;
    }

    QTemporaryDir dir;
    std::unique_ptr<CConstructionDoc> doc;
};

TEST_F(DxfRegular, RegularPolygonIsItsPolygonInItsOwnColour)
{
    CElement* first = P({1, 0, 0});
    CElement* axis = Axis({0, 0, 0}, {0, 0, 1});
    // The two rows have different colours on purpose: green gives index 3 and the red of the
    // second row would give 1.
    auto* r = new CRegularPolygon(10600, Row(1, 0x00FF00), Row(2, 0x0000FF), 5, 1);
    r->parents[0] = first;
    r->parents[1] = axis;
    // The inner polygon is a separate element with its own parents, so it is linked to the first
    // vertex before the chain is appended.
    r->PolygonOf()->parents[0] = first;
    AppendChain(doc->elements, r);
    DxfReadBack back = Read();
    ASSERT_EQ(r->defined, 1);
    CPolygon* poly = r->PolygonOf();
    ASSERT_EQ(back.polys.size(), 1u);
    EXPECT_EQ(back.polys[0].flags, 9);
    EXPECT_EQ(back.polys[0].colour, 3);  // the regular polygon's green
    ASSERT_EQ(back.polys[0].vertices.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(back.polys[0].vertices[static_cast<std::size_t>(i)].x, poly->vertices[i].x, 1e-11);
        EXPECT_NEAR(back.polys[0].vertices[static_cast<std::size_t>(i)].y, poly->vertices[i].y, 1e-11);
    }
    // Its vertex points and polygon are not written on their own.
    EXPECT_TRUE(back.lines.empty());
    // One noted entity in total shows that no sub-element wrote anything besides the polygon.
    EXPECT_EQ(back.layers.size(), 1u);
    // A hidden polygon sub-element is not written.
    poly->shown = 0;
    EXPECT_TRUE(Read().polys.empty());
    ModelApp().showHiddenElements = 1;
    EXPECT_EQ(Read().polys.size(), 1u);
}

TEST_F(DxfRegular, PolyhedronWritesEachShownFaceInItsOwnColour)
{
    CElement* v0 = P({1, 0, 0});
    CElement* axis = Axis({0, 0, 0}, {0, 0, 1});
    auto* cube = new CRegularPolyhedron(10705, Row(1, 0x00FF00), Row(2, 0x0000FF), 1);
    cube->parents[0] = v0;
    cube->parents[1] = axis;
    cube->LinkFaceVertices();
    AppendChain(doc->elements, cube);
    DxfReadBack back = Read();
    ASSERT_EQ(cube->defined, 1);
    ASSERT_EQ(cube->faceCount, 6);
    // The faces follow the vertex points in the chain, so face i is vertexPointCount + 1 + i steps
    // after the cube. The cast relies on this order.
    auto face = [&](int i) { return static_cast<CPolygon*>(NthNextElement(cube, cube->vertexPointCount + 1 + i)); };
    ASSERT_EQ(back.polys.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const auto& p = back.polys[static_cast<std::size_t>(i)];
        EXPECT_EQ(p.flags, 9);
        ASSERT_EQ(p.vertices.size(), 4u);
        EXPECT_NEAR(p.vertices[2].z, face(i)->vertices[2].z, 1e-11);
        EXPECT_EQ(p.colour, NearestAciColor(face(i)->style.colour));
    }
    face(1)->style.colour = 0xFF0000;  // blue
    face(3)->shown = 0;
    back = Read();
    ASSERT_EQ(back.polys.size(), 5u);
    EXPECT_EQ(back.polys[1].colour, 5);
    // With face 3 hidden the later faces move up by one, so polyline 3 is now face 4.
    EXPECT_NEAR(back.polys[3].vertices[0].x, face(4)->vertices[0].x, 1e-11);
    // A face left undefined is never written, hidden or not.
    ModelApp().showHiddenElements = 1;
    face(3)->defined = 0;
    // No recomputation here: the flag stands.
    const std::string text = DxfDrawing(doc.get());
    std::size_t polylines = 0;
    for (std::size_t at = 0; (at = text.find("\r\nPOLYLINE\r\n", at)) != std::string::npos; ++at)
        ++polylines;
    // Showing hidden elements would bring back all six faces. The undefined flag alone keeps the
    // count at five.
    EXPECT_EQ(polylines, 5u);
}

}  // namespace
