// Circles, arcs and spheres drawn into a framebuffer: where their pixels lie.
#include "model/element_list.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/text.h"

#include "gl_scene.h"
#include "pixel_count.h"
#include "round_fixture.h"

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace roundfix;

namespace {

// Draws circles, arcs and spheres into a small offscreen image and counts coloured pixels by
// region, so the tests check where a shape lies, not its exact pixels. The fixture sets up the
// target and then OpenGL, and each Draw recomputes, paints, reads the image back and returns it.
// Regions are given in pixels from the picture's centre with y upwards. Shapes are red and labels
// dark, so the two can be counted separately in one image.
constexpr int kW = 160;
constexpr int kH = 120;

class DrawRound : public RoundTest {
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        // The charset is released while the context still exists, and the target goes last because
        // the context draws into it.
        ReleaseCharset2D(&labelBase);
        DeleteGLContext();
        target.reset();
    }

    // The scene seen from (0, 0, 15) towards the origin; about 9.7 pixels a unit.
    QImage Draw()
    {
        // Recomputing here lets a test move a parent point and simply draw again.
        Recompute();
        fakes::BeginWhiteScene(kW, kH);
        const RenderTarget dc = target->info();
        list.DrawAll(0, 0x202020, 0xFF0000, 0, &dc, 1, nullptr, static_cast<int>(labelBase), 0x000000,
                     BoundVector{Point3{0, 0, 15}, Point3{0, 0, 0}});
        // All drawing must be finished before the pixels are read back.
        glFinish();
        QImage image = target->ReadBack();
        // When the variable is set, each picture is also saved, under its value as a prefix and a
        // running number.
        if (const char* dump = std::getenv("ROUND_DRAW_DUMP"))
            image.save(QString(dump) + QString::number(++dumps) + ".png");
        return image;
    }

    // Dark pixels (label text) whose position passes.
    static int CountDark(const QImage& image, const std::function<bool(int, int)>& where)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor p = image.pixelColor(x, y);
                // All three channels must be low, which keeps the red lines out. The pixel at
                // column 0, row 0 is passed on as (-80, 60).
                if (p.red() < 60 && p.green() < 60 && p.blue() < 60 && where(x - kW / 2, kH / 2 - y))
                    ++n;
            }
        return n;
    }

    // Red-dominated pixels whose position (from the picture's centre, y up) passes.
    static int CountRed(const QImage& image, const std::function<bool(int, int)>& where)
    {
        return fakes::CountRedPixels(image, where);
    }

    // Styles an element so that CountRed finds it, and returns it so that calls can be nested. The
    // lowest byte of the colour is red.
    template <class T>
    T* Red(T* e)
    {
        e->style.colour = 0x000000FF;
        e->style.size = 3;
        e->style.shape = e->kind == kKindSphere ? 0 : 1;  // flat lines of a few pixels
        return e;
    }
    // Free points that are not drawn.
    CPointElement* Hidden(double x, double y, double z)
    {
        // The point still serves as a parent, but leaves no pixels of its own to upset the counts.
        auto* p = P(x, y, z);
        p->shown = 0;
        return p;
    }

    std::unique_ptr<ExportTarget> target;
    GLuint labelBase = 0;
    int dumps = 0;
};

bool Within(int dx, int dy, double lo, double hi)
{
    const double r = std::hypot(dx, dy);
    return r >= lo && r <= hi;
}

TEST_F(DrawRound, CircleIsARingAboutItsCentre)
{
    Red(Circle(10030, {Hidden(3, 0, 0), Hidden(0, 3, 0), Hidden(-3, 0, 0)}));
    const QImage image = Draw();
    ASSERT_FALSE(image.isNull());
    // Radius 3 at about 9.7 pixels a unit is 29 pixels, so the band from 24 to 34 leaves 5 on
    // either side.
    const int ring = CountRed(image, [](int x, int y) { return Within(x, y, 24, 34); });
    EXPECT_GT(ring, 100);
    EXPECT_EQ(CountRed(image, [](int x, int y) { return !Within(x, y, 24, 34); }), 0);
    // All round: each quarter has its share.
    EXPECT_GT(CountRed(image, [](int x, int y) { return x > 5 && y > 5; }), ring / 6);
    EXPECT_GT(CountRed(image, [](int x, int y) { return x < -5 && y < -5; }), ring / 6);
}

TEST_F(DrawRound, ArcsDrawOnlyTheirOwnPart)
{
    // The arc runs from the first point through the second to the third, here the upper half, so
    // nothing may show below the centre.
    auto* arc = Red(Arc(10045, {Hidden(3, 0, 0), Hidden(0, 3, 0), Hidden(-3, 0, 0)}));
    QImage image = Draw();
    EXPECT_GT(CountRed(image, [](int x, int y) { return y > 3 && Within(x, y, 24, 34); }), 50);
    EXPECT_EQ(CountRed(image, [](int, int y) { return y < -3; }), 0);
    // Collinear points with the middle one between: the segment only.
    static_cast<CPointElement*>(arc->parents[1])->position = Point3{1, 0, 0};
    image = Draw();
    // The ends at x = 3 and -3 lie 29 pixels out, so there must be pixels within 25 and none
    // beyond 35.
    EXPECT_GT(CountRed(image, [](int x, int y) { return std::abs(y) < 4 && std::abs(x) < 25; }), 30);
    EXPECT_EQ(CountRed(image, [](int x, int) { return std::abs(x) > 35; }), 0);
    // The first point between the others: the line without that segment.
    static_cast<CPointElement*>(arc->parents[1])->position = Point3{-5, 0, 0};
    static_cast<CPointElement*>(arc->parents[0])->position = Point3{-2, 0, 0};
    static_cast<CPointElement*>(arc->parents[2])->position = Point3{2, 0, 0};
    image = Draw();
    EXPECT_GT(CountRed(image, [](int x, int y) { return std::abs(y) < 4 && x > 40; }), 20);
    EXPECT_GT(CountRed(image, [](int x, int y) { return std::abs(y) < 4 && x < -40; }), 20);
    EXPECT_EQ(CountRed(image, [](int x, int) { return x > -14 && x < 14; }), 0);
    // All three points together: nothing.
    for (int i = 0; i < 3; ++i)
        static_cast<CPointElement*>(arc->parents[i])->position = Point3{1, 1, 1};
    image = Draw();
    EXPECT_EQ(arc->arcShape, kArcDegenerate);
    EXPECT_EQ(CountRed(image, [](int, int) { return true; }), 0);
}

TEST_F(DrawRound, SphereIsAFilledDisc)
{
    auto* s = Red(Sphere(10060, {Hidden(0, 0, 0), Hidden(0, 2, 0)}));
    s->style.transparency = 0;
    const QImage image = Draw();
    // Radius 2 is about 19 pixels. A full disc of 16 has some 800 pixels, so more than 400 rules
    // out a mere outline.
    EXPECT_GT(CountRed(image, [](int x, int y) { return Within(x, y, 0, 16); }), 400);
    EXPECT_EQ(CountRed(image, [](int x, int y) { return !Within(x, y, 0, 23); }), 0);
}

// Names stand opposite a circle's stored point, at the middle of an arc and
// above a sphere.
TEST_F(DrawRound, LabelsStandWhereEachClassPutsThem)
{
    const RenderTarget dc = target->info();
    const LogFont font = MakeLogFont("DejaVu Sans", -12, 700);
    // Without a charset there are no label pixels to count, so the test is skipped rather than
    // failed.
    if (PrepareCharset2D(&dc, &labelBase, &font) == 0)
        GTEST_SKIP() << "no label charset on this machine";
    auto* circle = Red(Circle(10030, {Hidden(5, 0, 0), Hidden(0, 5, 0), Hidden(-5, 0, 0)}));
    circle->name = "M";
    QImage image = Draw();
    // The stored point (5, 0, 0) is 48 pixels to the right, so the name must be about as far to
    // the left.
    EXPECT_GT(CountDark(image, [](int x, int y) { return x < -40 && std::abs(y) < 15; }), 5);
    EXPECT_EQ(CountDark(image, [](int x, int) { return x > 0; }), 0);
    // The name is removed so that the next picture has only one label; the circle itself stays,
    // but red does not count as dark.
    circle->name.reset();
    auto* arc = Red(Arc(10045, {Hidden(4, 0, 0), Hidden(0, 4, 0), Hidden(-4, 0, 0)}));
    arc->name = "M";
    image = Draw();
    // The middle of the arc is (0, 4, 0), about 39 pixels above the centre.
    EXPECT_GT(CountDark(image, [](int x, int y) { return std::abs(x) < 15 && y > 30; }), 5);
    EXPECT_EQ(CountDark(image, [](int, int y) { return y < 20; }), 0);
    arc->name.reset();
    auto* sphere = Red(Sphere(10060, {Hidden(0, -3, 0), Hidden(0, -1, 0)}));
    sphere->name = "M";
    image = Draw();
    // Above its top (+z), which faces this camera: over the centre's image.
    EXPECT_GT(CountDark(image, [](int x, int y) { return std::abs(x) < 20 && std::abs(y + 29) < 15; }), 5);
    EXPECT_EQ(CountDark(image, [](int, int y) { return y > -5; }), 0);
}

}  // namespace
