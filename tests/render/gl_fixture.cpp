/*
 * Gives each render test its own OpenGL context on one of two targets and reads the result back
 * for checking. SetUp picks the target by size, starts OpenGL and prepares a first frame; TearDown
 * undoes this in reverse. Tests set a camera, clear, draw, and then inspect a copied image or
 * single pixels. Images are stored top row first while window coordinates count from the bottom,
 * so the helpers taking window positions convert between the two.
 */
#include "gl_fixture.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

GLFixture::GLFixture(QSize size) : size_(size) {}

GLFixture::~GLFixture() = default;

// Valid between SetUp and TearDown, while exactly one of the two pointers is set.
GLTarget& GLFixture::target()
{
    if (offscreen_)
        return *offscreen_;
    return *export_;
}

void GLFixture::SetUp()
{
    if (size_ == QSize(kScreenWidth, kScreenHeight))
        offscreen_ = std::make_unique<OffscreenTarget>(size_);
    else
        export_ = std::make_unique<ExportTarget>(size_);
    ASSERT_TRUE(InitOpenGL(target())) << "no OpenGL context on the test target";
    ASSERT_NE(GLUQuadric, nullptr);
    // Drops errors raised during initialisation, so that a test's own check sees the errors of its
    // drawing.
    TakeGLError();
    SetSimpleCamera();
    Clear();
}

void GLFixture::TearDown()
{
    // The context goes before the target it draws on.
    DeleteGLContext();
    offscreen_.reset();
    export_.reset();
}

void GLFixture::SetSimpleCamera(double distance, bool parallel)
{
    glViewport(0, 0, width(), height());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(width()) / double(height());
    if (parallel) {
        // The half height in units. The default distance -15 gives s = 6, so 600 pixels show 12
        // units, 50 pixels each. A positive distance would turn the picture over.
        const double s = -0.4 * distance;
        glOrtho(-s * aspect, s * aspect, -s, s, -1000.0, 1000.0);
    } else {
        gluPerspective(45.0, aspect, 0.1, 1000.0);
    }
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, distance);
}

void GLFixture::Clear(COLORREF background)
{
    const QColor c = ToQColor(background);
    glClearColor(GLclampf(c.redF()), GLclampf(c.greenF()), GLclampf(c.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

QImage GLFixture::ReadPixels()
{
    glFinish();
    if (offscreen_) {
        if (!offscreen_->ReadBack(width(), height()))
            return {};
        // Takes the last height() rows of the target's image, which are the lowest ones in the
        // window.
        return offscreen_->image().copy(0, offscreen_->image().height() - height(), width(), height());
    }
    return export_->ReadBack();
}

QColor GLFixture::PixelAt(int x, int y)
{
    GLubyte rgba[4] = {0, 0, 0, 0};
    glFinish();
    const PixelStoreScope pack(true, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return QColor(rgba[0], rgba[1], rgba[2]);
}

QColor GLFixture::PixelAt(const QImage& image, int x, int y) const
{
    // Window row 0 is the last image row: in an image 600 high, y = 0 reads row 599.
    return QColor(image.pixel(x, image.height() - 1 - y));
}

QColor GLFixture::ToQColor(COLORREF c)
{
    // Red sits in the low byte: 0x000000FF is pure red and 0x00FF0000 pure blue.
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

bool GLFixture::ColorNear(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

int GLFixture::CountNear(const QImage& image, const QColor& colour, int tolerance)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ColorNear(QColor(image.pixel(x, y)), colour, tolerance))
                ++n;
    return n;
}

int GLFixture::CountDiffering(const QImage& image, const QColor& background, int tolerance)
{
    return image.width() * image.height() - CountNear(image, background, tolerance);
}

QRect GLFixture::DrawnBounds(const QImage& image, const QColor& background, int tolerance) const
{
    // The limits start crossed over, so the first drawn pixel sets all four; maxX stays -1 when
    // nothing was drawn.
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int row = 0; row < image.height(); ++row) {
        for (int x = 0; x < image.width(); ++x) {
            if (ColorNear(QColor(image.pixel(x, row)), background, tolerance))
                continue;
            const int y = image.height() - 1 - row;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return {};
    // The constructor from two points includes both corners, so a single pixel gives width and
    // height 1.
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

Point3 GLFixture::Project(const Point3& p)
{
    GLint viewport[4];
    GLdouble modelview[16];
    GLdouble projection[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    Point3 w;
    gluProject(p.x, p.y, p.z, modelview, projection, viewport, &w.x, &w.y, &w.z);
    return w;
}

GLenum GLFixture::TakeGLError()
{
    // The first error is kept as the answer. The drain below is bounded, so it ends even if
    // glGetError keeps reporting errors.
    GLenum first = glGetError();
    // Drain any further flags so the next check starts clean.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return first;
}

void GLFixture::SaveForInspection(const QImage& image, const char* name)
{
    const char* dir = std::getenv("ZEFT_TEST_IMAGES");
    if (!dir || !*dir)
        return;
    image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
}
