// The polyhedron-type and polygon-sides questions as a user answers them:
// buttons and list chosen with the mouse and the keys, closed by OK, Enter,
// Cancel and Esc.
#include "dialogs/regular_dialogs.h"

#include "dialogs/controls/styled_button.h"
#include "modal_driver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace {

// Answers the two questions about regular solids and polygons and compares the numbers they
// return. A script is armed with WhenModal before the call, because the asking function returns
// after the dialog has closed. OK or Enter gives the chosen value, Cancel or Esc gives 0 whatever
// was chosen. The numbered texts installed by the fixture let the tests see which text a control
// asked for.
class RegularDialogs : public ::testing::Test {
protected:
    ScopedTexts texts;
};

TEST_F(RegularDialogs, PolyhedronTextsAndTheFirstSolidChecked)
{
    WhenModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "T10610");
        const int ids[] = {1106, 1107, 1108, 1109, 1110};
        const int textIds[] = {50766, 50767, 50768, 50769, 50770};
        // The arrays run in parallel, and the icons have consecutive ids from 179: the third
        // button, 1108, goes with text 50768 and icon 181.
        for (int i = 0; i < 5; ++i) {
            auto* b = Control<CStyledButton>(d, ids[i]);
            EXPECT_EQ(b->text(), QStringLiteral("T%1").arg(textIds[i]));
            EXPECT_EQ(b->m_style, CStyledButton::kToggle);
            EXPECT_EQ(b->m_checked, i == 0);
            auto* icon = Control<QLabel>(d, 179 + i);
            EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
        }
        EXPECT_EQ(Control<QPushButton>(d, 2)->text(), "T30600");
        Key(d, Qt::Key_Return);
    });
    // Enter with nothing clicked returns the value of the solid checked at the start.
    EXPECT_EQ(AskPolyhedronType(), 10700);
}

struct SolidCase {
    std::vector<int> clicked;  // buttons clicked in turn
    int close;                 // 1 OK, 2 Cancel, 4 Esc
    int expected;
};

TEST_F(RegularDialogs, PolyhedronAnswers)
{
    // The results go up by 5 in button order, from 10700 for 1106 to 10720 for 1110. After several
    // clicks the last one counts, so 1109 and then 1107 gives 10705.
    const SolidCase cases[] = {
        {{}, 1, 10700},
        {{1109}, 1, 10715},
        {{1109, 1107}, 1, 10705},
        {{1108}, 1, 10710},
        {{1110, 1110}, 1, 10720},  // clicking the checked one keeps it
        {{1109}, 2, 0},
        {{1110}, 4, 0},
    };
    for (const SolidCase& c : cases) {
        // The case is captured by value, as the script runs later from a timer callback.
        WhenModal([c](QDialog* d) {
            for (int id : c.clicked)
                Click(Control<CStyledButton>(d, id));
            int checked = 0;
            for (int id = 1106; id <= 1110; ++id)
                checked += Control<CStyledButton>(d, id)->m_checked ? 1 : 0;
            // The buttons act as one group: a click moves the check, and a second click on the
            // same button does not clear it.
            EXPECT_EQ(checked, 1);
            // Esc has no button and is sent as a key; the other values of close are the ids of the
            // buttons themselves.
            if (c.close == 4)
                Key(d, Qt::Key_Escape);
            else
                Click(Control<QPushButton>(d, c.close));
        });
        EXPECT_EQ(AskPolyhedronType(), c.expected) << "case ending " << c.expected;
    }
}

TEST_F(RegularDialogs, PolyhedronChosenWithTheKeyboard)
{
    // Tab moves from the first solid through the rows; Space picks one, Enter is OK.
    WhenModal([](QDialog* d) {
        EXPECT_EQ(QApplication::focusWidget(), Control<CStyledButton>(d, 1106));
        Key(d, Qt::Key_Tab);
        Key(d, Qt::Key_Tab);
        // Two Tabs from 1106 arrive at 1108, but moving the focus does not choose it. Space does
        // that, and Enter then closes with its value 10710.
        EXPECT_EQ(QApplication::focusWidget(), Control<CStyledButton>(d, 1108));
        Key(d, Qt::Key_Space);
        Key(d, Qt::Key_Return);
    });
    EXPECT_EQ(AskPolyhedronType(), 10710);
}

TEST_F(RegularDialogs, PolygonTextsAndItsChoices)
{
    WhenModal([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "T10600");
        EXPECT_EQ(Control<QLabel>(d, 1105)->text(), "T20630");
        EXPECT_EQ(Control<QPushButton>(d, 2)->text(), "T30600");
        auto* list = Control<QComboBox>(d, 1104);
        // The sides run from 3 to 20, which makes 18 entries; the last index, 17, stands for 20.
        ASSERT_EQ(list->count(), 18);
        for (int i = 0; i < 18; ++i) {
            EXPECT_EQ(list->itemText(i), QString::number(i + 3));
            EXPECT_EQ(list->itemData(i).toInt(), i + 3);
        }
        EXPECT_EQ(list->currentText(), "6");
        EXPECT_EQ(QApplication::focusWidget(), list);
        Click(Control<QPushButton>(d, 1));
    });
    EXPECT_EQ(AskPolygonSides(), 6);
}

TEST_F(RegularDialogs, PolygonAnswers)
{
    struct Case {
        const char* name;
        std::function<void(QDialog*)> script;
        int expected;
    };
    // The list starts at 6, so two Down keys give 8, while Home and End give the limits 3 and 20.
    // The two cancelled cases move the list first, to show that the choice is dropped.
    const Case cases[] = {
        {"end key, enter", [](QDialog* d) { Key(d, Qt::Key_End); Key(d, Qt::Key_Return); }, 20},
        {"home key, ok", [](QDialog* d) { Key(d, Qt::Key_Home); Click(Control<QPushButton>(d, 1)); }, 3},
        {"down twice", [](QDialog* d) { Key(d, Qt::Key_Down); Key(d, Qt::Key_Down); Key(d, Qt::Key_Return); }, 8},
        {"cancel", [](QDialog* d) { Key(d, Qt::Key_End); Click(Control<QPushButton>(d, 2)); }, 0},
        {"esc", [](QDialog* d) { Key(d, Qt::Key_Up); Key(d, Qt::Key_Escape); }, 0},
        {"picked in the list opened with a click",
         [](QDialog* d) {
             auto* list = Control<QComboBox>(d, 1104);
             Click(list);
             QAbstractItemView* view = list->view();
             // The opened list is a window of its own, and the keys are sent to its view once that
             // window is on screen.
             ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
             for (int i = 0; i < 6; ++i)  // from "6" down to "12"
                 QTest::keyClick(view, Qt::Key_Down);
             QTest::keyClick(view, Qt::Key_Return);
             // Enter here closes the list and not the dialog, so OK is still to be pressed.
             EXPECT_FALSE(view->window()->isVisible());
             EXPECT_EQ(list->currentText(), "12");
             Click(Control<QPushButton>(d, 1));
         },
         12},
    };
    for (const Case& c : cases) {
        WhenModal(c.script);
        EXPECT_EQ(AskPolygonSides(), c.expected) << c.name;
    }
}

}  // namespace
