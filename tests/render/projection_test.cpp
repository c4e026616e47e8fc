// Projection set-up and the window/space conversions.
#include "gl_fixture.h"

#include "render/projection.h"

#include <climits>
#include <cmath>
#include <string>

using Projections = GLFixture;

namespace {

// The two flags go to WindowPointToRay unchanged, and nearDepth is the window depth expected at
// the start of the ray. Once flagB is set, flagA makes no difference: both cases expect 0.0005.
struct RayCase {
    int flagA;
    int flagB;
    double nearDepth;
};

class RayDepths : public GLFixture, public ::testing::WithParamInterface<RayCase> {};

}  // namespace

TEST_P(RayDepths, NearAndFarPointsLieUnderThePixel)
{
    // The tilted view keeps the ray off the model axes, so a mix-up of axes cannot pass by
    // symmetry.
    SetSimpleCamera(-15.0);
    glRotated(-60.0, 1, 0, 0);
    glRotated(-135.0, 0, 0, 1);
    const RayCase c = GetParam();
    const BoundVector ray = WindowPointToRay(10, 20, c.flagA, c.flagB);
    const Point3 n = ProjectToWindow(ray.origin);
    const Point3 f = ProjectToWindow(ray.end);
    EXPECT_NEAR(n.x, 10.0, 1e-3);
    EXPECT_NEAR(n.y, 20.0, 1e-3);
    // The expected near depths differ by as little as 0.0002, so this tolerance must be tight
    // enough to tell the flag combinations apart.
    EXPECT_NEAR(n.z, c.nearDepth, 1e-7);
    EXPECT_NEAR(f.x, 10.0, 1e-2);
    EXPECT_NEAR(f.y, 20.0, 1e-2);
    EXPECT_NEAR(f.z, 0.9999, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Flags, RayDepths,
                         ::testing::Values(RayCase{0, 0, 0.0003}, RayCase{1, 0, 0.00005}, RayCase{0, 1, 0.0005},
                                           RayCase{1, 1, 0.0005}),
                         [](const ::testing::TestParamInfo<RayCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the flags are spelled out, as in A1B0.
                             return "A" + std::to_string(info.param.flagA) + "B" + std::to_string(info.param.flagB);
                         });

TEST_F(Projections, ProjectAndUnprojectAreInverse)
{
    SetSimpleCamera(-15.0);
    const Point3 centre = ProjectToWindow({0, 0, 0});
    EXPECT_NEAR(centre.x, width() / 2.0, 1e-9);
    EXPECT_NEAR(centre.y, height() / 2.0, 1e-9);
    EXPECT_GT(centre.z, 0.0);
    EXPECT_LT(centre.z, 1.0);

    // Three different sizes and a negative y make a swapped axis or a lost sign show up.
    const Point3 p{1.5, -2.0, 3.0};
    const Point3 back = UnprojectWindowPoint(ProjectToWindow(p));
    EXPECT_NEAR(back.x, p.x, 1e-6);
    EXPECT_NEAR(back.y, p.y, 1e-6);
    EXPECT_NEAR(back.z, p.z, 1e-6);
}

TEST_F(Projections, LineOfSightEndsAtTheNearPlaneUnderThePoint)
{
    SetSimpleCamera(-15.0);
    glRotated(30.0, 1, 0, 0);
    const Point3 p{2.0, 1.0, -1.0};
    const BoundVector sight = LineOfSightToPoint(p);
    // The line starts at the point itself, not at a version that went through window space, hence
    // the near-exact comparison.
    EXPECT_DOUBLE_EQ(sight.origin.x, p.x);
    EXPECT_DOUBLE_EQ(sight.origin.z, p.z);
    const Point3 wp = ProjectToWindow(p);
    const Point3 wq = ProjectToWindow(sight.end);
    EXPECT_NEAR(wq.x, wp.x, 1e-4);
    EXPECT_NEAR(wq.y, wp.y, 1e-4);
    // Window depth 0 is the near plane.
    EXPECT_NEAR(wq.z, 0.0, 1e-6);
}

TEST_F(Projections, FlipWindowYUsesViewportHeight)
{
    // The result is the height minus y, without a further -1, so row 0 maps to 600 and not 599.
    EXPECT_EQ(FlipWindowY(5, 0), QPoint(5, 600));
    EXPECT_EQ(FlipWindowY(5, 600), QPoint(5, 0));
    // The height is read from the viewport in force at the call: 100 - 30 = 70.
    glViewport(0, 0, 200, 100);
    EXPECT_EQ(FlipWindowY(7, 30), QPoint(7, 70));
    // Positions read from a file may be anything: the result stays within int.
    EXPECT_EQ(FlipWindowY(0, INT_MIN), QPoint(0, INT_MAX));
    // Here 100 - INT_MAX still fits in an int and comes back exactly, whereas 100 - INT_MIN
    // exceeds INT_MAX by 101 and is clamped.
    EXPECT_EQ(FlipWindowY(0, INT_MAX), QPoint(0, 100 - INT_MAX));
}

TEST_F(Projections, ClearColourIsCutTowardZero)
{
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    // 0.5 * 255 = 127.5 is cut to 0x7F, where rounding would give 0x80. Red is in the lowest byte
    // and blue in the third.
    EXPECT_EQ(ClearColourRef(), COLORREF(0x00007FFF));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(ClearColourRef(), COLORREF(0x00FF0000));
}

namespace {

// Column by column, as OpenGL returns it: m[4 * column + row].
struct Mat {
    GLdouble m[16];
};

Mat Read(GLenum which)
{
    Mat r{};
    glGetDoublev(which, r.m);
    return r;
}

bool IsIdentity(const Mat& a)
{
    // Indices 0, 5, 10 and 15 are the diagonal, which is what i % 5 == 0 selects.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - ((i % 5 == 0) ? 1.0 : 0.0)) > 1e-12)
            return false;
    return true;
}

// Near plane of a perspective matrix.
double NearOf(const Mat& p)
{
    // With m[10] = -(f + n) / (f - n) and m[14] = -2fn / (f - n), subtracting 1 leaves -2f / (f -
    // n), and the quotient is n.
    return p.m[14] / (p.m[10] - 1.0);
}

double FarOf(const Mat& p)
{
    // Adding 1 leaves -2n / (f - n), so the quotient is f. For planes at 0.1 and 1000 that divisor
    // is only about -0.0002, which magnifies any rounding in m[10].
    return p.m[14] / (p.m[10] + 1.0);
}

}  // namespace

TEST_F(Projections, CentralProjection)
{
    glMatrixMode(GL_MODELVIEW);
    // This spoils the modelview matrix on purpose, so that the identity check below shows that
    // SetupProjection resets it.
    glTranslated(1, 2, 3);
    SetupProjection(800, 400, 0, -15.0f, false);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 400);
    const Mat p = Read(GL_PROJECTION_MATRIX);
    // The vertical opening angle is 45 degrees; half of it gives 1 / tan(22.5) = 2.414.
    EXPECT_NEAR(p.m[5], 1.0 / std::tan(22.5 * M_PI / 180.0), 1e-6);
    EXPECT_NEAR(p.m[5] / p.m[0], 2.0, 1e-6);  // aspect
    // The matrix is kept in single precision: the far plane comes back roughly.
    EXPECT_NEAR(NearOf(p), 0.1, 1e-6);
    EXPECT_NEAR(FarOf(p), 1000.0, 1.0);
    EXPECT_TRUE(IsIdentity(Read(GL_MODELVIEW_MATRIX)));
    // Modelview must be the current matrix afterwards, so that later transforms do not alter the
    // projection.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    // A near camera moves the near plane closer.
    SetupProjection(800, 400, 0, -5.0f, false);
    EXPECT_NEAR(NearOf(Read(GL_PROJECTION_MATRIX)), 0.05, 1e-7);
}

TEST_F(Projections, ZeroHeightUsesWidthAsAspect)
{
    // A height of zero must not be divided by; the aspect becomes 300, as if the height were 1.
    SetupProjection(300, 0, 0, -15.0f, false);
    const Mat p = Read(GL_PROJECTION_MATRIX);
    EXPECT_NEAR(p.m[5] / p.m[0], 300.0, 1e-3);
}

TEST_F(Projections, ParallelProjectionShowsFourTenthsOfDistance)
{
    SetupProjection(800, 400, 1, -15.0f, false);
    const Mat p = Read(GL_PROJECTION_MATRIX);
    EXPECT_NEAR(p.m[5], 1.0 / 6.0, 1e-7);          // half-height 0.4 * 15
    EXPECT_NEAR(p.m[0], 1.0 / 12.0, 1e-7);         // times the aspect 2
    EXPECT_NEAR(p.m[10], -2.0 / 2000.0, 1e-9);     // depth -1000 .. 1000
    EXPECT_NEAR(p.m[15], 1.0, 1e-9);
    // The point at the top edge of the view.
    const Point3 top = ProjectToWindow({0.0, 6.0, 0.0});
    // A y of 6 times the scale 1/6 gives 1, the upper limit of the view, which the viewport maps
    // to its full height of 400.
    EXPECT_NEAR(top.y, 400.0, 1e-4);
}

TEST_F(Projections, AntialiasingSwitchesBlendAndSmoothing)
{
    SetupProjection(100, 100, 0, -15.0f, true);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);

    // The second call runs in the same context, so it has to switch off what the first one
    // enabled.
    SetupProjection(100, 100, 0, -15.0f, false);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}
