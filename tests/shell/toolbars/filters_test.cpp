// The filters' sample values, the key colour and the pipeline over a bitmap.
#include "shell/toolbar_images.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Rgb = std::array<int, 3>;

// Sends one colour through the pipeline: a 1 x 1 bitmap is attached, filtered and read back from
// the bitmap, not from img. The key colour 0xFF00FF reads the same whether red or blue is the low
// byte.
Rgb RunFilters(const Rgb& in, bool disabled)
{
    QImage img(1, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(in[0], in[1], in[2]));
    CProcessedBitmap b(0xFFFFFF);
    b.Attach(img);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to return
    // one.
    EXPECT_TRUE(disabled ? b.MakeDisabledImage(0xFF00FF) : b.MakeNormalImage(0xFF00FF));
    const QRgb c = b.Image().pixel(0, 0);
    return {qRed(c), qGreen(c), qBlue(c)};
}

struct FilterCase {
    Rgb in;
    Rgb out;
};

class NormalSet : public ::testing::TestWithParam<FilterCase> {};
class DisabledSet : public ::testing::TestWithParam<FilterCase> {};

TEST_P(NormalSet, TwoLightenPassesGiveTheSampleValue) { EXPECT_EQ(RunFilters(GetParam().in, false), GetParam().out); }

TEST_P(DisabledSet, GreyThenThreeLightenPassesGiveTheSampleValue)
{
    EXPECT_EQ(RunFilters(GetParam().in, true), GetParam().out);
}

// The midpoint of the largest and smallest channel rises by 4 to 5: 64, 128, 192 has the midpoint
// 128 and gives 70, 132, 194 with the midpoint 132. White is at the limit already, and the last
// case is the key colour, which passes unchanged.
INSTANTIATE_TEST_SUITE_P(Samples, NormalSet,
                         ::testing::Values(FilterCase{{255, 255, 255}, {255, 255, 255}},
                                           FilterCase{{0, 0, 0}, {4, 4, 4}},
                                           FilterCase{{255, 0, 0}, {255, 10, 10}},
                                           FilterCase{{0, 0, 255}, {10, 10, 255}},
                                           FilterCase{{128, 128, 128}, {132, 132, 132}},
                                           FilterCase{{64, 128, 192}, {70, 132, 194}},
                                           FilterCase{{255, 0, 255}, {255, 0, 255}}));

// The grey value plus 60, limited at 255: 64, 128, 192 weighs (3 * 64 + 6 * 128 + 192) / 10 = 115
// and ends at 175. The key colour would come out as 102 + 60 = 162 if it were not left alone.
INSTANTIATE_TEST_SUITE_P(Samples, DisabledSet,
                         ::testing::Values(FilterCase{{0, 0, 0}, {60, 60, 60}},
                                           FilterCase{{255, 0, 0}, {136, 136, 136}},
                                           FilterCase{{0, 255, 0}, {213, 213, 213}},
                                           FilterCase{{0, 0, 255}, {85, 85, 85}},
                                           FilterCase{{255, 255, 255}, {255, 255, 255}},
                                           FilterCase{{64, 128, 192}, {175, 175, 175}},
                                           FilterCase{{255, 0, 255}, {255, 0, 255}}));

// Takes red, green, blue but fills Pixel32 in its own order, blue first. The fourth byte 0x5A lets
// a test tell a copied pixel from a computed one, which gets 0 there.
Pixel32 Px(int r, int g, int b) { return Pixel32{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r), 0x5A}; }

TEST(GreyFilter, WeighsRedThreeGreenSixBlueOneOverTen)
{
    CGrayProcessor gray;
    const Pixel32 in[] = {Px(255, 0, 0), Px(0, 255, 0), Px(0, 0, 255), Px(255, 255, 255), Px(0, 0, 0)};
    Pixel32 out[5];
    ASSERT_TRUE(gray.Process(in, 5, 1, out, 5, 1));
    // The division by ten drops the remainder: 3 * 255 / 10 = 76.5 gives 76, and 255 / 10 = 25.5
    // gives 25.
    const int expected[] = {76, 153, 25, 255, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out[i].red, expected[i]);
        EXPECT_EQ(out[i].green, expected[i]);
        EXPECT_EQ(out[i].blue, expected[i]);
        EXPECT_EQ(out[i].unused, 0);
    }
}

TEST(GreyFilter, CopiesTheKeyColourWithAllFourBytes)
{
    CGrayProcessor gray;
    gray.SetKeyColor(255, 0, 255);
    const Pixel32 in[] = {Px(255, 0, 255)};
    Pixel32 out[1];
    gray.Process(in, 1, 1, out, 1, 1);
    EXPECT_EQ(out[0].red, 255);
    EXPECT_EQ(out[0].green, 0);
    EXPECT_EQ(out[0].blue, 255);
    EXPECT_EQ(out[0].unused, 0x5A);
}

TEST(LightenFilter, FirstPassOfPureRedAndLimits)
{
    // Pure red has luminance 0.5 at full saturation; at 0.51 the lower channels are 2 * 0.51 - 1 =
    // 0.02 of 255, so 5. White cannot go higher.
    CLightenProcessor up(0.01f);
    const Pixel32 in[] = {Px(255, 0, 0), Px(255, 255, 255)};
    Pixel32 out[2];
    up.Process(in, 2, 1, out, 2, 1);
    EXPECT_EQ(out[0].red, 255);
    EXPECT_EQ(out[0].green, 5);
    EXPECT_EQ(out[0].blue, 5);
    EXPECT_EQ(out[1].red, 255);

    CLightenProcessor down(-0.5f);
    const Pixel32 black[] = {Px(0, 0, 0), Px(100, 100, 100)};
    down.Process(black, 2, 1, out, 2, 1);
    EXPECT_EQ(out[0].red, 0);
    EXPECT_EQ(out[1].red, 0);  // limited at 0
}

TEST(LightenFilter, KeepsEveryChannelInItsPlace)
{
    CLightenProcessor up(0.05f);
    // Green and blue trade places between the two pixels, so a filter that wrote the larger value
    // to a fixed channel would fail on one of them.
    const Pixel32 in[] = {Px(40, 90, 200), Px(40, 200, 90)};
    Pixel32 out[2];
    up.Process(in, 2, 1, out, 2, 1);
    EXPECT_GT(out[0].blue, out[0].green);
    EXPECT_GT(out[1].green, out[1].blue);
}

TEST(HlsColor, RedMaximumWithEqualGreenAndBlueHasHue360AndRoundTrips)
{
    CHlsColor c(200, 100, 100);
    EXPECT_EQ(c.GetHue(), 360.0f);
    // Setting the luminance to its own value makes the channels be computed back from the HLS
    // values.
    c.SetLuminance(c.GetLuminance());
    EXPECT_EQ(c.GetRed(), 200);
    EXPECT_EQ(c.GetGreen(), 100);
    EXPECT_EQ(c.GetBlue(), 100);

    CHlsColor t(128, 64, 64);
    t.SetLuminance(t.GetLuminance());
    EXPECT_EQ(t.GetRed(), 128);
    EXPECT_EQ(t.GetGreen(), 63);
    EXPECT_EQ(t.GetBlue(), 63);
}

TEST(HlsColor, ColorRefChannelOrderIsRedLow)
{
    CHlsColor c(ColorRef(0x0030A0F0));
    EXPECT_EQ(c.GetRed(), 0xF0);
    EXPECT_EQ(c.GetGreen(), 0xA0);
    EXPECT_EQ(c.GetBlue(), 0x30);
}

TEST(FillPixels, BlackWhiteAndOtherColours)
{
    Pixel32 p[2];
    FillPixels(p, 2, 1, 0);
    // The fourth byte follows the colour: 0 for black, 0xFF for white, and 0 again for the mixed
    // colour below.
    EXPECT_EQ(p[1].unused, 0);
    FillPixels(p, 2, 1, 0xFFFFFF);
    EXPECT_EQ(p[1].unused, 0xFF);
    EXPECT_EQ(p[1].red, 0xFF);
    FillPixels(p, 2, 1, 0x00123456);
    EXPECT_EQ(p[0].red, 0x56);
    EXPECT_EQ(p[0].green, 0x34);
    EXPECT_EQ(p[0].blue, 0x12);
    EXPECT_EQ(p[0].unused, 0);
}

TEST(Pipeline, WithoutBitmapFailsAndWithoutFiltersChangesNothing)
{
    CProcessedBitmap empty;
    CGrayProcessor gray;
    EXPECT_FALSE(empty.ProcessPixels({&gray}));
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(qRgb(1, 2, 3));
    CProcessedBitmap b;
    b.Attach(img);
    EXPECT_TRUE(b.ProcessPixels({}));
    EXPECT_EQ(b.Image().pixel(2, 1), qRgb(1, 2, 3));
}

// A filter that fails leaves the bitmap as it was.
class FailingFilter : public CPixelProcessor {
public:
    bool Process(const Pixel32*, int, int, Pixel32*, int, int) override { return false; }
};

TEST(Pipeline, AFailingFilterKeepsTheOldBitmap)
{
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(qRgb(10, 20, 30));
    CProcessedBitmap b;
    b.Attach(img);
    CGrayProcessor gray;
    FailingFilter fail;
    // The grey filter has already succeeded when the second one fails. Had its result been kept,
    // each channel would be (30 + 120 + 30) / 10 = 18.
    EXPECT_FALSE(b.ProcessPixels({&gray, &fail}));
    EXPECT_EQ(b.Image().pixel(1, 1), qRgb(10, 20, 30));
}

TEST(Strips, MagentaIsTransparentAndTheStripIsCutIntoImages)
{
    QImage strip(60, 30, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    // Column 31 of the 60 wide strip is column 1 of the second 30 wide image.
    strip.setPixel(31, 2, qRgb(0, 0, 200));
    const auto images = CutMaskedImages(strip, 0xFF00FF, 30, 30);
    ASSERT_EQ(images.size(), 2u);
    const QImage second = images[1].toImage();
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0);
    EXPECT_EQ(second.pixel(1, 2), qRgb(0, 0, 200));
}

}  // namespace
