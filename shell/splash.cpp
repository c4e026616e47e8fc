/*
 * Puts a picture over the starting program and takes it away once the main frame is visible. The
 * frame creates the window, and from then on its timer drives it: a tick closes the splash if the
 * frame is visible, otherwise it notes a pending close and leaves the work to a later tick.
 * Closing can also be asked for through the frame; either path ends in the same function, which
 * acts once, enables the frame again and leaves the destruction of the window to the event loop.
 */
#include "shell/splash.h"

#include "model/document.h"
#include "platform/window_manager.h"
#include "shell/app.h"
#include "shell/main_frame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>

#include <algorithm>

// Stays outside the unnamed namespace because Q_INIT_RESOURCE declares an external function and
// does not work inside a namespace.
static void InitPictureResources() { Q_INIT_RESOURCE(pictures); }

namespace {

int g_splashPeriod = 0;

QPixmap Picture(const QString& name)
{
    // The local static registers the resources once, on the first call, so they are in place
    // before a pixmap is looked up.
    static const bool ready = (InitPictureResources(), true);
    (void)ready;
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

}  // namespace

void SetSplashPeriod(int periodMs) { g_splashPeriod = periodMs; }
int SplashPeriod() { return g_splashPeriod; }


QPixmap SplashPicture() { return Picture(QStringLiteral("splash.bmp")); }
QPixmap AboutTitlePicture() { return Picture(QStringLiteral("about_title.bmp")); }
QPixmap AboutSmallPicture() { return Picture(QStringLiteral("about_small.bmp")); }

CSplashDlg::CSplashDlg(CMainFrame* owner, int periodMs)
    : QDialog(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner), picture_(SplashPicture())
{
    setObjectName(QStringLiteral("SplashWindow"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setModal(false);
    // A screen smaller than the picture shows it made smaller.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the rectangle is invalid, which turns off both the shrinking and the
    // clamping below.
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    QSize size = picture_.size();
    if (area.isValid() && !size.isEmpty() && (size.width() > area.width() || size.height() > area.height()))
        size.scale(area.size(), Qt::KeepAspectRatio);
    // A 500 x 350 picture on a 400 x 300 work area gives a 400 x 280 window, and paintEvent then
    // scales.
    setFixedSize(size);
    move(0, 0);
    // Centred on the owner, or on the screen while the owner is hidden, and
    // kept on the screen.
    QRect around;
    if (owner_ != nullptr && owner_->isVisible())
        around = owner_->frameGeometry();
    else if (screen != nullptr)
        around = screen->geometry();
    if (around.isValid()) {
        QRect r(around.center() - QPoint(width() / 2, height() / 2), size);
        if (area.isValid()) {
            // On a work area from 0 to 1919, a 500 wide window at left 1600 would end at 2099; it
            // is moved to end at 1919, so its left becomes 1420.
            r.moveRight(std::min(r.right(), area.right()));
            r.moveBottom(std::min(r.bottom(), area.bottom()));
            r.moveLeft(std::max(r.left(), area.left()));
            r.moveTop(std::max(r.top(), area.top()));
        }
        move(r.topLeft());
    }
    // When the hook supplies the ticks, timer_ stays 0 and nothing is killed later.
    if (Hooks().splashTimer)
        Hooks().splashTimer(*this, periodMs);
    else
        timer_ = startTimer(periodMs);
}

CSplashDlg::~CSplashDlg()
{
    if (timer_ != 0)
        killTimer(timer_);
}

void CSplashDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Both branches cover the whole window, as WA_OpaquePaintEvent requires: Qt does not clear the
    // background first.
    if (size() == picture_.size()) {
        painter.drawPixmap(0, 0, picture_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), picture_);
    }
}

void CSplashDlg::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_)
        return QDialog::timerEvent(event);
    OnTimer();
}

void CSplashDlg::OnTimer()
{
    if (closed_)
        return;
    if (owner_ != nullptr && owner_->isVisible())
        CloseSplash();
    else
        pendingClose_ = 1;
}

void CSplashDlg::CloseSplash()
{
    if (closed_)
        return;
    // Set before the calls into the owner, so that a tick or a second close arriving during them
    // returns at once.
    closed_ = true;
    if (timer_ != 0)
        killTimer(timer_);
    timer_ = 0;
    hide();
    // Deferred because this may be running inside the window's own timerEvent; owner_ is still
    // read below.
    deleteLater();
    if (owner_ == nullptr)
        return;
    owner_->SetMainWindowEnabled(true);
    CGeometryApp& app = owner_->App();
    if (app.ActiveConstruction != nullptr)
        app.ActiveConstruction->UpdateViews();
    else
        owner_->SetMainWindowEnabled(false);
}

// ---- The main frame's splash

void CMainFrame::ShowSplash()
{
    if (splash_ != nullptr || SplashPeriod() <= 0 || SplashPicture().isNull())
        return;  // without its picture the start goes on without a splash
    splash_ = new CSplashDlg(this, SplashPeriod());
    // The X server fills the window with the picture from its first
    // appearance on, whatever the start is busy with meanwhile.
    splash_->winId();
    // windowHandle() is null until the native window exists, which is why winId() is called first
    // and its result dropped.
    SetWindowBackgroundPicture(splash_->windowHandle(), splash_->Picture().toImage());
    splash_->show();
    FlushWindowSystem();
}

bool CMainFrame::IsSplashVisible() { return splash_ != nullptr && !splash_->Closed() && splash_->isVisible(); }

// Without a splash this answers true; with one it needs a tick that found the frame hidden.
bool CMainFrame::SplashTimerFired() { return splash_ == nullptr || splash_->PendingClose() != 0; }

void CMainFrame::CloseSplash()
{
    if (splash_ != nullptr)
        splash_->CloseSplash();
}

CSplashDlg* CMainFrame::Splash() const { return splash_; }
