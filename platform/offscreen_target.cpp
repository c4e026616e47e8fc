/*
 * Gives the OpenGL context a framebuffer object to draw into and copies the result out to a
 * QImage. The surface comes from applyFormat, the framebuffer from attach, and reading back works
 * only between attach and detach with a context current. The screen-sized target reads into an
 * image it keeps, while the export target makes a new image for each read. Both share one read
 * routine that turns OpenGL's bottom-up rows into top-down ones.
 */
#include "platform/offscreen_target.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <algorithm>
#include <cstdint>

int MaxFramebufferSide()
{
    // Zero makes attach fail for a target of positive size.
    if (!QOpenGLContext::currentContext())
        return 0;
    GLint renderbuffer = 0;
    GLint texture = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    return std::min({renderbuffer, texture, viewport[0], viewport[1]});
}

FramebufferTarget::FramebufferTarget(RenderTargetKind kind, QSize size) : kind_(kind), size_(size) {}

FramebufferTarget::~FramebufferTarget()
{
    // The derived destructors make this call too, so it runs while their own members still exist.
    releaseContext();
}

RenderTarget FramebufferTarget::info() const
{
    RenderTarget t;
    t.kind = kind_;
    t.width = size_.width();
    t.height = size_.height();
    t.dpiY = ScreenDpiY();
    return t;
}

QSurface* FramebufferTarget::surface()
{
    return surface_.get();
}

bool FramebufferTarget::applyFormat(const QSurfaceFormat& format)
{
    if (size_.width() <= 0 || size_.height() <= 0)
        return false;
    // The surface is made once; a later call with another format keeps the first.
    if (!surface_) {
        surface_ = std::make_unique<QOffscreenSurface>();
        surface_->setFormat(format);
        surface_->create();
    }
    return surface_->isValid();
}

bool FramebufferTarget::attach(QOpenGLContext*)
{
    fbo_.reset();
    const int maxSide = MaxFramebufferSide();
    if (size_.width() > maxSide || size_.height() > maxSide)
        return false;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setInternalTextureFormat(GL_RGB8);
    // glReadPixels cannot read a multisampled framebuffer, so there are no samples.
    format.setSamples(0);
    fbo_ = std::make_unique<QOpenGLFramebufferObject>(size_, format);
    if (!fbo_->isValid() || !fbo_->bind()) {
        fbo_.reset();
        return false;
    }
    glViewport(0, 0, size_.width(), size_.height());
    return true;
}

void FramebufferTarget::detach()
{
    fbo_.reset();
}

void FramebufferTarget::bind(QOpenGLContext*)
{
    if (fbo_)
        fbo_->bind();
}

bool FramebufferTarget::readInto(QImage& image, int w, int h, int imageTop)
{
    if (!fbo_ || QOpenGLContext::currentContext() == nullptr)
        return false;
    w = std::min({w, size_.width(), image.width()});
    h = std::min({h, size_.height(), image.height() - imageTop});
    if (w <= 0 || h <= 0 || imageTop < 0 || image.depth() != 32)
        return false;
    fbo_->bind();
    {
        // Straight into the image's rows, bottom row first; turned over below.
        const PixelStoreScope pack(true, 4);
        // Rows are as long as the image's, since w may be smaller than its width.
        glPixelStorei(GL_PACK_ROW_LENGTH, GLint(image.bytesPerLine() / 4));
        glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, image.scanLine(imageTop));
    }
    // Swaps rows from both ends inward. The <= lets the middle row of an odd h through, swapped
    // with itself, so that its top byte is set to 0xff as Format_RGB32 expects.
    for (int top = imageTop, bottom = imageTop + h - 1; top <= bottom; ++top, --bottom) {
        auto* a = reinterpret_cast<std::uint32_t*>(image.scanLine(top));
        auto* b = reinterpret_cast<std::uint32_t*>(image.scanLine(bottom));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t upper = a[x];
            a[x] = b[x] | 0xff000000u;
            b[x] = upper | 0xff000000u;
        }
    }
    return true;
}

QSize BoundedScreenSize(QSize screen)
{
    return QSize(std::clamp(screen.width(), 1, kMaxScreenSide), std::clamp(screen.height(), 1, kMaxScreenSide));
}

OffscreenTarget::OffscreenTarget(QSize screenSize)
    : FramebufferTarget(RenderTargetKind::Offscreen, BoundedScreenSize(screenSize)),
      image_(BoundedScreenSize(screenSize), QImage::Format_RGB32)
{
    image_.fill(Qt::black);
}

OffscreenTarget::~OffscreenTarget()
{
    releaseContext();
}

bool OffscreenTarget::ReadBack(int w, int h)
{
    // Bounded first, as the start row depends on it: in an image 1080 high, h 600 starts at row
    // 480, and h 1200 becomes 1080 and starts at row 0.
    h = std::min(h, image_.height());
    return readInto(image_, w, h, image_.height() - h);
}

ExportTarget::ExportTarget(QSize size) : FramebufferTarget(RenderTargetKind::Export, size) {}

ExportTarget::~ExportTarget()
{
    releaseContext();
}

QImage ExportTarget::ReadBack()
{
    if (!hasFramebuffer())
        return {};
    QImage image(size(), QImage::Format_RGB32);
    if (image.isNull() || !readInto(image, size().width(), size().height(), 0))
        return {};
    return image;
}
