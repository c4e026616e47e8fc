// Drawing a construction into a framebuffer: what is drawn, in which colour,
// and the name labels.
#include "model/element_list.h"

#include "gl_scene.h"
#include "model_fakes.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/text.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <memory>

using namespace fakes;

namespace {

// The picture is small, and the pixel thresholds in the tests below are tied to this size.
constexpr int kW = 160;
constexpr int kH = 120;

// Owns an offscreen target with a GL context and draws the list into it, so the tests judge
// drawing by counting pixels of the image read back.
class DrawConstruction : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        // The order matters: the label charset belongs to the GL context, and the context was set
        // up on the target, so they are released from the innermost outwards.
        ReleaseCharset2D(&labelBase);
        DeleteGLContext();
        target.reset();
    }

    QImage Draw(int showHidden, int withLabels = 0)
    {
        BeginWhiteScene(kW, kH);
        const RenderTarget dc = target->info();
        // A label base of 0 draws no names, which is how the tests without labels avoid needing a
        // font.
        list.DrawAll(showHidden, kHidden, kSelected, 0, &dc, 1, nullptr,
                     withLabels ? static_cast<int>(labelBase) : 0, 0x000000,
                     BoundVector{Point3{0, 0, 15}, Point3{0, 0, 0}});
        // Waits until all drawing has been carried out before the pixels are read.
        glFinish();
        return target->ReadBack();
    }

    static int CountNear(const QImage& image, QColor c)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // Each channel may be off by up to 12, so for white anything from 243 upwards in
                // all three channels still counts as background.
                if (std::abs(p.red() - c.red()) <= 12 && std::abs(p.green() - c.green()) <= 12 &&
                    std::abs(p.blue() - c.blue()) <= 12)
                    ++n;
            }
        return n;
    }
    static int CountNonWhite(const QImage& image)
    {
        return image.width() * image.height() - CountNear(image, QColor(255, 255, 255));
    }

    static constexpr COLORREF kHidden = 0x00202020;  // dark: lighting brightens it
    static constexpr COLORREF kSelected = 0x00FF0000;  // blue

    std::unique_ptr<ExportTarget> target;
    CElementList list;
    GLuint labelBase = 0;
};

TEST_F(DrawConstruction, OnlyListableElementsAreDrawn)
{
    auto* p = FreePoint(0, 0, 0);
    p->style.size = 4;
    p->style.shape = 1;          // a flat point in its colour
    p->style.colour = 0x000000FF;  // red
    list.Append(p);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    const QImage shown = Draw(0);
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(CountDominant(shown, 0), 4);

    p->selected = 1;
    const QImage selected = Draw(0);
    // The selection colour replaces the element's own red completely: blue appears and no red
    // pixel is left.
    EXPECT_GT(CountDominant(selected, 2), 4);
    EXPECT_EQ(CountDominant(selected, 0), 0);
    p->selected = 0;

    p->shown = 0;
    EXPECT_EQ(CountNonWhite(Draw(0)), 0);
    const QImage hidden = Draw(1);
    EXPECT_GT(CountNonWhite(hidden), 4);
    // The hidden colour has equal red, green and blue parts, so no channel dominates in it, and a
    // red pixel would mean that the element's own colour was used.
    EXPECT_EQ(CountDominant(hidden, 0), 0);  // in the hidden colour

    p->shown = 1;
    p->auxiliary = 1;
    // Asking for hidden elements brings back only those with shown at 0. Auxiliary and undefined
    // elements stay out of the picture even then.
    EXPECT_EQ(CountNonWhite(Draw(1)), 0);
    p->auxiliary = 0;
    p->defined = 0;
    EXPECT_EQ(CountNonWhite(Draw(1)), 0);
}

TEST_F(DrawConstruction, SegmentsAndLinesReachAcrossThePicture)
{
    auto* a = FreePoint(-2, 0, 0);
    auto* b = FreePoint(2, 0, 0);
    // The end points are hidden so that every green pixel counted comes from the segment or the
    // line alone.
    a->shown = 0;
    b->shown = 0;
    list.Append(a);
    list.Append(b);
    auto* s = StraightOf(10015, {a, b});
    s->style.shape = 1;
    s->style.colour = 0x0000FF00;
    list.Append(s);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    const int segment = CountDominant(Draw(0), 1);
    EXPECT_GT(segment, 20);
    // The segment is taken out before the line is drawn. Both share the same points and colour, so
    // a larger count can only come from the line running on past the points at -2 and 2.
    list.DeleteElement(s, 0);
    auto* l = StraightOf(10020, {a, b});
    l->style.shape = 1;
    l->style.colour = 0x0000FF00;
    list.Append(l);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    EXPECT_GT(CountDominant(Draw(0), 1), segment);
}

TEST_F(DrawConstruction, NamedElementsGetTheirLabel)
{
    const RenderTarget dc = target->info();
    const LogFont font = MakeLogFont("DejaVu Sans", -16, 700);
    // Without a usable font the test is skipped rather than failed, since labels cannot be drawn
    // at all.
    if (PrepareCharset2D(&dc, &labelBase, &font) == 0)
        GTEST_SKIP() << "no label charset on this machine";
    auto* p = FreePoint(0, 0, 0);
    p->style.size = 0;
    p->style.shape = 1;
    list.Append(p);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // The unnamed point gives the baseline. The name must add more than 20 pixels, and switching
    // the label off must bring back exactly the baseline although the name is still set.
    const int plain = CountNonWhite(Draw(0, 1));
    p->name = "MMM";
    const int named = CountNonWhite(Draw(0, 1));
    EXPECT_GT(named, plain + 20);
    p->labelShown = 0;
    EXPECT_EQ(CountNonWhite(Draw(0, 1)), plain);
}

}  // namespace
