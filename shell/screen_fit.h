// Every shown top-level window of the program kept on the screen through
// changes of the screen: the main window, the dialogs, the text editor, the
// calculator and the floating bars alike.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;
class WindowFrameWatch;

// One top-level window through changes of the screen. Its own rectangle
// (frame included) is the one the program, the user or the window manager
// gave it while no change was being followed, the last that lay inside a
// screen; after each change the window is fitted from it into the available
// area of its screen: wholly inside where it fits there, else with its title
// bar and top left corner inside. A change never changes the window's
// state: a maximised window that the window manager took out of that state,
// or left maximised over another area, is maximised again once the screen
// holds it, and its next Restore is fitted too. The fit follows what X
// shows of the window, and a request is asked again only once the window
// manager has answered the last, however long it takes.
class WindowScreenFit : public QObject {
public:
    // The window's one fit, made on first use; it lives as long as the window.
    static WindowScreenFit* Of(QWidget* window);
    ~WindowScreenFit() override;

    // The least outer size, frame included; by default the window's minimum
    // size with its frame.
    std::function<QSize(const QMargins& frame)> leastSize;
    // The normal rectangle fitted for a window kept maximised (its Restore
    // takes it).
    std::function<void(const QRect& frame)> normalFitted;

    // The window's own rectangle, as the program places it.
    void SetOwnFrame(const QRect& frame);
    // The screen has changed: the window is fitted to it once the events
    // that came before are handled.
    void ScreenChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowScreenFit(QWidget* window);

    // What X shows of the window, in the program's coordinates.
    struct Seen {
        bool known = false;
        QRect rect;  // outer, frame included
        bool normal = false;
        bool maximised = false;
        bool operator==(const Seen&) const = default;
    };
    Seen Read() const;
    QMargins Frame() const;
    void Queue();
    void Check();
    void Track(const Seen& now);
    void Ask(const Seen& now);
    void End();

    QWidget* window_;
    std::unique_ptr<WindowFrameWatch> watch_;
    unsigned long long watched_ = 0;
    QRect own_;
    bool keptMaximised_ = false;
    bool following_ = false;
    bool restoreFit_ = false;
    bool asked_ = false;
    Seen whenAsked_;
    int asks_ = 0;
    bool queued_ = false;
    // Requests asked again after answers that were not the fit, at most, for
    // one change of the screen.
    static constexpr int kAsks = 6;
};

// Follows the screens: after every change of one, each shown top-level
// window of the program is fitted to the screens as they are then.
class ScreenFits : public QObject {
public:
    explicit ScreenFits(QObject* parent);

private:
    void Changed();
};
