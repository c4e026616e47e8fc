// The construction-list bar in a real main window: F3, the lines of a
// construction that is edited and undone while the bar shows it, hidden
// elements, selection by lines, the copy, the double click and window switches,
// and a new list font.
#include "view/picking/picking_fixture.h"

#include "dialogs/construction_list_bar.h"
#include "model/elements/calculation.h"
#include "model/elements/iteration.h"
#include "dialogs/element_properties_dialog.h"
#include "dialogs/modal_driver.h"
#include "shell/main_frame.h"
#include "shell/options_sheet.h"

#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

namespace {

class RecordingEditor : public ModelServices {
public:
    void EditElementProperties(CConstructionDoc&, CElement* e) override { edited.push_back(e); }
    std::vector<CElement*> edited;
};

class ListBarTest : public PickingTest {
protected:
    CConstructionListBar* Bar() { return frame->ListBar(); }
    CTwoColorListBox* Lines() { return Bar()->List(); }
    QString D(int code) { return app->ConstructionDescription(code); }
    QStringList Texts()
    {
        QStringList t;
        for (int i = 0; i < Lines()->Count(); ++i)
            t << Lines()->LineText(i);
        return t;
    }
    void F3()
    {
        frame->activateWindow();
        QTest::keyClick(frame.get(), Qt::Key_F3);
        QApplication::processEvents();
    }
    QRect LineRect(int i) { return Lines()->visualRect(Lines()->model()->index(i, 0)); }
    void Menu(int command)
    {
        const QPoint at = LineRect(0).center();
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, Lines()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Lines()->viewport(), &e);
        QMenu* menu = Bar()->ContextMenu();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* action = menu->findChild<QAction*>(QStringLiteral("id%1").arg(command));
        ASSERT_NE(action, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        QApplication::processEvents();
    }
    // A, B, the segment s of A and B, a hidden point H, an unnamed point, the line of A and it.
    void Build()
    {
        a = Point(-2, 0, 0);
        a->name = "A";
        b = Point(2, 0, 0);
        b->name = " B = ";
        s = Segment(a, b);
        s->name = "s";
        h = Point(0, 2, 0);
        h->name = "H";
        h->shown = 0;
        u = Point(0, -2, 0);
        l = Line(a, u);
        Doc()->UpdateViews();
    }
    CElement *a = nullptr, *b = nullptr, *s = nullptr, *h = nullptr, *u = nullptr, *l = nullptr;
};

TEST_F(ListBarTest, F3ShowsTheBarWhichListsTheConstruction)
{
    EXPECT_TRUE(Bar()->isHidden());  // v_listcon is off by factory
    Build();
    EXPECT_EQ(Lines()->Count(), 0);  // a hidden bar ignores rebuilds
    F3();
    ASSERT_FALSE(Bar()->isHidden());
    EXPECT_EQ(frame->dockWidgetArea(Bar()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(frame->CommandStateOf(32799).checked);
    const QStringList expected = {
        " 1. " + D(10000) + " A",
        " 2. " + D(10000) + " B",
        " 3. " + D(10015) + " s [ A,B ]",
        " 5. " + D(10000),
        " 6. " + D(10020) + " [ A,_ ]",
    };
    EXPECT_EQ(Texts(), expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Lines()->LineFlag(i), 1u);

    // Hidden elements on: the gap fills, in the second colour.
    Menu(CConstructionListBar::kViewHidden);
    ASSERT_EQ(Lines()->Count(), 6);
    EXPECT_EQ(Lines()->LineText(3), " 4. " + D(10000) + " H");
    EXPECT_EQ(Lines()->LineFlag(3), 0u);
    EXPECT_EQ(Lines()->m_crPlainText, Doc()->hiddenColour);
    EXPECT_TRUE(Bar()->ContextMenu()->findChild<QAction*>("id32811")->isChecked());

    // The copy: the lines as shown, without the leading blank, each ended by a carriage return.
    Menu(CConstructionListBar::kCopyList);
    const QString copied = QApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith("1. " + D(10000) + " A\r2. "));
    EXPECT_EQ(copied.count('\r'), 6);
    EXPECT_FALSE(copied.contains('\n'));

    F3();
    EXPECT_TRUE(Bar()->isHidden());
    EXPECT_FALSE(frame->CommandStateOf(32799).checked);
}

TEST_F(ListBarTest, FollowsEditsUndoAndWindowSwitches)
{
    F3();
    Build();
    ASSERT_EQ(Lines()->Count(), 5);
    // A point made with the mouse gets its line, undo takes it away.
    ChooseTool(5010);
    Hover(Point3{1, 1, 0});
    QTest::mouseClick(Client(), Qt::LeftButton, {}, Screen(Point3{1, 1, 0}));
    QApplication::processEvents();
    ASSERT_EQ(Lines()->Count(), 6);
    EXPECT_TRUE(Lines()->LineText(5).startsWith(" 7. "));
    frame->OnCommand(57643);
    EXPECT_EQ(Lines()->Count(), 5);
    // Another construction: its own (empty) list; back again: the old lines.
    frame->OnCommand(57600);
    ASSERT_EQ(OpenCount(), 2);
    EXPECT_EQ(Lines()->Count(), 0);
    CConstructionDoc* second = Active();
    frame->ActivateWindow(frame->WindowOf(app->Constructions[0]));
    QApplication::processEvents();
    EXPECT_NE(Active(), second);
    EXPECT_EQ(Lines()->Count(), 5);
    // All windows closed: an empty list.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(frame.get(), Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(OpenCount(), 0);
    EXPECT_EQ(Lines()->Count(), 0);
}

TEST_F(ListBarTest, LinesSelectElementsOnlyWithThePointer)
{
    F3();
    Build();
    h->selected = 1;  // hidden, not listed: deselected by a line selection too
    QTest::mouseClick(Lines()->viewport(), Qt::LeftButton, {}, LineRect(1).center());
    QTest::mouseClick(Lines()->viewport(), Qt::LeftButton, Qt::ControlModifier, LineRect(3).center());
    EXPECT_EQ(Lines()->SelectedLines(), (std::vector<int>{1, 3}));
    for (CElement* e : {a, b, s, h, u, l})
        EXPECT_EQ(e->selected, e == b || e == u ? 1 : 0);

    ChooseTool(5010);
    QTest::mouseClick(Lines()->viewport(), Qt::LeftButton, {}, LineRect(0).center());
    for (CElement* e : {a, b, s, h, u, l})
        EXPECT_EQ(e->selected, 0);  // the tool change deselected; the line chose nothing
}

// Every rebuild leaves no line selected, so a click on a line that was
// selected before selects its element again.
TEST_F(ListBarTest, ARebuildLeavesNoLineSelected)
{
    F3();
    Build();
    auto clickLine = [this](int i) {
        QTest::mouseClick(Lines()->viewport(), Qt::LeftButton, {}, LineRect(i).center());
        QApplication::processEvents();
    };
    clickLine(1);
    ASSERT_EQ(b->selected, 1);

    // Another tool and back to the pointer: nothing selected, in the view and in the list.
    ChooseTool(5010);
    ChooseTool(5000);
    EXPECT_EQ(b->selected, 0);
    EXPECT_TRUE(Lines()->SelectedLines().empty());
    clickLine(1);
    EXPECT_EQ(b->selected, 1);

    // The properties dialog opened from a line and left with Cancel.
    const QPoint at = LineRect(2).center();
    clickLine(2);
    bool opened = false;
    WhenDialog<CElementPropertiesDlg>([&](CElementPropertiesDlg* dialog) {
        opened = true;
        Click(Control<QPushButton>(dialog, 2));
    });
    QTest::mouseDClick(Lines()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Lines()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    EXPECT_EQ(s->selected, 0);
    EXPECT_TRUE(Lines()->SelectedLines().empty());
    clickLine(2);
    EXPECT_EQ(s->selected, 1);
    EXPECT_EQ(b->selected, 0);
}

// A larger list font from the options: the widest line is measured in it, so
// the horizontal scroll bar reaches the end of the lines at once.
TEST_F(ListBarTest, ANewFontMeasuresTheWidestLineAgain)
{
    F3();
    Build();
    const OptionsFontDialog saved = OptionsFontHook();
    OptionsFontHook() = [](QWidget*, CFont* font, COLORREF*) {
        font->height = -80;
        return true;
    };
    WhenModal([](QDialog* sheet) {
        Click(Control<QPushButton>(sheet, 1020));
        Click(Control<QPushButton>(sheet, 1));
    });
    frame->activateWindow();
    ChooseMenuItem(kMenuFile, 32778);
    OptionsFontHook() = saved;
    ASSERT_EQ(Lines()->font().pixelSize(), 80);

    const QFontMetrics fm(Lines()->font());
    int widest = 0;
    for (const QString& line : Texts())
        widest = std::max(widest, fm.horizontalAdvance(line) + 3);
    EXPECT_EQ(Lines()->MaxExtent(), widest);
    ASSERT_GT(widest, Lines()->viewport()->width());
    QApplication::processEvents();
    QScrollBar* bar = Lines()->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->maximum() + Lines()->viewport()->width(), widest);
}

TEST_F(ListBarTest, DoubleClickOpensTheEditorOfTheLinesElement)
{
    F3();
    Build();
    Menu(CConstructionListBar::kViewHidden);
    RecordingEditor editor;
    ModelServices* shellServices = ModelApp().services;
    InstallModelServices(&editor);
    const QPoint at = LineRect(3).center();  // the hidden point H
    QTest::mouseClick(Lines()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Lines()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(Lines()->viewport(), Qt::LeftButton, {}, at);
    InstallModelServices(shellServices);
    ASSERT_EQ(editor.edited.size(), 1u);
    EXPECT_EQ(editor.edited[0], h);
}

TEST_F(ListBarTest, FormulaAndRepetitionPieces)
{
    CElement* p = Point(0, 0, 0);
    p->name = "n=";
    auto* calculation = new CCalculation(RowOf(kKindNumber), 1, &p, "2*a", 0, nullptr, 0, nullptr, 0, nullptr, 2);
    calculation->defined = 1;
    EXPECT_EQ(Bar()->FormatListLine(4, calculation), " 4. " + D(10555) + " [ n ] 2*a");
    CIteration iteration(RowOf(kKindIteration), 2, nullptr);
    iteration.parents[0] = p;
    iteration.parents[1] = p;
    iteration.iterationDepth = 5;
    iteration.name = "it";
    EXPECT_EQ(Bar()->FormatListLine(7, &iteration), " 7. " + D(11900) + " it [n=5]");
    delete calculation;
}

}  // namespace
