// Bitmaps and texts in the frame, button faces and the label charset.
#include "gl_fixture.h"

#include "platform/glyphs.h"
#include "render/projection.h"
#include "render/text.h"

#include <QFontMetrics>
#include <QOpenGLContext>

#include <climits>

namespace {

// Draws bitmaps, texts, button faces and label glyphs into the fixture's OpenGL frame, then
// compares the pixels read back with exact boxes and colours. TextInFrame supplies the render
// target and a backdrop at z = 0 for depth checks; LabelCharset adds display-list bases, which
// PrepareCharset2D fills, DrawCharsetText draws from and TearDown releases. Frame rows count
// upwards, so top() of a drawn box is its lowest row, while screen texts and buttons are placed
// from the top of the window and QImage rows run downwards.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);

QImage Solid(int w, int h, const QColor& c)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// A negative height follows the Windows font convention: it asks for the character height, where a
// positive one would mean the whole cell.
LogFont TestFont(int pixelHeight = -16)
{
    return MakeLogFont("DejaVu Sans", pixelHeight);
}

}  // namespace

class TextInFrame : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        // DrawBackdrop relies on filled polygons; in line or point mode its quad would leave the
        // picture mostly uncovered.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        dc_ = renderTarget();
    }

    // A quad over the whole picture at z = 0 in the simple camera.
    void DrawBackdrop(const QColor& c)
    {
        // With lighting on, the quad would take its colour from the light and material instead of
        // glColor, and comparisons with the exact colour would fail.
        glDisable(GL_LIGHTING);
        glColor3ub(GLubyte(c.red()), GLubyte(c.green()), GLubyte(c.blue()));
        glBegin(GL_QUADS);
        glVertex3d(-20, -20, 0);
        glVertex3d(20, -20, 0);
        glVertex3d(20, 20, 0);
        glVertex3d(-20, 20, 0);
        glEnd();
        glEnable(GL_LIGHTING);
    }

    // Bounding box (in the image's own top-down coordinates) of pixels near a colour.
    static QRect BoundsOf(const QImage& image, const QColor& c, int tolerance = 60)
    {
        // A null QRect united with another gives the other, so the first matching pixel starts the
        // box. Without a match the result stays empty, which callers test before they use its
        // corner.
        QRect r;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (ColorNear(QColor(image.pixel(x, y)), c, tolerance))
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    }

    RenderTarget dc_;
};

TEST_F(TextInFrame, BlitPutsLowerLeftCornerAtWindowPoint)
{
    // The picture keeps its size and colours: 40 x 12 gives 480 red pixels, so scaling, blending
    // or a lost row would change the count.
    BlitBitmapAtWindowPoint(100, 200, Solid(40, 12, kRed), 1, 0, &dc_, 0);
    const QImage image = ReadPixels();
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(100, 200, 40, 12));
    EXPECT_EQ(CountNear(image, kRed), 40 * 12);
}

TEST_F(TextInFrame, BlitClipsAtLowerLeftEdge)
{
    // Left 10 columns green, bottom 4 rows blue, the rest red.
    QImage bitmap = Solid(40, 12, kRed);
    // The coloured bands show which part was cut, not just how much. Setting green first and blue
    // from x = 10 keeps the lower left corner green.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
            bitmap.setPixelColor(x, y, kGreen);
    for (int y = 8; y < 12; ++y)
        for (int x = 10; x < 40; ++x)
            bitmap.setPixelColor(x, y, kBlue);

    // The 10 green columns fall outside and the other 30 start at x = 1, not 0, so a clipped
    // bitmap sits one pixel inside the edge.
    BlitBitmapAtWindowPoint(-10, 300, bitmap, 1, 0, &dc_, 0);
    QImage image = ReadPixels();
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(1, 300, 30, 12));
    EXPECT_EQ(CountNear(image, kGreen), 0);

    Clear();
    // At y = 0 no row is cut, yet the bitmap moves up to row 1 with its full 12 rows.
    BlitBitmapAtWindowPoint(200, 0, bitmap, 1, 0, &dc_, 0);
    image = ReadPixels();
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(200, 1, 40, 12));

    Clear();
    // Four rows lie below the edge, so 12 - 4 = 8 remain and are drawn from row 1; the missing
    // blue shows that the bottom ones went.
    BlitBitmapAtWindowPoint(200, -4, bitmap, 1, 0, &dc_, 0);
    image = ReadPixels();
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(200, 1, 40, 8));
    EXPECT_EQ(CountNear(image, kBlue), 0);

    Clear();
    // Position plus size is exactly 0 in both calls (-40 + 40 and -12 + 12), the first place where
    // nothing is left to draw. The calls from here on share one frame and one final count.
    BlitBitmapAtWindowPoint(-40, 100, bitmap, 1, 0, &dc_, 0);
    BlitBitmapAtWindowPoint(100, -12, bitmap, 1, 0, &dc_, 0);
    // Extreme positions (screen objects read from a file) draw nothing either.
    BlitBitmapAtWindowPoint(INT_MIN, 100, bitmap, 1, 0, &dc_, 0);
    // INT_MIN has no positive counterpart in int, so the number of rows to cut cannot be had by
    // negating the position.
    BlitBitmapAtWindowPoint(100, INT_MIN, bitmap, 1, 0, &dc_, 0);
    const LogFont font = TestFont();
    TextSize size;
    DrawScreenText(&size, "x", INT_MIN, INT_MAX, 0, &font, &dc_, 0);
    // Turning y round in int would overflow here, as 600 - INT_MIN is beyond INT_MAX.
    DrawScreenText(&size, "x", 10, INT_MIN, 0, &font, &dc_, 0);
    DrawButtonFace(&size, 0, "x", INT_MIN, 10, 2, 0, 0x00C0C0C0, 0x00808080, &font, &dc_);
    DrawButtonFace(&size, 0, "x", 10, INT_MAX, 2, 0, 0x00C0C0C0, 0x00808080, &font, &dc_);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(TextInFrame, NearPlaneBlitCoversSceneFarPlaneBlitHidesBehindIt)
{
    DrawBackdrop(kBlue);
    // The argument after the bitmap picks the depth: 1 puts it on the near plane, in front of the
    // backdrop, and 0 on the far plane, where the depth test rejects it.
    BlitBitmapAtWindowPoint(100, 100, Solid(20, 20, kRed), 1, 0, &dc_, 0);
    BlitBitmapAtWindowPoint(300, 100, Solid(20, 20, kRed), 0, 0, &dc_, 0);
    const QImage image = ReadPixels();
    EXPECT_TRUE(ColorNear(PixelAt(image, 110, 110), kRed));
    EXPECT_TRUE(ColorNear(PixelAt(image, 310, 110), kBlue));
}

TEST_F(TextInFrame, SpacePointBlitIsOffsetFromProjectedPoint)
{
    const Point3 p{1.0, 1.0, 0.0};
    const Point3 w = Project(p);
    BlitBitmapAtSpacePoint(p, 5, -3, Solid(10, 6, kRed), &dc_);
    const QRect drawn = DrawnBounds(ReadPixels(), kWhite);
    // The offset is in pixels with y upwards, added to the projected point after rounding; the
    // tolerance of 1 allows for a point that projects close to a pixel boundary.
    EXPECT_NEAR(drawn.left(), int(std::floor(w.x + 0.5)) + 5, 1);
    EXPECT_NEAR(drawn.top(), int(std::floor(w.y + 0.5)) - 3, 1);
    EXPECT_EQ(drawn.size(), QSize(10, 6));

    // Behind the eye: the raster position is invalid and nothing is drawn.
    Clear();
    BlitBitmapAtSpacePoint({0.0, 0.0, 20.0}, 0, 0, Solid(10, 6, kRed), &dc_);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(TextInFrame, TextAtWindowPointHasBlankAppendedAndOpaqueBackground)
{
    const LogFont font = TestFont();
    TextSize size;
    DrawTextAtWindowPoint(&size, 1, 0, 0x000000FF, 0x00FF0000, 50, 400, "Ab", &font, &dc_, 0);
    const TextSize bare = TextExtent("Ab", font);
    const TextSize withBlank = TextExtent("Ab ", font);
    // The reported size is that of the box really painted, trailing blank included, so a caller
    // can line up the next item with it.
    EXPECT_EQ(size.cx, withBlank.cx);
    EXPECT_GT(size.cx, bare.cx);
    // The height is the font's line height, not that of the glyphs, so texts in one font get equal
    // boxes whatever their letters.
    EXPECT_EQ(size.cy, QFontMetrics(LogFontToQFont(font)).height());

    const QImage image = ReadPixels();
    // Top left corner at (50, 400): rows 400 - cy .. 399.
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(50, 400 - size.cy, size.cx, size.cy));
    // The glyphs cover less than half of their box, so blue must prevail. Red is counted with a
    // wider tolerance to take in softened glyph edges.
    EXPECT_GT(CountNear(image, kBlue), size.cx * size.cy / 2);
    EXPECT_GT(CountNear(image, kRed, 60), 10);
}

TEST_F(TextInFrame, TextAtSpacePointHasNoBlank)
{
    const LogFont font = TestFont();
    TextSize size;
    DrawTextAtSpacePoint(&size, {0, 0, 0}, 0, 0, 0x00000000, 0x0000FF00, "Ab", &font, &dc_);
    EXPECT_EQ(size.cx, TextExtent("Ab", font).cx);
    const QRect drawn = DrawnBounds(ReadPixels(), kWhite);
    EXPECT_EQ(drawn.size(), QSize(size.cx, size.cy));
    // The origin projects to the picture's centre, and the box's lower left corner goes there. The
    // window-point version differs: its box hangs below the given point.
    EXPECT_NEAR(drawn.left(), width() / 2, 1);
    EXPECT_NEAR(drawn.top(), height() / 2, 1);
}

TEST_F(TextInFrame, ScreenTextSitsOnClearColourAtWindowSystemPoint)
{
    Clear(0x00000080);  // dark red background
    const LogFont font = TestFont();
    TextSize size;
    DrawScreenText(&size, "Wq", 30, 40, 0x00FFFFFF, &font, &dc_, 0);
    const QImage image = ReadPixels();
    SaveForInspection(image, "screen_text");
    const QColor background(128, 0, 0);
    // The box is filled with the clear colour, so on an empty frame just the glyphs show; that is
    // why the limits below are inequalities and not an exact rectangle.
    const QRect drawn = DrawnBounds(image, background, 40);
    ASSERT_FALSE(drawn.isEmpty());
    // The box spans window-system rows 40 .. 40 + cy - 1, i.e. OpenGL rows below 600 - 40.
    EXPECT_GE(drawn.left(), 30);
    EXPECT_LE(drawn.right(), 30 + size.cx - 1);
    EXPECT_LE(drawn.bottom(), height() - 40 - 1);
    EXPECT_GE(drawn.top(), height() - 40 - size.cy);
    // Only the glyphs differ from the background.
    EXPECT_LT(CountDiffering(image, background, 40), size.cx * size.cy / 2);
    // In front of the scene.
    Clear(0x00000080);
    // Over the blue quad the box itself becomes visible. Row height() - 41 is its top row (559 of
    // 600) and column 30 its left edge, a corner the glyphs leave free, so the clear colour there
    // proves an opaque box in front of the scene.
    DrawBackdrop(kBlue);
    DrawScreenText(&size, "Wq", 30, 40, 0x00FFFFFF, &font, &dc_, 0);
    EXPECT_TRUE(ColorNear(PixelAt(ReadPixels(), 30, height() - 41), background, 40));
}

TEST_F(TextInFrame, ButtonFaceIsTextPlusMarginsAndCaptionMovesWhenPressed)
{
    const LogFont font = TestFont();
    // The face is measured with a blank on each side of the caption, and the margin of 4 is added
    // on both sides, hence the 8 in each direction.
    const TextSize text = TextExtent(" OK ", font);
    TextSize size;
    DrawButtonFace(&size, 0, "OK", 100, 50, 4, 0x00000000, 0x00C0C0C0, 0x00808080, &font, &dc_);
    EXPECT_EQ(size.cx, text.cx + 8);
    EXPECT_EQ(size.cy, text.cy + 8);
    const QImage image = ReadPixels();
    SaveForInspection(image, "button_face");
    // Top left at window-system (100, 50).
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(100, height() - 50 - size.cy, size.cx, size.cy));
    // This is the third row from the top, inside the margin of 4 and above the caption, so it
    // shows the plain face colour.
    EXPECT_TRUE(ColorNear(PixelAt(image, 100 + size.cx / 2, height() - 50 - 3), QColor(192, 192, 192)));

    const QImage up = ButtonFaceImage(0, "OK", 4, 0x00000000, 0x00C0C0C0, 0x00808080, font);
    const QImage down = ButtonFaceImage(1, "OK", 4, 0x00000000, 0x00C0C0C0, 0x00808080, font);
    ASSERT_EQ(up.size(), down.size());
    // Row 3 is still margin, so it shows the face alone: the pressed button takes the second face
    // colour, 0x80 = 128, instead of 0xC0.
    EXPECT_TRUE(ColorNear(QColor(down.pixel(down.width() / 2, 3)), QColor(128, 128, 128)));
    // The caption's dark pixels, away from the edges.
    const QRect inner(3, 3, up.width() - 6, up.height() - 6);
    // Cutting 3 pixels off each side keeps the dark edge lines from being taken for caption
    // pixels. Both pictures are cut alike, so their corners can be compared directly.
    const QRect capUp = BoundsOf(up.copy(inner), Qt::black);
    const QRect capDown = BoundsOf(down.copy(inner), Qt::black);
    ASSERT_FALSE(capUp.isEmpty());
    // QImage rows run downwards, so (1, 1) is one pixel right and one down; the equal size checked
    // next shows that the caption moved without being clipped.
    EXPECT_EQ(capDown.topLeft(), capUp.topLeft() + QPoint(1, 1));
    EXPECT_EQ(capDown.size(), capUp.size());
    // Raised: light top edge, dark bottom edge; sunken the other way.
    EXPECT_GT(qGray(up.pixel(up.width() / 2, 1)), qGray(up.pixel(up.width() / 2, up.height() - 2)));
    EXPECT_LT(qGray(down.pixel(down.width() / 2, 1)), qGray(down.pixel(down.width() / 2, down.height() - 2)));
}

TEST_F(TextInFrame, ImageTransferFormatRowsArePaddedBottomUp)
{
    QImage image = Solid(5, 2, kRed);
    // Row 1 of the QImage is the lower one, so this pixel must come first in the bottom-up data.
    image.setPixelColor(0, 1, kBlue);  // lower left pixel
    const BgrImage bgr = ToBgrImage(image);
    EXPECT_EQ(bgr.stride(), 16);  // 15 bytes padded to 16
    ASSERT_EQ(bgr.bits.size(), 32u);
    EXPECT_EQ(bgr.bits[0], 255);  // blue first
    EXPECT_EQ(bgr.bits[2], 0);
    // The upper row starts after the padded 16 bytes, and its first pixel keeps red in the third
    // byte, at index 18.
    EXPECT_EQ(bgr.bits[16 + 2], 255);  // upper row: red
    BlitBitmapAtWindowPoint(10, 10, image, 1, 0, &dc_, 0);
    // A blit leaves these unpack settings behind, so later uploads cannot count on the defaults.
    // The swap has no effect on the picture, because OpenGL swaps bytes within multi-byte
    // components and these are single bytes.
    GLint alignment = 0, swap = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swap);
    EXPECT_EQ(alignment, 4);
    EXPECT_EQ(swap, 1);
    const QImage frame = ReadPixels();
    EXPECT_TRUE(ColorNear(PixelAt(frame, 10, 10), kBlue));
    EXPECT_TRUE(ColorNear(PixelAt(frame, 14, 11), kRed));
}

class LabelCharset : public TextInFrame {
protected:
    void TearDown() override
    {
        // Deleting lists needs a context, so this comes before the fixture's teardown. It also
        // runs with a base of 0 in tests that built nothing.
        ReleaseCharset2D(&base_);
        ReleaseCharset2D(&other_);
        TextInFrame::TearDown();
    }

    // Start of the display lists: the glyph for byte c is list base_ + c, and 0 stands for no
    // charset. PrepareCharset2D writes it through the pointer besides returning it.
    GLuint base_ = 0;
    GLuint other_ = 0;
};

TEST_F(LabelCharset, BuildsListsAndRestoresUnpackState)
{
    // Values other than OpenGL's defaults of 4 and 0, so that putting back the defaults instead of
    // the caller's state would be noticed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, 1);
    const LogFont font = TestFont();
    const GLuint base = PrepareCharset2D(&dc_, &base_, &font);
    ASSERT_NE(base, 0u);
    EXPECT_EQ(base_, base);
    EXPECT_TRUE(glIsList(base + 'A'));
    EXPECT_TRUE(glIsList(base + 126));
    GLint alignment = 0, swap = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swap);
    EXPECT_EQ(alignment, 8);
    EXPECT_EQ(swap, 1);
    EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));

    // Building again replaces the old lists.
    const GLuint again = PrepareCharset2D(&dc_, &base_, &font);
    ASSERT_NE(again, 0u);
    // OpenGL may hand out the freed numbers again. With the same base, list base + 'A' exists as
    // part of the new charset, so its absence can be checked only when the numbers differ.
    if (again != base) {
        EXPECT_FALSE(glIsList(base + 'A'));
    }
}

TEST_F(LabelCharset, DrawsGlyphsAtOffsetFromPoint)
{
    const LogFont font = TestFont(-20);
    ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    DrawCharsetText(&dc_, &base_, 0x000000FF, {0, 0, 0}, 10, 5, "HH");
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    const QImage image = ReadPixels();
    const QRect drawn = DrawnBounds(image, kWhite);
    ASSERT_FALSE(drawn.isEmpty());
    // "H" sits on the baseline at the raster position (centre + (10, 5)).
    // (DrawnBounds counts y upwards: top() is the lowest row.)
    EXPECT_NEAR(drawn.top(), height() / 2 + 5, 1);
    SaveForInspection(image, "charset_HH");
    // The tolerance of 3 takes in the blank columns to the left of the H; vertically 1 is enough,
    // as an H stands right on the baseline.
    EXPECT_NEAR(drawn.left(), width() / 2 + 10, 3);
    const int advance = QFontMetrics(LogFontToQFont(font)).horizontalAdvance(QStringLiteral("H"));
    // Wider than one advance means that the second H was moved on and not drawn over the first.
    EXPECT_GT(drawn.width(), advance);
    // No antialiasing: every drawn pixel is the label colour.
    EXPECT_EQ(CountNear(image, kRed), CountDiffering(image, kWhite));

    // The lists hold the glyph bitmaps pixel for pixel, whatever unpack state
    // was set when they were built.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // Bit order and row alignment apply when glBitmap is compiled into a list. Building under
    // these settings without overriding them would mirror each group of eight pixels and misread
    // the row starts.
    glPixelStorei(GL_UNPACK_LSB_FIRST, 1);
    ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_LSB_FIRST, 0);
    // Rasterised directly from the same font, as the reference that the drawn glyph must match.
    const GlyphBitmap glyph = RasteriseGlyphs(LogFontToQFont(font), 'R', 1).at(0);
    ASSERT_GT(glyph.width, 8);  // more than one byte per row
    Clear();
    DrawCharsetText(&dc_, &base_, 0x00000000, {0, 0, 0}, 0, 0, "R");
    const QImage single = ReadPixels();
    const QRect box = DrawnBounds(single, kWhite);
    ASSERT_EQ(box.size(), QSize(glyph.width, glyph.height));
    // Glyph rows count from the bottom like the frame's, so row 0 goes with box.top(). A set bit
    // must be drawn and a clear one must stay white; both kinds of error count.
    int mismatches = 0;
    for (int row = 0; row < glyph.height; ++row)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.pixel(x, row) != !ColorNear(PixelAt(single, box.left() + x, box.top() + row), kWhite))
                ++mismatches;
    EXPECT_EQ(mismatches, 0);
}

TEST_F(LabelCharset, HighBytesDrawTheirWindows1252GlyphsAndStayInTheCharset)
{
    const LogFont font = TestFont(-20);
    ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    // A second charset of a larger font right after the first: no byte may
    // reach its lists.
    const LogFont large = TestFont(-40);
    // This font is twice as tall, so a byte that ran past the first charset into these lists would
    // draw a glyph that fails the size checks.
    ASSERT_NE(PrepareCharset2D(&dc_, &other_, &large), 0u);
    const auto drawn = [&](const std::string& text) {
        Clear();
        DrawCharsetText(&dc_, &base_, 0x00000000, {0, 0, 0}, 0, 0, text);
        return ReadPixels();
    };
    // Each byte draws the glyph of its Windows-1252 character, whole: the
    // accented letter as wide as its letter and taller; the euro sign
    // (0x80, a control in Latin-1) with pixels; nothing left out.
    const QFont qfont = LogFontToQFont(font);
    struct Case {
        std::string text;
        // Used in failure messages alone; the drawing and the reference glyph both go by the byte
        // in text.
        char16_t ch;
    };
    for (const Case& c : {Case{"\xE9", 0x00E9}, Case{"\x80", 0x20AC}, Case{"\xF1", 0x00F1}, Case{"\xFF", 0x00FF}}) {
        // The cast matters where char is signed: 0xE9 would otherwise become -23 instead of 233
        // and ask for the wrong glyph.
        const GlyphBitmap glyph = RasteriseGlyphs(qfont, static_cast<unsigned char>(c.text[0]), 1).at(0);
        ASSERT_GT(glyph.width, 0) << int(c.ch);
        EXPECT_EQ(DrawnBounds(drawn(c.text), kWhite).size(), QSize(glyph.width, glyph.height)) << int(c.ch);
    }
    const QRect plain = DrawnBounds(drawn("e"), kWhite);
    const QRect accented = DrawnBounds(drawn("\xE9"), kWhite);
    EXPECT_EQ(accented.width(), plain.width());
    EXPECT_GT(accented.height(), plain.height());
    // "V\xE9rtice" is as wide as "Vertice", not "Vrtice".
    const int withAccent = DrawnBounds(drawn("V\xE9rtice"), kWhite).width();
    EXPECT_NEAR(withAccent, DrawnBounds(drawn("Vertice"), kWhite).width(), 1);
    // Dropping the accented letter would narrow the word by its advance, so the margin of 4 pixels
    // separates the two outcomes clearly.
    EXPECT_GT(withAccent, DrawnBounds(drawn("Vrtice"), kWhite).width() + 4);
    EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(LabelCharset, EmptyBaseOnlySetsColour)
{
    // The glyph lists are skipped for a base of 0, since calling them would run whatever lists
    // bear the numbers of the bytes. The colour is still set: 0x00FF8000 is red 0, green 128, blue
    // 255.
    DrawCharsetText(&dc_, &base_, 0x00FF8000, {0, 0, 0}, 0, 0, "abc");
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[0], 0.0f);
    EXPECT_NEAR(c[1], 128.0f / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c[2], 1.0f);
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(LabelCharset, NewContextResetsBasesSoNoListOfAnotherIsDeleted)
{
    const LogFont font = TestFont();
    ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    // Creating a context again zeroes base_ although it is not passed in. List numbers belong to
    // their context, so an old base could equal the one that other_ gets next, and rebuilding the
    // first charset would then delete the second one's lists.
    ASSERT_TRUE(InitOpenGL(target()));
    EXPECT_EQ(base_, 0u);
    // Another construction takes lists in the new context first ...
    const GLuint otherBase = PrepareCharset2D(&dc_, &other_, &font);
    ASSERT_NE(otherBase, 0u);
    // ... then the first one rebuilds: the other's lists survive.
    ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    EXPECT_NE(base_, otherBase);
    EXPECT_TRUE(glIsList(otherBase + 'A'));
}

TEST_F(LabelCharset, FailsWithoutFontOrContext)
{
    EXPECT_EQ(PrepareCharset2D(&dc_, &base_, nullptr), 0u);
    EXPECT_EQ(base_, 0u);
    const LogFont font = TestFont();
    // With no context there is nowhere to make lists, so a valid font fails as well. The context
    // is created again below, for the remaining steps and the teardown.
    DeleteGLContext();
    EXPECT_EQ(PrepareCharset2D(&dc_, &base_, &font), 0u);
    const LogFont huge = TestFont(-5000);
    ASSERT_TRUE(InitOpenGL(target()));
    EXPECT_EQ(PrepareCharset2D(&dc_, &base_, &huge), 0u);
    EXPECT_EQ(base_, 0u);

    // Without a font the charset stays as it was.
    const GLuint built = PrepareCharset2D(&dc_, &base_, &font);
    ASSERT_NE(built, 0u);
    // The result is 0 here and also after the failure below, so it does not tell whether the old
    // lists remain; base_ does. A null font is refused before anything is deleted.
    EXPECT_EQ(PrepareCharset2D(&dc_, &base_, nullptr), 0u);
    EXPECT_EQ(base_, built);
    EXPECT_TRUE(glIsList(built + 'A'));
    // Glyphs that cannot be made: the old lists are deleted and the base is 0.
    EXPECT_EQ(PrepareCharset2D(&dc_, &base_, &huge), 0u);
    EXPECT_EQ(base_, 0u);
    EXPECT_FALSE(glIsList(built + 'A'));
}

TEST_F(LabelCharset, EveryPathLeavesNoGLError)
{
    const LogFont font = TestFont();
    TextSize size;
    ASSERT_NE(PrepareCharset2D(&dc_, &base_, &font), 0u);
    DrawCharsetText(&dc_, &base_, 0x000000FF, {0, 0, 0}, 3, 3, "abc");
    DrawLabelAtSpacePoint(&dc_, 0x000000FF, {1, 0, 0}, 3, 3, "abc", &font);
    // An empty text still gets its appended blank here, while the next call adds none; both are
    // edge sizes for a bitmap.
    DrawTextAtWindowPoint(&size, 0, 1, 0, 0x00FFFFFF, 10, 10, "", &font, &dc_, 1);
    DrawTextAtSpacePoint(&size, {0, 1, 0}, 0, 0, 0, 0x00FFFFFF, "", &font, &dc_);
    DrawScreenText(&size, "12,5", 5, 5, 0, &font, &dc_, 0);
    // Empty caption, no margin and no font at once, in the pressed state.
    DrawButtonFace(&size, 1, "", 5, 5, 0, 0, 0x00C0C0C0, 0x00808080, nullptr, &dc_);
    // OpenGL keeps an error flag until it is read, so one check at the end covers the whole
    // sequence.
    EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
}
