// A toolbar button shows its hover frame only while the mouse is over it,
// under openbox with the real pointer: after a menu item that lies over a
// palette button opens a modal dialog and Esc closes it, the palette as X
// shows it is the palette never hovered once the mouse has gone elsewhere.
#include "wm_harness.h"

#include "dialogs/modal_driver.h"
#include "shell/bars.h"
#include "shell/toolbars.h"

#include <QDeadlineTimer>
#include <QToolButton>

namespace {

void PointerTo(QPoint p)
{
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
}

// The pointer moved as a hand moves it, in steps.
void PointerAlong(QPoint from, QPoint to)
{
    for (int step = 1; step <= 10; ++step)
        PointerTo(from + (to - from) * step / 10);
}

void PointerClick() { RunTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}); }

class ToolbarHover : public WmTest {
protected:
    // The palette as X shows it.
    QImage PaletteOnScreen(CToolBarEx* palette)
    {
        return RootShot().copy(QRect(palette->mapToGlobal(QPoint(0, 0)), palette->size()));
    }
};

}  // namespace

TEST_F(ToolbarHover, NoPaletteButtonKeepsItsFrameAfterAModalDialogOfTheMenus)
{
    Start();
    if (HasFatalFailure())
        return;
    app->bt_emerg.current = 0;
    frame->ShowToolsToolbar(false);
    CToolBarEx* palette = frame->PaletteBar();
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(WaitFor([palette] { return palette->isVisible(); }));
    CChildFrame* window = dynamic_cast<CChildFrame*>(frame->ActiveWindow());
    ASSERT_NE(window, nullptr);
    QWidget* view = window->Client();
    const QPoint inView = view->mapToGlobal(view->rect().center());

    // Never hovered: the pointer over the view from the start.
    PointerTo(inView);
    ASSERT_TRUE(WaitFor([view] { return view->underMouse(); }));
    QImage neverHovered;
    ASSERT_TRUE(WaitFor([&] {
        const QImage now = PaletteOnScreen(palette);
        const bool steady = !neverHovered.isNull() && DifferentPixels(now, neverHovered) == 0;
        neverHovered = now;
        return steady;
    }));

    // Where File > Options lies over a palette button.
    QMenuBar* bar = frame->menuBar();
    QMenu* file = frame->Menus().Popup(kMenuFile);
    QAction* options = frame->Menus().Action(kCmdOptions);
    ASSERT_NE(options, nullptr);
    const QPoint fileTitle = bar->mapToGlobal(bar->actionGeometry(file->menuAction()).center());
    PointerTo(fileTitle);
    PointerClick();
    ASSERT_TRUE(WaitFor([file] { return file->isVisible(); }));
    const QRect item(file->mapToGlobal(file->actionGeometry(options).topLeft()), file->actionGeometry(options).size());
    QToolButton* under = nullptr;
    QRect overlap;
    for (int i = 0; i < palette->ButtonCount() && under == nullptr; ++i) {
        QToolButton* b = palette->ButtonWidget(i);
        if (b == nullptr || !b->isVisible())
            continue;
        overlap = QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).intersected(item);
        if (overlap.width() >= 6 && overlap.height() >= 6)
            under = b;
    }
    RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(WaitFor([file] { return !file->isVisible(); }));
    ASSERT_NE(under, nullptr) << "a palette button lies under File > Options";
    const QPoint onItem = overlap.center();

    // Over that button, up to the menu bar, File, down to Options, click;
    // Esc closes the options.
    const QPoint onButton = under->mapToGlobal(under->rect().center());
    PointerAlong(inView, onButton);
    ASSERT_TRUE(WaitFor([under] { return under->underMouse(); })) << "the button has the mouse";
    PointerAlong(onButton, fileTitle);
    PointerClick();
    ASSERT_TRUE(WaitFor([file] { return file->isVisible(); }));
    PointerAlong(fileTitle, onItem);
    bool shown = false;
    WhenModal([&](QDialog*) {
        shown = true;
        RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    });
    PointerClick();
    ASSERT_TRUE(WaitFor([&] { return shown && QApplication::activeModalWidget() == nullptr; })) << "the options came and went";
    ASSERT_TRUE(WaitFor([this] { return QApplication::activeWindow() == frame.get(); }));

    // The mouse goes back to the view.
    PointerAlong(onItem, inView);
    ASSERT_TRUE(WaitFor([view] { return view->underMouse(); }));
    // A grab takes its time: the wait is by the clock, not by its steps.
    QImage now = PaletteOnScreen(palette);
    for (QDeadlineTimer deadline(10000); DifferentPixels(now, neverHovered) != 0 && !deadline.hasExpired();) {
        QTest::qWait(20);
        now = PaletteOnScreen(palette);
    }
    const bool same = DifferentPixels(now, neverHovered) == 0;
    if (!same) {
        now.save(QStringLiteral("/tmp/zeft_palette_after_options.png"));
        neverHovered.save(QStringLiteral("/tmp/zeft_palette_never_hovered.png"));
    }
    EXPECT_TRUE(same) << DifferentPixels(now, neverHovered) << " pixels of the palette differ from the palette never "
                      << "hovered; the button under the item " << (under->underMouse() ? "counts" : "does not count")
                      << " as under the mouse";
}
