// Style tables, the alignment matrix, and the straight primitives drawn into the
// off-screen target: where they draw, in which colour, and the state they leave.
#include "gl_fixture.h"

#include "kernel/vectors.h"
#include "render/align.h"
#include "render/curves2d.h"
#include "render/lines.h"
#include "render/polygons.h"
#include "render/solids.h"
#include "render/styles.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The background that Clear gives by default, against which the helpers below tell drawn pixels
// from empty ones.
const QColor kWhite(255, 255, 255);

// Some queries write several values, so the buffer has room for four, and the first is returned.
// Do not use it for queries that return more, such as matrices.
GLint Integer(GLenum pname)
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(pname, v);
    return v[0];
}

float Float(GLenum pname)
{
    GLfloat v[4] = {0, 0, 0, 0};
    glGetFloatv(pname, v);
    return v[0];
}

std::array<float, 4> CurrentColour()
{
    std::array<float, 4> c{};
    glGetFloatv(GL_CURRENT_COLOR, c.data());
    return c;
}

// The switches every primitive must give back as it found them.
struct Switches {
    // Fog and two-sided lighting are read along with the rest but are held to fixed values in
    // ExpectSame, while the other fields are compared before against after.
    GLboolean blend, lighting, lineSmooth, pointSmooth, stipple, cull, fog;
    GLint twoSide;
    std::array<float, 4> diffuseFront, diffuseBack;

    static Switches Read()
    {
        Switches s{};
        s.blend = glIsEnabled(GL_BLEND);
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.lineSmooth = glIsEnabled(GL_LINE_SMOOTH);
        s.pointSmooth = glIsEnabled(GL_POINT_SMOOTH);
        s.stipple = glIsEnabled(GL_LINE_STIPPLE);
        s.cull = glIsEnabled(GL_CULL_FACE);
        s.fog = glIsEnabled(GL_FOG);
        s.twoSide = Integer(GL_LIGHT_MODEL_TWO_SIDE);
        // Diffuse is read for both faces because a primitive may set the front and back materials
        // separately and could give back just one.
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, s.diffuseFront.data());
        glGetMaterialfv(GL_BACK, GL_DIFFUSE, s.diffuseBack.data());
        return s;
    }
};

// a is the state before the drawing and b the state after. The material colours are compared
// exactly, so a primitive has to put back the very values it found and not close ones.
void ExpectSame(const Switches& a, const Switches& b, const std::string& what)
{
    EXPECT_EQ(a.blend, b.blend) << what << ": blending";
    EXPECT_EQ(a.lighting, b.lighting) << what << ": lighting";
    EXPECT_EQ(a.lineSmooth, b.lineSmooth) << what << ": line smoothing";
    EXPECT_EQ(a.pointSmooth, b.pointSmooth) << what << ": point smoothing";
    EXPECT_EQ(a.stipple, b.stipple) << what << ": stipple";
    EXPECT_EQ(a.cull, b.cull) << what << ": culling";
    // Checked on the state after alone: fog has to be off and two-sided lighting on whatever came
    // before.
    EXPECT_FALSE(b.fog) << what << ": fog";
    EXPECT_EQ(b.twoSide, 1) << what << ": two-sided lighting";
    EXPECT_EQ(a.diffuseFront, b.diffuseFront) << what << ": front diffuse material";
    EXPECT_EQ(a.diffuseBack, b.diffuseBack) << what << ": back diffuse material";
}

}  // namespace

// ---- tables --------------------------------------------------------------

TEST(StyleTables, ValuesByIndexAndZeroOutside)
{
    struct Row {
        int index;
        float pointPixels, sphereRadius, linePixels, tubeRadius, extent, thickness;
    };
    // The styles run from 0 to 4; the rows for -1 and 5 are the nearest indices outside at either
    // end, where all the tables must give 0.
    const Row rows[] = {
        {-1, 0, 0, 0, 0, 0, 0},
        {0, 2.0f, 0.02f, 1.0f, 0.005f, 1.0f, 0.0f},
        {1, 3.5f, 0.03f, 2.0f, 0.01f, 2.0f, 0.002f},
        {2, 5.0f, 0.04f, 3.0f, 0.02f, 5.0f, 0.004f},
        {3, 6.5f, 0.05f, 4.0f, 0.03f, 10.0f, 0.006f},
        {4, 8.0f, 0.06f, 5.0f, 0.04f, 30.0f, 0.008f},
        {5, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        // The second argument chooses the unit: 1 gives a size in pixels for flat points, while 0
        // and 2 both give the sphere radius in space units.
        EXPECT_FLOAT_EQ(PointSizeForStyle(r.index, 1), r.pointPixels);
        EXPECT_FLOAT_EQ(PointSizeForStyle(r.index, 0), r.sphereRadius);
        EXPECT_FLOAT_EQ(PointSizeForStyle(r.index, 2), r.sphereRadius);
        EXPECT_FLOAT_EQ(LineWidthForStyle(r.index, 1), r.linePixels);
        EXPECT_FLOAT_EQ(LineWidthForStyle(r.index, 0), r.tubeRadius);
        // Curves follow the line table: form 1 gives pixels, and form 3 stands here for the forms
        // that give a tube radius.
        EXPECT_FLOAT_EQ(CurveWidthForStyle(r.index, 1), r.linePixels);
        EXPECT_FLOAT_EQ(CurveWidthForStyle(r.index, 3), r.tubeRadius);
        EXPECT_FLOAT_EQ(PlaneExtentForSize(r.index), r.extent);
        EXPECT_FLOAT_EQ(PlaneThicknessForStyle(r.index), r.thickness);
    }
}

TEST(StyleTables, TransparencyGivesAlpha)
{
    // Transparency is a percentage and alpha is 1 - t / 100, so 40 gives 0.6 and 100 gives 0.
    const std::pair<unsigned, float> cases[] = {{0, 1.0f}, {40, 0.6f}, {50, 0.5f}, {100, 0.0f}};
    for (const auto& [transparency, alpha] : cases) {
        // Starts at zero, so the ones expected in the first three places must have been written by
        // the call.
        float m[4] = {0, 0, 0, 0};
        TransparencyMaterial(transparency, m);
        EXPECT_FLOAT_EQ(m[0], 1.0f);
        EXPECT_FLOAT_EQ(m[1], 1.0f);
        EXPECT_FLOAT_EQ(m[2], 1.0f);
        EXPECT_FLOAT_EQ(m[3], alpha) << transparency;
    }
}

// ---- alignment matrix ----------------------------------------------------

TEST(AlignmentMatrix, TurnsZOntoEveryDirectionAsARotation)
{
    // The hard directions are those at or very near -z, where the axis of the turn from +z
    // vanishes or nearly does. The list also has vectors that are not of unit length: (-3, 4, 12)
    // has length 13.
    const Point3 directions[] = {
        {0, 0, 1}, {0, 0, -1}, {1e-6, 0, -1}, {0, -1e-6, -1}, {1e-9, 1e-9, -1}, {1, 0, 0},
        {0, 2, 0}, {-3, 4, 12}, {1, 1, -1}, {0, 0, 5}, {1e-6, 1e-6, 1},
    };
    for (const Point3& d : directions) {
        SCOPED_TRACE(testing::Message() << d.x << " " << d.y << " " << d.z);
        double m[16];
        AlignmentMatrix(d, m);
        // The direction is normalised here because the matrix must not scale: for (-3, 4, 12)
        // column 2 has to be (-3/13, 4/13, 12/13).
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Column 2 is the image of +z.
        EXPECT_NEAR(m[8], d.x / len, 1e-12);
        EXPECT_NEAR(m[9], d.y / len, 1e-12);
        EXPECT_NEAR(m[10], d.z / len, 1e-12);
        // Orthonormal columns with determinant +1: a rotation, no mirror.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double dot = 0;
                // The matrix is stored by columns, as OpenGL takes it, so m[4 * a + k] is
                // component k of column a. The product must be 1 for a column with itself and 0
                // for two different ones.
                for (int k = 0; k < 3; ++k)
                    dot += m[4 * a + k] * m[4 * b + k];
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-12);
            }
        // Expanded along the first row, m[0], m[4] and m[8]. A mirror would pass the column checks
        // above but gives -1 here, and would turn the faces of a solid inside out.
        const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                           m[8] * (m[1] * m[6] - m[5] * m[2]);
        EXPECT_NEAR(det, 1.0, 1e-12);
        // The fourth row and column stay those of the identity, so the matrix turns without moving
        // the origin.
        EXPECT_EQ(m[15], 1.0);
        EXPECT_EQ(m[3], 0.0);
        EXPECT_EQ(m[12], 0.0);
    }
}

// A zero vector has no direction and cannot be normalised; the result must be a usable matrix and
// not one full of NaN.
TEST(AlignmentMatrix, ZeroDirectionGivesIdentity)
{
    double m[16];
    AlignmentMatrix({0, 0, 0}, m);
    // In a 4 by 4 array the indices 0, 5, 10 and 15 are the diagonal, which are those divisible by
    // 5.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0);
}

// ---- drawing -------------------------------------------------------------

class LinePrimitives : public GLFixture {
protected:
    // Parallel projection: 1 unit is 600 / 12 = 50 pixels, origin at the centre.
    void Parallel() { SetSimpleCamera(-15.0, true); }
    // Seen from the front with z pointing up the picture and x to the right.
    void SideView(bool parallel = true)
    {
        // Loading the camera first resets the modelview matrix, so repeated calls do not add up
        // their rotations.
        SetSimpleCamera(-15.0, parallel);
        // A turn by -90 degrees about x takes (0, 0, 1) to (0, 1, 0), so +z points up the picture,
        // and +y points away from the viewer.
        glRotated(-90.0, 1.0, 0.0, 0.0);
    }
    // Uses the matrices in force at the time of the call, so ask before the camera is changed for
    // the next picture.
    Point3 Window(Point3 p) { return Project(p); }
    // Pixels differing from the background in the square of half side r around the
    // window point (x, y).
    static int DrawnAround(const QImage& image, double x, double y, int r, const QColor& bg = kWhite)
    {
        int n = 0;
        // Rounds to the nearest pixel index. With r = 0 the result is 0 or 1 for that one pixel;
        // with r = 2 up to 25 pixels are looked at.
        const int cx = int(std::lround(x));
        const int cy = int(std::lround(y));
        for (int j = cy - r; j <= cy + r; ++j)
            for (int i = cx - r; i <= cx + r; ++i) {
                // Pixels outside the image are passed over and count as not drawn, so a point that
                // is meant to be found clear should be chosen inside the window.
                if (i < 0 || j < 0 || i >= image.width() || j >= image.height())
                    continue;
                // j counts upwards from the bottom, hence the flip to the image row. Pixels within
                // the default tolerance of the background are not counted.
                if (!ColorNear(QColor(image.pixel(i, image.height() - 1 - j)), bg))
                    ++n;
            }
        return n;
    }
};

TEST_F(LinePrimitives, FlatPointHasItsPixelSizeAndColour)
{
    Parallel();
    // Style 4, flat: 8 pixels wide. In this projection (2, 1, 0) lies 100 pixels right of and 50
    // above the centre, at (612, 350).
    DrawPointPrimitive({2, 1, 0}, 0x000000FF, 4, 1);
    EXPECT_FLOAT_EQ(Float(GL_POINT_SIZE), 8.0f);
    const Point3 w = Window({2, 1, 0});
    const QImage image = ReadPixels();
    const QRect box = DrawnBounds(image, kWhite);
    EXPECT_NEAR(box.center().x(), w.x, 1.5);
    EXPECT_NEAR(box.center().y(), w.y, 1.5);
    // From 6 to 10 pixels are accepted around the nominal 8, as rasterisers differ in how they
    // cover a point's edge.
    EXPECT_GE(box.width(), 6);
    EXPECT_LE(box.width(), 10);
    // Points are lit: the colour tracks the ambient term.
    const QColor c = PixelAt(image, int(w.x), int(w.y));
    EXPECT_GT(c.red(), 200);
    // Compares channels instead of asking for pure red, because lighting may add to the other two.
    EXPECT_GT(c.red(), c.green() + 60);
}

TEST_F(LinePrimitives, SpherePointHasItsRadiusAndLeavesFill)
{
    Parallel();
    DrawPointPrimitive({-2, 0, 0}, 0x0000FF00, 4, 0);
    // This query writes two values, the front mode and the back mode, so the buffer needs two
    // places.
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
    EXPECT_EQ(mode[1], GL_FILL);
    const QImage image = ReadPixels();
    const QRect box = DrawnBounds(image, kWhite);
    // radius 0.06 is 3 pixels at 50 pixels per unit.
    EXPECT_NEAR(box.width(), 6, 2);
    const Point3 w = Window({-2, 0, 0});
    const QColor c = PixelAt(image, int(w.x), int(w.y));
    EXPECT_GT(c.green(), 200);
    // The sphere is shaded, so the test asks that green leads and not for an exact colour.
    EXPECT_LT(c.red(), c.green());
}

TEST_F(LinePrimitives, FlatSegmentIsUnlitWithoutFogInParallelProjection)
{
    Parallel();
    Clear(0x00FFFFFF);
    // The last four arguments are style 2, flat, parallel projection and no extension. Style 2
    // drawn flat is 3 pixels wide.
    DrawSegmentPrimitive({-3, 0, 0}, {3, 0, 0}, 0x000000FF, 2, 1, 1, 0);
    EXPECT_FLOAT_EQ(Float(GL_LINE_WIDTH), 3.0f);
    const QImage image = ReadPixels();
    const Point3 mid = Window({0, 0, 0});
    // Red within the plain tolerance shows that neither light nor fog has changed the colour
    // given.
    EXPECT_TRUE(ColorNear(PixelAt(image, int(mid.x), int(mid.y)), QColor(255, 0, 0)));
    // x = -2.9 is 5 pixels inside the left end, while -3.2 and 3.2 below lie 10 pixels beyond the
    // ends at 50 pixels per unit.
    EXPECT_GT(DrawnAround(image, Window({-2.9, 0, 0}).x, mid.y, 1), 0);
    EXPECT_EQ(DrawnAround(image, Window({-3.2, 0, 0}).x, mid.y, 2), 0);
    EXPECT_EQ(DrawnAround(image, Window({3.2, 0, 0}).x, mid.y, 2), 0);
    EXPECT_EQ(DrawnAround(image, mid.x, mid.y + 6, 2), 0);
}

TEST_F(LinePrimitives, SegmentInCentralProjectionFadesIntoTheClearColour)
{
    // The clear colour matters here beyond the background: it is also the colour into which the
    // fog fades.
    Clear(0x00FFFFFF);
    DrawSegmentPrimitive({-3, 0, 0}, {3, 0, 0}, 0x000000FF, 2, 1, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    const Point3 mid = Window({0, 0, 0});
    // Exponential fog of density 0.01 at eye distance 15: factor exp(-0.15).
    const double f = std::exp(-0.15);
    const QColor c = PixelAt(int(mid.x), int(mid.y));
    EXPECT_NEAR(c.red(), 255, kTolerance);
    EXPECT_NEAR(c.green(), 255 * (1 - f), kTolerance);
    EXPECT_NEAR(c.blue(), 255 * (1 - f), kTolerance);
}

// Each segment is drawn as a tube and must lie between its two points, whichever
// way it points; a tube pointing along -z is the case where a rotation about a
// zero axis would put it on the wrong side.
TEST_F(LinePrimitives, TubeSegmentLiesBetweenItsEndsInEveryDirection)
{
    struct Case {
        Point3 p1, p2;
    };
    // Both ways along z are drawn, plus one direction just off -z, where the turn's axis is tiny
    // but not zero, and one along x as the plain case.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 3}},   // from p2 to p1 is -z
        {{0, 0, 3}, {0, 0, 0}},   // +z
        {{0, 0, -3}, {0, 0, 0}},
        {{1e-6, 0, 0}, {0, 0, 3}},  // 1e-6 off -z
        {{0, 0, 0}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1.z << " -> " << c.p2.z << " x " << c.p2.x);
        // Set anew for each case, as the window positions below are projected with these matrices.
        SideView();
        Clear();
        DrawSegmentPrimitive(c.p1, c.p2, 0x00FF0000, 4, 0, 1, 0);
        const QImage image = ReadPixels();
        const Point3 a = Window(c.p1), b = Window(c.p2);
        const Point3 mid = Window(Midpoint(c.p1, c.p2));
        EXPECT_GT(DrawnAround(image, mid.x, mid.y, 1), 0);
        // Nothing beyond either end.
        const double ex = (b.x - a.x) / 3.0 * 0.3, ey = (b.y - a.y) / 3.0 * 0.3;
        // Every case is 3 units long, so (ex, ey) is 0.3 units along the tube, 15 pixels. The 5 by
        // 5 square looked at there stays clear of the tube's end, and a tube drawn on the wrong
        // side of p1 would show at the other end.
        EXPECT_EQ(DrawnAround(image, b.x + ex, b.y + ey, 2), 0);
        EXPECT_EQ(DrawnAround(image, a.x - ex, a.y - ey, 2), 0);
        const QColor centre = PixelAt(image, int(mid.x), int(mid.y));
        // The colour 0x00FF0000 is blue; the tube is lit, so the test asks only that blue leads
        // red clearly.
        EXPECT_GT(centre.blue(), centre.red() + 60);
    }
}

TEST_F(LinePrimitives, ExtendedTubeReachesPastItsSecondPoint)
{
    // The tube reaches min(5 % of its length, 0.02) past p2 and ends at p1.
    struct Case {
        double half;
        int extend;
        double past;  // pixels at 500 per unit
    };
    // The smaller of the two limits wins: for length 1, 5 % would be 0.05, so 0.02 applies and
    // gives 10 pixels; for length 0.2, 5 % is 0.01, which gives 5.
    const Case cases[] = {
        {0.5, 1, 10},  // length 1: 0.02
        {0.1, 1, 5},   // length 0.2: 0.01
        {0.5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << " extend " << c.extend);
        // The half height is 0.4 * 1.5 = 0.6, so 600 pixels show 1.2 units. At the usual 50 pixels
        // per unit the extension would be 1 pixel at most and would be lost in the tolerance.
        SetSimpleCamera(-1.5, true);  // 500 pixels per unit
        Clear();
        DrawSegmentPrimitive({-c.half, 0, 0}, {c.half, 0, 0}, 0x00000000, 4, 0, 1, c.extend);
        const QImage image = ReadPixels();
        const QRect box = DrawnBounds(image, kWhite);
        const Point3 p1 = Window({-c.half, 0, 0});
        const Point3 p2 = Window({c.half, 0, 0});
        // The left edge must stay at p1 in the extended cases too, which shows that the extra
        // length is added at one end and the tube is not just scaled about its middle.
        EXPECT_NEAR(box.left(), p1.x, 2);
        EXPECT_NEAR(box.right(), p2.x + c.past, 2);
    }
}

TEST_F(LinePrimitives, ArrowHasItsHeadAtTheTip)
{
    struct Case {
        // shaft tells whether a shaft is expected between from and the head; it is false for the
        // shape that draws the head alone.
        Point3 from, tip;
        int shape;
        bool shaft;
    };
    const Case cases[] = {
        {{0, 0, -2}, {0, 0, 2}, 0, true},
        {{0, 0, 2}, {0, 0, -2}, 0, true},  // along -z
        {{0, 0, 2}, {0, 0, -2}, 1, true},
        {{-2, 0, 0}, {2, 0, 0}, 0, true},
        {{-2, 0, 0}, {2, 0, 0}, 2, false},  // other shapes: the head alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tip.x << " " << c.tip.z << " shape " << c.shape);
        SideView();
        Clear();
        DrawArrowPrimitive(c.from, c.tip, 0x00000000, 4, c.shape, 1, 1.0f);
        const QImage image = ReadPixels();
        // The head's base radius 0.1 is 5 pixels (4 pixels at 0.24 from the tip); the
        // shaft's radius 0.04 is 2 pixels.
        const Point3 nearTip = Window(Point3{c.tip.x * 0.88, 0, c.tip.z * 0.88});
        const Point3 nearFrom = Window(Point3{c.from.x * 0.88, 0, c.from.z * 0.88});
        // An exact comparison is enough, since the coordinates are literals. An upright arrow is
        // probed to the side and a level one above.
        const bool vertical = c.tip.x == 0;
        // With half side 0 this tests one pixel, 3 off the axis: inside the head, 4 pixels wide
        // there, but outside the shaft, whose radius is 2. The same probe near the other end must
        // find nothing, so a head at the wrong end fails.
        const int acrossTip = vertical ? DrawnAround(image, nearTip.x + 3, nearTip.y, 0)
                                       : DrawnAround(image, nearTip.x, nearTip.y + 3, 0);
        const int acrossFrom = vertical ? DrawnAround(image, nearFrom.x + 3, nearFrom.y, 0)
                                        : DrawnAround(image, nearFrom.x, nearFrom.y + 3, 0);
        EXPECT_EQ(acrossTip, 1);
        EXPECT_EQ(acrossFrom, 0);
        // Looks on the axis itself near the start, where a shaft shows and a lone head does not.
        EXPECT_EQ(DrawnAround(image, nearFrom.x, nearFrom.y, 1) > 0, c.shaft) << "the shaft";
        // The tips lie 2 units out, so 1.1 times that is 0.2 units or 10 pixels past the tip,
        // where nothing may reach.
        const Point3 beyond = Window(Point3{c.tip.x * 1.1, 0, c.tip.z * 1.1});
        EXPECT_EQ(DrawnAround(image, beyond.x, beyond.y, 3), 0);
    }
}

TEST_F(LinePrimitives, LineCrossesTheWholeViewAndRayStartsAtItsOrigin)
{
    for (const int projection : {0, 1}) {
        SCOPED_TRACE(projection);
        // The camera and the projection argument of the primitives must agree: 0 is central and 1
        // parallel.
        SetSimpleCamera(-15.0, projection == 1);
        Clear();
        // The two points are one unit apart and give just the direction; the line has to reach
        // both edges of the window, checked at columns 2 and width() - 3.
        DrawLinePrimitive({1, 1, 0}, {2, 1, 0}, 0x00000000, 0, 1, projection);
        QImage image = ReadPixels();
        const double y = Window({0, 1, 0}).y;
        EXPECT_GT(DrawnAround(image, 2, y, 1), 0);
        EXPECT_GT(DrawnAround(image, width() - 3, y, 1), 0);

        // The picture is cleared between the drawings, or the earlier line or ray could be taken
        // for part of the next one.
        Clear();
        DrawRayPrimitive({1, -1, 0}, {2, -1, 0}, 0x00000000, 0, 1, projection);
        image = ReadPixels();
        const Point3 o = Window({1, -1, 0});
        // Probes 5 pixels to either side of the origin: drawn ahead of it and clear behind it.
        EXPECT_GT(DrawnAround(image, o.x + 5, o.y, 1), 0);
        EXPECT_GT(DrawnAround(image, width() - 3, o.y, 1), 0);
        EXPECT_EQ(DrawnAround(image, o.x - 5, o.y, 2), 0);
        EXPECT_EQ(DrawnAround(image, 3, o.y, 2), 0);

        // A ray pointing away from the view's reference point still starts at its origin.
        Clear();
        DrawRayPrimitive({-1, -2, 0}, {-2, -2, 0}, 0x00000000, 0, 1, projection);
        image = ReadPixels();
        const Point3 r = Window({-1, -2, 0});
        EXPECT_GT(DrawnAround(image, r.x - 5, r.y, 1), 0);
        EXPECT_GT(DrawnAround(image, 3, r.y, 1), 0);
        EXPECT_EQ(DrawnAround(image, r.x + 5, r.y, 2), 0);
    }
}

// Lines and rays are drawn with a half length of 99 (central) or 499 (parallel)
// from their reference point; a ray whose reference point lies behind its origin
// runs that far from the origin instead.
TEST_F(LinePrimitives, LinesAndRaysHaveTheirFixedLengths)
{
    struct Case {
        const char* name;
        int projection;
        bool ray;
        Point3 p1, p2;
        // Columns that must show the line and columns that must be clear. They lie on either side
        // of the computed end with some pixels to spare: the central line ends at column 90, so
        // 112 is drawn and 72 is clear.
        std::vector<int> drawnX, clearX;  // window columns on the row of the x axis
    };
    const std::vector<Case> cases = {
        // Central, eye 170 from the origin: 120.2 units either side, the line ends
        // at x = -99 and 99 (columns 90 and 934).
        {"central line", 0, false, {1, 0, 0}, {2, 0, 0}, {112, 912}, {72, 952}},
        // Behind its origin: from x = -5 to -104 (column 69); from the reference
        // point it would stop at -99 (column 90).
        {"central ray behind", 0, true, {-5, 0, 0}, {-6, 0, 0}, {80, 400}, {60, 600}},
        // Parallel, 0.375 pixels per unit, the reference point at the left edge
        // (x = -1365.3): the line stops at x = -866 (column 187).
        {"parallel line", 1, false, {1, 0, 0}, {2, 0, 0}, {170}, {205}},
        // Behind its origin: from x = -1200 to -701 (column 249); from the reference
        // point it would stop at column 187.
        {"parallel ray behind", 1, true, {-1200, 0, 0}, {-1100, 0, 0}, {80, 230}, {20, 270}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.projection == 0) {
            // At distance 170 the half width seen is 170 * tan(22.5°) * 1024 / 600, about 120.2
            // units, so ends at 99 fall inside the window.
            SetSimpleCamera(-170.0, false);
        } else {
            // Takes over the modelview matrix of the usual camera; the projection is then replaced
            // by a much wider one, as 499 units do not fit into the usual view.
            SetSimpleCamera(-15.0, true);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // 1024 pixels over 2730.67 units is 0.375 pixels per unit, and 600 over 1600 is the
            // same, so the scale is equal both ways.
            glOrtho(-1365.3333, 1365.3333, -800.0, 800.0, -1000.0, 1000.0);
            // Drawing and any later matrix calls expect the modelview matrix to be the current
            // one, as SetSimpleCamera leaves it.
            glMatrixMode(GL_MODELVIEW);
        }
        Clear();
        if (c.ray)
            DrawRayPrimitive(c.p1, c.p2, 0x00000000, 0, 1, c.projection);
        else
            DrawLinePrimitive(c.p1, c.p2, 0x00000000, 0, 1, c.projection);
        const QImage image = ReadPixels();
        // The test lines all run along the x axis, so one window row serves for all the probes.
        const double y = Window({0, 0, 0}).y;
        for (const int x : c.drawnX)
            EXPECT_GT(DrawnAround(image, x, y, 1), 0) << "missing at column " << x;
        for (const int x : c.clearX)
            EXPECT_EQ(DrawnAround(image, x, y, 2), 0) << "drawn at column " << x;
    }
}

TEST_F(LinePrimitives, GuidesAreDashedOnTheNegativeSideInTheirOwnColours)
{
    Parallel();
    glEnable(GL_BLEND);
    // The odd 0.03 puts the guides on pixel centres: -4.03 * 50 + 512 = 310.5 and 3.03 * 50 + 300
    // = 451.5. A thin smoothed line between two pixels would be spread over both and match neither
    // colour.
    DrawCoordinateGuides({-4.03, 3.03, 0}, 0, 0);
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FLOAT_EQ(Float(GL_LINE_WIDTH), 1.0f);
    const QImage image = ReadPixels();
    // Guide to x = 0 (dark red, dashed): from (0, 3) to (-4, 3).
    const double y = Window({0, 3.03, 0}).y;
    int red = 0, gaps = 0;
    // A step of 0.02 units is one pixel, so about 180 pixels are looked at, leaving 10 free at
    // either end, where the guides meet.
    for (double x = -3.8; x < -0.2; x += 0.02) {
        const QColor c = PixelAt(image, int(Window({x, 0, 0}).x), int(y));
        // A sample that is neither near dark red nor near white, such as the soft edge of a dash,
        // counts in neither sum.
        if (ColorNear(c, QColor(120, 0, 0), 24))
            ++red;
        else if (ColorNear(c, kWhite))
            ++gaps;
    }
    // Both sums have to be large: a solid line would leave no gaps, and a missing one would leave
    // no red.
    EXPECT_GT(red, 20);
    EXPECT_GT(gaps, 20);
    // Guide to y = 0 (dark green, solid): from (-4, 0) to (-4, 3).
    const double x = Window({-4.03, 0, 0}).x;
    int green = 0, greenGaps = 0;
    for (double yy = 0.2; yy < 2.8; yy += 0.02) {
        const QColor c = PixelAt(image, int(x), int(Window({0, yy, 0}).y));
        // Stricter than for the dashed guide: whatever is not the expected green counts as a gap,
        // and none is allowed in about 130 samples.
        if (ColorNear(c, QColor(0, 120, 0), 24))
            ++green;
        else
            ++greenGaps;
    }
    EXPECT_EQ(greenGaps, 0);
    EXPECT_GT(green, 100);
}

TEST_F(LinePrimitives, AxesInBothForms)
{
    for (const int solid : {0, 1}) {
        SCOPED_TRACE(solid);
        Parallel();
        // 0.01 units is half a pixel, which moves the axes from the pixel border at (512, 300) to
        // the centre at (512.5, 300.5).
        glTranslated(0.01, 0.01, 0.0);  // lines through pixel centres
        // Black here instead of white, so the calls of DrawnAround below must name the background
        // themselves.
        Clear(0x00000000);
        DrawAxes(solid, 4.0f, 1);
        const QImage image = ReadPixels();
        // Probed halfway along the axis of length 4, away from the origin, where the axes meet,
        // and from the head.
        const QColor xAxis = PixelAt(image, int(Window({2, 0, 0}).x), int(Window({2, 0, 0}).y));
        const QColor yAxis = PixelAt(image, int(Window({0, 2, 0}).x), int(Window({0, 2, 0}).y));
        // Lit: the axis colour dominates.
        EXPECT_GT(xAxis.red(), 150);
        EXPECT_GT(xAxis.red(), xAxis.green() + 60);
        EXPECT_GT(yAxis.green(), 150);
        EXPECT_GT(yAxis.green(), yAxis.red() + 60);
        // Nothing on the negative side.
        const Point3 neg = Window({-2, 0, 0});
        EXPECT_EQ(DrawnAround(image, neg.x, neg.y, 3, Qt::black), 0);
        if (solid) {
            // Length 4: shaft radius 0.08; head from x = 3.43 to 4, base radius 0.29
            // (0.25 at x = 3.5).
            const auto drawn = [&](double x, double y) {
                // Tests one pixel. At x = 2, y = 0.05 is inside the shaft radius of 0.08 and 0.15
                // is outside it.
                const Point3 w = Window({x, y, 0});
                return DrawnAround(image, w.x, w.y, 0, Qt::black) > 0;
            };
            EXPECT_TRUE(drawn(2.0, 0.05));
            EXPECT_FALSE(drawn(2.0, 0.15));
            // At x = 3.5 the height 0.2 is inside the head, but at 3.35 the head has not begun and
            // only the thin shaft is there. Together the two probes fix where the head starts.
            EXPECT_TRUE(drawn(3.5, 0.2));
            EXPECT_FALSE(drawn(3.35, 0.2));
        }
    }
}

// Every primitive family gives back the switches it changes, both with blending
// on and off.
TEST_F(LinePrimitives, PrimitivesGiveBackTheSwitches)
{
    const Point3 square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const BoundVector up{{0, 0, 0}, {0, 0, 1}};
    const Point3 curve[3] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}};
    const int valid[3] = {1, 1, 1};
    const BoundVector segs[3] = {{{0, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{2, 0, 0}, {2, 1, 0}}};
    // Two curves of 51 points each, one after the other: point k of the first is sweep[k] and the
    // same point of the second is sweep[51 + k], one unit higher.
    std::vector<Point3> sweep(2 * 51);
    for (int k = 0; k < 51; ++k) {
        sweep[k] = {std::cos(k * 0.1), std::sin(k * 0.1), 0};
        sweep[51 + k] = {std::cos(k * 0.1), std::sin(k * 0.1), 1};
    }
    const int sweepValid[2] = {1, 1};
    Point3 row0[2] = {{0, 0, 0}, {1, 0, 0}}, row1[2] = {{0, 1, 0}, {1, 1, 0}};
    int valid0[2] = {1, 1}, valid1[2] = {1, 1};
    // The mesh is passed as an array of pointers to its rows, with the validity flags laid out the
    // same way.
    Point3* rows[2] = {row0, row1};
    int* rowValid[2] = {valid0, valid1};
    ConicCoeffs ellipse{1, 0, 0.25, 0, 0, -1};
    ConicCoeffs hyperbola{-1, 0, 1, 0, 0, -1};
    ConicCoeffs parabola{0, 0, 1, -1, 0, 0};
    const BoundVector ex{{0, 0, 0}, {1, 0, 0}}, ey{{0, 0, 0}, {0, 1, 0}};

    // Many of the drawings hold references to the arrays and conics above, so those must stay
    // alive until the loops below have run.
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"point", [] { DrawPointPrimitive({0, 0, 0}, 0xFF, 2, 0); }},
        {"flat point", [] { DrawPointPrimitive({0, 0, 0}, 0xFF, 2, 1); }},
        {"marker", [] { DrawMarkerLine({0, 0, 0}, {1, 1, 0}, 0xFF, 1, 0); }},
        {"guides", [] { DrawCoordinateGuides({-1, -1, -1}, 1, 0xFF); }},
        {"flat segment", [] { DrawSegmentPrimitive({0, 0, 0}, {1, 0, 0}, 0xFF, 2, 1, 0, 0); }},
        {"tube segment", [] { DrawSegmentPrimitive({0, 0, 0}, {1, 0, 0}, 0xFF, 2, 0, 0, 1); }},
        {"arrow", [] { DrawArrowPrimitive({0, 0, 0}, {1, 0, 0}, 0xFF, 2, 0, 0, 1.0f); }},
        {"line", [] { DrawLinePrimitive({0, 0, 0}, {1, 0, 0}, 0xFF, 2, 0, 0); }},
        {"ray", [] { DrawRayPrimitive({0, 0, 0}, {1, 0, 0}, 0xFF, 2, 1, 1); }},
        {"axes", [] { DrawAxes(1, 3.0f, 0); }},
        {"flat axes", [] { DrawAxes(0, 3.0f, 0); }},
        {"convex", [&] { DrawConvexPolygon(4, square, up, 0xFF, 50); }},
        {"polygon fill", [&] { DrawPolygonPrimitive(4, square, up, 0xFF, 50, 0); }},
        {"polygon dashed", [&] { DrawPolygonPrimitive(4, square, up, 0xFF, 50, 2); }},
        {"grid", [&] { DrawPlaneGrid(square, up, 0xFF, 2); }},
        {"circle", [] { DrawCirclePrimitive({0, 0, 0}, 1, {{0, 0, 0}, {0, 0, -1}}, 0xFF, 2, 0); }},
        {"arc", [] { DrawArcPrimitive({1, 0, 0}, {{0, 0, 0}, {0, 0, 1}}, 1.0, 0xFF, 2, 0, 0); }},
        {"angle", [] { DrawAngleMark({1, 0, 0}, {0, 0, 0}, {0, 1, 0}, 0xFF, 0); }},
        {"ellipse", [&] { DrawEllipsePrimitive(&ellipse, ex, ey, up, 0, 0xFF, 1, 0, 0); }},
        {"hyperbola", [&] { DrawHyperbolaPrimitive(&hyperbola, ex, ey, up, 0, 0xFF, 1, 0, 0); }},
        {"parabola", [&] { DrawParabolaPrimitive(&parabola, ex, ey, up, 0, 0xFF, 1, 1, 0); }},
        {"polygon outline", [&] { DrawPolygonPrimitive(4, square, up, 0xFF, 50, 1); }},
        {"sphere", [] { DrawSpherePrimitive({0, 0, 0}, 1, 0xFF, 40, 2); }},
        {"cylinder", [] { DrawCylinderPrimitive({0, 0, 0}, {0, 0, -1}, 1, 0xFF, 40, 0); }},
        {"cone", [] { DrawConePrimitive({0, 0, 0}, {0, 0, 1}, 1, 0xFF, 40, 1); }},
        {"curve", [&] { DrawCurvePolyline(3, curve, valid, 0xFF, 3, 0, 0, 2, 0, 0); }},
        {"segment sweep", [&] { DrawSegmentSweep(3, segs, valid, 0xFF, 1, 0, 0xFF0000, 2, 0); }},
        {"curve sweep",
         [&] { DrawCurveSweep(2, sweep.data(), nullptr, sweepValid, 0xFF, 0, 0, 0, 2, 0, 0, {}, nullptr); }},
        {"mesh", [&] { DrawSurfaceMesh(2, 2, rows, rowValid, 0xFF, 0, 0, 0, 2, 0); }},
    };
    // Both settings are needed: a primitive that always switches blending off at its end would
    // pass with blending off, and one that always leaves it on would pass with it on.
    for (const bool blendOn : {false, true}) {
        for (const auto& [name, draw] : cases) {
            if (blendOn)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
            // Read after blending is set for this case, so that any difference is due to the
            // drawing alone.
            const Switches before = Switches::Read();
            draw();
            ExpectSame(before, Switches::Read(), name + (blendOn ? " (blending on)" : ""));
            // Reading the error also clears it, so an error is reported under the name of the
            // drawing that raised it.
            EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR)) << name;
        }
    }
}

TEST_F(LinePrimitives, PrimitivesLeaveSizeWidthColourAndModeAsTheySetThem)
{
    DrawMarkerLine({0, 0, 0}, {1, 0, 0}, 0x00000080, 0, 1);
    EXPECT_FLOAT_EQ(Float(GL_POINT_SIZE), 3.0f);
    EXPECT_FLOAT_EQ(Float(GL_LINE_WIDTH), 1.0f);
    const auto c = CurrentColour();
    // 0x80 in the low byte is red 128, which OpenGL reports as 128 / 255, about 0.502.
    EXPECT_NEAR(c[0], 128.0f / 255.0f, 1e-6);
    DrawSegmentPrimitive({0, 0, 0}, {1, 0, 0}, 0x00FF0000, 4, 1, 0, 0);
    // Size, width and colour are not given back, unlike the switches above: style 4 leaves its 5
    // pixels behind, so later drawing has to set its own.
    EXPECT_FLOAT_EQ(Float(GL_LINE_WIDTH), 5.0f);
    EXPECT_NEAR(CurrentColour()[2], 1.0f, 1e-6);
    // The same segment as a tube, which is drawn as a solid; the polygon mode must be left at
    // filled.
    DrawSegmentPrimitive({0, 0, 0}, {1, 0, 0}, 0x00FF0000, 4, 0, 0, 0);
    GLint mode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, mode);
    EXPECT_EQ(mode[0], GL_FILL);
}
