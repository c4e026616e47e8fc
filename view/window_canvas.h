// The framebuffer a maximised construction window's frames are drawn in, at
// the window's size in logical pixels, its colour then copied (magnified on a
// scaled desktop) to the window's back buffer. Frames drawn so rasterise
// as those of a restored window (whose target is a framebuffer object too),
// and their depth can be copied exactly to and from kept pictures.
#pragma once

#include <QImage>
#include <QPointer>

#include <memory>

class QOpenGLContext;
class QOpenGLFramebufferObject;

class WindowCanvas {
public:
    WindowCanvas();
    ~WindowCanvas();
    WindowCanvas(const WindowCanvas&) = delete;
    WindowCanvas& operator=(const WindowCanvas&) = delete;

    // Binds a w x h canvas of the current context; false, with the window
    // still bound, when none can be made.
    bool Begin(int w, int h);
    // The canvas's colour onto the window's back buffer, magnified to the
    // window's device size (none: the canvas's own), the window bound again;
    // once more after a swap, the same frame again.
    void End(QSize window = QSize());
    // The top-left w x h of the last frame drawn on the canvas, top row
    // first; null without a canvas of the current context that large.
    QImage Picture(int w, int h) const;
    // The last frame was drawn here, w x h, with the current context.
    bool Holds(int w, int h) const;

private:
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    QPointer<QOpenGLContext> context_;
    bool holdsFrame_ = false;  // the last frame was drawn here
};
