// Framebuffer targets of the context: the screen-sized off-screen target,
// whose picture persists in a QImage across contexts, and the target of one
// image export. Their framebuffer objects die with the context; the images do not.
#pragma once

#include "platform/gl_context.h"

#include <QImage>
#include <QSize>

#include <memory>

class QOffscreenSurface;
class QOpenGLFramebufferObject;

// A framebuffer object of a fixed size on a hidden surface.
class FramebufferTarget : public GLTarget {
public:
    FramebufferTarget(RenderTargetKind kind, QSize size);
    ~FramebufferTarget() override;

    RenderTarget info() const override;
    QSurface* surface() override;
    bool applyFormat(const QSurfaceFormat& format) override;
    bool attach(QOpenGLContext* context) override;
    void detach() override;
    void bind(QOpenGLContext* context) override;

    QSize size() const { return size_; }
    // True while the framebuffer exists (a context is current on this target).
    bool hasFramebuffer() const { return fbo_ != nullptr; }

protected:
    // Reads the w x h pixels at the framebuffer's lower left corner into image
    // rows top-down, with the framebuffer's row 0 at image row (imageTop + h - 1);
    // the image has 32-bit pixels.
    bool readInto(QImage& image, int w, int h, int imageTop);

private:
    RenderTargetKind kind_;
    QSize size_;
    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
};

// The screen-sized off-screen target. A window of w x h pixels draws with the
// viewport (0, 0, w, h); ReadBack puts that picture into the image rows
// (height - h) to the bottom, columns 0 to w - 1.
class OffscreenTarget : public FramebufferTarget {
public:
    explicit OffscreenTarget(QSize screenSize);
    ~OffscreenTarget() override;

    bool ReadBack(int w, int h);
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// The target of one image export, w x h pixels.
class ExportTarget : public FramebufferTarget {
public:
    explicit ExportTarget(QSize size);
    ~ExportTarget() override;

    // The whole framebuffer, top row first; a null image on failure.
    QImage ReadBack();
};

// The largest side of the screen-sized target, whatever a screen reports.
inline constexpr int kMaxScreenSide = 16384;
// A screen size as the off-screen target takes it: each side 1 to kMaxScreenSide.
QSize BoundedScreenSize(QSize screen);

// The largest framebuffer side the current context supports (0 without context).
int MaxFramebufferSide();
