#include "shell/screen_fit.h"

#include "platform/window_manager.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdint>
#include <optional>

namespace {

int Scaled(int v, qreal dpr) { return static_cast<int>(std::lround(v / dpr)); }

QRect Logical(const QRect& r, qreal dpr)
{
    if (dpr == 1.0)
        return r;
    return QRect(Scaled(r.x(), dpr), Scaled(r.y(), dpr), Scaled(r.width(), dpr), Scaled(r.height(), dpr));
}

QRect Device(const QRect& r, qreal dpr)
{
    if (dpr == 1.0)
        return r;
    const auto scaled = [dpr](int v) { return static_cast<int>(std::lround(v * dpr)); };
    return QRect(scaled(r.x()), scaled(r.y()), scaled(r.width()), scaled(r.height()));
}

QMargins Logical(const QMargins& m, qreal dpr)
{
    if (dpr == 1.0)
        return m;
    return QMargins(Scaled(m.left(), dpr), Scaled(m.top(), dpr), Scaled(m.right(), dpr), Scaled(m.bottom(), dpr));
}

// The available areas of the screens. With one screen, the work area X
// tells now: Qt's lags behind a change of the frame buffer alone.
std::vector<QRect> Areas(qreal dpr)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() == 1)
        if (const std::optional<QRect> area = SoleScreenDeviceWorkArea())
            return {Logical(*area, dpr)};
    std::vector<QRect> areas;
    for (const QScreen* s : screens)
        areas.push_back(s->availableGeometry());
    return areas;
}

// The area of the screen that holds the most of the rectangle, the primary
// screen's where none holds any.
QRect AreaFor(const QRect& r, qreal dpr)
{
    QRect best;
    std::int64_t most = 0;
    for (const QRect& a : Areas(dpr)) {
        const QRect common = a.intersected(r);
        const std::int64_t covered = common.isEmpty() ? 0 : std::int64_t{common.width()} * common.height();
        if (covered > most) {
            most = covered;
            best = a;
        }
    }
    if (best.isValid())
        return best;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        return primary->availableGeometry();
    return {};
}

// Where positions are not known, only sizes compare.
bool Same(const QRect& a, const QRect& b) { return WindowPositionsKnown() ? a == b : a.size() == b.size(); }

// The rectangle lies inside a screen's area.
bool InsideAnArea(const QRect& r, qreal dpr)
{
    for (const QRect& a : Areas(dpr))
        if (WindowPositionsKnown() ? a.contains(r) : a.width() >= r.width() && a.height() >= r.height())
            return true;
    return false;
}

// A top-level window that the window manager places: no menu, tooltip or
// splash.
bool Placed(const QWidget* w)
{
    if (!w->isWindow() || !w->isVisible() || w->windowHandle() == nullptr)
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop &&
           !w->windowFlags().testFlag(Qt::X11BypassWindowManagerHint);
}

}  // namespace

WindowScreenFit* WindowScreenFit::Of(QWidget* window)
{
    for (QObject* child : window->children())
        if (auto* fit = dynamic_cast<WindowScreenFit*>(child))
            return fit;
    return new WindowScreenFit(window);
}

// Made at a change of the screen, the window's rectangle and state are those
// of the events handled before it.
WindowScreenFit::WindowScreenFit(QWidget* window) : QObject(window), window_(window)
{
    window_->installEventFilter(this);
    const Qt::WindowStates state = window_->windowState();
    keptMaximised_ = state.testFlag(Qt::WindowMaximized);
    const QRect normal =
        (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0 ? window_->normalGeometry() : window_->geometry();
    if (normal.isValid())
        own_ = normal.marginsAdded(Frame());
}

WindowScreenFit::~WindowScreenFit() = default;

void WindowScreenFit::SetOwnFrame(const QRect& frame) { own_ = frame; }

void WindowScreenFit::ScreenChanged()
{
    following_ = true;
    asked_ = false;
    asks_ = 0;
    Queue();
}

bool WindowScreenFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange: Queue(); break;
        // Shown again, it is placed as a window is shown.
        case QEvent::Hide: End(); break;
        default: break;
        }
    }
    return false;
}

void WindowScreenFit::Queue()
{
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, [this] { Check(); }, Qt::QueuedConnection);
}

QMargins WindowScreenFit::Frame() const
{
    const QWindow* handle = window_->windowHandle();
    if (handle == nullptr || !WindowPositionsKnown())
        return {};
    if (const std::optional<QMargins> told = WindowFrameExtents(handle))
        return Logical(*told, handle->devicePixelRatio());
    return handle->frameMargins();
}

WindowScreenFit::Seen WindowScreenFit::Read() const
{
    Seen seen;
    const QWindow* handle = window_->windowHandle();
    if (!window_->isVisible() || handle == nullptr || handle->handle() == nullptr)
        return seen;
    seen.known = true;
    if (const std::optional<OuterPlace> place = WindowOuterPlace(handle)) {
        seen.rect = Logical(place->rect, handle->devicePixelRatio());
        seen.normal = place->normal || place->offScreen;
        seen.maximised = place->maximised;
        return seen;
    }
    const Qt::WindowStates state = window_->windowState();
    const bool special = (state & (Qt::WindowMinimized | Qt::WindowFullScreen)) != 0;
    seen.rect = window_->frameGeometry();
    seen.maximised = !special && state.testFlag(Qt::WindowMaximized);
    seen.normal = !special && !seen.maximised && handle->isExposed();
    return seen;
}

void WindowScreenFit::Ask(const Seen& now)
{
    asked_ = true;
    whenAsked_ = now;
    ++asks_;
}

void WindowScreenFit::End()
{
    following_ = false;
    asked_ = false;
    asks_ = 0;
}

// Outside a change of the screen: the window's state and its own rectangle
// as the program, the user and the window manager leave them.
void WindowScreenFit::Track(const Seen& now)
{
    if (now.maximised) {
        keptMaximised_ = true;
        return;
    }
    if (!now.normal)
        return;
    if (keptMaximised_) {
        keptMaximised_ = false;
        // The window manager's Restore gives the rectangle it kept, which can
        // be that of another screen: it is fitted to the screen as it is.
        if (restoreFit_) {
            restoreFit_ = false;
            following_ = true;
            Queue();
            return;
        }
    }
    if (InsideAnArea(now.rect, window_->windowHandle()->devicePixelRatio()))
        own_ = now.rect;
}

void WindowScreenFit::Check()
{
    queued_ = false;
    QWindow* handle = window_->windowHandle();
    if (!window_->isWindow() || handle == nullptr || handle->handle() == nullptr)
        return;
    // The window manager's word on the frame and the state of the window as
    // it is now (a window made again has another).
    if (handle->winId() != watched_) {
        watched_ = handle->winId();
        watch_ = std::make_unique<WindowFrameWatch>(handle, [this] { Queue(); });
    }
    const Seen now = Read();
    if (!now.known)
        return;
    if (!following_) {
        Track(now);
        return;
    }
    const qreal dpr = handle->devicePixelRatio();
    const QMargins frame = Frame();
    const auto least = [&] {
        return leastSize ? leastSize(frame) : window_->minimumSize().grownBy(frame);
    };
    const QRect from = own_.isValid() ? own_ : now.rect;
    const QRect area = AreaFor(from, dpr);
    const auto fitted = [&](const QSize& leastOuter) {
        QRect fit = FittedIntoArea(from, area, leastOuter);
        if (!WindowPositionsKnown())
            fit.moveTopLeft(now.rect.topLeft());
        return fit;
    };
    QRect fit = fitted(least());

    if (keptMaximised_) {
        if (normalFitted)
            normalFitted(fit);
        restoreFit_ = true;
        if (now.maximised && Same(now.rect, area)) {
            End();
            return;
        }
        // Until the screen holds the window, and until the window manager
        // has answered what was asked last.
        const QSize leastOuter = least();
        if (leastOuter.width() > area.width() || leastOuter.height() > area.height() ||
            !(now.normal || now.maximised) || (asked_ && now == whenAsked_))
            return;
        if (asks_ >= kAsks) {
            End();
            return;
        }
        Ask(now);
        if (!window_->isMaximized())
            window_->showMaximized();
        else if (!AskToMaximise(handle))
            End();
        return;
    }
    if (now.maximised) {
        // Maximised by the user meanwhile.
        End();
        Track(now);
        return;
    }
    // Minimised or full screen: fitted once it is back.
    if (!now.normal)
        return;
    if (Same(now.rect, fit)) {
        End();
        return;
    }
    if (asked_ && now == whenAsked_)
        return;
    if (asks_ >= kAsks) {
        End();
        return;
    }
    // The window's bars are arranged for the size it has now, and its least
    // size with them: a fit that came out larger is asked for again then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* l = window_->layout())
        l->activate();
    fit = fitted(least());
    if (Same(now.rect, fit)) {
        End();
        return;
    }
    Ask(now);
    const QRect inner = fit.marginsRemoved(FrameFits(frame, fit.size()) ? frame : QMargins());
    if (!WindowPositionsKnown()) {
        window_->resize(inner.size());
        return;
    }
    window_->setGeometry(inner);
    // Qt asks only for what differs from the rectangle it takes the window
    // for, which the window manager can have changed since without a word
    // Qt has read yet: the whole rectangle is asked for too.
    AskForGeometry(handle, Device(window_->geometry(), dpr));
    // A request that the window's least size turns into the rectangle X
    // shows already changes nothing: no answer comes to it.
    if (window_->geometry() == now.rect.marginsRemoved(frame))
        End();
}

ScreenFits::ScreenFits(QObject* parent) : QObject(parent)
{
    const auto watch = [this](QScreen* screen) {
        QObject::connect(screen, &QScreen::geometryChanged, this, &ScreenFits::Changed);
        QObject::connect(screen, &QScreen::availableGeometryChanged, this, &ScreenFits::Changed);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        Changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, this, &ScreenFits::Changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, this, &ScreenFits::Changed);
}

void ScreenFits::Changed()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (Placed(w))
            WindowScreenFit::Of(w)->ScreenChanged();
}
