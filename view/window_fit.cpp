/*
 * Measures a top-level window with its frame, fits that outer rectangle into the screen's
 * available area, and sets the geometry only when the result differs.
 */
#include "view/window_fit.h"

#include "platform/window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void FitIntoItsScreen(QWidget* window)
{
    if (window == nullptr || !window->isWindow())
        return;
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QScreen* on = QGuiApplication::screenAt(outer.center());
    if (on == nullptr)
        on = window->screen();
    if (on == nullptr)
        return;
    // With outer at (100, 100) and inner at (108, 130) the left and top margins are 8 and 30. They
    // are taken off again below because setGeometry excludes the frame.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    const QRect fitted =
        FittedWherePositionsKnown(outer, on->availableGeometry(), window->minimumSize().grownBy(frame));
    if (fitted != outer)
        window->setGeometry(fitted.marginsRemoved(frame));
}
