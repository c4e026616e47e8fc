// Menus opened by the keyboard on a Wayland desktop.
//
// A menu is a popup that asks the desktop for a grab with the serial of the
// last key press. Weston refuses that grab, and dismisses the menu before it
// shows, once a later key event (the key's own release) has reached it first,
// as it does for a quickly tapped Alt+F or a Down after a lone Alt. A menu
// dismissed so is opened again as a popup without a grab, which the desktop
// always allows, and so is every menu opened while such a menu is open (a
// grabbing popup must come from the topmost grabbing one). The desktop does
// not close a menu without a grab at a click elsewhere: it closes when the
// program loses the keyboard.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;

class WaylandMenus : public QObject {
public:
    // Watches the program's menus when it runs as a Wayland client; nothing
    // elsewhere.
    static void Install(QMenuBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WaylandMenus(QMenuBar* bar);
    void Reopen(QMenu* menu, QAction* active);
    void EndWhenAllClosed();

    QPointer<QMenuBar> bar_;
    // Menus are opened without a grab until all are closed.
    bool ungrabbed_ = false;
    // A menu opened again and the item to choose in it once it shows.
    QPointer<QMenu> pending_;
    QPointer<QAction> chosen_;
};
