/*
 * An application-wide event filter watches for a menu window that the desktop closes before it is
 * exposed, and opens that menu again through its menu action. The parts share `ungrabbed_`: Reopen
 * sets it, the Show branch picks the window type by it, and EndWhenAllClosed clears it. Reactions
 * to Close and Hide wait on a zero timer, so that Qt finishes the event first.
 */
#include "shell/wayland_menus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace {

QMenu* MenuOfWindow(const QObject* window)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(w); menu != nullptr && menu->windowHandle() == window)
            return menu;
    return nullptr;
}

bool AnyMenuShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) != nullptr && w->isVisible())
            return true;
    return false;
}

}  // namespace

void WaylandMenus::Install(QMenuBar* bar)
{
    if (bar == nullptr || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    // The bar owns the watcher, and Qt drops an event filter when its object is destroyed.
    auto* watcher = new WaylandMenus(bar);
    qApp->installEventFilter(watcher);
}

WaylandMenus::WaylandMenus(QMenuBar* bar) : QObject(bar), bar_(bar)
{
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive || !ungrabbed_)
            return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) != nullptr && w->isVisible())
                w->close();
    });
}

bool WaylandMenus::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // The kind of popup is taken when its window shows.
        if (auto* menu = qobject_cast<QMenu*>(watched); menu != nullptr && menu->isWindow()) {
            if (QWindow* window = menu->windowHandle()) {
                const Qt::WindowType type = ungrabbed_ ? Qt::ToolTip : Qt::Popup;
                // A menu object is reused, so a former ToolTip must also turn back into a Popup.
                // The old type bits are cleared first because ToolTip (0xd) contains those of
                // Popup (0x9): merely adding Popup would change nothing.
                if (window->type() != type)
                    window->setFlags((window->flags() & ~Qt::WindowType_Mask) | type);
            }
        }
        break;
    case QEvent::Expose:
        // The item the keys had chosen, once the leave that closing the
        // refused menu made up has come.
        if (pending_ && watched == pending_->windowHandle() && pending_->windowHandle()->isExposed()) {
            QMenu* menu = pending_;
            // Cleared first, so a later expose cannot choose the item again.
            pending_ = nullptr;
            // An item made active in the meantime wins, and the action may have been deleted or
            // have left the menu.
            if (menu->isVisible() && chosen_ != nullptr && menu->activeAction() == nullptr &&
                menu->actions().contains(chosen_))
                menu->setActiveAction(chosen_);
        }
        break;
    case QEvent::Hide:
        // Going from one menu to another can hide the first before the second shows; the delay
        // keeps the flag through that gap.
        if (ungrabbed_ && qobject_cast<QMenu*>(watched) != nullptr)
            QTimer::singleShot(0, this, [this] { EndWhenAllClosed(); });
        break;
    case QEvent::Close:
        // The desktop closed a grabbing menu before it ever showed: it
        // refused the grab.
        if (auto* window = qobject_cast<QWindow*>(watched);
            window != nullptr && event->spontaneous() && window->type() == Qt::Popup && !window->isExposed()) {
            // Only Popup windows get here, so a menu reopened as ToolTip cannot start another
            // round.
            if (QMenu* menu = MenuOfWindow(window); menu != nullptr && menu->isVisible()) {
                QPointer<QMenu> refused(menu);
                // Read now, since closing the menu clears its active action. Both pointers turn
                // null if their object dies before the timer fires.
                QPointer<QAction> active(menu->activeAction());
                QTimer::singleShot(0, this, [this, refused, active] { Reopen(refused, active); });
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WaylandMenus::Reopen(QMenu* menu, QAction* active)
{
    if (menu == nullptr || menu->isVisible())
        return;
    QAction* opener = menu->menuAction();
    if (bar_ && bar_->isVisible() && bar_->actions().contains(opener)) {
        // Must precede the activation, which shows the menu and so makes the Show branch read the
        // flag.
        ungrabbed_ = true;
        bar_->setActiveAction(opener);
    } else {
        // A submenu, from its menu that is still open; a menu run on its own
        // has returned.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* parent = qobject_cast<QMenu*>(w);
                parent != nullptr && parent->isVisible() && parent->actions().contains(opener)) {
                ungrabbed_ = true;
                parent->setActiveAction(opener);
                break;
            }
    }
    // Choosing an item with a submenu would open it.
    if (menu->isVisible() && active != nullptr && active->menu() == nullptr) {
        pending_ = menu;
        chosen_ = active;
    }
    // If no menu came up, this takes the flag back at once; otherwise the visible menu keeps it
    // set.
    EndWhenAllClosed();
}

void WaylandMenus::EndWhenAllClosed()
{
    // A closing submenu leaves the flag alone while its parent is still visible.
    if (ungrabbed_ && !AnyMenuShown())
        ungrabbed_ = false;
}
