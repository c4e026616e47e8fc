// Translucent solids, traced curves and surfaces, and colour gradients.
#include "gl_fixture.h"

#include "render/solids.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const QColor kWhite(255, 255, 255);

std::array<float, 4> CurrentColour()
{
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

// Rows of 51 points: row i runs along x from 0 to 5 at y = 0.5 i.
std::vector<Point3> FlatSweep(int rows)
{
    std::vector<Point3> s;
    for (int i = 0; i < rows; ++i)
        for (int k = 0; k < 51; ++k)
            s.push_back({0.1 * k, 0.5 * i, 0});
    return s;
}

}  // namespace

class SolidPrimitives : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        View();
        Clear();
    }
    // Parallel projection, 50 pixels per unit, origin at the centre; with side, z
    // points up the picture.
    void View(bool side = false, double distance = -15.0)
    {
        SetSimpleCamera(distance, true);
        glTranslated(0.003, 0.003, 0.0);
        if (side)
            glRotated(-90.0, 1.0, 0.0, 0.0);
    }
    QColor At(const QImage& image, Point3 p) { const Point3 w = Project(p); return PixelAt(image, int(w.x), int(w.y)); }
    bool Drawn(const QImage& image, Point3 p, const QColor& bg = kWhite) { return !ColorNear(At(image, p), bg); }
};

TEST_F(SolidPrimitives, SphereIsDrawnTwiceWithTheAskedTransparency)
{
    const std::pair<unsigned, double> cases[] = {{0, 1.0}, {40, 0.6}, {70, 0.3}};
    for (const auto& [transparency, alpha] : cases) {
        SCOPED_TRACE(transparency);
        Clear(0x00FFFFFF);
        DrawSpherePrimitive({0, 0, 0}, 2.0, 0x00FF0000, transparency, 0);
        const QImage overWhite = ReadPixels();
        Clear(0x00000000);
        DrawSpherePrimitive({0, 0, 0}, 2.0, 0x00FF0000, transparency, 0);
        const QImage overBlack = ReadPixels();
        // Two layers of alpha: the background shows through by (1 - alpha)^2.
        const QColor w = At(overWhite, {0, 0, 0}), b = At(overBlack, {0, 0, 0});
        EXPECT_NEAR(w.red() - b.red(), 255 * (1 - alpha) * (1 - alpha), kTolerance);
        EXPECT_GT(b.blue(), b.red());
        // Radius 2 - 0.001.
        EXPECT_TRUE(Drawn(overWhite, {1.9, 0, 0}));
        EXPECT_FALSE(Drawn(overWhite, {2.05, 0, 0}));
        EXPECT_FALSE(Drawn(overWhite, {0, -2.05, 0}));
    }
}

// Cylinders and cones lie between their two points whichever way they point; along
// -z and 1e-6 off it a rotation about a vanishing axis would draw them flipped.
TEST_F(SolidPrimitives, CylinderAndConeLieAlongTheirAxis)
{
    struct Case {
        Point3 p1, p2;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -2}},
        {{0, 0, 0}, {1e-6, 0, -2}},
        {{0, 0, 0}, {0, 1e-6, -2}},
        {{0, 0, 0}, {0, 0, 2}},
        {{0, 0, 0}, {2, 0, 0}},
    };
    for (const bool cone : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (cone ? "cone " : "cylinder ") << c.p2.x << " " << c.p2.y << " "
                                            << c.p2.z);
            View(true);
            Clear();
            if (cone)
                DrawConePrimitive(c.p1, c.p2, 0.5, 0x00000000, 0, 0);
            else
                DrawCylinderPrimitive(c.p1, c.p2, 0.5, 0x00000000, 0, 0);
            const QImage image = ReadPixels();
            const Point3 d{c.p2.x - c.p1.x, c.p2.y - c.p1.y, c.p2.z - c.p1.z};
            const auto along = [&](double t) { return Point3{c.p1.x + t * d.x, c.p1.y + t * d.y, c.p1.z + t * d.z}; };
            // Across the axis in the picture: x for an axis along z, z for one along x.
            const Point3 side = std::fabs(d.x) > 1 ? Point3{0, 0, 0.4} : Point3{0.4, 0, 0};
            const auto offset = [&](Point3 p) { return Point3{p.x + side.x, p.y + side.y, p.z + side.z}; };
            EXPECT_TRUE(Drawn(image, along(0.5)));
            EXPECT_TRUE(Drawn(image, offset(along(0.1))));  // near the base circle
            EXPECT_FALSE(Drawn(image, along(-0.2)));
            EXPECT_FALSE(Drawn(image, along(1.2)));
            // The cone narrows to its apex at p2; the cylinder keeps its radius.
            EXPECT_EQ(Drawn(image, offset(along(0.9))), !cone);
        }
    }
}

TEST_F(SolidPrimitives, WireAndPointShapesSetTheirPolygonMode)
{
    const std::pair<int, GLint> cases[] = {{0, GL_FILL}, {1, GL_LINE}, {2, GL_POINT}, {7, GL_FILL}};
    for (const auto& [shape, mode] : cases) {
        SCOPED_TRACE(shape);
        Clear();
        DrawCylinderPrimitive({0, -2, 0}, {0, 2, 0}, 4.0, 0x00000000, 0, shape);
        GLint m[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, m);
        EXPECT_EQ(m[0], mode);
        EXPECT_EQ(m[1], mode);
        GLfloat size = 0, width = 0;
        glGetFloatv(GL_POINT_SIZE, &size);
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_FLOAT_EQ(size, 2.0f);
        EXPECT_FLOAT_EQ(width, 1.0f);
        EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
        const QImage image = ReadPixels();
        // Filled, the side covers the middle; wire and points leave gaps there.
        int drawn = 0;
        for (double x = -0.4; x < 0.4; x += 0.02)
            drawn += Drawn(image, {x, 0.05, 0}) ? 1 : 0;
        if (mode == GL_FILL) {
            EXPECT_EQ(drawn, 40);
        } else {
            EXPECT_LT(drawn, 30);
            EXPECT_GT(CountDiffering(image, kWhite), 1000);
        }
    }
}

TEST_F(SolidPrimitives, CurveBreaksAtInvalidSamplesAndJumps)
{
    View(false, -60.0);  // 12.5 pixels per unit
    const Point3 samples[] = {{-20, 0, 0}, {-18, 0, 0}, {0, 0, 0}, {-16, 0, 0}, {4, 0, 0}, {6, 0, 0}};
    const int valid[] = {1, 1, 0, 1, 1, 1};
    for (const int shape : {0, 1}) {
        SCOPED_TRACE(shape);
        Clear();
        DrawCurvePolyline(6, samples, valid, 0x00000000, 0, 0, 0, 4, shape, 1);
        const QImage image = ReadPixels();
        EXPECT_TRUE(Drawn(image, {-19, 0, 0}));
        EXPECT_TRUE(Drawn(image, {5, 0, 0}));
        EXPECT_FALSE(Drawn(image, {-17, 0, 0}));  // across the invalid sample
        EXPECT_FALSE(Drawn(image, {-8, 0, 0}));   // across the jump of 20
        EXPECT_FALSE(Drawn(image, {0, 0, 0}));
    }
    Clear();
    DrawCurvePolyline(6, samples, valid, 0x00000000, 0, 0, 0, 4, 2, 1);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0) << "only shapes 0 and 1 draw";
}

TEST_F(SolidPrimitives, CurvePiecesTakeTheColourOfTheirLaterSample)
{
    const Point3 samples[] = {{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}};
    const int valid[] = {1, 1, 1};
    DrawCurvePolyline(3, samples, valid, 0x00000000, 1, 0x000000FF, 0x00FF0000, 2, 1, 1);
    const QImage image = ReadPixels();
    EXPECT_TRUE(ColorNear(At(image, {-2, 0, 0}), QColor(127, 0, 127)));
    EXPECT_TRUE(ColorNear(At(image, {2, 0, 0}), QColor(0, 0, 255)));
}

TEST_F(SolidPrimitives, GradientColours)
{
    struct Case {
        int i, last, mode;
        COLORREF expected;
    };
    const COLORREF red = 0x000000FF, blue = 0x00FF0000, own = 0x00123456;
    const Case cases[] = {
        {0, 2, 1, red},        {1, 2, 1, 0x007F007F}, {2, 2, 1, blue},
        {0, 2, 2, red},        {1, 2, 2, blue},       {2, 2, 2, red},
        {0, 2, 3, 0x000000FF}, {1, 2, 3, 0x00FFFF00}, {2, 2, 3, 0x000000FF},
        {0, 2, 4, 0x000000FF}, {0, 4, 4, 0x000000FF}, {1, 3, 4, 0x00FF0000},  // 240 degrees
        {0, 0, 1, red},        {1, 0, 1, blue},  // last 0 divides by 1
        {1, 2, 0, own},        {1, 2, 9, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.i << "/" << c.last << " mode " << c.mode);
        glColor3ub(1, 2, 3);
        const auto before = CurrentColour();
        const COLORREF got = GradientColour(c.i, c.last, c.mode, own, red, blue);
        EXPECT_EQ(got, c.expected);
        const auto after = CurrentColour();
        if (c.mode >= 1 && c.mode <= 4) {
            EXPECT_NEAR(after[0], (got & 0xFF) / 255.0f, 1e-6);
            EXPECT_NEAR(after[2], ((got >> 16) & 0xFF) / 255.0f, 1e-6);
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// Three positions at x = -3, -1 and 1, from y = -1 to 1, with the gradient from red
// to blue: a sweep's strip takes the colour of its later position (of 0..2), a mesh
// cell the colour of its first row (of 0..1).
TEST_F(SolidPrimitives, SurfacesTakeTheGradientAlongTheirPositions)
{
    const COLORREF red = 0x000000FF, blue = 0x00FF0000;
    const QColor half(127, 0, 127), redQ(255, 0, 0), blueQ(0, 0, 255);
    std::vector<Point3> sweep;
    std::vector<BoundVector> segments;
    std::vector<std::vector<Point3>> meshPoints(3);
    for (int i = 0; i < 3; ++i) {
        const double x = 2.0 * i - 3.0;
        for (int k = 0; k < 51; ++k)
            sweep.push_back({x, -1.0 + 0.04 * k, 0});
        segments.push_back({{x, -1, 0}, {x, 1, 0}});
        meshPoints[i] = {{x, -1, 0}, {x, 1, 0}};
    }
    const int valid[3] = {1, 1, 1};
    std::vector<std::vector<int>> meshFlags(3, std::vector<int>(2, 1));
    Point3* rows[3] = {meshPoints[0].data(), meshPoints[1].data(), meshPoints[2].data()};
    int* rowValid[3] = {meshFlags[0].data(), meshFlags[1].data(), meshFlags[2].data()};
    struct Case {
        std::string name;
        std::function<void()> draw;
        QColor first, second;
    };
    const std::vector<Case> cases = {
        {"segment sweep", [&] { DrawSegmentSweep(3, segments.data(), valid, 0, 1, red, blue, 0, 1); }, half, blueQ},
        {"curve sweep",
         [&] { DrawCurveSweep(3, sweep.data(), nullptr, valid, 0, 1, red, blue, 0, 1, 0, {}, nullptr); }, half,
         blueQ},
        {"mesh", [&] { DrawSurfaceMesh(3, 2, rows, rowValid, 0, 1, red, blue, 0, 1); }, redQ, blueQ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        glDisable(GL_LIGHTING);
        c.draw();
        glEnable(GL_LIGHTING);
        const QImage image = ReadPixels();
        EXPECT_TRUE(ColorNear(At(image, {-2, 0, 0}), c.first)) << At(image, {-2, 0, 0}).name().toStdString();
        EXPECT_TRUE(ColorNear(At(image, {0, 0, 0}), c.second)) << At(image, {0, 0, 0}).name().toStdString();
    }
}

TEST_F(SolidPrimitives, SegmentSweepPairsEachSegmentWithTheOneBefore)
{
    // A fan from a common origin, then a slide: the fan step is swept from the
    // segments' ends; the next step pairs the second and third segments as given.
    const BoundVector segments[] = {
        {{0, 0, 0}, {0, 3, 0}},
        {{0, 0, 0}, {1, 3, 0}},
        {{1, 0, 0}, {2, 3, 0}},
        {{5, 0, 0}, {5, 3, 0}},  // invalid
        {{6, 0, 0}, {6, 3, 0}},
        {{7, 0, 0}, {7, 3, 0}},
    };
    const int valid[] = {1, 1, 1, 0, 1, 1};
    View(false);
    glTranslated(-3.0, -1.5, 0.0);
    Clear();
    glDisable(GL_LIGHTING);
    DrawSegmentSweep(6, segments, valid, 0x00000000, 0, 0, 0, 0, 1);
    glEnable(GL_LIGHTING);
    const QImage image = ReadPixels();
    // The fan triangle.
    EXPECT_TRUE(Drawn(image, {0.3, 2.5, 0}));
    EXPECT_TRUE(Drawn(image, {0.1, 0.5, 0}));
    // The parallelogram between the second and third segments, whole (a strip that
    // paired the reversed second segment would cross itself at (1, 1.5)).
    for (const Point3 p : {Point3{0.8, 1.5, 0}, Point3{1.2, 1.5, 0}, Point3{0.9, 0.2, 0}, Point3{1.9, 2.8, 0},
                           Point3{0.7, 0.5, 0}, Point3{1.3, 2.5, 0}})
        EXPECT_TRUE(Drawn(image, p)) << p.x << " " << p.y;
    EXPECT_FALSE(Drawn(image, {1.5, 0.5, 0}));
    // Nothing next to the invalid segment; joined again after it.
    EXPECT_FALSE(Drawn(image, {2.5, 1.5, 0}));
    EXPECT_FALSE(Drawn(image, {4, 1.5, 0}));
    EXPECT_FALSE(Drawn(image, {5.5, 1.5, 0}));
    EXPECT_TRUE(Drawn(image, {6.5, 1.5, 0}));
    EXPECT_FALSE(Drawn(image, {7.5, 1.5, 0}));
}

TEST_F(SolidPrimitives, CurveSweepDrawsStripsBetweenValidRows)
{
    const std::vector<Point3> sweep = FlatSweep(6);
    const int valid[] = {1, 1, 0, 1, 1, 1};
    View(false);
    glTranslated(-2.5, -1.5, 0.0);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(DrawCurveSweep(6, sweep.data(), nullptr, valid, 0x00000000, 0, 0, 0, 0, 1, 0, {}, nullptr), 0);
    glEnable(GL_LIGHTING);
    const QImage image = ReadPixels();
    EXPECT_TRUE(Drawn(image, {2.5, 0.25, 0}));
    EXPECT_FALSE(Drawn(image, {2.5, 0.75, 0}));  // rows 1-2: row 2 invalid
    EXPECT_FALSE(Drawn(image, {2.5, 1.25, 0}));  // rows 2-3
    EXPECT_TRUE(Drawn(image, {2.5, 1.75, 0}));
    EXPECT_TRUE(Drawn(image, {2.5, 2.25, 0}));
    EXPECT_FALSE(Drawn(image, {5.2, 2.25, 0}));
}

TEST_F(SolidPrimitives, CurveSweepHitTestUsesEveryFifthRowAndTouchesNoState)
{
    const std::vector<Point3> sweep = FlatSweep(12);
    std::vector<int> valid(12, 1);
    struct Case {
        double x, y;
        int hit;
    };
    const Case cases[] = {
        {2.05, 1.3, 1},  // strip between rows 0 and 5
        {3.33, 4.1, 1},  // between rows 5 and 10
        {2.05, 5.2, 0},  // beyond row 10: row 11 is not tested
        {6.0, 1.0, 0},   // beside the surface
    };
    glColor3ub(10, 20, 30);
    glEnable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const auto colour = CurrentColour();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        Point3 hit{-1, -1, -1};
        const BoundVector ray{{c.x, c.y, 5}, {c.x, c.y, -5}};
        EXPECT_EQ(DrawCurveSweep(12, sweep.data(), nullptr, valid.data(), 0x00FF0000, 3, 0, 0, 0, 1, 1, ray, &hit),
                  c.hit);
        if (c.hit) {
            EXPECT_NEAR(hit.x, c.x, 1e-9);
            EXPECT_NEAR(hit.y, c.y, 1e-9);
            EXPECT_NEAR(hit.z, 0.0, 1e-9);
        }
    }
    // An invalid tested row removes the strips on both sides of it.
    valid[5] = 0;
    Point3 hit;
    EXPECT_EQ(DrawArcSweep(12, sweep.data(), valid.data(), 0, 0, 0, 0, 0, 1, 1, {{2.05, 1.3, 5}, {2.05, 1.3, -5}}, &hit),
              0);
    EXPECT_EQ(CurrentColour(), colour);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_LINE);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

// Rows 0 to 5 lie flat at z = 0; rows 6 to 10 fold back over them, so the strip
// between rows 5 and 10 rises to z = 2 above the first one. A ray from above meets
// the upper strip first in space, but the first strip in row order is the one hit.
TEST(CurveSweepHitTest, HitIsTheFirstStripInRowOrder)
{
    std::vector<Point3> sweep;
    for (int i = 0; i <= 10; ++i)
        for (int k = 0; k < 51; ++k)
            sweep.push_back(i <= 5 ? Point3{0.1 * k, 0.5 * i, 0} : Point3{0.1 * k, 0.5 * (10 - i), 0.4 * (i - 5)});
    const std::vector<int> valid(11, 1);
    Point3 hit{-1, -1, -1};
    EXPECT_EQ(DrawCurveSweep(11, sweep.data(), nullptr, valid.data(), 0, 0, 0, 0, 0, 0, 1, {{2.05, 1, 5}, {2.05, 1, -5}},
                             &hit),
              1);
    EXPECT_NEAR(hit.z, 0.0, 1e-9);
    EXPECT_NEAR(hit.y, 1.0, 1e-9);
}

TEST(CurveSweepHitTest, RunsWithoutAContext)
{
    const std::vector<Point3> sweep = FlatSweep(6);
    const int valid[] = {1, 1, 1, 1, 1, 1};
    Point3 hit;
    EXPECT_EQ(DrawCurveSweep(6, sweep.data(), nullptr, valid, 0x00FF0000, 1, 0, 0xFF, 0, 0, 1,
                             {{1, 1, 5}, {1, 1, -5}}, &hit),
              1);
    EXPECT_NEAR(hit.x, 1.0, 1e-9);
}

TEST_F(SolidPrimitives, MeshLeavesOutCellsWithAnInvalidCornerOrALongDiagonal)
{
    // 5 x 5 points over [-2, 2]^2 in steps of 1.
    std::vector<std::vector<Point3>> points(5, std::vector<Point3>(5));
    std::vector<std::vector<int>> flags(5, std::vector<int>(5, 1));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            points[i][j] = {i - 2.0, j - 2.0, 0};
    flags[0][0] = 0;              // cell (-2..-1, -2..-1) out
    points[4][4].z = 25;          // cell (1..2, 1..2): diagonal 25 long
    Point3* rows[5];
    int* valid[5];
    for (int i = 0; i < 5; ++i) {
        rows[i] = points[i].data();
        valid[i] = flags[i].data();
    }
    glDisable(GL_LIGHTING);
    EXPECT_EQ(DrawSurfaceMesh(5, 5, rows, valid, 0x00000000, 0, 0, 0, 0, 1), 0);
    glEnable(GL_LIGHTING);
    const QImage image = ReadPixels();
    EXPECT_FALSE(Drawn(image, {-1.5, -1.5, 0}));
    EXPECT_FALSE(Drawn(image, {1.5, 1.5, 0}));
    for (const Point3 p : {Point3{-0.5, -1.5, 0}, Point3{-1.5, -0.5, 0}, Point3{0.5, 0.5, 0}, Point3{1.5, -1.5, 0}})
        EXPECT_TRUE(Drawn(image, p)) << p.x << " " << p.y;
    EXPECT_FALSE(Drawn(image, {2.5, 0, 0}));
}
