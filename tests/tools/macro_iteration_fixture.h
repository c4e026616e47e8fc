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
