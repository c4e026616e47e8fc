// The fixed state of a new context, its life with the quadric and the charset
// bases, and the framebuffer targets.
#include "gl_fixture.h"

#include "platform/message_hook.h"

#include <QOpenGLContext>
#include <QWindow>

#include <array>
#include <vector>

namespace {

// Reads a parameter of light 0 from the current context. The array holds the four floats that the
// ambient, diffuse and position queries write.
std::array<GLfloat, 4> LightParam(GLenum pname)
{
    std::array<GLfloat, 4> v{};
    glGetLightfv(GL_LIGHT0, pname, v.data());
    return v;
}

// The query takes one face at a time: GL_FRONT_AND_BACK is not a valid face for glGetMaterialfv,
// so callers ask for the front and the back separately.
std::array<GLfloat, 4> MaterialParam(GLenum face, GLenum pname)
{
    std::array<GLfloat, 4> v{};
    glGetMaterialfv(face, pname, v.data());
    return v;
}

void ExpectVec(const std::array<GLfloat, 4>& v, float a, float b, float c, float d)
{
    EXPECT_FLOAT_EQ(v[0], a);
    EXPECT_FLOAT_EQ(v[1], b);
    EXPECT_FLOAT_EQ(v[2], c);
    EXPECT_FLOAT_EQ(v[3], d);
}

// Returns the first value of a state variable. The buffer takes up to four values, since some
// queries write more than one; a matrix, with sixteen, would overrun it. Booleans come back as 0
// or 1.
GLint Integer(GLenum pname)
{
    GLint v[4] = {0, 0, 0, 0};
    glGetIntegerv(pname, v);
    return v[0];
}

}  // namespace

using ContextState = GLFixture;

TEST_F(ContextState, FixedStateOfNewContext)
{
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(Integer(GL_LIGHT_MODEL_TWO_SIDE), 1);
    ExpectVec(LightParam(GL_AMBIENT), 0.5f, 0.5f, 0.5f, 1.0f);
    ExpectVec(LightParam(GL_DIFFUSE), 0.3f, 0.3f, 0.3f, 1.0f);
    // The light position is stored in eye coordinates of the identity modelview.
    ExpectVec(LightParam(GL_POSITION), 0.0f, 0.0f, 1.0f, 0.0f);

    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
    EXPECT_EQ(Integer(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT);
    // Colour material tracks the ambient colour only, so the specular and diffuse values here must
    // come from the material itself and not from the current colour.
    for (GLenum face : {GL_FRONT, GL_BACK}) {
        ExpectVec(MaterialParam(face, GL_SPECULAR), 0.2f, 0.2f, 0.2f, 1.0f);
        ExpectVec(MaterialParam(face, GL_DIFFUSE), 1.0f, 1.0f, 1.0f, 1.0f);
        GLfloat shininess = 0.0f;
        glGetMaterialfv(face, GL_SHININESS, &shininess);
        EXPECT_FLOAT_EQ(shininess, 64.0f);
    }

    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_EQ(Integer(GL_LINE_SMOOTH_HINT), GL_NICEST);
    // The query gives one mode for the front and one for the back, so both are read here instead
    // of through Integer, which would drop the second.
    GLint polygonMode[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
    EXPECT_EQ(polygonMode[1], GL_LINE);
    EXPECT_EQ(Integer(GL_SHADE_MODEL), GL_SMOOTH);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Depth range values are clamped to 0..1, so the -1 start values cannot pass for a result if
    // the query writes nothing.
    GLdouble range[2] = {-1.0, -1.0};
    glGetDoublev(GL_DEPTH_RANGE, range);
    EXPECT_DOUBLE_EQ(range[0], 0.0);
    EXPECT_DOUBLE_EQ(range[1], 1.0);
    // GL keeps an error flag until it is read, so one check at the end also catches a query above
    // that was refused.
    EXPECT_EQ(TakeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(ContextState, PixelFormatOfFramebuffer)
{
    EXPECT_EQ(Integer(GL_RED_BITS), 8);
    EXPECT_EQ(Integer(GL_GREEN_BITS), 8);
    EXPECT_EQ(Integer(GL_BLUE_BITS), 8);
    EXPECT_GE(Integer(GL_DEPTH_BITS), 24);
    EXPECT_EQ(Integer(GL_STENCIL_BITS), 8);
    EXPECT_EQ(Integer(GL_ALPHA_BITS), 0);
    // The fixed-function calls used throughout these tests do not exist in a core profile.
    // Comparing for inequality also accepts a context that reports no profile.
    EXPECT_NE(CurrentGLContext()->format().profile(), QSurfaceFormat::CoreProfile);
    // Drawing into a framebuffer object: no back buffer is selected.
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_COLOR_ATTACHMENT0);
}

TEST_F(ContextState, ReadBackIsTopRowFirst)
{
    Clear(0x00FFFFFF);
    // Without lighting the colour set by glColor reaches the pixels unchanged. Fill must be chosen
    // too, because a new context draws polygons as lines and would leave the rectangle hollow.
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit becomes one pixel with the origin at the lower left, so the rectangle covers
    // columns 0..9 and rows 0..4 counted from the bottom.
    glOrtho(0, width(), 0, height(), -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3ub(255, 0, 0);
    glRecti(0, 0, 10, 5);  // lower left corner of the picture
    const QImage image = ReadPixels();
    // The image counts rows from the top, so the red corner is found in its last row. DrawnBounds
    // and PixelAt count from the bottom: (9, 4) is the last pixel inside the rectangle and (10, 5)
    // lies just outside its corner.
    EXPECT_TRUE(ColorNear(QColor(image.pixel(0, height() - 1)), QColor(255, 0, 0)));
    EXPECT_TRUE(ColorNear(QColor(image.pixel(0, 0)), QColor(255, 255, 255)));
    EXPECT_EQ(DrawnBounds(image, Qt::white), QRect(0, 0, 10, 5));
    EXPECT_TRUE(ColorNear(PixelAt(9, 4), QColor(255, 0, 0)));
    EXPECT_TRUE(ColorNear(PixelAt(10, 5), QColor(255, 255, 255)));
}

TEST_F(ContextState, RecreationKeepsQuadricWithContextOnly)
{
    // The cast is unchecked and relies on the fixture's default target being an OffscreenTarget.
    OffscreenTarget& off = static_cast<OffscreenTarget&>(target());
    for (int i = 0; i < 20; ++i) {
        // Each round checks that the context, the quadric and the framebuffer go together and that
        // InitOpenGL brings the context and the quadric back on the same target object.
        DeleteGLContext();
        EXPECT_FALSE(HasGLContext());
        EXPECT_EQ(GLUQuadric, nullptr);
        EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
        EXPECT_FALSE(off.hasFramebuffer());
        ASSERT_TRUE(InitOpenGL(off));
        EXPECT_NE(GLUQuadric, nullptr);
        EXPECT_EQ(CurrentGLTarget(), &off);
    }
    // InitOpenGL on a live context replaces it.
    ASSERT_TRUE(InitOpenGL(off));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    Clear(0x0000FF00);
    const QImage image = ReadPixels();
    // A full count of green pixels shows that the replacement context has a working framebuffer of
    // the whole size.
    EXPECT_EQ(CountNear(image, QColor(0, 255, 0)), width() * height());
}

TEST_F(ContextState, QuadricDrawsFilledOutwardFacingSurfaces)
{
    // Polygon fill, so only the quadric's own draw style decides lines or fill.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glColor3ub(255, 0, 0);
    const QRect centre(width() / 2 - 20, height() / 2 - 20, 40, 40);

    // A disk in the plane z = 0 faces the eye (+z) when its orientation is outside.
    glCullFace(GL_BACK);
    gluDisk(GLUQuadric, 0.0, 2.0, 48, 1);
    QImage image = ReadPixels();
    // QImage rows run from the top, so the square is flipped. With a height of 600, centre.y() is
    // 280 and bottom() is 319, which gives row 600 - 319 - 1 = 280.
    const QImage middle = image.copy(centre.x(), height() - centre.bottom() - 1, centre.width(), centre.height());
    EXPECT_EQ(CountNear(middle, QColor(255, 0, 0)), centre.width() * centre.height());

    Clear();
    // With the culled side swapped, the same disk must vanish completely. Together with the first
    // half this shows that its orientation, and not just its presence, is right.
    glCullFace(GL_FRONT);
    gluDisk(GLUQuadric, 0.0, 2.0, 48, 1);
    EXPECT_EQ(CountDiffering(ReadPixels(), QColor(255, 255, 255)), 0);
    glDisable(GL_CULL_FACE);
}

TEST_F(ContextState, OffscreenImageOutlivesContext)
{
    auto& off = static_cast<OffscreenTarget&>(target());
    Clear(0x00FF0000);  // blue
    // The copy into memory has to happen while the context is alive, because the framebuffer goes
    // with it.
    ASSERT_TRUE(off.ReadBack(100, 50));
    DeleteGLContext();
    const QImage& image = off.image();
    EXPECT_EQ(image.size(), QSize(kScreenWidth, kScreenHeight));
    // A w x h picture sits in the bottom rows of the screen-sized image.
    EXPECT_TRUE(ColorNear(QColor(image.pixel(0, kScreenHeight - 1)), QColor(0, 0, 255)));
    // Column 99 and row kScreenHeight - 50 are the top right corner of the 100 x 50 picture. The
    // next two checks step one pixel past its right and top edges, where no blue may appear.
    EXPECT_TRUE(ColorNear(QColor(image.pixel(99, kScreenHeight - 50)), QColor(0, 0, 255)));
    EXPECT_FALSE(ColorNear(QColor(image.pixel(100, kScreenHeight - 1)), QColor(0, 0, 255)));
    EXPECT_FALSE(ColorNear(QColor(image.pixel(0, kScreenHeight - 51)), QColor(0, 0, 255)));
    EXPECT_FALSE(off.ReadBack(100, 50));  // no framebuffer without a context
}

TEST_F(ContextState, DeletionResetsRegisteredCharsetBases)
{
    GLuint first = glGenLists(128);
    GLuint second = glGenLists(128);
    // glGenLists returns 0 on failure, and a base that was 0 from the start would make the reset
    // check below pass without proving anything.
    ASSERT_NE(first, 0u);
    // Registration passes the variable's address, and deleting the context writes 0 through it.
    // The variable must therefore stay alive while it is registered.
    RegisterCharsetBase(&first);
    RegisterCharsetBase(&second);
    UnregisterCharsetBase(&second);
    const GLuint kept = second;
    // Replacing the live context deletes the old one, which clears the registered base; the
    // unregistered one keeps its old number.
    ASSERT_TRUE(InitOpenGL(target()));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, kept);
}

namespace {

// One way for the creation to fail: whether a text lookup is installed, what it returns for id
// 20100 (first) and for other ids (second), and the message that must result.
struct FailureCase {
    bool withLookup;
    QString first;
    QString second;
    QString expected;  // empty: any non-empty text
};

}  // namespace

TEST_F(ContextState, FailedCreationShowsMessageAndExits)
{
    const FailureCase cases[] = {
        {true, QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("first\nsecond")},
        // Missing language texts still give the line break between them.
        {true, QString(), QString(), QStringLiteral("\n")},
        {false, QString(), QString(), QString()},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Every round starts from a live context, so the failing call also has to leave nothing of
        // the previous one behind.
        ASSERT_TRUE(InitOpenGL(target()));
        std::vector<MessageRequest> shown;
        ScopedMessageHook hook([&](const MessageRequest& r) {
            shown.push_back(r);
            return MessageResult::Ok;
        });
        // Starts at a value that differs from the expected 1, so the check below proves that the
        // exit hook was called.
        int exitCode = -1;
        GLExitHook previousExit = SetGLExitHook([&](int code) { exitCode = code; });
        if (c.withLookup)
            SetGLTextLookup([&c](int id) { return id == 20100 ? c.first : c.second; });
        // The failure is switched on for this single call. It must be off again before the next
        // round creates its context, and the lookup and exit hooks must go because they refer to
        // locals of this round.
        SimulateGLContextFailure(true);
        const bool ok = InitOpenGL(target());
        SimulateGLContextFailure(false);
        SetGLTextLookup({});
        SetGLExitHook(previousExit);

        EXPECT_FALSE(ok);
        EXPECT_FALSE(HasGLContext());
        EXPECT_EQ(GLUQuadric, nullptr);
        EXPECT_EQ(exitCode, 1);
        ASSERT_EQ(shown.size(), 1u);
        // Only the case without a lookup has an empty expectation. The lone line break is not
        // empty, so it is compared exactly and never reaches the trimmed check.
        if (c.expected.isEmpty())
            EXPECT_FALSE(shown[0].text.trimmed().isEmpty());
        else
            EXPECT_EQ(shown[0].text, c.expected);
        EXPECT_EQ(shown[0].icon, MessageIcon::Error);
    }
}

// Passing a size to the fixture gives an export target of that size in place of the default
// off-screen one.
class SmallTarget : public GLFixture {
protected:
    SmallTarget() : GLFixture(QSize(64, 48)) {}
};

TEST_F(SmallTarget, ExportTargetOfGivenSize)
{
    EXPECT_EQ(renderTarget().kind, RenderTargetKind::Export);
    EXPECT_EQ(renderTarget().width, 64);
    EXPECT_EQ(renderTarget().height, 48);
    EXPECT_EQ(renderTarget().dpiY, 96);
    Clear(0x00000000);
    // The origin projects to the centre of the picture.
    const Point3 w = Project({0, 0, 0});
    EXPECT_NEAR(w.x, 32.0, 1e-9);
    EXPECT_NEAR(w.y, 24.0, 1e-9);
    const QImage image = ReadPixels();
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(CountNear(image, Qt::black), 64 * 48);
}

TEST(FramebufferTargets, RefusesImpossibleSizes)
{
    ExportTarget empty(QSize(0, 10));
    EXPECT_FALSE(InitOpenGL(empty));
    EXPECT_FALSE(HasGLContext());

    // The width of 1048576 is far beyond usual framebuffer limits, while the height of 16 is
    // ordinary, so the width alone has to cause the refusal.
    ExportTarget huge(QSize(1 << 20, 16));
    EXPECT_FALSE(InitOpenGL(huge));
    EXPECT_FALSE(HasGLContext());
    EXPECT_EQ(GLUQuadric, nullptr);
}

TEST(FramebufferTargets, DestroyingCurrentTargetDeletesContext)
{
    {
        // The inner block ends the target's life while its context is current. Its destructor must
        // delete the context and clear the current target, or a dangling pointer would remain.
        ExportTarget t(QSize(16, 16));
        ASSERT_TRUE(InitOpenGL(t));
        EXPECT_TRUE(HasGLContext());
    }
    EXPECT_FALSE(HasGLContext());
    EXPECT_EQ(CurrentGLTarget(), nullptr);
    EXPECT_EQ(GLUQuadric, nullptr);
}

TEST(WindowTarget, DrawsIntoBackBufferOfDoubleBufferedWindow)
{
    QWindow window;
    window.resize(120, 80);
    GLWindowTarget target(&window);
    ASSERT_TRUE(InitOpenGL(target));
    // A QWindow starts with a raster surface and the test never changes that, so the OpenGL
    // surface type comes from setting up the target.
    EXPECT_EQ(window.surfaceType(), QSurface::OpenGLSurface);
    EXPECT_EQ(CurrentRenderTarget().kind, RenderTargetKind::GLWindow);
    EXPECT_EQ(CurrentRenderTarget().width, 120);
    EXPECT_EQ(CurrentRenderTarget().height, 80);
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_BACK);
    EXPECT_EQ(CurrentGLContext()->format().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The same window takes a new context again.
    ASSERT_TRUE(InitOpenGL(target));
    EXPECT_EQ(Integer(GL_DRAW_BUFFER), GL_BACK);
    DeleteGLContext();
}

TEST(WindowTarget, RasterWindowHasNoPixelFormat)
{
    QWindow window;
    window.setSurfaceType(QSurface::RasterSurface);
    // Creating the native window beforehand fixes its raster surface, unlike in the test above,
    // where the window is still uncreated when InitOpenGL gets it.
    window.create();
    GLWindowTarget target(&window);
    EXPECT_FALSE(InitOpenGL(target));
    EXPECT_FALSE(HasGLContext());
    GLWindowTarget none(nullptr);
    EXPECT_FALSE(InitOpenGL(none));
}

TEST(WindowTarget, WindowDestroyedBeforeContextIsDeletedSafely)
{
    // Allocated on the heap so that it can be destroyed before the target and the context.
    auto* window = new QWindow;
    window->resize(40, 30);
    GLWindowTarget target(window);
    ASSERT_TRUE(InitOpenGL(target));
    delete window;
    // A width of 0 shows that the target has noticed the loss of its window. Deleting the context
    // afterwards must still clear the context and the quadric.
    EXPECT_EQ(target.info().width, 0);
    DeleteGLContext();
    EXPECT_FALSE(HasGLContext());
    EXPECT_EQ(GLUQuadric, nullptr);
}
