#include "view/window_canvas.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

WindowCanvas::WindowCanvas() = default;

// Qt frees the framebuffer's names with its context, or defers it.
WindowCanvas::~WindowCanvas() = default;

bool WindowCanvas::Begin(int w, int h)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr || !QOpenGLFramebufferObject::hasOpenGLFramebufferBlit())
        return false;
    if (!fbo_ || context_ != context || fbo_->size() != QSize(w, h)) {
        fbo_.reset();
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setInternalTextureFormat(GL_RGB8);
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
    return true;
}

void WindowCanvas::End()
{
    if (!fbo_)
        return;
    const QRect all(QPoint(0, 0), fbo_->size());
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, all, fbo_.get(), all, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    QOpenGLFramebufferObject::bindDefault();
}
