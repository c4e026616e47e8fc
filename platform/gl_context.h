// The one OpenGL context of the program, the surfaces it is made on, and the
// GLU quadric that lives exactly as long as the context.
#pragma once

#include "platform/render_target.h"

#include <QPointer>
#include <QString>
#include <QWindow>
#include <QSurfaceFormat>

#include <GL/gl.h>
#include <GL/glu.h>

#include <functional>

class QOpenGLContext;
class QSurface;

// The GLU quadric of the current context (fill, outside, smooth normals);
// null while no context exists.
extern GLUquadric* GLUQuadric;

// A surface on which the context can be made. Implementations: the OpenGL
// window (GLWindowTarget), the off-screen and the export framebuffers.
class GLTarget {
public:
    GLTarget() = default;
    virtual ~GLTarget();
    GLTarget(const GLTarget&) = delete;
    GLTarget& operator=(const GLTarget&) = delete;

    virtual RenderTarget info() const = 0;
    virtual QSurface* surface() = 0;
    // Puts the pixel format on the surface; false when it cannot be set.
    virtual bool applyFormat(const QSurfaceFormat& format) = 0;
    // With the new context current: makes the target's GL objects; false on failure.
    virtual bool attach(QOpenGLContext* context) = 0;
    // With the context still current, just before it is deleted.
    virtual void detach() = 0;
    // Binds the framebuffer drawn into (after each make-current).
    virtual void bind(QOpenGLContext* context) = 0;

protected:
    // Deletes the context when it was made on this target; every derived
    // destructor calls it first, while the object is still whole.
    void releaseContext();
};

// The double-buffered OpenGL window.
class GLWindowTarget : public GLTarget {
public:
    explicit GLWindowTarget(QWindow* window) : window_(window) {}
    ~GLWindowTarget() override;

    RenderTarget info() const override;
    QSurface* surface() override;
    bool applyFormat(const QSurfaceFormat& format) override;
    bool attach(QOpenGLContext* context) override;
    void detach() override {}
    void bind(QOpenGLContext* context) override;

    QWindow* window() const { return window_; }

private:
    QPointer<QWindow> window_;  // may be destroyed before the target
};

// The format requested for a target: compatibility profile, RGB 8-8-8 without
// alpha, depth 24, stencil 8; double-buffered for the window only.
QSurfaceFormat GLPixelFormat(bool toWindow);

// Deletes any context, makes a new one on the target and sets the fixed state.
// False, with no context, when no pixel format can be set on the target. When
// the context itself cannot be made, shows texts 20100 and 20200 and exits with 1.
bool InitOpenGL(GLTarget& target);
// The two steps of InitOpenGL.
bool SetupPixelFormat(GLTarget& target);
bool CreateGLContext(GLTarget& target);

// Deletes the context (after the target's GL objects), the quadric, and resets
// every registered charset base to 0. Nothing when no context exists.
void DeleteGLContext();

bool HasGLContext();
QOpenGLContext* CurrentGLContext();
GLTarget* CurrentGLTarget();
// The RenderTarget value of the current target (a zero-sized off-screen one
// when no context exists).
RenderTarget CurrentRenderTarget();
// Makes the context current again on its target with the target's framebuffer bound.
bool MakeGLContextCurrent();

// Charset bases that name display lists of the current context; reset to 0
// when the context is deleted.
void RegisterCharsetBase(GLuint* base);
void UnregisterCharsetBase(GLuint* base);

// Sets the pixel pack (pack true) or unpack storage of the current context to
// the given alignment with no byte swap, row length or skips, least significant
// bit last; puts the previous values back when it goes.
class PixelStoreScope {
public:
    PixelStoreScope(bool pack, GLint alignment);
    ~PixelStoreScope();
    PixelStoreScope(const PixelStoreScope&) = delete;
    PixelStoreScope& operator=(const PixelStoreScope&) = delete;

private:
    static constexpr int kParams = 6;
    GLenum names_[kParams];
    GLint saved_[kParams];
};

// Language texts for the failure message (the shell installs its lookup).
using GLTextLookup = std::function<QString(int id)>;
void SetGLTextLookup(GLTextLookup lookup);
// What happens after the failure message; the default ends the process.
// When the hook returns, CreateGLContext answers false.
using GLExitHook = std::function<void(int code)>;
GLExitHook SetGLExitHook(GLExitHook hook);
// Makes the next context creations fail, for tests of the failure path.
void SimulateGLContextFailure(bool fail);
