// The macro and iteration tools in a real window: their dialogs opened by
// the commands, driven by clicks and keys, with the clicks in the view
// between two openings.
#pragma once

#include "tools_fixture.h"

#include "dialogs/input_text_dialog.h"
#include "dialogs/modal_driver.h"
#include "model/history.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>

constexpr int kCmdMacros = 5300;
constexpr int kCmdIterationTool = 5400;

// Runs the script once a modal dialog of class T shows (a dialog of another
// class, as the one that opened it, is passed over).
template <class T>
void WhenDialog(std::function<void(T*)> script)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, script] {
        auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (!QTest::qWaitForWindowExposed(dialog))
            ADD_FAILURE() << "dialog not exposed";
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            ADD_FAILURE() << "dialog not active";
        QPointer<QDialog> guard(dialog);
        script(dialog);
        QTimer::singleShot(3000, [guard] {
            if (guard && guard->isVisible()) {
                ADD_FAILURE() << "the script left the dialog open";
                guard->reject();
            }
        });
    });
    poll->start();
}

// Answers the text dialog with a typed text and OK.
inline void AnswerText(const QString& text)
{
    WhenDialog<CInputTextDlg>([text](CInputTextDlg* d) {
        d->Edit()->selectAll();
        QTest::keyClicks(d->Edit(), text);
        Click(d->findChild<QPushButton*>(QStringLiteral("id1")));
    });
}

inline QPushButton* Button(QWidget* d, int id) { return Control<QPushButton>(d, id); }

class MacroIterationTest : public ToolsTest {
protected:
    int UndoCount() { return Active()->history->count(); }
    // Clicks a line of a dialog's list.
    static void ClickLine(QListWidget* list, int line)
    {
        QListWidgetItem* item = list->item(line);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    std::vector<CElement*> Picks()
    {
        std::vector<CElement*> out;
        for (CElement* const* e = app->pick.toolInputs.data(); *e != nullptr; ++e)
            out.push_back(*e);
        return out;
    }
};
