/*
 * Moves one OpenGL window between client widgets and puts the single context on that window or on
 * an off-screen image. Lending and selecting are separate steps: LendTo only moves and shows the
 * container, and the Select calls make the context. While the window is lent, its paint, expose,
 * update and resize events reach the borrower through the callback handed over with the loan. On
 * Wayland no window exists, so lending does nothing and SelectWindow returns false.
 */
#include "view/render_targets.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

GLViewWindow::GLViewWindow()
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(GLPixelFormat(true));
    setFlags(flags() | Qt::WindowTransparentForInput);
}

bool GLViewWindow::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Paint) {
        // Taken here, so that Qt sends no expose after it.
        event->accept();
        if (isExposed() && onFrameWanted)
            onFrameWanted(true);
        return true;
    }
    const bool handled = QWindow::event(event);
    if ((type == QEvent::Expose || type == QEvent::UpdateRequest || type == QEvent::Resize) && isExposed() &&
        onFrameWanted)
        onFrameWanted(type == QEvent::Expose);
    return handled;
}

bool OpenGLWindowLendable()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void StandOverTheView(QWidget* widget)
{
    if (widget != nullptr && OpenGLWindowLendable())
        widget->setAttribute(Qt::WA_NativeWindow);
}

QSize ScreenSize()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Restored windows draw in logical pixels, as the mouse counts them.
        const QSize s = screen->geometry().size();
        if (s.width() > 0 && s.height() > 0)
            return BoundedScreenSize(s);
    }
    return QSize(1024, 600);
}

RenderTargets::RenderTargets(QWidget* home) : home_(home)
{
    // Where the window cannot be lent it is not made.
    if (OpenGLWindowLendable()) {
        window_ = new GLViewWindow;
        container_ = QWidget::createWindowContainer(window_, home);
        container_->setObjectName(QStringLiteral("GLWindow"));
        container_->setAttribute(Qt::WA_TransparentForMouseEvents);
        container_->setFocusPolicy(Qt::NoFocus);
        container_->hide();
    }
    // Made even when window_ is null; SelectWindow turns back before it would use such a target.
    windowTarget_ = std::make_unique<GLWindowTarget>(window_);
    offscreen_ = std::make_unique<OffscreenTarget>(ScreenSize());
}

RenderTargets::~RenderTargets()
{
    // The context goes first, because it may still stand on one of the two targets released next.
    // A container inside home_ is left to its parent to delete; one still with a borrower is
    // deleted here.
    DeleteGLContext();
    offscreen_.reset();
    windowTarget_.reset();
    if (container_ && container_->parentWidget() != home_)
        delete container_.data();
}

void RenderTargets::LendTo(QWidget* client, std::function<void(bool exposure)> onFrameWanted)
{
    if (!container_ || window_ == nullptr || client == nullptr)
        return;
    // setParent hides the widget it moves, so show() has to come after it.
    if (container_->parentWidget() != client)
        container_->setParent(client);
    borrower_ = client;
    window_->onFrameWanted = std::move(onFrameWanted);
    container_->setGeometry(client->rect());
    container_->show();
}

void RenderTargets::GiveBack()
{
    borrower_ = nullptr;
    if (!container_ || window_ == nullptr)
        return;
    // Dropped before hiding, so that no event on the way out calls the former borrower.
    window_->onFrameWanted = nullptr;
    container_->hide();
    if (home_ && container_->parentWidget() != home_)
        container_->setParent(home_);
}

bool RenderTargets::SelectWindow()
{
    if (window_ == nullptr)
        return false;
    ++contextsMade_;
    // Taken before the context is made, since the window may be resized later.
    windowSizeAtSelect_ = window_->size();
    return InitOpenGL(*windowTarget_);
}

bool RenderTargets::SelectOffscreen()
{
    ++contextsMade_;
    return InitOpenGL(*offscreen_);
}

bool RenderTargets::OnWindow() const { return HasGLContext() && CurrentGLTarget() == windowTarget_.get(); }

bool RenderTargets::OnOffscreen() const { return HasGLContext() && CurrentGLTarget() == offscreen_.get(); }

void RenderTargets::RebuildOffscreen(QSize screenSize)
{
    // The context goes with the old target, so no later selection finds it again.
    DeleteGLContext();
    offscreen_ = std::make_unique<OffscreenTarget>(screenSize);
}
