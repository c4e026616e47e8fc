// One-bit glyph bitmaps for the label charset.
#include "platform/glyphs.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

namespace {

QFont TestFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

int SetPixels(const GlyphBitmap& g)
{
    int n = 0;
    for (int row = 0; row < g.height; ++row)
        for (int x = 0; x < g.width; ++x)
            n += g.pixel(x, row) ? 1 : 0;
    return n;
}

}  // namespace

TEST(Glyphs, LettersSitOnTheBaselineWithTheirAdvance)
{
    const QFont font = TestFont(20);
    const QFontMetrics metrics(font);
    const std::vector<GlyphBitmap> glyphs = RasteriseGlyphs(font, 0, 127);
    ASSERT_EQ(glyphs.size(), 127u);

    const GlyphBitmap& h = glyphs['H'];
    EXPECT_EQ(h.xmove, float(metrics.horizontalAdvance(QLatin1Char('H'))));
    EXPECT_EQ(h.ymove, 0.0f);
    EXPECT_EQ(h.yorig, 0.0f);  // no descent: the bottom row is on the baseline
    EXPECT_NEAR(h.height, metrics.capHeight(), 2);
    EXPECT_EQ(int(h.bits.size()), h.bytesPerRow() * h.height);
    // Both stems of the H are solid from bottom to top.
    for (int row = 0; row < h.height; ++row) {
        EXPECT_TRUE(h.pixel(0, row)) << row;
        EXPECT_TRUE(h.pixel(h.width - 1, row)) << row;
    }
    EXPECT_FALSE(h.pixel(h.width / 2, 0));

    const GlyphBitmap& g = glyphs['g'];
    EXPECT_GT(g.yorig, 0.0f);  // reaches below the baseline
    EXPECT_LE(g.yorig, float(metrics.descent() + 1));
}

TEST(Glyphs, BlanksAdvanceAndControlsDoNothing)
{
    const std::vector<GlyphBitmap> glyphs = RasteriseGlyphs(TestFont(16), 0, 256);
    ASSERT_EQ(glyphs.size(), 256u);
    for (int c : {int(' '), 0xA0}) {
        EXPECT_TRUE(glyphs[std::size_t(c)].bits.empty()) << c;
        EXPECT_GT(glyphs[std::size_t(c)].xmove, 0.0f) << c;
    }
    // C0 controls and DEL.
    for (int c : {0, 9, 10, 31, 127}) {
        EXPECT_TRUE(glyphs[std::size_t(c)].bits.empty()) << c;
        EXPECT_EQ(glyphs[std::size_t(c)].xmove, 0.0f) << c;
    }
    // Every other character of the code page has pixels (the soft hyphen
    // aside, which a font may draw as nothing), the codes Windows-1252 leaves
    // undefined the sign for a missing character that text draws for them.
    for (int c = 33; c < 256; ++c) {
        if (c == 127 || c == 0xA0 || c == 0xAD)
            continue;
        EXPECT_GT(SetPixels(glyphs[std::size_t(c)]), 0) << c;
    }
    const QFont font = TestFont(16);
    for (int c : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(glyphs[std::size_t(c)].xmove, float(QFontMetrics(font).horizontalAdvance(QChar(c)))) << c;
}

TEST(Glyphs, NoAntialiasingEvenWhenTheFontAsksForIt)
{
    QFont font = TestFont(24);
    font.setStyleStrategy(QFont::PreferAntialias);
    const std::vector<GlyphBitmap> glyphs = RasteriseGlyphs(font, 'O', 1);
    ASSERT_EQ(glyphs.size(), 1u);
    // A ring: solid at the left edge's middle, hollow in the centre.
    const GlyphBitmap& o = glyphs[0];
    EXPECT_TRUE(o.pixel(0, o.height / 2));
    EXPECT_FALSE(o.pixel(o.width / 2, o.height / 2));
}

TEST(Glyphs, HighCodesAreWindows1252)
{
    const std::vector<GlyphBitmap> glyphs = RasteriseGlyphs(TestFont(20), 0xE9, 1);  // e acute
    ASSERT_EQ(glyphs.size(), 1u);
    const std::vector<GlyphBitmap> plain = RasteriseGlyphs(TestFont(20), 'e', 1);
    EXPECT_GT(glyphs[0].height, plain[0].height);  // the accent stands above
    EXPECT_EQ(glyphs[0].xmove, plain[0].xmove);

    // 0x80 is the euro sign (a control in Latin-1, which would draw nothing).
    const QFont font = TestFont(20);
    const GlyphBitmap euro = RasteriseGlyphs(font, 0x80, 1).at(0);
    EXPECT_GT(SetPixels(euro), 10);
    EXPECT_EQ(euro.xmove, float(QFontMetrics(font).horizontalAdvance(QChar(0x20AC))));
}

TEST(Glyphs, RefusesBadRangesAndHugeFonts)
{
    EXPECT_TRUE(RasteriseGlyphs(TestFont(16), -1, 5).empty());
    EXPECT_TRUE(RasteriseGlyphs(TestFont(16), 250, 10).empty());
    EXPECT_TRUE(RasteriseGlyphs(TestFont(16), 0, 0).empty());
    EXPECT_TRUE(RasteriseGlyphs(TestFont(kMaxGlyphPixelHeight * 2), 'A', 1).empty());
}
