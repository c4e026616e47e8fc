// AskText as a user answers it: typed over the selected initial text, closed
// with OK, Enter, Cancel and Esc.
#include "dialogs/input_text_dialog.h"

#include "modal_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks what AskText shows and returns. WhenModal arms a script first; AskText then blocks until
// that script has closed the dialog, and its result is compared. The fixture installs numbered
// texts for the length of a test, so a caption such as T30600 shows which text was asked for.
class AskTextDialog : public ::testing::Test {
protected:
    ScopedTexts texts;
};

TEST_F(AskTextDialog, ShowsItsTextsWithTheEditReadyToOverwrite)
{
    WhenModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Macro name");
        EXPECT_EQ(Control<QLabel>(d, 1154)->text(), "Name of the macro:");
        EXPECT_EQ(Control<QPushButton>(d, 2)->text(), "T30600");
        EXPECT_EQ(Control<QPushButton>(d, 1)->text(), "OK");
        auto* edit = Control<QLineEdit>(d, 1153);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), "old name");
        // The initial text is selected, so typing replaces it. The answer loses the blanks at its
        // ends but keeps the two in the middle.
        Type(d, "  new  name ");
        Click(Control<QPushButton>(d, 1));
    });
    EXPECT_EQ(AskText("Macro name", "Name of the macro:", "old name"), "new  name");
}

struct Answer {
    const char* name;
    const char* initial;
    const char* typed;       // null: nothing typed
    int close;               // 1 OK button, 2 Cancel button, 3 Enter, 4 Esc
    const char* expected;
};

TEST_F(AskTextDialog, AnswersByTheWayTheDialogCloses)
{
    const Answer answers[] = {
        {"enter keeps the trimmed answer", "", " line one\t", 3, "line one"},
        {"blanks only come back empty", "x", "   ", 1, ""},
        {"ok untouched trims the initial text", "  kept  ", nullptr, 1, "kept"},
        {"cancel gives the initial text untrimmed", "  old ", "typed", 2, "  old "},
        {"esc gives the initial text", "old", "typed", 4, "old"},
        {"cancel with no initial text", "", "typed", 2, ""},
    };
    for (const Answer& a : answers) {
        WhenModal([a](QDialog* d) {
            // Null leaves the initial text in the edit, unlike a text of blanks, which replaces
            // it.
            if (a.typed != nullptr)
                Type(d, a.typed);
            switch (a.close) {
            case 1: Click(Control<QPushButton>(d, 1)); break;
            case 2: Click(Control<QPushButton>(d, 2)); break;
            case 3: Key(d, Qt::Key_Return); break;
            default: Key(d, Qt::Key_Escape); break;
            }
        });
        EXPECT_EQ(AskText("t", "p", a.initial), QString(a.expected)) << a.name;
    }
}

}  // namespace
