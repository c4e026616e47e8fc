// DXF export: the exact bytes of small drawings, the number format and the
// colour table, and whole constructions read back with dxflib.
#include "model/files/dxf_export.h"

#include "model/elements/arc.h"
#include "model/elements/circle.h"
#include "model/elements/cylinder_cone.h"
#include "model/elements/locus.h"
#include "model/elements/plane.h"
#include "model/elements/point_surface.h"
#include "model/elements/polygon.h"
#include "model/elements/sphere.h"

#include "child_process.h"
#include "model_fakes.h"

#include "dxf_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Builds small constructions in memory, exports them and checks the result in two ways: as raw
// text from DxfDrawing, and as entities that dxflib reads back from a file written by ExportDxf.
// Fixture helpers append elements whose geometry is filled in by hand, so nothing is recomputed
// and the tests decide which samples are defined, finite or far apart. The raw text serves for
// exact bytes, record counts and face indices, the read-back for coordinates, flags and colours.
// Free functions for number format, colour index and object axes are tested without a document.
constexpr char kEmpty[] =
    "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1009\r\n0\r\nENDSEC\r\n"
    "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF\r\n";

// Holds one fresh document and one temporary directory per test. Geometry goes straight into the
// public fields of the elements, so a test must fill in whatever the exporter reads.
class DxfExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Some tests switch on showHiddenElements in the application object and do not switch it
        // back, so every test has to start from this reset.
        fakes::ResetApp();
        int result = 0;
        doc = std::make_unique<CConstructionDoc>(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        ASSERT_TRUE(dir.isValid());
    }
    template <class T>
    T* Add(T* e)
    {
        // No test of this fixture computes the construction, so the flag is set by hand. A test
        // that wants an undefined element clears it after this call.
        e->defined = 1;
        doc->elements->Append(e);
        return e;
    }
    CStraightElement* Straight(int code, Point3 a, Point3 b, COLORREF colour = 0)
    {
        auto* s = Add(new CStraightElement(code, fakes::Row(1, colour), 0));
        s->point1 = a;
        s->point2 = b;
        return s;
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    // A hidden point for traced elements to trace.
    CElement* Traced()
    {
        // Created on first use and then shared, so several loci in one document add a single
        // point. It is hidden and writes no entity that could disturb the counts.
        if (traced == nullptr) {
            traced = Add(fakes::FreePoint(0, 0, 0));
            traced->shown = 0;
        }
        return traced;
    }
    CLocus* Locus(int code, int quality, CElement* tracedElement)
    {
        auto* l = new CLocus(code, fakes::Row(1, 0x0000FF), 1, quality);
        // Slot 0 holds the element whose trace is exported and slot 1 the shared point. The kind
        // of the element in slot 0 matters: a curve traced by a segment is not written.
        l->parents[0] = tracedElement;
        l->parents[1] = Traced();
        return Add(l);
    }
    DxfReadBack Read()
    {
        const std::string path = Path("read.dxf");
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one. A second call in the same test overwrites the file, so the
        // result shows the document as it is now.
        EXPECT_EQ(ExportDxf(doc.get(), path), 0);
        DxfReadBack r;
        EXPECT_TRUE(ReadDxf(path, &r));
        return r;
    }

    QTemporaryDir dir;
    std::unique_ptr<CConstructionDoc> doc;
    CElement* traced = nullptr;
};

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search moves on by one character, not by the length of the match, because the patterns
    // start and end with a line break and two neighbouring records may share it.
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at)
        ++n;
    return n;
}

TEST(DxfFormat, RealsHaveTwelveSignificantDigitsAndAPointInAnyLocale)
{
    const char* saved = std::setlocale(LC_ALL, nullptr);
    // The text behind the returned pointer may be overwritten by the next setlocale call, so it is
    // copied before the locale changes.
    const std::string keep = saved ? saved : "C";
    // German writes a decimal comma, which would show up at once if the number format followed the
    // C locale. When the locale is not installed the call changes nothing, so leaving the test
    // here needs no restoring.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // The rows cover the limits of the format: 0.1 stays plain while 0.05 takes an exponent,
    // negative zero loses its sign, exponents have three digits, and a whole number keeps its
    // point. 99999999999.99999 rounds at twelve digits to 100000000000. and gains a digit without
    // switching to an exponent.
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {1, "1."}, {0, "0."}, {-0.0, "0."}, {-2.5, "-2.5"}, {0.1, "0.1"}, {0.05, "5.e-002"},
        {123456.789, "123456.789"}, {1.0 / 3, "0.333333333333"}, {2.0 / 3, "0.666666666667"},
        {1e12, "1.e+012"}, {0.0123456789012345, "1.23456789012e-002"}, {-1e-300, "-1.e-300"},
        {123456789012.4, "123456789012."}, {99999999999.99999, "100000000000."}, {-1e-20, "-1.e-020"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DxfReal(c.v), c.text) << c.v;
    std::setlocale(LC_ALL, keep.c_str());
}

TEST(DxfFormat, NearestColourIndexTakesTheLowerIndexOnTies)
{
    // A COLORREF keeps red in the lowest byte, so 0x0000FF is red and gives index 1, while
    // 0xFF0000 is blue and gives 5.
    EXPECT_EQ(NearestAciColor(0x000000), 0);
    EXPECT_EQ(NearestAciColor(0xFFFFFF), 7);
    EXPECT_EQ(NearestAciColor(0x808080), 8);
    EXPECT_EQ(NearestAciColor(0x0000FF), 1);
    EXPECT_EQ(NearestAciColor(0x0A0AC8), 12);  // RGB 200 10 10
    EXPECT_EQ(NearestAciColor(0xFF0000), 5);   // blue
}

TEST(DxfFormat, ArbitraryAxisRule)
{
    Point3 ax, ay;
    // For a normal along z the x axis is the world y axis crossed with the normal: (0,1,0) x
    // (0,0,1) = (1,0,0).
    DxfObjectAxes({0, 0, 1}, &ax, &ay);
    EXPECT_DOUBLE_EQ(ax.x, 1);
    EXPECT_DOUBLE_EQ(ay.y, 1);
    // For a normal along x the world z axis is used instead: (0,0,1) x (1,0,0) = (0,1,0), and the
    // normal crossed with that gives (0,0,1).
    DxfObjectAxes({1, 0, 0}, &ax, &ay);
    EXPECT_DOUBLE_EQ(ax.y, 1);
    EXPECT_DOUBLE_EQ(ay.z, 1);
}

TEST_F(DxfExport, EmptyConstructionIsTheHeaderAndEmptyEntities)
{
    // Checks the text in memory first and then the file, so that a conversion of line ends on the
    // way to disk would be noticed.
    EXPECT_EQ(DxfDrawing(doc.get()), kEmpty);
    const std::string path = Path("e.dxf");
    ASSERT_EQ(ExportDxf(doc.get(), path), 0);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), kEmpty);
}

TEST_F(DxfExport, SegmentLinesScaledByTheUnit)
{
    Straight(10015, {0, 0, 0}, {1, 2, 3}, 0x0000FF);
    // The closing ENDSEC and EOF records take 3 + 8 + 3 + 5 = 19 bytes, and sizeof also counts the
    // final null. What is left is the text up to the point where entities are inserted.
    const std::string head(kEmpty, sizeof kEmpty - 1 - 19);  // up to the end of the entities
    EXPECT_EQ(DxfDrawing(doc.get()),
              head + "0\r\nLINE\r\n8\r\n0\r\n10\r\n0.\r\n20\r\n0.\r\n30\r\n0.\r\n11\r\n1.\r\n21\r\n2.\r\n31\r\n3.\r\n62\r\n1\r\n"
                     "0\r\nENDSEC\r\n0\r\nEOF\r\n");
    // The scale multiplies the coordinates at export: the end point (1, 2, 3) is read back as (2,
    // 4, 6), while the element keeps its own values.
    doc->unitScale = 2;
    const DxfReadBack r = Read();
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].x2, 2);
    EXPECT_EQ(r.lines[0].y2, 4);
    EXPECT_EQ(r.lines[0].z2, 6);
    EXPECT_EQ(r.colours[0], 1);
    EXPECT_EQ(r.layers[0], "0");
}

TEST_F(DxfExport, OnlyVisibleDefinedFiniteElementsAndTheirKindsAndCodes)
{
    Straight(10020, {0, 0, 0}, {1, 0, 0});
    Straight(10085, {0, 0, 0}, {0, 1, 0});  // a parallel line: nothing
    Straight(10025, {0, 0, 0}, {0, 0, 1});
    Straight(10010, {0, 0, 0}, {1, 1, 1});
    Straight(10015, {5, 0, 0}, {6, 0, 0})->shown = 0;
    Straight(10015, {7, 0, 0}, {8, 0, 0})->auxiliary = 1;
    Straight(10015, {9, 0, 0}, {10, 0, 0})->defined = 0;
    // An infinite or NaN coordinate drops the whole segment, since neither can be written as a DXF
    // number.
    Straight(10015, {0, 0, 0}, {std::numeric_limits<double>::infinity(), 0, 0});
    Straight(10015, {0, 0, 0}, {std::nan(""), 0, 0});
    Add(fakes::FreePoint(1, 2, 3));
    // The codes 10020, 10025 and 10010 give the three lines. The free point gives no entity at
    // all.
    EXPECT_EQ(Read().lines.size(), 3u);
    // Showing hidden elements adds just the segment that starts at x = 5. The auxiliary, undefined
    // and non-finite ones stay out, which is why the count is four and not more.
    ModelApp().showHiddenElements = 1;
    const DxfReadBack r = Read();
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[3].x1, 5);
}

TEST_F(DxfExport, CirclesAndArcsInObjectCoordinates)
{
    auto* c = Add(new CCircle(10030, fakes::Row(1, 0x00FF00), 0));
    c->centre = {1, 2, 3};
    c->radius = 2;
    c->axis = {{1, 2, 3}, {3, 2, 3}};  // normal along x
    auto* a = Add(new CArc(10045, fakes::Row(1, 0xFF0000), 0));
    // The arc shape chooses the entity: a true arc becomes an ARC, a segment shape a LINE from
    // first to last point, and a degenerate one nothing.
    a->arcShape = kArcTrue;
    a->axis = {{0, 0, 1}, {0, 0, 2}};
    a->radius = 1;
    a->firstPoint = {0, 1, 1};
    a->lastPoint = {1, 0, 1};  // 90 to 0 degrees: three quarters counter-clockwise
    auto* flat = Add(new CArc(10045, fakes::Row(), 0));
    flat->arcShape = kArcSegment;
    flat->firstPoint = {0, 0, 0};
    flat->lastPoint = {4, 0, 0};
    auto* none = Add(new CArc(10045, fakes::Row(), 0));
    none->arcShape = kArcDegenerate;
    const DxfReadBack r = Read();
    ASSERT_EQ(r.circles.size(), 1u);
    // Ax = (0,1,0), Ay = (0,0,1), N = (1,0,0).
    EXPECT_DOUBLE_EQ(r.circles[0].cx, 2);
    EXPECT_DOUBLE_EQ(r.circles[0].cy, 3);
    EXPECT_DOUBLE_EQ(r.circles[0].cz, 1);
    EXPECT_DOUBLE_EQ(r.circles[0].radius, 2);
    EXPECT_EQ(r.colours[0], 3);
    ASSERT_EQ(r.arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(r.arcs[0].cz, 1);
    EXPECT_NEAR(r.arcs[0].angle1, 90, 1e-9);
    EXPECT_NEAR(r.arcs[0].angle2, 0, 1e-9);
    // Colours are noted in file order over all kinds of entity, so the arc, written after the
    // circle, has entry 1 here although it is arcs[0].
    EXPECT_EQ(r.colours[1], 5);
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].x2, 4);
}

TEST_F(DxfExport, PlanesAndPolygonsAreClosedPolylines)
{
    auto* p = Add(new CPlane(10050, fakes::Row(1), 0));
    p->frame = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    auto* g = Add(new CPolygon(10055, fakes::Row(1, 0x00FFFF), 3, 0));
    g->vertexCount = 3;
    g->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 2u);
    // Flag 9 is 1 for closed plus 8 for a 3D polyline. The four corners are therefore written
    // once, without repeating the first at the end.
    EXPECT_EQ(r.polys[0].flags, 9);
    ASSERT_EQ(r.polys[0].vertices.size(), 4u);
    // Corners from the frame and size, not from a paint.
    p->UpdateCorners();
    EXPECT_NEAR(r.polys[0].vertices[0].x, p->drawnCorners[0].x, 1e-9);
    EXPECT_NEAR(r.polys[0].vertices[2].y, p->drawnCorners[2].y, 1e-9);
    // Guards the two comparisons above: if all corners lay at the origin, they would hold without
    // proving anything.
    EXPECT_GT(std::abs(p->drawnCorners[0].x) + std::abs(p->drawnCorners[0].y), 0.1);
    EXPECT_EQ(r.polys[1].vertices.size(), 3u);
    EXPECT_EQ(r.polys[1].colour, 2);
}

TEST_F(DxfExport, SolidsAreMeshesWithTheirVertexAndFaceCounts)
{
    auto* s = Add(new CSphere(10060, fakes::Row(), 0));
    s->centre = {0, 0, 0};
    s->surfacePoint = {0, 0, 1};
    s->radius = 1;
    auto* c = Add(new CCylinder(10061, fakes::Row(), 0));
    c->baseCentre = {0, 0, 0};
    c->axisEnd = {0, 0, 8};
    c->basePoint = {1, 0, 0};
    c->radius = 1;
    auto* k = Add(new CCone(10062, fakes::Row(), 0));
    k->baseCentre = {0, 0, 0};
    k->axisEnd = {0, 0, 4};
    k->basePoint = {3, 0, 0};
    const std::string text = DxfDrawing(doc.get());
    // The raw text is needed beside the read-back because only it shows the face records with
    // their vertex numbers.
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 3u);
    for (const auto& p : r.polys)
        EXPECT_EQ(p.flags, 64);
    // dxflib hands over the mesh vertices, not the face records.
    std::vector<DL_VertexData> sv = r.polys[0].vertices;
    // The sphere is a grid of 20 rows with 21 nodes each, 420 vertices. Each row starts at the
    // pole z = -1, and its node 10 is half way to the other pole.
    ASSERT_GE(sv.size(), 420u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(sv[static_cast<std::size_t>(i * 21)].z, -1, 1e-9);
        const auto& e = sv[static_cast<std::size_t>(i * 21 + 10)];
        EXPECT_NEAR(std::hypot(e.x, e.y, e.z), 1, 1e-9);
    }
    ASSERT_GE(r.polys[1].vertices.size(), 150u);
    // Cylinder and cone rows have five nodes from base to top. With a height of 8 the second node
    // lies at 8 / 4 = 2, and the fifth node of the cone is its tip at 4.
    EXPECT_NEAR(r.polys[1].vertices[1].z, 2, 1e-9);
    EXPECT_NEAR(r.polys[2].vertices[4].z, 4, 1e-9);
    // Face records: 400 + 120 + 120, joining the last row to the first.
    std::size_t faces = 0;
    for (std::size_t at = 0; (at = text.find("\r\n70\r\n128\r\n", at)) != std::string::npos; ++at)
        ++faces;
    EXPECT_EQ(faces, 640u);
    // Vertex numbers start at 1. With rows of five, the first face joins nodes 1 and 2 with nodes
    // 7 and 6 of the next row.
    EXPECT_NE(text.find("71\r\n1\r\n72\r\n2\r\n73\r\n7\r\n74\r\n6\r\n"), std::string::npos);
    // Row 30 holds the vertices 146 to 150, and its last face goes back to 5 and 4 in row 1.
    // Without this wrap the side would stay open.
    EXPECT_NE(text.find("71\r\n149\r\n72\r\n150\r\n73\r\n5\r\n74\r\n4\r\n"), std::string::npos);
}

TEST_F(DxfExport, NumbersAreTextsAtTheirScreenPlace)
{
    CFont font;
    font.height = -24;
    auto* n = Add(new CFreeNumber(fakes::Row(), 0, &font, 2));
    n->value = 2.5;
    n->valueValid = 1;
    // A drawing unit is 216 screen units and screen y runs downwards, so (216, 432) becomes (1,
    // -2). The font height -24 gives 24 / 216 = 0.111111111111.
    n->x = 216;
    n->y = 432;
    n->font.height = -24;
    std::string expected;
    // The expected text comes from the element itself, so the test fixes the place and height and
    // leaves the number style to FormatText.
    n->FormatText(&expected);
    const std::string text = DxfDrawing(doc.get());
    EXPECT_NE(text.find("10\r\n1.\r\n20\r\n-2.\r\n30\r\n0.\r\n40\r\n0.111111111111\r\n1\r\n" + expected + "\r\n"),
              std::string::npos);
    const DxfReadBack r = Read();
    ASSERT_EQ(r.texts.size(), 1u);
    EXPECT_EQ(r.texts[0].text, expected);
}

TEST_F(DxfExport, UnwritablePathGivesOneAndNothing)
{
    Straight(10015, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(ExportDxf(doc.get(), Path("missing/a.dxf")), 1);
    // The exporter must not create the missing directory either, or the file could appear there.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/a.dxf")));
}

TEST_F(DxfExport, WriteErrorFailsAndKeepsTheOlderFile)
{
    // One line record takes about 70 bytes, so 200 of them come to far more than the 4096 bytes
    // allowed below and the write must fail part way.
    for (int i = 0; i < 200; ++i)
        Straight(10015, {0, 0, 0}, {1, 0, double(i)});
    const std::string path = Path("old.dxf");
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older drawing");
    }
    // The signal setting and the size limit apply to a whole process, and an ordinary process
    // cannot raise a hard limit again. In the test process they would spoil later tests.
    const int result = RunInChild([&] {
        // By default SIGXFSZ ends the process. When it is ignored, the write returns an error that
        // ExportDxf can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        return ExportDxf(doc.get(), path);
    });
    EXPECT_EQ(result, 1);
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("older drawing"));
    // The directory must hold nothing but the old file, so an unfinished temporary file left
    // behind also fails the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.dxf"});
}

TEST_F(DxfExport, CurveLeavesOutUndefinedSamplesAndJumps)
{
    CLocus* l = Locus(11700, 2, Traced());
    ASSERT_EQ(l->sampleCount, 1000);
    for (int i = 0; i < l->sampleCount; ++i) {
        l->samples[i].defined = 1;
        l->samples[i].pointA = {i * 0.01, 0, 1};
    }
    l->samples[10].defined = 0;
    // Sample 19 lies at x = 0.19, so this is a jump of exactly 25. Sample 21 at 0.21 is then 24.98
    // away from sample 20.
    l->samples[20].pointA = {25.19, 0, 1};  // 25 units away from sample 19
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    EXPECT_EQ(r.polys[0].flags, 8);
    EXPECT_EQ(r.polys[0].colour, 1);
    EXPECT_EQ(r.layers, std::vector<std::string>{"0"});
    // Sample 10 is undefined; 20 and 21 each lie over 19 units from the one before.
    ASSERT_EQ(r.polys[0].vertices.size(), 997u);
    // With sample 10 gone, vertex 10 is sample 11. Vertices 10 to 18 are samples 11 to 19, and
    // vertex 19 is sample 22 at x = 0.22.
    EXPECT_NEAR(r.polys[0].vertices[10].x, 0.11, 1e-12);
    EXPECT_NEAR(r.polys[0].vertices[19].x, 0.22, 1e-12);
    EXPECT_NEAR(r.polys[0].vertices[19].z, 1, 1e-12);
    EXPECT_EQ(Count(text, "\r\n70\r\n32\r\n"), 997u);
}

TEST_F(DxfExport, CurveOfANonPointAndNonFiniteCurvesAreNotWritten)
{
    auto* seg = fakes::StraightOf(10010, {Traced(), Traced()});
    seg->defined = 1;
    // Hidden, so that the segment itself writes no line and only the curve traced by it is in
    // question.
    seg->shown = 0;
    doc->elements->Append(seg);
    CLocus* l = Locus(11700, 0, seg);
    for (auto& s : l->samples)
        s.defined = 1;
    CLocus* bad = Locus(11700, 0, Traced());
    for (auto& s : bad->samples)
        s.defined = 1;
    // A single NaN in a defined sample drops the whole curve. This differs from an undefined
    // sample, which is merely left out.
    bad->samples[3].pointA.y = std::numeric_limits<double>::quiet_NaN();
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    EXPECT_TRUE(r.polys.empty());
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST_F(DxfExport, SegmentSweepIsATwoColumnPolygonMeshOfDefinedSamples)
{
    CLocus* l = Locus(11805, 2, Traced());
    ASSERT_EQ(l->sampleCount, 200);
    for (int i = 0; i < 200; ++i) {
        l->samples[i].defined = i % 4 != 0;
        l->samples[i].pointA = {static_cast<double>(i), 0, 0};
        l->samples[i].pointB = {static_cast<double>(i), 1, 0};
    }
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    EXPECT_EQ(r.polys[0].flags, 16);
    // Every fourth sample, starting with 0, is undefined, which leaves 150 rows of two points, A
    // and then B.
    EXPECT_EQ(r.polys[0].m, 150);
    EXPECT_EQ(r.polys[0].n, 2);
    ASSERT_EQ(r.polys[0].vertices.size(), 300u);
    EXPECT_EQ(r.polys[0].vertices[0].x, 1);
    EXPECT_EQ(r.polys[0].vertices[1].y, 1);
    // Vertex 6 opens row 3. The defined samples start 1, 2, 3, 5, so that row is sample 5: the gap
    // is closed and not filled.
    EXPECT_EQ(r.polys[0].vertices[6].x, 5);
    EXPECT_EQ(Count(text, "\r\n70\r\n64\r\n"), 300u);
}

TEST_F(DxfExport, CircleSweepWritesFourRingPointsPerStepOfDefinedPairs)
{
    CLocus* l = Locus(11800, 0, Traced());
    const int n = l->sampleCount;
    for (int i = 0; i < n; ++i) {
        l->samples[i].defined = i != 5;
        for (int r = 0; r < kRingPoints; ++r)
            l->Ring(i)[r] = {std::cos(r * 0.1), std::sin(r * 0.1), static_cast<double>(i)};
    }
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    // Neighbouring rings are joined in pairs, n - 1 in all. An undefined sample inside the range
    // takes out both pairs it belongs to.
    const int pairs = n - 1 - 2;  // the pairs (4, 5) and (5, 6) are left out
    EXPECT_EQ(r.polys[0].m, 100 * pairs);
    EXPECT_EQ(r.polys[0].n, 2);
    ASSERT_EQ(r.polys[0].vertices.size(), static_cast<std::size_t>(200 * pairs));
    // Pair (0, 1), step 1; then pair (6, 7) follows pair (3, 4).
    EXPECT_NEAR(r.polys[0].vertices[4].x, std::cos(0.1), 1e-11);
    EXPECT_EQ(r.polys[0].vertices[6].z, 1);
    // A pair fills 200 vertices. The pairs (0, 1) to (3, 4) take the first 800, so vertex 800 is
    // the start of pair (6, 7).
    EXPECT_EQ(r.polys[0].vertices[static_cast<std::size_t>(4 * 200)].z, 6);
    EXPECT_EQ(r.polys[0].vertices[static_cast<std::size_t>(4 * 200 + 2)].z, 7);
}

TEST_F(DxfExport, ArcSweepWritesEveryRingWithUndefinedRingsRepeated)
{
    CLocus* l = Locus(11802, 0, Traced());
    const int n = l->sampleCount;
    for (int i = 0; i < n; ++i) {
        // Leaves a gap at the start and one in the middle, because they are filled differently:
        // from the first defined ring and from the ring before.
        l->samples[i].defined = i >= 2 && i != 7;
        for (int r = 0; r < kRingPoints; ++r)
            l->Ring(i)[r] = {static_cast<double>(r), 0, static_cast<double>(i)};
    }
    // What an undefined sample's ring holds is never written.
    l->Ring(7)[3].x = std::numeric_limits<double>::quiet_NaN();
    l->Ring(0)[0].x = 1e300;
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    EXPECT_EQ(r.polys[0].flags, 64);
    ASSERT_EQ(r.polys[0].vertices.size(), static_cast<std::size_t>(n * kRingPoints));
    const auto& v = r.polys[0].vertices;
    // Rings 0 and 1 repeat ring 2, the first defined one. Every sample so keeps its row, and the
    // face numbering needs no gaps.
    EXPECT_EQ(v[0].z, 2);
    EXPECT_EQ(v[0].x, 0);
    EXPECT_EQ(v[static_cast<std::size_t>(kRingPoints + 5)].z, 2);
    // Row 7 repeats ring 6, and row 8 is its own ring again.
    EXPECT_EQ(v[static_cast<std::size_t>(7 * kRingPoints + 3)].z, 6);
    EXPECT_EQ(v[static_cast<std::size_t>(7 * kRingPoints + 3)].x, 3);
    EXPECT_EQ(v[static_cast<std::size_t>(8 * kRingPoints)].z, 8);
    // Open grid: (n - 1) rows of 50 faces.
    EXPECT_EQ(Count(text, "\r\n70\r\n128\r\n"), static_cast<std::size_t>((n - 1) * 50));
    // A ring has 51 points, so the first face takes nodes 1 and 2 and, one ring on, 53 and 52.
    EXPECT_NE(text.find("71\r\n1\r\n72\r\n2\r\n73\r\n53\r\n74\r\n52\r\n"), std::string::npos);
}

TEST_F(DxfExport, ArcSweepWithNoDefinedSampleIsNotWritten)
{
    // The samples are left as the constructor made them, undefined, so there is no ring to repeat
    // from.
    Locus(11802, 0, Traced());
    EXPECT_TRUE(Read().polys.empty());
}

TEST_F(DxfExport, CurveSweepIsAGridOfRowsOfThreeTimesTheNodes)
{
    CLocus* l = Locus(11807, 0, Traced());
    const int n = l->sampleCount;
    // A row has 3n nodes, each a point with its own defined flag. Column 4 is undefined in every
    // row.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3 * n; ++j)
            l->CellRow(i)[j] = {{static_cast<double>(j), static_cast<double>(i), 0}, j != 4};
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    const auto& v = r.polys[0].vertices;
    ASSERT_EQ(v.size(), static_cast<std::size_t>(n * 3 * n));
    EXPECT_EQ(v[4].x, 3);  // the undefined node repeats the last point
    EXPECT_EQ(v[static_cast<std::size_t>(3 * n + 1)].y, 1);
    // An open grid of n by 3n nodes has (n - 1)(3n - 1) faces. The undefined nodes do not reduce
    // this, since they keep their place.
    EXPECT_EQ(Count(text, "\r\n70\r\n128\r\n"), static_cast<std::size_t>((n - 1) * (3 * n - 1)));
}

TEST_F(DxfExport, PointSurfaceOfSide45Writes2025VerticesAnd1936Faces)
{
    auto* s = new CPointSurface(11810, fakes::Row(1, 0x00FF00), 1, 0);
    s->parents[0] = Traced();
    s->parents[1] = Traced();
    s->defined = 1;
    doc->elements->Append(s);
    ASSERT_EQ(s->rowCount, 45);
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 45; ++j)
            s->Cell(i, j) = {{static_cast<double>(i), static_cast<double>(j), 0.5}, i != 0 || j != 0};
    const std::string text = DxfDrawing(doc.get());
    const DxfReadBack r = Read();
    ASSERT_EQ(r.polys.size(), 1u);
    EXPECT_EQ(r.polys[0].flags, 64);
    const auto& v = r.polys[0].vertices;
    ASSERT_EQ(v.size(), 2025u);
    EXPECT_EQ(v[0].x, 0);  // an undefined first node starts at the origin
    EXPECT_EQ(v[0].z, 0);
    // Vertices run row by row, so index 46 = 45 + 1 is row 1, column 1.
    EXPECT_EQ(v[46].x, 1);
    EXPECT_EQ(v[46].y, 1);
    EXPECT_EQ(v[46].z, 0.5);
    // 44 x 44 = 1936 faces. The first uses nodes 1, 2, 47 and 46, as rows are 45 wide, and carries
    // the colour too.
    EXPECT_EQ(Count(text, "\r\n70\r\n128\r\n"), 1936u);
    EXPECT_NE(text.find("71\r\n1\r\n72\r\n2\r\n73\r\n47\r\n74\r\n46\r\n62\r\n3\r\n"), std::string::npos);
}

}  // namespace
