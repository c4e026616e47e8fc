// Test fixture with a fresh OpenGL context on a framebuffer target: the
// screen-sized off-screen target by default, or an export target of another
// size. The fixed state of InitOpenGL is in force; SetSimpleCamera and Clear
// prepare a frame; ReadPixels and the helpers check what was drawn.
#pragma once

#include "kernel/types.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>

class GLFixture : public ::testing::Test {
protected:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 600;
    // Colour tolerance per channel that survives changes of rasteriser.
    static constexpr int kTolerance = 8;

    explicit GLFixture(QSize size = QSize(kScreenWidth, kScreenHeight));
    ~GLFixture() override;

    void SetUp() override;
    void TearDown() override;

    int width() const { return size_.width(); }
    int height() const { return size_.height(); }
    GLTarget& target();
    RenderTarget renderTarget() { return target().info(); }

    // Viewport over the whole target; central projection (45 degrees, near 0.1,
    // far 1000) or parallel projection (half-height 0.4 |distance|); modelview
    // = translation (0, 0, distance): the origin is at the centre of the picture.
    void SetSimpleCamera(double distance = -15.0, bool parallel = false);
    // Clear colour (alpha 1) and clear of colour and depth.
    void Clear(COLORREF background = 0x00FFFFFF);

    // The whole target, top row first (image row 0 is OpenGL row height - 1).
    QImage ReadPixels();
    // One pixel in OpenGL window coordinates (origin at the lower left).
    QColor PixelAt(int x, int y);
    QColor PixelAt(const QImage& image, int x, int y) const;

    static QColor ToQColor(COLORREF c);
    static bool ColorNear(const QColor& a, const QColor& b, int tolerance = kTolerance);
    // Pixels within tolerance of colour / differing from it.
    static int CountNear(const QImage& image, const QColor& colour, int tolerance = kTolerance);
    static int CountDiffering(const QImage& image, const QColor& background, int tolerance = kTolerance);
    // Bounding box, in OpenGL window coordinates (y up), of the pixels that differ
    // from the background; an empty rectangle when none does.
    QRect DrawnBounds(const QImage& image, const QColor& background, int tolerance = kTolerance) const;
    // Projects a space point with the current matrices to OpenGL window coordinates.
    static Point3 Project(const Point3& p);
    // glGetError, cleared.
    static GLenum TakeGLError();
    // Writes the image to $ZEFT_TEST_IMAGES/<name>.png when that variable is set.
    static void SaveForInspection(const QImage& image, const char* name);

private:
    QSize size_;
    std::unique_ptr<OffscreenTarget> offscreen_;
    std::unique_ptr<ExportTarget> export_;
};
