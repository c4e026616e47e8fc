// Filled, outlined and dashed polygons, translucent faces and plane grids, drawn into
// the off-screen target.
#include "gl_fixture.h"

#include "platform/message_hook.h"
#include "render/polygons.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Drawn() counts a pixel as painted when its colour is not near this one, so its probes only mean
// something on a target cleared to white.
const QColor kWhite(255, 255, 255);
// Runs from the origin along +z, the normal of the faces drawn here, which lie in the plane z = 0.
const BoundVector kUp{{0, 0, 0}, {0, 0, 1}};

// Steps of 144 degrees visit every second corner of a pentagon, so the edges cross and the outline
// winds twice round the centre but once round each tip. With r = 3 the first corner is (0, 3) and
// the third, at 378 = 18 degrees, is about (2.85, 0.93).
std::vector<Point3> Star(double r)
{
    std::vector<Point3> v;
    for (int k = 0; k < 5; ++k) {
        const double a = (90.0 + 144.0 * k) * 3.141592653589793 / 180.0;
        v.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return v;
}

}  // namespace

class PolygonPrimitives : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        SetSimpleCamera(-15.0, true);  // 50 pixels per unit, origin at the centre
        Clear();
    }
    // The casts drop the fraction of the window position, which selects the pixel that contains
    // the point.
    QColor At(const QImage& image, Point3 p) { const Point3 w = Project(p); return PixelAt(image, int(w.x), int(w.y)); }
    bool Drawn(const QImage& image, Point3 p) { return !ColorNear(At(image, p), kWhite); }
};

TEST_F(PolygonPrimitives, ConvexFaceHasTheAskedTransparency)
{
    const Point3 square[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Transparency is a percentage and alpha is what remains of it: 80 gives 1 - 0.8 = 0.2.
    const std::pair<unsigned, double> cases[] = {{0, 1.0}, {50, 0.5}, {80, 0.2}};
    for (const auto& [transparency, alpha] : cases) {
        SCOPED_TRACE(transparency);
        // The same face is drawn over white and then over black, so that its own lit colour
        // cancels in the difference and need not be known. Over white a channel is alpha * c + (1
        // - alpha) * 255, over black just alpha * c; at transparency 80 they differ by 204.
        Clear(0x00FFFFFF);
        DrawConvexPolygon(4, square, kUp, 0x000000FF, transparency);
        const QColor overWhite = At(ReadPixels(), {0, 0, 0});
        Clear(0x00000000);
        DrawConvexPolygon(4, square, kUp, 0x000000FF, transparency);
        const QColor overBlack = At(ReadPixels(), {0, 0, 0});
        // Blending with source alpha: white adds (1 - alpha) of full intensity.
        EXPECT_NEAR(overWhite.green() - overBlack.green(), 255 * (1 - alpha), kTolerance);
        EXPECT_NEAR(overWhite.red() - overBlack.red(), 255 * (1 - alpha), kTolerance);
        // The lowest byte of the colour value is red, so 0x000000FF must come out redder than it
        // is blue.
        EXPECT_GT(overBlack.red(), overBlack.blue());
        // The target still holds the face over black: even at alpha 0.2 the centre must be
        // visible, while a point 0.2 outside the edge stays black.
        const QImage image = ReadPixels();
        EXPECT_FALSE(ColorNear(At(image, {0, 0, 0}), Qt::black, 2));
        EXPECT_TRUE(ColorNear(At(image, {1.2, 0, 0}), Qt::black, 2));
        // The alpha of the face must not remain in the material, or whatever is drawn next would
        // inherit its transparency.
        GLfloat diffuse[4];
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(diffuse[3], 1.0f);
    }
}

TEST_F(PolygonPrimitives, FilledPolygonsFollowTheOddWindingRule)
{
    // Every point in inside must be painted and every point in outside must still show the
    // background.
    struct Case {
        std::string name;
        std::vector<Point3> vertices;
        std::vector<Point3> inside;
        std::vector<Point3> outside;
    };
    // Under the odd rule the star's centre, wound twice, stays empty while its tips fill. For the
    // L, (1.5, 1.5) lies within the convex hull but in the notch, so filling the hull would fail.
    // The last two cases check that a closing vertex equal to the first, or two vertices only
    // 0.00005 apart, do not spoil the face.
    const std::vector<Case> cases = {
        {"star", Star(3), {{0, 2.5, 0}, {2.3, 0.9, 0}, {-1.5, -1.6, 0}},
         {{0, 0, 0}, {0.5, 0.3, 0}, {0, -2.8, 0}}},
        {"L", {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},
         {{2.5, 0.5, 0}, {0.5, 2.5, 0}, {0.5, 0.5, 0}},
         {{2, 2, 0}, {1.5, 1.5, 0}, {2.8, 2.8, 0}}},
        {"square, first vertex repeated", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}},
         {{0, 0, 0}, {0.9, 0.9, 0}, {-0.9, 0.9, 0}},
         {{1.2, 0, 0}, {0, -1.2, 0}}},
        {"near-duplicate vertices", {{-1, -1, 0}, {1, -1, 0}, {1.00005, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
         {{0, 0, 0}, {0.9, -0.9, 0}},
         {{1.2, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        // The last argument selects the style: 0 fills, 1 outlines and 2 draws a dashed outline.
        DrawPolygonPrimitive(int(c.vertices.size()), c.vertices.data(), kUp, 0x00000000, 0, 0);
        EXPECT_EQ(TessVertexList, nullptr);
        const QImage image = ReadPixels();
        for (const Point3& p : c.inside)
            EXPECT_TRUE(Drawn(image, p)) << p.x << " " << p.y;
        for (const Point3& p : c.outside)
            EXPECT_FALSE(Drawn(image, p)) << p.x << " " << p.y;
        // The query writes two values, for front and back faces, so the array needs both elements.
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], GL_FILL);
    }
}

// Filled polygons are drawn with their coordinates cut toward zero after 8
// decimals. Under a scale of 1e8 a difference of 1e-8 is one unit (50 pixels).
TEST_F(PolygonPrimitives, FilledVerticesAreCutAfterEightDecimals)
{
    struct Case {
        // Both signs are needed to tell cutting toward zero from rounding down: they agree for
        // positive values, but rounding down would move the negative edge to -1.5 instead of -0.5.
        double sign;
        // The far edge lies at 0.5 when cut, at 1.4 uncut, at 1.5 rounded away from zero.
        std::vector<double> drawn, clear;
    };
    const Case cases[] = {{1.0, {0.3}, {0.7, 1.3}}, {-1.0, {-0.3}, {-0.7, -1.3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign);
        const double e = c.sign * 0.000200019;  // cut: 0.00020001
        const Point3 square[4] = {{0, 0, 0}, {e, 0, 0}, {e, e, 0}, {0, e, 0}};
        SetSimpleCamera(-15.0, true);
        // Translation is issued before scaling, so it acts in view units on the scaled square. The
        // cut edge lands at 20001 - 20000.5 = 0.5, the uncut one at 20001.9 - 20000.5 = 1.4.
        glTranslated(-c.sign * 20000.5, -c.sign * 20000.5, 0.0);
        glScaled(1e8, 1e8, 1.0);
        Clear();
        DrawPolygonPrimitive(4, square, kUp, 0x00000000, 0, 0);
        // Restoring the plain camera before probing puts the test points in view units; the pixels
        // already drawn are unaffected.
        SetSimpleCamera(-15.0, true);
        const QImage image = ReadPixels();
        for (const double x : c.drawn)
            EXPECT_TRUE(Drawn(image, {x, x, 0})) << x;
        for (const double x : c.clear)
            EXPECT_FALSE(Drawn(image, {x, x, 0})) << x;

        // The convex face is drawn uncut: its edge reaches 1.4.
        glTranslated(-c.sign * 20000.5, -c.sign * 20000.5, 0.0);
        glScaled(1e8, 1e8, 1.0);
        Clear();
        DrawConvexPolygon(4, square, kUp, 0x00000000, 0);
        SetSimpleCamera(-15.0, true);
        EXPECT_TRUE(Drawn(ReadPixels(), {c.sign * 1.3, c.sign * 1.3, 0}));
    }
}

TEST_F(PolygonPrimitives, TooFewVerticesDrawNothing)
{
    const Point3 one[1] = {{0, 0, 0}};
    const Point3 two[2] = {{0, 0, 0}, {2, 0, 0}};
    DrawPolygonPrimitive(1, one, kUp, 0, 0, 0);
    DrawPolygonPrimitive(2, two, kUp, 0, 0, 0);
    DrawPolygonPrimitive(0, one, kUp, 0, 0, 0);
    // Nothing is cleared between the three calls, so one readback covers them all.
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
    EXPECT_EQ(TessVertexList, nullptr);
}

TEST_F(PolygonPrimitives, TessellatorErrorIsReportedOnceAfterThePolygon)
{
    // Both variables are captured by reference and declared before the hook, so they are destroyed
    // after it.
    std::vector<MessageRequest> shown;
    bool drawingDone = false;
    ScopedMessageHook hook([&](const MessageRequest& r) {
        shown.push_back(r);
        // The tessellation is over when the message comes.
        drawingDone = TessVertexList == nullptr && !glIsEnabled(GL_BLEND);
        return MessageResult::Ok;
    });
    const Point3 good[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    DrawPolygonPrimitive(4, good, kUp, 0, 0, 0);
    EXPECT_TRUE(shown.empty());

    // Two coordinates beyond what the tessellator takes: two errors, one message.
    const Point3 huge[4] = {{-1, -1, 0}, {2e150, -1, 0}, {1, 2e150, 0}, {-1, 1, 0}};
    // GLU accepts coordinates up to 1e150 in size, and 2e150 occurs once as an x and once as a y.
    DrawPolygonPrimitive(4, huge, kUp, 0, 0, 0);
    // This has to stop the test on failure, because the lines below index shown[0].
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Tessellation Error: "))) << shown[0].text.toStdString();
    // The prefix is 20 characters long, so a description of at least two characters must follow
    // it.
    EXPECT_GT(shown[0].text.size(), 21);
    EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
    EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(drawingDone);

    // The next good polygon reports nothing.
    DrawPolygonPrimitive(4, good, kUp, 0, 0, 0);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(PolygonPrimitives, OutlinesAndDashedOutlines)
{
    const Point3 square[4] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    for (const int shape : {1, 2}) {
        SCOPED_TRACE(shape);
        SetSimpleCamera(-15.0, true);
        // At 50 pixels per unit, 0.01 is half a pixel.
        glTranslated(0.01, 0.01, 0.0);  // edges through pixel centres
        Clear();
        glDisable(GL_LIGHTING);
        DrawPolygonPrimitive(4, square, kUp, 0x00000000, 0, shape);
        glEnable(GL_LIGHTING);
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        GLint mode[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        // Outline mode is still set when the call returns, so code that fills afterwards cannot
        // count on GL_FILL.
        EXPECT_EQ(mode[0], GL_LINE);
        const QImage image = ReadPixels();
        EXPECT_FALSE(Drawn(image, {0, 0, 0}));
        EXPECT_FALSE(Drawn(image, {2.2, 0, 0}));
        int drawn = 0, gaps = 0;
        // A step of 0.02 is one pixel, giving about 190 samples that stop short of the corners.
        // One in four makes roughly 47 drawn and 142 gaps, well clear of both limits.
        for (double y = -1.9; y < 1.9; y += 0.02)
            (Drawn(image, {-2, y, 0}) ? drawn : gaps)++;
        EXPECT_GT(drawn, 40);
        if (shape == 1) {
            EXPECT_EQ(gaps, 0);
        } else {
            EXPECT_GT(gaps, 60);  // pattern 0x1111: one pixel in four
        }
    }
}

TEST_F(PolygonPrimitives, PlaneGridHas21UnlitLinesEachWay)
{
    for (const int shape : {1, 2}) {
        SCOPED_TRACE(shape);
        SetSimpleCamera(-15.0, true);
        glTranslated(0.01, 0.01, 0.0);
        Clear();
        const Point3 corners[4] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
        DrawPlaneGrid(corners, kUp, 0x00000000, shape);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        const QImage image = ReadPixels();
        // Along a row between two lines: 21 crossings 0.2 apart (10 pixels).
        int lines = 0;
        // Counting only the change from background to line keeps a line that covers several
        // samples from being counted twice; the step of 0.01 is half a pixel.
        bool inLine = false;
        QColor lineColour;
        // The scan starts and ends half a cell outside the grid, so both border lines are entered
        // from the background.
        for (double x = -2.1; x <= 2.1; x += 0.01) {
            const QColor c = At(image, {x, 0.1, 0});
            const bool d = !ColorNear(c, kWhite);
            if (d && !inLine) {
                ++lines;
                lineColour = c;
            }
            inLine = d;
        }
        // The count holds for solid lines only, since a dashed line may have a gap in this row.
        if (shape == 1) {
            EXPECT_EQ(lines, 21);
            // Black at alpha 240 over white, unlit.
            EXPECT_TRUE(ColorNear(lineColour, QColor(15, 15, 15), 4)) << lineColour.red();
        }
        // Along one line: solid, or dashed with one pixel in four.
        int gaps = 0;
        for (double y = -1.9; y < 1.9; y += 0.02)
            gaps += Drawn(image, {-2, y + 0.1, 0}) ? 0 : 1;
        if (shape == 1) {
            EXPECT_EQ(gaps, 0);
        } else {
            // Crossing lines can paint over some gaps, so the limit is far below three quarters of
            // the samples.
            EXPECT_GT(gaps, 60);
        }
        // The middle of a cell must stay empty, which shows that the grid is not filled.
        EXPECT_FALSE(Drawn(image, {0.1, 0.1, 0}));
        EXPECT_FALSE(Drawn(image, {2.2, 2.2, 0}));
    }
}
