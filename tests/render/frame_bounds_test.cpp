// Where drawings lie: every pixel a drawing touches is inside its caught
// rectangle and tiles, for wide and smooth lines, big points, solids,
// outlines, axes, labels and text images, and drawings cut by the window or
// reaching behind the eye; nothing is drawn while catching; and the tiles
// join into disjoint rectangles that cover exactly the touched ones.
#include "gl_fixture.h"

#include "render/curves2d.h"
#include "render/frame_bounds.h"
#include "render/lines.h"
#include "render/polygons.h"
#include "render/solids.h"
#include "render/text.h"

#include <functional>
#include <set>
#include <string>

namespace {

// Tile side in pixels, taken from the mask itself so that the expected values below follow it when
// it changes.
constexpr int kT = TileMask::kTile;

// Numbers tiles row by row: both divisions round down, so pixels x = kT to 2 * kT - 1 at y = 0
// give tile 1, and with 10 columns pixel (0, kT) gives tile 10. Expects x and y not to be
// negative.
std::uint32_t TileOf(int x, int y, int columns)
{
    return std::uint32_t(y / kT) * std::uint32_t(columns) + std::uint32_t(x / kT);
}

}  // namespace

class FrameBounds : public GLFixture {
protected:
    // The base class goes first because it makes the context and the target; renderTarget() reads
    // that target, and the charset is prepared for it. A failed assertion here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        GLFixture::SetUp();
        dc_ = renderTarget();
        const LogFont font = MakeLogFont("DejaVu Sans", -20);
        ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    }
    void TearDown() override
    {
        // The charset is released while the context still exists; the base class deletes the
        // context in its own TearDown.
        ReleaseCharset2D(&base_);
        GLFixture::TearDown();
    }

    // Draws once for real and once caught, and checks every drawn pixel
    // against the caught rectangle, tiles and tile list; the count of
    // touched tiles.
    int ExpectHeld(const std::function<void()>& draw, const std::string& what)
    {
        // Puts the matrices back at the start of a case, so that the real and the caught drawing
        // are seen through the same camera.
        SetSimpleCamera();
        Clear();
        draw();
        glFinish();
        // The real picture is copied out before the frame is cleared again; it is the reference
        // for the pixel loop below.
        const QImage drawn = ReadPixels();
        std::vector<PixelRect> rects;
        TileMask mask;
        // The mask and the lists are sized for the window before anything is caught; Columns() and
        // Rows() below depend on that size.
        mask.Reset(width(), height());
        TileLists lists;
        lists.Reset(1, width(), height());
        Clear();
        // The drawing runs a second time, now as the single item 0, so the lambda can ignore its
        // index. A drawing passed in must therefore give the same result when it is run twice.
        EXPECT_TRUE(CatchDrawingRects(1, [&](int) { draw(); }, width(), height(), &rects, &mask, &lists)) << what;
        EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR)) << what;
        glFinish();
        // Tolerance 0 means that one pixel even slightly off white fails the check that catching
        // leaves the frame alone.
        EXPECT_EQ(CountDiffering(ReadPixels(), kWhiteColour, 0), 0) << what << ": drawn while caught";
        int pixels = 0, outside = 0;
        for (int y = 0; y < height(); ++y) {
            for (int x = 0; x < width(); ++x) {
                // An exact comparison: the faint edge pixels of a smoothed line count as drawn
                // too, so the caught area has to hold the whole soft edge.
                if (PixelAt(drawn, x, y) == kWhiteColour)
                    continue;
                ++pixels;
                // Rectangles are half open, so the pixel (10, 20) is {10, 20, 11, 21}. x and y
                // count from the lower left, as PixelAt takes them.
                const PixelRect one{x, y, x + 1, y + 1};
                const std::uint32_t tile = TileOf(x, y, mask.Columns());
                // The rectangle, the mask and the tile list are three separate answers, and a
                // pixel counts as outside as soon as one of them misses it.
                if (!rects[0].Meets(one) || !mask.Touched(tile) || !lists.Meets(0, mask, one))
                    ++outside;
            }
        }
        // Without this check a drawing that left the frame blank would pass, as no pixel would be
        // tested against the caught area.
        EXPECT_GT(pixels, 0) << what << ": nothing drawn";
        EXPECT_EQ(outside, 0) << what << ": drawn pixels outside what was caught";
        int touched = 0;
        for (int t = 0; t < mask.Columns() * mask.Rows(); ++t)
            touched += mask.Touched(std::uint32_t(t)) ? 1 : 0;
        // The number of touched tiles lets a caller check that the caught area is tight as well as
        // large enough.
        return touched;
    }

    // Equals the default background of Clear exactly; the pixel loop relies on that to tell drawn
    // from empty.
    const QColor kWhiteColour{255, 255, 255};
    RenderTarget dc_;
    GLuint base_ = 0;
};

TEST_F(FrameBounds, EveryDrawnPixelLiesInWhatWasCaught)
{
    // With the eye at z = 15 and a 45 degree view, the window shows about 6.2 units up and 10.6 to
    // the side of the origin at z = 0, so both points are well in view.
    const Point3 a{-4.5, -2.5, 0.0}, b{4.0, 3.0, -1.0};
    // The square leans: z rises from 0 at y = -1 to 0.5 at y = 1, so its corners lie at different
    // depths.
    const Point3 square[4] = {{-1, -1, 0}, {1.5, -1, 0}, {1.5, 1, 0.5}, {-1, 1, 0.5}};
    const BoundVector up{{0, 0, 0}, {0, 0, 1}};
    struct Case {
        const char* name;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"widest flat segment", [&] { DrawSegmentPrimitive(a, b, 0x0000FF, 4, 1, 0, 0); }},
        {"tube segment", [&] { DrawSegmentPrimitive(a, b, 0x00AA00, 4, 0, 0, 1); }},
        {"largest flat point", [&] { DrawPointPrimitive(b, 0xFF0000, 4, 1); }},
        {"sphere point", [&] { DrawPointPrimitive(a, 0xFF0000, 4, 0); }},
        {"translucent polygon", [&] { DrawPolygonPrimitive(4, square, up, 0x8080FF, 40, 0); }},
        {"outlined polygon", [&] { DrawPolygonPrimitive(4, square, up, 0x8080FF, 0, 1); }},
        {"translucent sphere", [&] { DrawSpherePrimitive({1, 0, 0}, 1.5, 0x80FF80, 30, 0); }},
        {"smooth wide line",
         [&] {
             // Smoothing and blending are switched on inside the drawing, so they hold in the real
             // and in the caught run, and are switched off again for the cases that follow.
             glEnable(GL_LINE_SMOOTH);
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
             DrawSegmentPrimitive(a, b, 0x000000, 4, 1, 0, 0);
             glDisable(GL_LINE_SMOOTH);
             glDisable(GL_BLEND);
         }},
        {"line leaving the view", [&] { DrawSegmentPrimitive({-40, 0, 0}, {40, 5, -3}, 0x000000, 2, 1, 0, 0); }},
        {"line a million units long", [&] { DrawSegmentPrimitive({-1e6, -5e5, 0}, {1e6, 5e5, 0}, 0x000000, 1, 1, 0, 0); }},
        {"line from behind the eye", [&] { DrawSegmentPrimitive({0.5, 0.2, 40}, {1, -1, 0}, 0x000000, 2, 1, 0, 0); }},
        {"tube from behind the eye", [&] { DrawSegmentPrimitive({0.5, 0.2, 40}, {1, -1, 0}, 0x000000, 4, 0, 0, 0); }},
        {"axes", [&] { DrawAxes(0, 3.0f, 0); }},
        {"solid axes", [&] { DrawAxes(1, 3.0f, 0); }},
        {"cone", [&] { DrawConePrimitive({-1, -1, 0}, {2, 1, 1}, 1.0, 0xFF8800, 0, 0); }},
        {"circle", [&] { DrawCirclePrimitive({0, 0, 0}, 2.5, {{0, 0, 0}, {0.3, 0.2, 1}}, 0x0000CC, 2, 0); }},
        {"flat circle", [&] { DrawCirclePrimitive({1, 0, 0}, 2.0, {{0, 0, 0}, {0, 1, 1}}, 0x0000CC, 4, 1); }},
        {"many points in one shape",
         [&] {
             glPointSize(3.0f);
             BeginShape(GL_POINTS);
             // The indices modulo 3 and modulo 1000 give 3 columns of 1000 heights, 3000 different
             // places in all, so the 40000 vertices go over them about 13 times. The load is the
             // number of vertices within one shape, not the area.
             for (int i = 0; i < 40000; ++i)
                 ShapeVertex(-1.0 + 0.5 * (i % 3), -0.5 + 0.001 * (i % 1000), 0.0);
             EndShape();
         }},
        {"charset label", [&] { DrawCharsetText(&dc_, &base_, 0x000000, {0.5, 0.5, 0}, 6, -4, "Label Wq"); }},
        {"text image at a space point",
         [&] {
             const LogFont font = MakeLogFont("DejaVu Sans", -18);
             DrawLabelAtSpacePoint(&dc_, 0x000000, {-2, 1, 0}, 4, 4, "A text image", &font);
         }},
    };
    // The returned tile count is not used here; this test asks that nothing drawn is missed, not
    // how tight the caught area is.
    for (const Case& c : cases)
        ExpectHeld(c.draw, c.name);
}

TEST_F(FrameBounds, AThinDiagonalTouchesTheTilesAlongItOnly)
{
    // Style 0 drawn flat is one pixel wide, so nearly all the touched tiles are due to the path of
    // the line and not to its width.
    const int tiles = ExpectHeld([] { DrawSegmentPrimitive({-4.5, -2.5, 0}, {4.5, 2.5, 0}, 0x000000, 0, 1, 0, 0); },
                                 "diagonal");
    const Point3 p0 = Project({-4.5, -2.5, 0}), p1 = Project({4.5, 2.5, 0});
    // The tiles of the line's bounding box, counted along each side. The line spans about 434 by
    // 241 pixels at this camera, so there are 434 / kT + 1 tiles across and 241 / kT + 1 up.
    const int across = int(std::abs(p1.x - p0.x)) / kT + 1, up = int(std::abs(p1.y - p0.y)) / kT + 1;
    // A line passes through about across + up tiles while its box holds across * up, so a quarter
    // of the box leaves room for the line but fails a mask that fills the box.
    EXPECT_LT(tiles, across * up / 4) << "the box of the line would be " << across * up << " tiles";
}

TEST_F(FrameBounds, ItemsAreCaughtApartAndWhatLiesBehindTheEyeTouchesNothing)
{
    SetSimpleCamera();
    // The index picks the drawing, so one call catches three items, with the one behind the eye
    // between two visible ones.
    const std::function<void(int)> draw = [&](int i) {
        switch (i) {
        case 0:
            DrawPointPrimitive({-3.0, 2.0, 0.0}, 0x000000, 0, 1);
            break;
        case 1:  // behind the eye (at z = 15)
            DrawPointPrimitive({0.0, 0.0, 30.0}, 0x000000, 4, 0);
            break;
        default:
            DrawPointPrimitive({3.0, 2.0, 0.0}, 0x000000, 0, 1);
            break;
        }
    };
    std::vector<PixelRect> rects;
    // No mask and no tile lists are passed; rectangles can be caught alone.
    ASSERT_TRUE(CatchDrawingRects(3, draw, width(), height(), &rects));
    const Point3 first = Project({-3.0, 2.0, 0.0});
    const Point3 last = Project({3.0, 2.0, 0.0});
    // Cutting the window coordinates down to integers gives the pixel that holds the projected
    // centre, and the item's rectangle must meet that pixel.
    EXPECT_TRUE(rects[0].Meets({int(first.x), int(first.y), int(first.x) + 1, int(first.y) + 1}));
    // The point is 2 pixels wide, and the two visible points lie about 290 pixels apart. A width
    // under 12 shows that item 0 has not taken in the area of item 2.
    EXPECT_LT(rects[0].x1 - rects[0].x0, 12);
    EXPECT_TRUE(rects[1].Empty()) << rects[1].x0 << "," << rects[1].y0 << " .. " << rects[1].x1 << "," << rects[1].y1;
    EXPECT_TRUE(rects[2].Meets({int(last.x), int(last.y), int(last.x) + 1, int(last.y) + 1}));
    EXPECT_LT(rects[2].x1 - rects[2].x0, 12);
    // The catching mode must be over once the call returns, or later drawings would be caught
    // instead of drawn.
    EXPECT_FALSE(CatchingDrawingRects());
}

// What each item drew tells whether it may be merged into a picture by depth:
// only opaque drawings, tested with GL_LESS and writing their depth, count.
TEST_F(FrameBounds, ItemsDrawnByDepthAloneAreToldFromBlendedBlittedAndUntestedOnes)
{
    SetSimpleCamera();
    // The plain opaque sphere that most cases below share, so that what differs between them is
    // the state around it.
    const auto point = [] { DrawPointPrimitive({0.0, 0.0, 0.0}, 0x000000, 4, 0); };
    // Draws with one switch changed and then sets it to the opposite value, not to a saved one. It
    // expects the switch to be at !on beforehand: for GL_DEPTH_TEST with on = false the test must
    // be enabled when the call starts.
    const auto withState = [&](GLenum cap, bool on) {
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
        point();
        if (on)
            glDisable(cap);
        else
            glEnable(cap);
    };
    struct Case {
        const char* name;
        std::function<void()> draw;
        // The expected answer: true when the item could be merged by depth. An item that draws
        // nothing is expected to be true as well.
        bool ordered;
    };
    const Case cases[] = {
        {"opaque sphere", point, true},
        {"segment tube", [] { DrawSegmentPrimitive({-2, 0, 0}, {2, 1, 0}, 0x0000FF, 3, 0, 0, 0); }, true},
        {"nothing drawn", [] {}, true},
        {"translucent sphere", [] { DrawSpherePrimitive({1, 0, 0}, 1.5, 0x80FF80, 30, 0); }, false},
        {"charset label", [&] { DrawCharsetText(&dc_, &base_, 0x000000, {0.5, 0.5, 0}, 6, -4, "Label"); }, false},
        {"blending on", [&] { withState(GL_BLEND, true); }, false},
        {"depth test off", [&] { withState(GL_DEPTH_TEST, false); }, false},
        {"stencil test on", [&] { withState(GL_STENCIL_TEST, true); }, false},
        {"depth not written",
         [&] {
             glDepthMask(GL_FALSE);
             point();
             glDepthMask(GL_TRUE);
         },
         false},
        {"ties to the last drawn",
         [&] {
             // With GL_LEQUAL the later of two equal depths wins, so the result depends on the
             // order of drawing and not on depth alone.
             glDepthFunc(GL_LEQUAL);
             point();
             glDepthFunc(GL_LESS);
         },
         false},
        {"opaque, then blended",
         [&] {
             // One blended drawing is enough to spoil an item, even after an opaque one; the flag
             // covers the whole item.
             point();
             withState(GL_BLEND, true);
         },
         false},
    };
    const int n = int(std::size(cases));
    std::vector<PixelRect> rects;
    std::vector<char> ordered;
    // The two null pointers leave out the mask and the tile lists; rectangles and flags are still
    // filled.
    ASSERT_TRUE(CatchDrawingRects(
        n, [&](int i) { cases[i].draw(); }, width(), height(), &rects, nullptr, nullptr, &ordered));
    // An assertion that stops the test, because the loop below indexes the flags up to n - 1.
    ASSERT_EQ(ordered.size(), std::size_t(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(ordered[std::size_t(i)] != 0, cases[i].ordered) << cases[i].name;
    // The state each drawing set is put back.
    EXPECT_TRUE(DrawnByDepthAlone());
}

TEST(TileMaskRects, DisjointAndCoveringExactlyTheTouchedTiles)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> tiles;  // column, row
    };
    const Case cases[] = {
        {"one", {{3, 2}}},
        {"row", {{1, 1}, {2, 1}, {3, 1}}},
        {"block", {{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}},
        {"L", {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"ragged edge", {{7, 0}, {7, 1}, {6, 1}, {7, 2}}},
    };
    // Column 7 would end at 8 * kT, but the window ends 5 pixels earlier, so rectangles reaching
    // that column have to stop at w.
    const int w = 8 * kT - 5, h = 4 * kT;  // the last column cut short
    for (const Case& c : cases) {
        TileMask mask;
        mask.Reset(w, h);
        // A single pixel, 3 in from the tile's lower left corner, has to mark the whole tile.
        for (auto [column, row] : c.tiles)
            mask.Add({column * kT + 3, row * kT + 3, column * kT + 4, row * kT + 4});
        std::set<std::pair<int, int>> covered;
        for (const PixelRect& r : mask.Rects()) {
            EXPECT_FALSE(r.Empty()) << c.name;
            EXPECT_LE(r.x1, w) << c.name;
            // Paints the rectangles pixel by pixel into a set. insert() reports false for a pixel
            // that is already there, which is how an overlap shows.
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x)
                    EXPECT_TRUE(covered.insert({x, y}).second) << c.name << ": rectangles overlap at " << x << "," << y;
        }
        // The full area of the listed tiles, cut at w for column 7. In the ragged case the tiles
        // of column 7 are thus 5 pixels narrower than the one in column 6.
        std::set<std::pair<int, int>> expected;
        for (auto [column, row] : c.tiles)
            for (int y = row * kT; y < (row + 1) * kT; ++y)
                for (int x = column * kT; x < std::min((column + 1) * kT, w); ++x)
                    expected.insert({x, y});
        // Equal sets rule out both errors at once: a touched tile that was left out and an
        // untouched one that was covered.
        EXPECT_TRUE(covered == expected) << c.name;
    }
}

TEST(TileMaskRects, VerticesFarOutsideTheWindowTouchOnlyItsTiles)
{
    TileMask mask;
    mask.Reset(10 * kT, 4 * kT);
    // Two vertices as x, y pairs, at the middle height of tile row 1. 1e300 fits no integer type,
    // so the ends have to be cut to the window before they are turned into tile numbers.
    const double line[4] = {-1e300, 1.5 * kT, 1e300, 1.5 * kT};
    mask.AddPolygon(line, 2, 1.0);
    const std::vector<PixelRect> rects = mask.Rects();
    // One rectangle is expected, since the touched tiles form an unbroken row; the assertion also
    // guards the indexing below.
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].x0, 0);
    EXPECT_EQ(rects[0].x1, 10 * kT);
    // Only row 1 is covered, from kT to 2 * kT, although the line is far longer than the window.
    EXPECT_EQ(rects[0].y0, kT);
    EXPECT_EQ(rects[0].y1, 2 * kT);
}
