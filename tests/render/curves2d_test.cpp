// Circles, arcs, angle marks and conics drawn into the off-screen target; the
// pieces and facets of curves and solids counted through feedback mode.
#include "gl_fixture.h"

#include "render/curves2d.h"
#include "render/lines.h"
#include "render/solids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const QColor kWhite(255, 255, 255);
const BoundVector kX{{0, 0, 0}, {1, 0, 0}};
const BoundVector kY{{0, 0, 0}, {0, 1, 0}};
const BoundVector kZ{{0, 0, 0}, {0, 0, 1}};
constexpr double kPi = 3.141592653589793;

}  // namespace

class CurvePrimitives : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        View();
        Clear();
    }
    // Parallel projection, 50 pixels per unit, the origin at the centre.
    void View(double distance = -15.0)
    {
        SetSimpleCamera(distance, true);
        glTranslated(0.003, 0.003, 0.0);
    }
    // Pixels differing from white within r pixels of the space point.
    int DrawnAround(const QImage& image, Point3 p, int r = 2)
    {
        const Point3 w = Project(p);
        int n = 0;
        for (int y = int(w.y) - r; y <= int(w.y) + r; ++y)
            for (int x = int(w.x) - r; x <= int(w.x) + r; ++x)
                if (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                    !ColorNear(PixelAt(image, x, y), kWhite))
                    ++n;
        return n;
    }
    void ExpectDrawn(const QImage& image, const std::vector<Point3>& on, const std::vector<Point3>& off)
    {
        for (const Point3& p : on)
            EXPECT_GT(DrawnAround(image, p), 0) << "missing at " << p.x << " " << p.y << " " << p.z;
        for (const Point3& p : off)
            EXPECT_EQ(DrawnAround(image, p, 3), 0) << "drawn at " << p.x << " " << p.y << " " << p.z;
    }
};

TEST_F(CurvePrimitives, CircleLiesInThePlaneAcrossItsAxis)
{
    struct Case {
        std::string name;
        BoundVector axis;
        int shape;
        std::vector<Point3> on, off;
    };
    const std::vector<Case> cases = {
        {"+z, loop", kZ, 1, {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {1.414, -1.414, 0}}, {{0, 0, 0}, {1, 1, 0}, {2.3, 0, 0}}},
        {"-z, loop", {{0, 0, 0}, {0, 0, -3}}, 1, {{2, 0, 0}, {0, -2, 0}, {-1.414, 1.414, 0}}, {{0, 0, 0}, {2.3, 0, 0}}},
        {"-z, tube", {{0, 0, 0}, {0, 0, -1}}, 0, {{2, 0, 0}, {0, 2, 0}, {0, -2, 0}}, {{0, 0, 0}, {1.5, 0, 0}}},
        {"1e-6 off -z, tube", {{0, 0, 0}, {1e-6, 0, -1}}, 0, {{2, 0, 0}, {0, 2, 0}}, {{0, 0, 0}}},
        // Edge-on: a circle about x is seen as a vertical stroke.
        {"x, tube", kX, 0, {{0, 2, 0}, {0, 0, 0}, {0, -2, 0}}, {{1, 1, 0}, {2, 0, 0}, {-2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View();
        Clear();
        DrawCirclePrimitive({0, 0, 0}, 2.0, c.axis, 0x00000000, 4, c.shape);
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], c.shape == 1 ? GL_LINE : GL_FILL);
        ExpectDrawn(ReadPixels(), c.on, c.off);
    }
}

TEST_F(CurvePrimitives, CircleLoopHasItsPixelWidthAndTubeItsRadius)
{
    // Radius 0.04 at 50 pixels per unit: a tube 4 pixels across.
    DrawCirclePrimitive({0, 0, 0}, 3.0, kZ, 0x000000FF, 4, 0);
    QImage image = ReadPixels();
    const Point3 top = Project({0, 3, 0});
    const QColor c = PixelAt(image, int(top.x), int(top.y));
    EXPECT_GT(c.red(), 200);
    EXPECT_GT(c.red(), c.green() + 60);
    EXPECT_NEAR(c.green(), c.blue(), kTolerance);
    int across = 0;
    for (double x = 2.8; x < 3.2; x += 0.02)
        across += DrawnAround(image, {x, 0.5, 0}, 0);
    EXPECT_GE(across, 3);
    EXPECT_LE(across, 6);

    Clear();
    DrawCirclePrimitive({0, 0, 0}, 3.0, kZ, 0x00000000, 2, 1);
    GLfloat w = 0;
    glGetFloatv(GL_LINE_WIDTH, &w);
    EXPECT_FLOAT_EQ(w, 3.0f);
}

TEST_F(CurvePrimitives, TorusWithoutRingsDrawsNothing)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    DrawTorus(0.5f, 8, 2.0f, 0);
    DrawCirclePrimitive({0, 0, 0}, -5.0, kZ, 0x00000000, 4, 0);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(CurvePrimitives, ArcTurnsByItsSignedAngle)
{
    struct Case {
        double angle;
        std::vector<Point3> on, off;
    };
    const Case cases[] = {
        {kPi / 2, {{2, 0, 0}, {1.414, 1.414, 0}, {0, 2, 0}}, {{1.414, -1.414, 0}, {-2, 0, 0}, {0, 2.3, 0}}},
        {-kPi / 2, {{1.414, -1.414, 0}, {0, -2, 0}}, {{1.414, 1.414, 0}, {-2, 0, 0}}},
        {3 * kPi / 2, {{0, 2, 0}, {-2, 0, 0}, {0, -2, 0}}, {{1.414, -1.414, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        for (const int shape : {0, 1}) {
            SCOPED_TRACE(shape);
            View();
            Clear();
            DrawArcPrimitive({2, 0, 0}, kZ, c.angle, 0x00000000, 4, shape, 1);
            ExpectDrawn(ReadPixels(), c.on, c.off);
        }
    }
}

TEST_F(CurvePrimitives, AngleMarkTurnsFromOneArmToTheOther)
{
    struct Case {
        Point3 a, b;
        std::vector<Point3> on, off;
    };
    const Case cases[] = {
        // Right angle, arms 2 and 5 long: radius 1.
        {{2, 0, 0}, {0, 5, 0}, {{0.707, 0.707, 0}, {0.5, 0, 0}, {0, 0.5, 0}}, {{0.707, -0.707, 0}, {-0.707, 0.707, 0}, {1.5, 0, 0}}},
        {{0, 5, 0}, {2, 0, 0}, {{0.707, 0.707, 0}}, {{0.707, -0.707, 0}, {-0.707, 0.707, 0}}},
        // A straight angle: a half circle on one side.
        {{-5, 0, 0}, {5, 0, 0}, {{-1, 0, 0}, {1, 0, 0}}, {{0, 0.6, 0}, {0, -0.6, 0}, {0, 1.4, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.x << " " << c.a.y);
        View();
        Clear();
        DrawAngleMark(c.a, {0, 0, 0}, c.b, 0x00000000, 1);
        const QImage image = ReadPixels();
        ExpectDrawn(image, c.on, c.off);
        if (c.a.x == -5) {
            // The half circle of a straight angle passes on one side only.
            EXPECT_NE(DrawnAround(image, {0, 1, 0}) > 0, DrawnAround(image, {0, -1, 0}) > 0);
        }
    }
}

TEST_F(CurvePrimitives, AngleMarkOfCoincidingPointsDrawsNothing)
{
    DrawAngleMark({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0x00000000, 1);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(CurvePrimitives, ConicsPassThroughTheirPoints)
{
    struct Case {
        std::string name;
        ConicCoeffs c;
        int kind;  // 1 ellipse, 2 hyperbola, 3 parabola
        BoundVector u, v, n;
        double level;
        std::vector<Point3> on, off;
    };
    const BoundVector uz{{0, 0, 0}, {0, 0, 1}};
    const std::vector<Case> cases = {
        {"ellipse X^2/4 + Y^2 = 1", {1, 0, 0.25, 0, 0, -1}, 1, kX, kY, kZ, 0,
         {{2, 0, 0}, {-2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1.414, 0.707, 0}},
         {{0, 0, 0}, {1, 0, 0}, {2.3, 0, 0}, {0, 1.3, 0}}},
        {"flat ellipse, ratio 100", {1, 0, 0.0001, 0, 0, -0.0001 * 25}, 1, kX, kY, kZ, 0,
         {{5, 0, 0}, {-5, 0, 0}, {0, 0.05, 0}}, {{0, 0.5, 0}, {5.4, 0, 0}}},
        {"ellipse at level 1", {1, 0, 0.25, 0, 0, -1}, 1, kX, kY, kZ, 1.0,
         {{2, 0, 1}, {0, 1, 1}}, {{0, 0, 1}}},
        {"hyperbola X^2 - Y^2 = 1", {-1, 0, 1, 0, 0, -1}, 2, kX, kY, kZ, 0,
         {{1, 0, 0}, {-1, 0, 0}, {2, 1.732, 0}, {-2, -1.732, 0}, {4, 3.873, 0}, {-5, 4.899, 0}, {5, -4.899, 0}},
         {{0, 0, 0}, {0, 1, 0}, {3, 0, 0}, {1.5, 0, 0}}},
        {"hyperbola collapsed on its asymptotes", {-1, 0, 1, 0, 0, -1e-8}, 2, kX, kY, kZ, 0,
         {{3, 3, 0}, {-3, 3, 0}, {-5.5, -5.5, 0}, {5.5, -5.5, 0}}, {{1, 0, 0}, {0, 1, 0}}},
        {"parabola Y = X^2", {0, 0, 1, -1, 0, 0}, 3, kX, kY, kZ, 0,
         {{0, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {2, 4, 0}, {-2.3, 5.29, 0}},
         {{0, 1, 0}, {0, -0.3, 0}, {1, 0, 0}}},
        {"parabola in the plane of x and z", {0, 0, 1, -1, 0, 0}, 3, kX, uz, kY, 0,
         {{0, 0, 0}, {1, 0, 1}, {-2, 0, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int shape : {0, 1}) {
            SCOPED_TRACE(shape);
            View();
            if (c.u.end.x == 1 && c.v.end.z == 1)
                glRotated(-90.0, 1.0, 0.0, 0.0);  // z up the picture
            Clear();
            if (c.kind == 1)
                DrawEllipsePrimitive(&c.c, c.u, c.v, c.n, c.level, 0x00000000, 3, shape, 1);
            else if (c.kind == 2)
                DrawHyperbolaPrimitive(&c.c, c.u, c.v, c.n, c.level, 0x00000000, 3, shape, 1);
            else
                DrawParabolaPrimitive(&c.c, c.u, c.v, c.n, c.level, 0x00000000, 3, shape, 1);
            const QImage image = ReadPixels();
            SaveForInspection(image, ("conic_" + std::to_string(&c - cases.data()) + "_" + std::to_string(shape)).c_str());
            ExpectDrawn(image, c.on, c.off);
        }
    }
}

TEST_F(CurvePrimitives, EllipseWithoutAMinorAxisDrawsNothing)
{
    // X^2/4 + Y^2/b^2 = 1 with b = 5e-5: the chord line cannot be made.
    const double b2 = 5e-5 * 5e-5;
    const ConicCoeffs c{1, 0, b2 / 4, 0, 0, -b2};
    DrawEllipsePrimitive(&c, kX, kY, kZ, 0, 0x00000000, 3, 1, 1);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(CurvePrimitives, ConicsWithoutCentreOrAxesDrawNothing)
{
    // A parabola has no centre: the ellipse and hyperbola primitives give up.
    const ConicCoeffs parabola{0, 0, 1, -1, 0, 0};
    DrawEllipsePrimitive(&parabola, kX, kY, kZ, 0, 0x00000000, 3, 1, 1);
    DrawHyperbolaPrimitive(&parabola, kX, kY, kZ, 0, 0x00000000, 3, 1, 1);
    // A circle has no real asymptotes.
    const ConicCoeffs circle{1, 0, 1, 0, 0, -1};
    DrawHyperbolaPrimitive(&circle, kX, kY, kZ, 0, 0x00000000, 3, 1, 1);
    DrawEllipsePrimitive(nullptr, kX, kY, kZ, 0, 0x00000000, 3, 1, 1);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

// Piece counts, read back through feedback mode under a view that clips nothing.
class CurvePieceCounts : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1e6, 1e6, -1e6, 1e6, -1e6, 1e6);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Runs draw in feedback mode and calls visit(token, vertices, count) for every
    // point, line and polygon it issues (three floats per vertex).
    template <class Draw, class Visit>
    void Feedback(Draw draw, Visit visit)
    {
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflow";
        for (GLint i = 0; i < n;) {
            const GLint token = GLint(buffer[i++]);
            GLint count = 0;
            if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
                count = 2;
            else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                     token == GL_COPY_PIXEL_TOKEN)
                count = 1;
            else if (token == GL_POLYGON_TOKEN)
                count = GLint(buffer[i++]);
            else {
                i += 1;  // pass-through
                continue;
            }
            visit(token, &buffer[i], count);
            i += 3 * count;
        }
    }
    // Line pieces that the drawing issues.
    template <class Draw>
    int LinePieces(Draw draw)
    {
        int lines = 0;
        Feedback(draw, [&](GLint token, const GLfloat*, GLint) {
            lines += (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) ? 1 : 0;
        });
        return lines;
    }
    // Distinct vertex positions that the drawing issues.
    template <class Draw>
    size_t DistinctVertices(Draw draw)
    {
        std::set<std::array<long long, 3>> seen;
        Feedback(draw, [&](GLint, const GLfloat* v, GLint count) {
            for (GLint k = 0; k < count; ++k, v += 3)
                seen.insert({std::llround(v[0] * 1e3), std::llround(v[1] * 1e3), std::llround(v[2] * 1e7)});
        });
        return seen.size();
    }
};

// The ring count 25 (radius + 1), at most 1999, and the eight sides of a tube.
TEST_F(CurvePieceCounts, CircleRings)
{
    struct Case {
        double radius;
        int shape;
        size_t vertices;
    };
    const Case cases[] = {
        {1, 1, 50}, {0.5, 1, 37}, {78, 1, 1975}, {79, 1, 1999}, {100, 1, 1999}, {1, 0, 8 * 50}, {0.5, 3, 8 * 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " shape " << c.shape);
        const double s = 1.5 * c.radius;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-s, s, -s, s, -s, s);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(30.0, 1.0, 0.0, 0.0);  // the tube's cross-section spread in the picture
        EXPECT_EQ(DistinctVertices([&] { DrawCirclePrimitive({0, 0, 0}, c.radius, kZ, 0, 2, c.shape); }),
                  c.vertices);
    }
}

TEST_F(CurvePieceCounts, ArcPieces)
{
    struct Case {
        double radius, angle;
        int pieces;
    };
    const Case cases[] = {{1, kPi, 30}, {1, 1, 29}, {10, 2 * kPi, 399}, {1, -kPi, 29}, {5, 2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << " " << c.angle);
        EXPECT_EQ(LinePieces([&] { DrawArcPrimitive({c.radius, 0, 0}, kZ, c.angle, 0, 0, 1, 1); }), c.pieces);
    }
}

TEST_F(CurvePieceCounts, ConicPieces)
{
    struct Case {
        std::string name;
        ConicCoeffs c;
        int kind;
        int pieces;
    };
    // X^2/a^2 + Y^2/b^2 = 1 as c0 = 1: Y^2 + (b/a)^2 X^2 - b^2 = 0.
    const auto ellipse = [](double a, double b) { return ConicCoeffs{1, 0, (b * b) / (a * a), 0, 0, -b * b}; };
    const auto hyperbola = [](double a) { return ConicCoeffs{-1, 0, 1, 0, 0, -a * a}; };
    const std::vector<Case> cases = {
        // 200 chord positions: 199 pieces on each half.
        {"ellipse 3, 1", ellipse(3, 1), 1, 2 * 199},
        {"ellipse 100, 1 (cubic spacing)", ellipse(100, 1), 1, 2 * 199},
        // N = 300 exactly: i = 0 .. 300.
        {"ellipse 600, 300", ellipse(600, 300), 1, 2 * 300},
        // N = 700 / 3 is not whole: the halves end at the last chord below B.
        {"ellipse 400, 300", ellipse(400, 300), 1, 2 * 233},
        // 98 samples per half-branch and pass, then a tail on each branch and pass.
        {"hyperbola 1", hyperbola(1), 2, 2 * 2 * 98 + 4},
        // Huge: 248 samples per half-branch, no tails.
        {"hyperbola 150", hyperbola(150), 2, 2 * 2 * 248},
        // Collapsed onto its asymptotes: two lines.
        {"hyperbola 0.0001", hyperbola(0.0001), 2, 2},
        {"parabola", {0, 0, 1, -1, 0, 0}, 3, 397},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = LinePieces([&] {
            if (c.kind == 1)
                DrawEllipsePrimitive(&c.c, kX, kY, kZ, 0, 0, 0, 1, 1);
            else if (c.kind == 2)
                DrawHyperbolaPrimitive(&c.c, kX, kY, kZ, 0, 0, 0, 1, 1);
            else
                DrawParabolaPrimitive(&c.c, kX, kY, kZ, 0, 0, 0, 1, 1);
        });
        EXPECT_EQ(n, c.pieces);
    }
}

// Slices and stacks of the translucent solids by shape, counted as the distinct
// vertices of both passes: a sphere has slices x (stacks - 1) + 2, an open cylinder
// slices x (stacks + 1), a cone slices x stacks + 1.
TEST_F(CurvePieceCounts, SolidSlicesAndStacks)
{
    enum Solid { kSphere, kCylinder, kCone, kPoint };
    struct Case {
        Solid solid;
        int shape, slices, stacks;
    };
    const Case cases[] = {
        {kSphere, 0, 49, 49},     {kSphere, 1, 29, 29},     {kSphere, 2, 49, 49},     {kSphere, 5, 49, 49},
        {kCylinder, 0, 199, 19},  {kCylinder, 1, 49, 19},   {kCylinder, 2, 199, 29},  {kCylinder, 5, 199, 19},
        {kCone, 0, 199, 19},      {kCone, 1, 49, 19},       {kCone, 2, 99, 39},       {kCone, 5, 199, 19},
        {kPoint, 0, 10, 10},  // a point drawn as a sphere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "solid " << c.solid << " shape " << c.shape);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-3, 3, -3, 3, -3, 3);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(30.0, 1.0, 0.0, 0.0);
        const size_t n = DistinctVertices([&] {
            if (c.solid == kSphere)
                DrawSpherePrimitive({0, 0, 0}, 2.0, 0, 40, c.shape);
            else if (c.solid == kCylinder)
                DrawCylinderPrimitive({0, 0, 1}, {0, 0, -1}, 1.0, 0, 40, c.shape);
            else if (c.solid == kCone)
                DrawConePrimitive({0, 0, 1}, {0, 0, -1}, 1.0, 0, 40, c.shape);
            else
                DrawPointPrimitive({0, 0, 0}, 0, 4, c.shape);
        });
        const size_t s = size_t(c.slices), t = size_t(c.stacks);
        const size_t expected = (c.solid == kSphere || c.solid == kPoint) ? s * (t - 1) + 2
                                : c.solid == kCylinder                    ? s * (t + 1)
                                                                          : s * t + 1;
        EXPECT_EQ(n, expected);
    }
}

// A sphere is drawn 0.001 smaller than its radius when that exceeds 0.005, the
// tube radius of size 0; a point of size 4 is a sphere of radius 0.06.
TEST_F(CurvePieceCounts, SphereRadii)
{
    struct Case {
        double radius;
        bool point;
        double drawn;
    };
    const Case cases[] = {{1.0, false, 0.999}, {0.004, false, 0.004}, {0.006, false, 0.005}, {0.06, true, 0.06}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // 512 pixels for 1.5 radii: a thousandth of the radius is a third of a pixel.
        const double s = 1.5 * c.radius;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-s, s, -s, s, -s, s);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(90.0, 0.0, 1.0, 0.0);  // z across the picture: the poles lie at the full radius
        double widest = 0;
        Feedback(
            [&] {
                if (c.point)
                    DrawPointPrimitive({0, 0, 0}, 0, 4, 0);
                else
                    DrawSpherePrimitive({0, 0, 0}, c.radius, 0, 0, 0);
            },
            [&](GLint, const GLfloat* v, GLint count) {
                for (GLint k = 0; k < count; ++k, v += 3)
                    widest = std::max(widest, std::fabs(v[0] - width() / 2.0));
            });
        EXPECT_NEAR(widest * s / (width() / 2.0), c.drawn, c.radius * 2e-4);
    }
}
