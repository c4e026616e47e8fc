// Rich-text boxes in the frame: placement, frame, scaling and clipping.
#include "gl_fixture.h"

#include "render/rich_text.h"

#include <QElapsedTimer>

#include <climits>
#include <string>

namespace {

// Draws RTF text through DrawRichText into the fixture's OpenGL frame, reads the pixels back and
// checks where the box, its frame and its ink landed. The box is given in window-system
// coordinates with y down, while the picture is checked with y up, so in the 600-row view a bottom
// edge of 150 becomes row 450. RichTextInFrame supplies the render target dc_, whose dpiY over the
// layout resolution passed to the call gives the scale. RichTextImage is tested by itself, as the
// picture maker that needs no frame.
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
// COLORREF keeps red in the lowest byte, so blue sits in bits 16 to 23.
constexpr COLORREF kBlueRef = 0x00FF0000;

// Two lines of large red text.
const std::string kRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\cf1\\b\\fs40 HHHH\\par \\f1 abg\\par}";

}  // namespace

class RichTextInFrame : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        dc_ = renderTarget();
        // Equal to the layout resolution most tests pass, so one layout pixel is one frame pixel;
        // the scaling test raises it to 192.
        dc_.dpiY = 96;
    }
    RenderTarget dc_;
};

TEST_F(RichTextInFrame, TextLiesInsideTheBoxAndTheFrameOnItsEdge)
{
    DrawRichText(kNoBorder, 100, 50, 300, 150, 96, kRtf, &dc_);
    QImage image = ReadPixels();
    SaveForInspection(image, "rich_text_plain");
    const QRect text = DrawnBounds(image, kWhite);
    ASSERT_FALSE(text.isEmpty());
    // Window-system box (100, 50)-(300, 150) is OpenGL x 100..299, y 450..549.
    EXPECT_TRUE(QRect(100, 450, 200, 100).contains(text)) << text.x() << "," << text.y() << " "
                                                          << text.width() << "x" << text.height();
    EXPECT_GT(CountNear(image, kRed, 60), 50);
    EXPECT_EQ(CountNear(image, kBlue, 60), 0);

    Clear();
    DrawRichText(kBlueRef, 100, 50, 300, 150, 96, kRtf, &dc_);
    image = ReadPixels();
    SaveForInspection(image, "rich_text_framed");
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(100, 450, 200, 100));
    // The 2-pixel frame runs along all four edges.
    for (const QPoint p : {QPoint(101, 500), QPoint(298, 500), QPoint(200, 451), QPoint(200, 548)})
        EXPECT_TRUE(ColorNear(PixelAt(image, p.x(), p.y()), kBlue)) << p.x() << "," << p.y();
    EXPECT_TRUE(ColorNear(PixelAt(image, 250, 460), kWhite));  // inside, clear colour
}

TEST_F(RichTextInFrame, ScaledByTargetResolutionOverLayoutResolution)
{
    DrawRichText(kBlueRef, 100, 50, 300, 150, 96, kRtf, &dc_);
    const QImage once = ReadPixels();
    Clear();
    dc_.dpiY = 192;
    // The bottom edge 350 is row 600 - 350 = 250, which is where the doubled box must keep its
    // lower left corner while it grows up and to the right.
    DrawRichText(kBlueRef, 100, 250, 300, 350, 96, kRtf, &dc_);
    const QImage twice = ReadPixels();
    SaveForInspection(twice, "rich_text_192dpi");
    // 200 x 100 laid out at 96 dpi is 400 x 200 at 192, lower left corner kept.
    EXPECT_EQ(DrawnBounds(twice, kWhite), QRect(100, 250, 400, 200));
    const int redOnce = CountNear(once, kRed, 60);
    const int redTwice = CountNear(twice, kRed, 60);
    // Doubling both directions gives about four times the ink; the bounds of 3 and 5 leave room
    // for edge pixels that round differently at the two sizes.
    EXPECT_GT(redTwice, 3 * redOnce);
    EXPECT_LT(redTwice, 5 * redOnce);
}

TEST_F(RichTextInFrame, NoLayoutResolutionOrEmptyBoxDrawsNothing)
{
    // The calls share one frame without clearing between them, so the single count at the end
    // fails if one of them leaves a pixel.
    DrawRichText(kBlueRef, 100, 50, 300, 150, 0, kRtf, &dc_);
    DrawRichText(kBlueRef, 100, 50, 300, 150, -96, kRtf, &dc_);
    // Left equals right here, so the width is 0; the next call swaps the corners, which makes both
    // sizes negative.
    DrawRichText(kBlueRef, 100, 50, 100, 150, 96, kRtf, &dc_);
    DrawRichText(kBlueRef, 300, 150, 100, 50, 96, kRtf, &dc_);
    // The box is a plain 5 x 5, but turning its y round in int would overflow: 600 - (INT_MIN + 5)
    // is above INT_MAX.
    DrawRichText(kBlueRef, INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5, 96, kRtf, &dc_);
    DrawRichText(kBlueRef, 2000, 50, 2100, 150, 96, kRtf, &dc_);  // right of the view
    EXPECT_EQ(CountDiffering(ReadPixels(), kWhite), 0);
}

TEST_F(RichTextInFrame, HugeBoxesMakeOnlyTheirVisiblePart)
{
    QElapsedTimer clock;
    clock.start();
    // The width INT_MAX - INT_MIN is 2^32 - 1 and does not fit an int.
    DrawRichText(kBlueRef, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 96, kRtf, &dc_);
    // Layout at 1 dpi on a 96 dpi target scales by 96, so the 100,000,300 wide box would need
    // about 9.6 billion columns if it were made whole.
    DrawRichText(kBlueRef, -100000000, 50, 300, 150, 1, kRtf, &dc_);
    EXPECT_LT(clock.elapsed(), 20000);
    // A box hanging over the left edge starts one pixel in, as every blit does.
    Clear();
    // Columns -50 to -1 are cut off, leaving 150 of the 200, and these are drawn from x = 1. The
    // right frame columns, 148 and 149 by the box's own position, therefore land on 149 and 150.
    DrawRichText(kBlueRef, -50, 50, 150, 150, 96, kRtf, &dc_);
    const QImage image = ReadPixels();
    EXPECT_EQ(DrawnBounds(image, kWhite), QRect(1, 450, 150, 100));
    // Its right frame edge is where the whole box would put it, one pixel on.
    EXPECT_TRUE(ColorNear(PixelAt(image, 149, 500), kBlue));
}

TEST_F(RichTextInFrame, DrawnBehindTheScene)
{
    // The quad fills the view at z = 0 before the text is drawn, so drawing order would put the
    // text on top and only the depth test can hide it. Lighting is off so that the quad comes out
    // in plain green.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glColor3ub(0, 255, 0);
    glBegin(GL_QUADS);
    glVertex3d(-20, -20, 0);
    glVertex3d(20, -20, 0);
    glVertex3d(20, 20, 0);
    glVertex3d(-20, 20, 0);
    glEnd();
    glEnable(GL_LIGHTING);
    DrawRichText(kBlueRef, 100, 50, 300, 150, 96, kRtf, &dc_);
    const QImage image = ReadPixels();
    EXPECT_TRUE(ColorNear(PixelAt(image, 101, 500), kGreen));
    EXPECT_EQ(CountNear(image, kRed, 60), 0);
}

TEST(RichTextImage, SymbolRunsAreDrawnAndThePartIsCut)
{
    const QImage whole = RichTextImage(kRtf, 200, 100, 1.0, 96, 0x00FFFFFF, kNoBorder);
    ASSERT_EQ(whole.size(), QSize(200, 100));
    // The last rectangle picks columns 10 to 59 and rows 20 to 49 of the whole picture, so pixel
    // (0, 0) of the part must equal (10, 20) of the whole. Layout must not depend on the part
    // asked for.
    const QImage part = RichTextImage(kRtf, 200, 100, 1.0, 96, 0x00FFFFFF, kNoBorder, QRectF(10, 20, 50, 30));
    ASSERT_EQ(part.size(), QSize(50, 30));
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x + 10, y + 20)) << x << "," << y;
    // The second line (Greek twins in the Symbol face) has ink.
    int ink = 0;
    // QImage rows count from the top, so rows 50 to 99 are the lower half, below the first line of
    // 20 point text (about 27 pixels at 96 dpi).
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ink += QColor(whole.pixel(x, y)) != kWhite;
    EXPECT_GT(ink, 20);
}

TEST_F(RichTextInFrame, RedrawnPicturesFollowTheTextAndTheFrame)
{
    // Box, resolution and border stay the same as for kRtf, so the RTF string alone tells the two
    // pictures apart; a picture reused by its size would still show red.
    const std::string other = "{\\rtf1{\\colortbl ;\\red0\\green255\\blue0;}\\cf1\\fs40 WWWW\\par}";
    DrawRichText(kNoBorder, 100, 50, 300, 150, 96, kRtf, &dc_);
    const QImage first = ReadPixels();
    Clear();
    DrawRichText(kNoBorder, 100, 50, 300, 150, 96, kRtf, &dc_);
    EXPECT_EQ(ReadPixels(), first);
    Clear();
    DrawRichText(kNoBorder, 100, 50, 300, 150, 96, other, &dc_);
    QImage image = ReadPixels();
    EXPECT_EQ(CountNear(image, kRed, 60), 0);
    EXPECT_GT(CountNear(image, kGreen, 60), 50);
    Clear();
    DrawRichText(kBlueRef, 100, 50, 300, 150, 96, kRtf, &dc_);
    image = ReadPixels();
    // A 2-pixel frame round 200 x 100 covers 800 + 384 = 1184 pixels, well over the limit.
    EXPECT_GT(CountNear(image, kBlue), 500);
    // The value is cyan, red being the low byte. The point read below lies inside the box but away
    // from the text, so a picture kept from the white frame would show up there.
    Clear(0x00FFFF00);  // another clear colour
    DrawRichText(kNoBorder, 100, 50, 300, 150, 96, kRtf, &dc_);
    EXPECT_TRUE(ColorNear(PixelAt(ReadPixels(), 290, 460), QColor(0, 255, 255)));
}
