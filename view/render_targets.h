// The drawing targets of the construction windows: the one OpenGL window
// (inside a container widget that a maximised construction window borrows)
// and the screen-sized off-screen target. Every selection makes the one
// context again on the chosen target.
#pragma once

#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include <QPointer>
#include <QSize>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

// The OpenGL window; it takes no input (the construction window under it
// keeps the mouse) and reports, while exposed, every event after which its
// picture on the screen may be gone or wrong: an expose, a paint or update
// request (what Qt sends instead of an expose once the window is exposed,
// as when a covering window goes away), a resize. exposure: the event came
// from the window system (the window is mapped and drawable).
class GLViewWindow : public QWindow {
public:
    GLViewWindow();
    std::function<void(bool exposure)> onFrameWanted;

protected:
    bool event(QEvent* event) override;
};

class RenderTargets {
public:
    // home: the widget the container belongs to while no window borrows it.
    explicit RenderTargets(QWidget* home);
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    QWidget* Container() const { return container_; }
    GLViewWindow* Window() const { return window_; }
    OffscreenTarget& Offscreen() { return *offscreen_; }
    int ScreenHeight() const { return offscreen_->size().height(); }

    // Moves the container into a construction window's client widget and
    // shows it there, with the borrower's answer to the window's frame
    // requests; or gives it back to the home widget hidden, with no answer.
    void LendTo(QWidget* client, std::function<void(bool exposure)> onFrameWanted);
    void GiveBack();
    QWidget* Borrower() const { return borrower_; }

    // The context made again on the window (true) or the off-screen target.
    bool SelectWindow();
    bool SelectOffscreen();
    bool OnWindow() const;
    bool OnOffscreen() const;

    // The off-screen target made again at a new screen size: the context
    // goes first (once), the image has the new size.
    void RebuildOffscreen(QSize screenSize);

    // Contexts made by the selections since start.
    int ContextsMade() const { return contextsMade_; }
    // The OpenGL window's size when the last context was made on it: the
    // driver draws the window at that size until the context's first swap.
    QSize WindowSizeAtSelect() const { return windowSizeAtSelect_; }

private:
    QPointer<QWidget> home_;
    QPointer<QWidget> borrower_;
    GLViewWindow* window_ = nullptr;        // owned by the container
    QPointer<QWidget> container_;
    std::unique_ptr<GLWindowTarget> windowTarget_;
    std::unique_ptr<OffscreenTarget> offscreen_;
    int contextsMade_ = 0;
    QSize windowSizeAtSelect_;
};

// Whether the OpenGL window can be lent to a maximised construction window.
// Not on Wayland: Qt's Wayland plugin gives a window that is hidden and shown
// again (as a construction window hides and shows itself while it is
// maximised) a new surface and leaves the surfaces of the windows inside it
// under the old one, which is never shown. There the maximised window draws
// through the off-screen target, as a restored one does.
bool OpenGLWindowLendable();

// Gives a widget that stands over a view, or beside a construction window
// that has held the OpenGL window, a window of its own where the OpenGL
// window is lent. The OpenGL window's container and the widgets it lies in
// have windows of their own, and X shows those above whatever is drawn in
// their parents' windows (their siblings get none: see main); as siblings
// with windows of their own, X stacks them as Qt raises them. Not on
// Wayland, where windows of child widgets show stale pictures.
void StandOverTheView(QWidget* widget);

// The screen size in logical pixels that the off-screen target is made with
// (a 1024 x 600 stand-in without a screen), each side at most kMaxScreenSide.
QSize ScreenSize();
