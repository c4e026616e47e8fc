// The Window menu's list of open construction windows, in the real main window.
#include "frame_fixture.h"

#include "view/construction_window.h"

#include <QMdiArea>

namespace {

// Opens the Window menu of a real main frame and compares its list of windows with
// app->Constructions after windows are opened, activated, renamed and closed. ListItems picks the
// list entries out of the menu by their data, and Title reads a caption through the frame. The
// menu is opened anew after each such change, before its items are read again.
constexpr int kCmdNewConstruction = 57600;
constexpr int kCmdCloseConstruction = 57602;

class WindowMenuTest : public FrameTest {
protected:
    // The list items below the framework's commands, in menu order.
    std::vector<QAction*> ListItems(QMenu* menu)
    {
        std::vector<QAction*> items;
        // List entries carry a number from 0xFF00 (65280) up; a framework command number such as
        // 57650 lies below that, and an action without data reads as 0.
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->data().toULongLong() >= 0xFF00u)
                items.push_back(a);
        return items;
    }
    // The slot must hold a construction whose window is open.
    QString Title(int slot) { return frame->WindowOf(app->Constructions[slot])->windowTitle(); }
};

TEST_F(WindowMenuTest, ListsTheOpenWindowsAndActivatesTheChosenOne)
{
    ChooseMenuItem(kMenuFile, kCmdNewConstruction);
    ChooseMenuItem(kMenuFile, kCmdNewConstruction);
    ASSERT_NE(app->Constructions[2], nullptr);
    ASSERT_EQ(Active(), app->Constructions[2]);

    QMenu* menu = OpenPopup(kMenuWindow);
    std::vector<QAction*> items = ListItems(menu);
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // Slots count from 0 and the digits from 1. The & makes the digit the item's access key,
        // which the Key_2 step below uses to choose slot 1.
        EXPECT_EQ(items[i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(Title(i)));
        EXPECT_TRUE(items[i]->isEnabled());
        EXPECT_EQ(items[i]->isChecked(), i == 2) << i;
    }
    // The framework's own items stay in front of the list.
    EXPECT_EQ(menu->actions().first(), frame->Menus().Action(57650));
    ClickItem(menu, items[0]);
    EXPECT_EQ(Active(), app->Constructions[0]);
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), frame->WindowOf(app->Constructions[0]));
    EXPECT_EQ(frame->ActiveWindow(), frame->WindowOf(app->Constructions[0]));

    // By its digit from the keyboard; the mark follows.
    menu = OpenPopup(kMenuWindow);
    ASSERT_EQ(ListItems(menu).size(), 3u);
    EXPECT_TRUE(ListItems(menu)[0]->isChecked());
    QTest::keyClick(menu, Qt::Key_2);
    WaitFor([menu] { return !menu->isVisible(); });
    QApplication::processEvents();
    EXPECT_EQ(Active(), app->Constructions[1]);

    // A closed window leaves the list; the rest keep their order.
    const QString first = Title(0), third = Title(2);
    ChooseMenuItem(kMenuFile, kCmdCloseConstruction);
    menu = OpenPopup(kMenuWindow);
    items = ListItems(menu);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 %1").arg(first));
    EXPECT_EQ(items[1]->text(), QStringLiteral("&2 %1").arg(third));
    // The booleans add as 0 or 1, so exactly one window is marked, whichever became active.
    EXPECT_EQ(items[0]->isChecked() + items[1]->isChecked(), 1);
    ClickItem(menu, items[1]);
    EXPECT_EQ(frame->ActiveWindow()->windowTitle(), third);
}

TEST_F(WindowMenuTest, AnAmpersandInATitleIsShownAndTheListEmptiesWithTheLastWindow)
{
    ConstructionWindow* window = frame->ActiveWindow();
    ASSERT_NE(window, nullptr);
    window->setWindowTitle(QStringLiteral("R&D"));
    QMenu* menu = OpenPopup(kMenuWindow);
    std::vector<QAction*> items = ListItems(menu);
    ASSERT_EQ(items.size(), 1u);
    // The title's own & is doubled, as a single one would mark an access key instead of being
    // shown.
    EXPECT_EQ(items[0]->text(), QStringLiteral("&1 R&&D"));
    CloseMenus();
    ChooseMenuItem(kMenuFile, kCmdCloseConstruction);
    ASSERT_EQ(frame->ActiveWindow(), nullptr);
    menu = OpenPopup(kMenuWindow);
    EXPECT_TRUE(ListItems(menu).empty());
    EXPECT_FALSE(menu->actions().last()->isSeparator());
    CloseMenus();
}

}  // namespace
