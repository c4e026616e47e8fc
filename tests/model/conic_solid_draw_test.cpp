// Conics, cylinders and cones drawn into a framebuffer, with their labels.
#include "model/elements/conic.h"
#include "model/elements/cylinder_cone.h"

#include "gl_scene.h"
#include "model_fakes.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"
#include "render/projection.h"
#include "render/text.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <memory>

using namespace fakes;

namespace {

constexpr int kW = 200;
constexpr int kH = 150;

// Each test builds its elements into the list, recomputes them, renders with Draw and probes
// pixels around the projection of known space points. Recomputing must come before Draw, which
// draws the elements as they stand.
class DrawShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetApp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        // The charset is released while the GL context still exists, then the context goes, and
        // last the target it was initialised on.
        ReleaseCharset2D(&labelBase);
        DeleteGLContext();
        target.reset();
    }

    // Renders the current list into the target and returns the picture. With withLabels at 0 the
    // label base passed on is 0, even if a charset has been prepared.
    QImage Draw(int withLabels = 0)
    {
        BeginWhiteScene(kW, kH);
        const RenderTarget dc = target->info();
        list.DrawAll(0, 0x202020, 0xFF0000, 0, &dc, 1, nullptr,
                     withLabels ? static_cast<int>(labelBase) : 0, 0x000000,
                     BoundVector{Point3{0, 0, 15}, Point3{0, 0, 0}});
        // glFinish returns once the commands issued so far are complete, so the read-back gets the
        // whole scene.
        glFinish();
        return target->ReadBack();
    }
    // Pixels near the picture of p (within 3 pixels) whose channel stands out.
    static int DominantNear(const QImage& image, Point3 p, int channel)
    {
        const Point3 w = ProjectToWindow(p);
        const int cx = static_cast<int>(std::lround(w.x));
        // Window y counts up from the bottom while image rows count down from the top, so a window
        // y of 0 becomes row 149.
        const int cy = kH - 1 - static_cast<int>(std::lround(w.y));
        int n = 0;
        for (int y = cy - 3; y <= cy + 3; ++y)
            for (int x = cx - 3; x <= cx + 3; ++x) {
                // A block that hangs over the border is clipped, and a point outside the picture
                // simply counts fewer pixels, down to 0.
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                    continue;
                const QColor q = image.pixelColor(x, y);
                const int c[3] = {q.red(), q.green(), q.blue()};
                // The channel must lead both others by more than 40, so white and grey give no
                // match however bright they are. The modulo finds the other two: for blue, 2, they
                // are 0 and 1. The result lies between 0 and 49.
                if (c[channel] > 80 && c[channel] > c[(channel + 1) % 3] + 40 &&
                    c[channel] > c[(channel + 2) % 3] + 40)
                    ++n;
            }
        return n;
    }
    static int NonWhite(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != QColor(255, 255, 255))
                    ++n;
        return n;
    }
    // Adds a hidden defining point, so that the pixels found come from the shapes and not from
    // their parents. It enters the list before the element built on it.
    CPointElement* Point(Point3 p)
    {
        CPointElement* e = FreePoint(p.x, p.y, p.z);
        e->shown = 0;
        list.Append(e);
        return e;
    }
    // Returns the argument with its own type, so an element can be created, listed and kept in one
    // expression.
    template <class T>
    T* Add(T* e)
    {
        list.Append(e);
        return e;
    }

    std::unique_ptr<ExportTarget> target;
    CElementList list;
    // Stays 0 unless a test prepares a charset.
    GLuint labelBase = 0;
};

TEST_F(DrawShapes, ConicsAreDrawnAlongTheirCurve)
{
    const double r2 = std::sqrt(2.0);
    // Colours carry red in the low byte, so 0x0000FF is channel 0 for DominantNear and 0xFF0000 is
    // blue, channel 2.
    auto* ellipse = new CConic(10040, Row(3, 0x0000FF), 0);  // red
    int i = 0;
    for (Point3 p : {Point3{-3, 0, 0}, {3, 0, 0}, {0, 1.5, 0}, {0, -1.5, 0},
                     {3 / r2, 1.5 / r2, 0}})
        ellipse->parents[i++] = Point(p);
    Add(ellipse);
    auto* pair = new CConic(10040, Row(3, 0x00FF00), 0);  // green: y = 3 and x = 4
    i = 0;
    // Three of the points lie on y = 3. A conic that holds three points of a line holds the whole
    // line, so this one splits into y = 3 and the line through the other two points, x = 4.
    for (Point3 p : {Point3{-1, 3, 0}, {0, 3, 0}, {1, 3, 0}, {4, 0, 0}, {4, 1, 0}})
        pair->parents[i++] = Point(p);
    Add(pair);
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    ASSERT_EQ(ellipse->conicClass, kConicEllipse);
    ASSERT_EQ(pair->conicClass, kConicLinePair);
    const QImage image = Draw();
    ASSERT_FALSE(image.isNull());
    for (double t : {0.0, 0.2, 0.45, 0.7, 0.9}) {
        Point3 p;
        ASSERT_EQ(ellipse->PointAt(t, &p), 1);
        EXPECT_GT(DominantNear(image, p, 0), 0) << t;
    }
    EXPECT_EQ(DominantNear(image, {0, 0, 0}, 0), 0);  // nothing inside
    // Both probes lie beyond the defining points, which span x from -1 to 1 on one line and y from
    // 0 to 1 on the other.
    EXPECT_GT(DominantNear(image, {-4, 3, 0}, 1), 0);  // whole lines
    EXPECT_GT(DominantNear(image, {4, -2.5, 0}, 1), 0);
    EXPECT_EQ(DominantNear(image, {2, 1.5, 0}, 1), 0);

    // Undefined conics are not drawn.
    ellipse->defined = 0;
    // The flags are cleared by hand and must not be followed by a recomputation, which would set
    // them again. With the points hidden, a single pixel that is not white fails the check.
    pair->defined = 0;
    EXPECT_EQ(NonWhite(Draw()), 0);
}

TEST_F(DrawShapes, CylinderAndConeAreSolids)
{
    // A cylinder of radius 1 along x from -4 to -1 and a cone with its base circle
    // of radius 1.5 at x = 1 and its apex at (4, 0, 0).
    auto* axis = Add(StraightOf(10015, {Point({-4, 0, 0}), Point({-1, 0, 0})}));
    auto* cylinder = Add(static_cast<CCylinder*>(
        Derived(new CCylinder(10061, Row(0, 0x00FF00), 0), {Point({-2, 1, 0}), axis})));
    // The parents are a surface point, the base centre and the apex. The point (2, 1, 0) is 1 from
    // the axis and 2 from the apex along it, and the height is 3, so the base radius is 1 * 3 / 2
    // = 1.5.
    auto* cone = Add(static_cast<CCone*>(Derived(new CCone(10062, Row(0, 0xFF0000), 0),
                                                 {Point({2, 1, 0}), Point({1, 0, 0}),
                                                  Point({4, 0, 0})})));
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    ASSERT_EQ(cylinder->defined, 1);
    ASSERT_EQ(cone->defined, 1);
    ASSERT_NEAR(cone->radius, 1.5, 1e-12);
    const QImage image = Draw();
    // More than 10 of the 49 pixels must match, which asks for a filled surface rather than a thin
    // outline.
    EXPECT_GT(DominantNear(image, {-2.5, 0, 0}, 1), 10);
    EXPECT_GT(DominantNear(image, {-2.5, 0.8, 0}, 1), 10);
    EXPECT_EQ(DominantNear(image, {-2.5, 1.3, 0}, 1), 0);
    EXPECT_GT(DominantNear(image, {1.3, 0, 0}, 2), 10);
    // At x = 1.3 the cone's radius is 1.5 * 2.7 / 3 = 1.35, so y = 1.1 is inside. At x = 3.5 it is
    // down to 0.25 and the same y is outside.
    EXPECT_GT(DominantNear(image, {1.3, 1.1, 0}, 2), 10);
    EXPECT_EQ(DominantNear(image, {3.5, 1.1, 0}, 2), 0);  // narrower towards the apex
    EXPECT_GT(DominantNear(image, {3.5, 0, 0}, 2), 0);

    // A wire cylinder shows the background between its lines.
    const int filled = DominantNear(image, {-2.5, 0.3, 0}, 1);
    cylinder->style.shape = 1;
    // The count has to drop but need not reach 0, since a line of the wire may cross the block.
    EXPECT_LT(DominantNear(Draw(), {-2.5, 0.3, 0}, 1), filled);
}

TEST_F(DrawShapes, LabelsStandBesideTheirElement)
{
    const RenderTarget dc = target->info();
    const LogFont font = MakeLogFont("DejaVu Sans", -16, 700);
    // Needs the context made in SetUp. Without a usable font the test is skipped, and TearDown
    // still runs.
    if (PrepareCharset2D(&dc, &labelBase, &font) == 0)
        GTEST_SKIP() << "no label charset on this machine";
    const double r2 = std::sqrt(2.0);
    auto* ellipse = new CConic(10040, Row(0, 0x0000FF), 0);
    int i = 0;
    for (Point3 p : {Point3{-2, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {r2, std::sqrt(0.5), 0}})
        ellipse->parents[i++] = Point(p);
    Add(ellipse);
    auto* axis = Add(StraightOf(10015, {Point({-4, -3, 0}), Point({-1, -3, 0})}));
    auto* cylinder = Add(static_cast<CCylinder*>(
        Derived(new CCylinder(10061, Row(0, 0x00FF00), 0), {Point({-2, -2.5, 0}), axis})));
    auto* cone = Add(static_cast<CCone*>(Derived(new CCone(10062, Row(0, 0xFF0000), 0),
                                                 {Point({2, -2.5, 0}), Point({1, -3, 0}),
                                                  Point({4, -3, 0})})));
    list.RecomputeAll(1, 1.0, 0, nullptr, nullptr);
    // The conic's at the vertex of parameter 0; the cylinder's beside its far end
    // circle, 0.1 outside; the cone's beside the middle of a generatrix.
    const struct {
        CElement* e;
        // Cylinder: radius 0.5 about y = -3 puts the top of the end circle at -2.5, and 0.1 more
        // gives -2.4. Cone: base radius 0.5 * 3 / 2 = 0.75, so the generatrix runs from (1, -2.25)
        // to (4, -3); its middle is (2.5, -2.625), again raised by 0.1.
        Point3 anchor;
    } cases[] = {{ellipse, {2, 0, 0}}, {cylinder, {-1, -2.4, 0}}, {cone, {2.5, -2.525, 0}}};
    for (const auto& c : cases) {
        // The two pictures differ in one name alone, so the pixels that differ belong to that
        // label.
        const QImage plain = Draw(1);
        c.e->name = "MMM";
        const QImage named = Draw(1);
        c.e->name.reset();
        // The box of the pixels the label changed starts at the anchor's pixel.
        int left = kW, right = -1, top = kH, bottom = -1, changed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (plain.pixelColor(x, y) != named.pixelColor(x, y)) {
                    ++changed;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(changed, 20) << c.e->kind;
        const Point3 w = ProjectToWindow(c.anchor);
        const double ax = w.x, ay = kH - 1 - w.y;
        EXPECT_NEAR(left, ax, 4.0) << c.e->kind;
        // The letters of MMM have no descenders, so the lowest changed row is the baseline and can
        // be compared with the anchor.
        EXPECT_NEAR(bottom, ay, 4.0) << c.e->kind;
        EXPECT_GT(right, left + 10) << c.e->kind;
        EXPECT_LT(top, bottom - 5) << c.e->kind;
    }
}

}  // namespace
