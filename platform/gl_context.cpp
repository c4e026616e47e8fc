/*
 * Creates, tracks and deletes a single OpenGL context together with the target it draws on.
 * InitOpenGL drives the sequence: delete the old context, set the pixel format, create the
 * context, make the quadric, attach the target's objects, then set the fixed state. The context,
 * its target, the registered charset bases and the installed hooks sit in one static ContextHost
 * without locking. DeleteGLContext undoes the sequence while the context is still current, and a
 * target's destructor reaches it through releaseContext.
 */
#include "platform/gl_context.h"

#include "platform/message_hook.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <vector>

GLUquadric* GLUQuadric = nullptr;

namespace {

// context and target are set together on a successful creation and cleared together on deletion.
// The context is owned; the target and the charset base pointers are borrowed, so their owners
// must withdraw them before they die.
struct ContextHost {
    QOpenGLContext* context = nullptr;
    GLTarget* target = nullptr;
    std::vector<GLuint*> charsetBases;
    GLTextLookup textLookup;
    GLExitHook exitHook;
    bool simulateFailure = false;
};

ContextHost& Host()
{
    // Built on first use, so a call made during static initialization elsewhere still finds a
    // constructed host.
    static ContextHost host;
    return host;
}

QString LookupText(int id)
{
    const ContextHost& host = Host();
    return host.textLookup ? host.textLookup(id) : QString();
}

void SetFixedState(bool toWindow)
{
    glDepthRange(0.0, 1.0);
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);

    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat diffuse[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    // A fourth component of 0 makes this a directional light along the z axis. OpenGL transforms
    // it by the modelview matrix current at the glLightfv call.
    const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);

    // The mode is chosen before enabling, because the default mode would make the current colour
    // overwrite the diffuse material too. With GL_AMBIENT only ambient follows glColor, and the
    // white diffuse set below stays.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT);
    glEnable(GL_COLOR_MATERIAL);

    const GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 64.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);

    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_FOG);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);

    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glShadeModel(GL_SMOOTH);
    // A framebuffer object has no back buffer: GL_BACK there is an error.
    if (toWindow)
        glDrawBuffer(GL_BACK);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

GLTarget::~GLTarget() = default;

void GLTarget::releaseContext()
{
    // Destroying a target that does not hold the context leaves the context alone. After
    // DeleteGLContext the host's target is null, so a later call does nothing.
    if (Host().target == this)
        DeleteGLContext();
}

GLWindowTarget::~GLWindowTarget()
{
    releaseContext();
}

RenderTarget GLWindowTarget::info() const
{
    RenderTarget t;
    t.kind = RenderTargetKind::GLWindow;
    // Frames for the window are drawn in its logical pixels (and magnified
    // to the device on a scaled desktop).
    if (window_) {
        t.width = window_->width();
        t.height = window_->height();
    }
    t.dpiY = ScreenDpiY();
    return t;
}

QSurface* GLWindowTarget::surface()
{
    return window_;
}

bool GLWindowTarget::applyFormat(const QSurfaceFormat& format)
{
    if (!window_)
        return false;
    // Qt uses the requested format when the platform window is created, so it must be set before
    // create(). For a window that already has a handle the format is not applied; only its surface
    // type is checked.
    if (!window_->handle()) {
        window_->setSurfaceType(QSurface::OpenGLSurface);
        window_->setFormat(format);
        window_->create();
    }
    return window_->handle() && window_->surfaceType() == QSurface::OpenGLSurface;
}

bool GLWindowTarget::attach(QOpenGLContext* context)
{
    bind(context);
    return true;
}

void GLWindowTarget::bind(QOpenGLContext* context)
{
    // Qt's default framebuffer is not number 0 on every platform, so the context is asked for it.
    if (auto* f = context->functions())
        f->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
}

QSurfaceFormat GLPixelFormat(bool toWindow)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(0);
    format.setSwapBehavior(toWindow ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    return format;
}

bool SetupPixelFormat(GLTarget& target)
{
    return target.applyFormat(GLPixelFormat(target.info().isWindow()));
}

// Expects that no context is held, since success overwrites the host's pointers; InitOpenGL
// deletes the old one first. The host is left unchanged on failure.
bool CreateGLContext(GLTarget& target)
{
    ContextHost& host = Host();
    auto* context = new QOpenGLContext;
    context->setFormat(GLPixelFormat(target.info().isWindow()));
    bool ok = !host.simulateFailure && context->create() && context->makeCurrent(target.surface());
    if (ok) {
        host.context = context;
        host.target = &target;
        return true;
    }
    delete context;
    // Without the shell's lookup the language texts are unknown: say it plainly.
    const QString text = host.textLookup ? LookupText(20100) + QStringLiteral("\n") + LookupText(20200)
                                         : QStringLiteral("The OpenGL context cannot be created.");
    ShowMessage(text, MessageIcon::Error);
    // Calling a copy keeps the running function alive even if the hook installs another one
    // through SetGLExitHook.
    GLExitHook exitHook = host.exitHook;
    if (exitHook)
        exitHook(1);
    else
        std::exit(1);
    return false;
}

bool InitOpenGL(GLTarget& target)
{
    DeleteGLContext();
    if (!SetupPixelFormat(target))
        return false;
    if (!CreateGLContext(target))
        return false;

    ContextHost& host = Host();
    GLUQuadric = gluNewQuadric();
    if (GLUQuadric) {
        gluQuadricDrawStyle(GLUQuadric, GLU_FILL);
        gluQuadricOrientation(GLUQuadric, GLU_OUTSIDE);
        gluQuadricNormals(GLUQuadric, GLU_SMOOTH);
    }
    // The target's own objects (a framebuffer) need the context current.
    if (!target.attach(host.context)) {
        // This calls the target's detach() although attach() failed, so detach() must cope with
        // objects that were only partly made.
        DeleteGLContext();
        return false;
    }
    SetFixedState(target.info().isWindow());
    return true;
}

void DeleteGLContext()
{
    ContextHost& host = Host();
    if (!host.context)
        return;
    // Another context may be current by now, and the deletions below act on whichever one is.
    if (host.target && host.target->surface())
        host.context->makeCurrent(host.target->surface());
    if (host.target)
        host.target->detach();
    if (GLUQuadric) {
        gluDeleteQuadric(GLUQuadric);
        GLUQuadric = nullptr;
    }
    // The display lists go with the context; zeroing the owners' variables keeps them from using
    // stale list numbers. The registrations are dropped as well, so a base has to be registered
    // again for the next context.
    for (GLuint* base : host.charsetBases)
        *base = 0;
    host.charsetBases.clear();
    host.context->doneCurrent();
    delete host.context;
    host.context = nullptr;
    host.target = nullptr;
}

bool HasGLContext()
{
    return Host().context != nullptr;
}

QOpenGLContext* CurrentGLContext()
{
    return Host().context;
}

GLTarget* CurrentGLTarget()
{
    return Host().target;
}

RenderTarget CurrentRenderTarget()
{
    const ContextHost& host = Host();
    if (host.target)
        return host.target->info();
    RenderTarget none;
    none.dpiY = ScreenDpiY();
    return none;
}

bool MakeGLContextCurrent()
{
    ContextHost& host = Host();
    if (!host.context || !host.target)
        return false;
    if (!host.context->makeCurrent(host.target->surface()))
        return false;
    host.target->bind(host.context);
    return true;
}

void RegisterCharsetBase(GLuint* base)
{
    if (!base)
        return;
    // Bases are compared by address, not value, so registering the same variable twice keeps one
    // entry.
    auto& bases = Host().charsetBases;
    if (std::find(bases.begin(), bases.end(), base) == bases.end())
        bases.push_back(base);
}

void UnregisterCharsetBase(GLuint* base)
{
    auto& bases = Host().charsetBases;
    bases.erase(std::remove(bases.begin(), bases.end(), base), bases.end());
}

// The alignment must stay first in names_: the loop gives index 0 the requested alignment and sets
// the other five to 0. The same context must be current here and in the destructor, since both act
// on the current one.
PixelStoreScope::PixelStoreScope(bool pack, GLint alignment)
    : names_{pack ? GLenum(GL_PACK_ALIGNMENT) : GLenum(GL_UNPACK_ALIGNMENT),
             pack ? GLenum(GL_PACK_SWAP_BYTES) : GLenum(GL_UNPACK_SWAP_BYTES),
             pack ? GLenum(GL_PACK_LSB_FIRST) : GLenum(GL_UNPACK_LSB_FIRST),
             pack ? GLenum(GL_PACK_ROW_LENGTH) : GLenum(GL_UNPACK_ROW_LENGTH),
             pack ? GLenum(GL_PACK_SKIP_ROWS) : GLenum(GL_UNPACK_SKIP_ROWS),
             pack ? GLenum(GL_PACK_SKIP_PIXELS) : GLenum(GL_UNPACK_SKIP_PIXELS)},
      saved_{}
{
    for (int i = 0; i < kParams; ++i) {
        glGetIntegerv(names_[i], &saved_[i]);
        glPixelStorei(names_[i], i == 0 ? alignment : 0);
    }
}

PixelStoreScope::~PixelStoreScope()
{
    for (int i = 0; i < kParams; ++i)
        glPixelStorei(names_[i], saved_[i]);
}

void SetGLTextLookup(GLTextLookup lookup)
{
    Host().textLookup = std::move(lookup);
}

GLExitHook SetGLExitHook(GLExitHook hook)
{
    // The old hook is handed back so that a caller can reinstall it later. Installing an empty
    // hook brings back std::exit.
    GLExitHook previous = std::move(Host().exitHook);
    Host().exitHook = std::move(hook);
    return previous;
}

void SimulateGLContextFailure(bool fail)
{
    // Stays in force until called with false. CreateGLContext tests it first, so create() is not
    // even tried.
    Host().simulateFailure = fail;
}
