/*
 * Draws a frame into an offscreen framebuffer, then copies its colour to the window. Begin makes
 * or reuses the framebuffer and binds it, the caller draws, and End blits the result and binds the
 * window again. The framebuffer keeps its content after End, so the copy can be repeated and
 * Picture can read it back until the next Begin.
 */
#include "view/window_canvas.h"

#include "platform/gl_context.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

WindowCanvas::WindowCanvas() = default;

// Qt frees the framebuffer's names with its context, or defers it.
WindowCanvas::~WindowCanvas() = default;

bool WindowCanvas::Begin(int w, int h)
{
    // Cleared first, so that after any failed return below Holds and Picture report no frame.
    holdsFrame_ = false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    // Framebuffer objects are not shared between contexts, so a new context needs a new one even
    // at the same size.
    if (!fbo_ || context_ != context || fbo_->size() != QSize(w, h)) {
        fbo_.reset();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGB8);
        // A multisampled framebuffer could be neither read directly with glReadPixels nor scaled
        // by a plain blit.
        format.setSamples(0);
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(QSize(w, h), format);
        context_ = context;
        if (!fbo_->isValid()) {
            fbo_.reset();
            return false;
        }
    }
    if (!fbo_->bind()) {
        QOpenGLFramebufferObject::bindDefault();
        return false;
    }
    holdsFrame_ = true;
    return true;
}

void WindowCanvas::End(QSize window)
{
    if (!fbo_)
        return;
    const QRect all(QPoint(0, 0), fbo_->size());
    const QRect to(QPoint(0, 0), window.isEmpty() ? fbo_->size() : window);
    // Whole multiples keep each pixel a sharp square; other scales blend.
    const bool whole = to.width() % all.width() == 0 && to.height() % all.height() == 0 &&
                       to.width() / all.width() == to.height() / all.height();
    // From 800 x 600, a 1600 x 1200 window is exactly twice as large both ways and uses
    // GL_NEAREST; 1200 x 900 leaves a remainder and uses GL_LINEAR.
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, to, fbo_.get(), all, GL_COLOR_BUFFER_BIT,
                                              whole ? GL_NEAREST : GL_LINEAR);
    QOpenGLFramebufferObject::bindDefault();
}

QImage WindowCanvas::Picture(int w, int h) const
{
    if (!holdsFrame_ || !fbo_ || context_ != QOpenGLContext::currentContext() || w <= 0 || h <= 0 || w > fbo_->width() ||
        h > fbo_->height())
        return {};
    QImage picture(w, h, QImage::Format_RGB888);
    if (picture.isNull())
        return {};
    // Rows padded to 4 bytes, as QImage lays them out.
    PixelStoreScope pack(true, 4);
    // The picture is the canvas's top rows; OpenGL counts rows from the bottom.
    fbo_->bind();
    // With a canvas 600 high and h = 200, reading starts at row 400, which covers the top 200
    // rows; they arrive bottom row first, hence the mirroring below.
    glReadPixels(0, fbo_->height() - h, w, h, GL_RGB, GL_UNSIGNED_BYTE, picture.bits());
    QOpenGLFramebufferObject::bindDefault();
    picture.mirror();
    return picture;
}

bool WindowCanvas::Holds(int w, int h) const
{
    // The size must match exactly here, while Picture also accepts a smaller one.
    return holdsFrame_ && fbo_ && context_ == QOpenGLContext::currentContext() && fbo_->size() == QSize(w, h);
}
