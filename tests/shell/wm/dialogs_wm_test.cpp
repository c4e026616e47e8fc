// Dialogs under a window manager, as X shows them: a dialog and its message
// stand above the main window; the iteration dialog reopens where the window
// manager moved it; the text editor comes back at the size it had, after
// plain edits and after one made maximised.
#include "wm_harness.h"

#include "dialogs/iteration_dialog.h"
#include "dialogs/modal_driver.h"
#include "dialogs/point_coordinates_dialog.h"
#include "dialogs/text_editor_dialog.h"
#include "model/element_list.h"
#include "model/elements/text.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// Each test starts the program, arms a callback with WhenDialog and then makes the call that opens
// the dialog. The callback drives the dialog and closes it, and the checks after the opening call
// read what it left in locals captured by reference. Arming therefore comes before opening, and
// those locals must outlive the call. Stacking, frames and the maximised state are read from the X
// server and polled, because the window manager acts in its own time.
constexpr int kCmdPointsByCoordinates = 5011;
constexpr int kCmdIterationDialog = 5400;

QString Hex(WId w) { return QStringLiteral("0x%1").arg(w, 0, 16); }

void WindowManagerDoes(const QStringList& args) { RunTool(QStringLiteral("wmctrl"), args); }

class Dialogs : public WmTest {
protected:
    // The managed windows from the bottom up, as the window manager stacks them.
    std::vector<std::uint32_t> Stacking()
    {
        return x.Longs(x.Root(), "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
    }

    // The windows stand in this order from the bottom up.
    bool StackedInOrder(const std::vector<WId>& order)
    {
        // One snapshot serves the whole check, so all positions come from the same moment. Other
        // windows may stand between the ones asked for.
        const std::vector<std::uint32_t> s = Stacking();
        int last = -1;
        for (WId w : order) {
            const auto at = std::find(s.begin(), s.end(), static_cast<std::uint32_t>(w));
            // A window not in the list fails the check, as does one listed at or below its
            // predecessor. With the list {7, 3, 9}, the order {7, 9} finds 0 and then 2 and holds,
            // while {9, 7} finds 2 and then 0 and fails.
            if (at == s.end() || int(at - s.begin()) <= last)
                return false;
            last = int(at - s.begin());
        }
        return true;
    }

    CTextElement* AddText()
    {
        CConstructionDoc* doc = app->ActiveConstruction;
        auto* text = new CTextElement(20000, doc->kindDefaults[kKindText], "{\\rtf1 A\\par}");
        doc->AddNewElements(text, nullptr);
        // Read back from the document's list, so the result is null unless the last element is a
        // text.
        return dynamic_cast<CTextElement*>(doc->elements->tail);
    }

    CTextElement* LastText()
    {
        // Looked up afresh on each call, so no pointer is kept across an edit. It relies on the
        // text staying last in the list.
        return dynamic_cast<CTextElement*>(app->ActiveConstruction->elements->tail);
    }

    XServer x;
};

}  // namespace

TEST_F(Dialogs, ThePointDialogStaysAboveTheMainWindowWhileItsMessageIsUp)
{
    Start();
    // A fatal assertion inside Start() returns only from Start(), so the test has to stop itself
    // here.
    if (HasFatalFailure())
        return;
    InstallWidgetMessageBoxes();
    const WId main = frame->winId();
    bool messageShown = false, above = false;
    std::vector<std::uint32_t> seen;
    WhenDialog<CPointCoordsDlg>([&](CPointCoordsDlg* d) {
        const WId dialog = d->winId();
        auto* xEdit = Control<QLineEdit>(d, 1047);
        ASSERT_NE(xEdit, nullptr);
        xEdit->selectAll();
        Type(d, QStringLiteral("x+"));
        // Armed before Return is pressed, since that key makes the dialog read "x+" and raise the
        // message.
        WhenDialog<QMessageBox>([&](QMessageBox* box) {
            messageShown = true;
            const WId message = box->winId();
            above = WaitFor([&] { return StackedInOrder({main, dialog, message}); });
            seen = Stacking();
            box->button(QMessageBox::Ok)->click();
        });
        Key(d, Qt::Key_Return);
        // The closing click must wait until the message has gone and the point dialog is the
        // active modal widget again.
        EXPECT_TRUE(WaitFor([&] { return messageShown && QApplication::activeModalWidget() == d; }));
        Click(Control<QPushButton>(d, 2));
    });
    ChooseMenuItem(kMenuMeasure, kCmdPointsByCoordinates);
    EXPECT_TRUE(messageShown) << "the message about the coordinate came";
    QStringList order;
    for (std::uint32_t w : seen)
        order << Hex(w);
    EXPECT_TRUE(above) << "bottom to top " << order.join(' ').toStdString() << "; main window " << Hex(main).toStdString();
}

TEST_F(Dialogs, TheIterationDialogReopensWhereTheWindowManagerMovedIt)
{
    Start();
    if (HasFatalFailure())
        return;
    QRect centred, moved, reopened;
    WhenDialog<CIterationDlg>([&](CIterationDlg* d) {
        const WId id = d->winId();
        // Waits for the frame extents, so that the recorded rectangle includes the window
        // manager's decorations.
        centred = WaitForXWindow(id, [](const XWindow& w) { return !w.extents.isNull(); }).Frame();
        // Moved as a title-bar drag moves it: by the window manager.
        const QPoint to = centred.x() < 200 ? QPoint(300, 200) : QPoint(40, 60);
        // The target is always well away from the start: a left edge below 200 goes to 300, and
        // any other goes to 40, so x changes by more than 100 either way.
        RunTool(QStringLiteral("xdotool"),
                {QStringLiteral("windowmove"), Hex(id), QString::number(to.x()), QString::number(to.y())});
        // Any change of the corner ends the wait, and the place actually reached is what the
        // reopened dialog is compared with, not the one requested.
        const XWindow there =
            WaitForXWindow(id, [&](const XWindow& w) { return w.Frame().topLeft() != centred.topLeft(); });
        moved = there.Frame();
        // Qt hears of the move later than X does. Closing before that could leave the dialog with
        // its old position to remember. Qt's geometry() leaves out the frame, hence the client
        // corner.
        EXPECT_TRUE(WaitFor([&] { return d->geometry().topLeft() == there.client.topLeft(); }))
            << "the program heard of the move";
        Key(d, Qt::Key_Escape);
    });
    ChooseMenuItem(kMenuTransform, kCmdIterationDialog);
    ASSERT_NE(moved, centred) << "the window manager moved the dialog";

    WhenDialog<CIterationDlg>([&](CIterationDlg* d) {
        reopened = WaitForXWindow(
                       d->winId(), [&](const XWindow& w) { return !w.extents.isNull() && w.Frame() == moved; }, 20000)
                       .Frame();
        Key(d, Qt::Key_Escape);
    });
    ChooseMenuItem(kMenuTransform, kCmdIterationDialog);
    EXPECT_EQ(reopened, moved) << "centred at " << centred.x() << "," << centred.y();
}

TEST_F(Dialogs, TheTextEditorKeepsItsSizeOverEditsAndRestoresToItAfterAMaximisedOne)
{
    Start();
    if (HasFatalFailure())
        return;
    ASSERT_NE(AddText(), nullptr);
    // One edit: the frame as X shows it once it is the size wanted (or
    // after a while), then a letter and OK.
    auto edit = [&](const QSize& wanted, const std::function<void(CTextEditDlg*)>& before) {
        QRect shown;
        WhenDialog<CTextEditDlg>([&](CTextEditDlg* d) {
            shown = WaitForXWindow(
                        d->winId(),
                        [&](const XWindow& w) { return !w.extents.isNull() && w.Frame().size() == wanted; }, 20000)
                        .Frame();
            // Runs after the opening size is recorded and before anything is typed, so it can
            // change the window without affecting the returned rectangle.
            if (before)
                before(d);
            d->activateWindow();
            // Activation is up to the window manager, so focus and typing come after this wait.
            WaitFor([d] { return QApplication::activeWindow() == d; });
            auto* editor = d->findChild<QWidget*>(QStringLiteral("id1026"));
            ASSERT_NE(editor, nullptr);
            editor->setFocus();
            Type(d, QStringLiteral("b"));
            Click(Control<QPushButton>(d, 1));
        });
        OpenTextEditor(*app->ActiveConstruction, LastText());
        return shown;
    };
    auto storedSize = [&] {
        // The array holds edges, not a width and height: {10, 20, 335, 270} gives 325 by 250.
        const auto& r = LastText()->editorRect;
        return QSize(r[2] - r[0], r[3] - r[1]);
    };

    const QRect first = edit(QSize(325, 250), {});
    EXPECT_EQ(first.size(), QSize(325, 250)) << "a text's first editor, frame included";
    // Repeated because a size stored without the frame but applied with it, or the reverse, would
    // drift a little with each edit.
    for (int i = 0; i < 3; ++i) {
        const QSize before = storedSize();
        const QRect shown = edit(before, {});
        EXPECT_EQ(shown.size(), before) << "edit " << i;
        EXPECT_EQ(storedSize(), before) << "edit " << i;
    }

    // An edit made maximised keeps the normal size for Restore.
    const QSize normal = storedSize();
    // The dialog opens at the normal size, is maximised by this callback, and then gets its letter
    // and OK while still maximised.
    edit(normal, [](CTextEditDlg* d) {
        WindowManagerDoes({QStringLiteral("-i"), QStringLiteral("-r"), Hex(d->winId()), QStringLiteral("-b"),
                           QStringLiteral("add,maximized_vert,maximized_horz")});
        ASSERT_TRUE(WaitForXWindow(d->winId(), [](const XWindow& w) { return w.Maximised(); }).Maximised());
        // X shows the state before Qt has necessarily handled the change, and OK must not be
        // clicked until the dialog itself knows it is maximised.
        ASSERT_TRUE(WaitFor([d] { return d->isMaximized(); }));
    });
    ASSERT_EQ(LastText()->editorMaximised, 1);
    QRect restored;
    // The edit helper waits for a given normal size, so this opening, which should start
    // maximised, has its own callback.
    WhenDialog<CTextEditDlg>([&](CTextEditDlg* d) {
        const WId id = d->winId();
        EXPECT_TRUE(WaitForXWindow(id, [](const XWindow& w) { return w.Maximised(); }).Maximised())
            << "it opens maximised";
        WindowManagerDoes({QStringLiteral("-i"), QStringLiteral("-r"), Hex(id), QStringLiteral("-b"),
                           QStringLiteral("remove,maximized_vert,maximized_horz")});
        // The maximised state can clear before the frame has shrunk, so the wait asks for both,
        // and for the decorations to be present.
        restored = WaitForXWindow(id, [&](const XWindow& w) {
                       return !w.Maximised() && !w.extents.isNull() && w.Frame().size() == normal;
                   }, 20000).Frame();
        Key(d, Qt::Key_Escape);
    });
    OpenTextEditor(*app->ActiveConstruction, LastText());
    EXPECT_EQ(restored.size(), normal);
}
