// The calculator opened by its commands over a real window: its buttons and
// keys, letters from clicks on numbers in the view, "=", the drop of the
// result by press and drag, the edit of a calculated number, and its letters
// drawn in the view.
#include "tools_fixture.h"

#include "dialogs/calculator_dialog.h"
#include "dialogs/controls/styled_button.h"
#include "model/elements/calculation.h"
#include "model/elements/number.h"
#include "shell/toolbars.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <functional>
#include <string>

namespace {

constexpr int kCmdUndo = 57643;
constexpr int kCmdCalculate = 5200;
constexpr int kCmdParameter = 5205;

class CalculatorTest : public ToolsTest {
protected:
    CCalculatorDlg* Calc() { return CalculatorDialog(); }
    QLineEdit* Edit() { return Calc()->findChild<QLineEdit*>("id1081"); }
    QLabel* Result() { return Calc()->findChild<QLabel*>("id1095"); }
    QAbstractButton* Button(int id) { return Calc()->findChild<QAbstractButton*>(QStringLiteral("id%1").arg(id)); }
    void Press(int id)
    {
        QAbstractButton* b = Button(id);
        ASSERT_NE(b, nullptr) << id;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void Type(const QString& keys) { QTest::keyClicks(Edit(), keys); }
    void Enter() { QTest::keyClick(Edit(), Qt::Key_Return); }

    // A free number at a pixel place, drawn so that it has its box.
    CFreeNumber* Number(double value, int x, int y)
    {
        auto* n = new CFreeNumber(RowOf(kKindNumber), 0, &Active()->numberFont, 1);
        n->SetInitialValue(value);
        n->x = x;
        n->y = y;
        Add(n);
        Window()->Redraw();
        QApplication::processEvents();
        return n;
    }
    static QPoint Inside(const CElement* e)
    {
        const auto* s = static_cast<const CScreenObject*>(e);
        return QPoint((s->x + s->right) / 2, (s->y + s->bottom) / 2);
    }
    int MessagesWith(int textId)
    {
        int n = 0;
        for (const MessageRequest& r : messages)
            n += r.text == app->GetLangText(textId) ? 1 : 0;
        return n;
    }
    // Press on the result, moves of the held button over the view, release:
    // real events through the windows, as the window system delivers them.
    void DragResultTo(std::initializer_list<QPoint> viewPoints)
    {
        QWindow* dialog = Calc()->windowHandle();
        ASSERT_NE(dialog, nullptr);
        const QPoint onResult = Result()->mapTo(Calc(), Result()->rect().center());
        QCursor::setPos(Calc()->mapToGlobal(onResult));
        QTest::mousePress(dialog, Qt::LeftButton, {}, onResult);
        QApplication::processEvents();
        QWindow* main = frame->windowHandle();
        QPoint last;
        for (QPoint p : viewPoints) {
            last = frame->mapFromGlobal(Client()->mapToGlobal(p));
            QCursor::setPos(Client()->mapToGlobal(p));
            QTest::mouseMove(main, last);
            QApplication::processEvents();
        }
        QTest::mouseRelease(main, Qt::LeftButton, {}, last);
        QApplication::processEvents();
    }
};

TEST_F(CalculatorTest, OpensOverTheViewAndHidesByEscCloseAndOtherCommands)
{
    ASSERT_NE(Calc(), nullptr);
    EXPECT_FALSE(Calc()->isVisible());
    Choose(kCmdCalculate);
    ASSERT_TRUE(Calc()->isVisible());
    EXPECT_EQ(app->ToolMode, 43);
    EXPECT_EQ(Calc()->windowTitle(), app->GetLangText(20580));
    // Horizontally centred over the view, its lower edge at the view's.
    const QRect view(Client()->mapToGlobal(QPoint(0, 0)), Client()->size());
    const QRect own = Calc()->geometry();
    EXPECT_NEAR(own.center().x(), view.center().x(), 2);
    EXPECT_NEAR(own.bottom(), view.bottom(), 3);

    QTest::keyClick(Edit(), Qt::Key_Escape);
    EXPECT_FALSE(Calc()->isVisible());
    EXPECT_EQ(app->ToolMode, 0);

    Choose(kCmdParameter);
    EXPECT_EQ(app->ToolMode, 44);
    EXPECT_EQ(Calc()->windowTitle(), app->GetLangText(20590));
    Press(1096);
    EXPECT_FALSE(Calc()->isVisible());
    EXPECT_EQ(app->ToolMode, 0);

    Choose(kCmdCalculate);
    Choose(5015);  // the segment tool
    EXPECT_FALSE(Calc()->isVisible());
    EXPECT_EQ(app->ToolMode, 11);
}

// With the construction toolbar, the calculator opened by its keys and closed
// by Esc, by its close button or by a dropped result leaves the pointer's
// button pressed and the calculator's group button released.
TEST_F(CalculatorTest, ClosingItPressesThePointerButtonOfTheToolbar)
{
    app->bt_emerg.current = 1;
    frame->ShowToolsToolbar(true);
    // Docked alone at the bottom, where all its buttons show.
    CToolBarEx* bar = frame->ToolsBar();
    frame->addToolBar(Qt::BottomToolBarArea, bar);
    frame->setGeometry(0, 0, 1024, 560);
    QToolButton* pointer = nullptr;
    QToolButton* group = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        pointer = bar->ButtonWidget(bar->IndexOf(5000));
        group = bar->ButtonWidget(bar->IndexOf(kCmdCalculate));
        return pointer != nullptr && group != nullptr && pointer->isVisible() && group->isVisible();
    }));
    for (const char* way : {"Esc", "close button", "dropped result"}) {
        SCOPED_TRACE(way);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QTest::keyClick(frame.get(), Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_TRUE(WaitFor([&] { return Calc()->isVisible(); }));
        EXPECT_TRUE(WaitFor([&] { return group->isChecked() && !pointer->isChecked(); }));
        if (std::string(way) == "Esc") {
            QTest::keyClick(Edit(), Qt::Key_Escape);
        } else if (std::string(way) == "close button") {
            Press(1096);
        } else {
            Type("2+3");
            Enter();
            DragResultTo({QPoint(200, 150)});
        }
        ASSERT_FALSE(Calc()->isVisible());
        EXPECT_EQ(app->ToolMode, 0);
        EXPECT_TRUE(WaitFor([&] { return pointer->isChecked() && !group->isChecked(); }))
            << "pointer " << pointer->isChecked() << ", calculator " << group->isChecked();
    }
    EXPECT_EQ(List().Count(), 1);  // the dropped number
}

TEST_F(CalculatorTest, InsertButtonsPlaceTheirTextsAndTheArcButtonInverts)
{
    Choose(kCmdCalculate);
    struct Case {
        std::vector<int> buttons;
        const char* text;
        int caret;
        bool arcAfter;
    };
    const Case cases[] = {
        {{1101}, "()", 1, false},
        {{1090}, "ln()", 3, false},
        {{1099}, "*", 1, false},
        {{1083, 1087}, "acos()", 5, false},
        {{1083, 1089}, "log()", 4, true},
        {{1086}, "sin()", 4, false},
        {{1103, 1091, 1097, 1098, 1100, 1102}, "pi^+-/)", 7, false},
    };
    auto* arc = qobject_cast<CStyledButton*>(Button(1083));
    ASSERT_NE(arc, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Press(1084);  // C
        arc->SetChecked(0);
        for (int id : c.buttons)
            Press(id);
        EXPECT_EQ(Edit()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(Edit()->cursorPosition(), c.caret);
        EXPECT_EQ(arc->m_checked, c.arcAfter);
    }
}

TEST_F(CalculatorTest, EqualsEvaluatesTypedFormulas)
{
    Choose(kCmdCalculate);
    Type("2*(3+4");
    Enter();
    EXPECT_EQ(Result()->text(), QStringLiteral("14,0000"));
    EXPECT_TRUE(Calc()->ResultValid());
    EXPECT_TRUE(Calc()->isVisible());

    // A change of the expression takes the result away; the press on the
    // empty result makes nothing.
    Type("1");
    EXPECT_TRUE(Result()->text().isEmpty());
    EXPECT_FALSE(Calc()->ResultValid());
    EXPECT_EQ(Result()->cursor().shape(), Qt::ForbiddenCursor);
    const int before = List().Count();
    QTest::mousePress(Result(), Qt::LeftButton);
    EXPECT_EQ(List().Count(), before);
    EXPECT_TRUE(Calc()->isVisible());

    Press(1084);
    Type("1/0");
    Enter();  // calculate mode: undefined, and can still be dropped
    EXPECT_EQ(Result()->text(), app->GetLangText(20620));
    EXPECT_TRUE(Calc()->ResultValid());
    EXPECT_EQ(MessagesWith(20610), 0);
}

TEST_F(CalculatorTest, ClickedNumbersBecomeLettersAndTheTwentyFourthIsIgnored)
{
    std::vector<CFreeNumber*> numbers;
    for (int i = 0; i < 24; ++i)
        numbers.push_back(Number(i, 10 + 110 * (i / 12), 10 + 24 * (i % 12)));
    Choose(kCmdCalculate);
    ClickAt(Inside(numbers[0]));
    ClickAt(Inside(numbers[1]));
    ClickAt(Inside(numbers[0]));
    EXPECT_EQ(Edit()->text(), QStringLiteral("aba"));
    EXPECT_EQ(Calc()->References().size(), 2u);
    EXPECT_TRUE(Calc()->isVisible());
    EXPECT_EQ(app->ToolMode, 43);

    // Two references: c is no name.
    Press(1084);
    ClickAt(Inside(numbers[0]));
    ClickAt(Inside(numbers[1]));
    Edit()->setText(QStringLiteral("a+c"));
    Enter();
    EXPECT_EQ(MessagesWith(20610), 1);
    EXPECT_FALSE(Calc()->ResultValid());
    Edit()->setText(QStringLiteral("A+b"));
    Enter();
    EXPECT_EQ(Result()->text(), QStringLiteral("1,0000"));

    Press(1084);
    for (int i = 0; i < 24; ++i)
        ClickAt(Inside(numbers[static_cast<std::size_t>(i)]));
    EXPECT_EQ(Calc()->References().size(), 23u);
    EXPECT_EQ(Edit()->text(), QStringLiteral("abcdefghijklmnopqrstuvw"));
}

TEST_F(CalculatorTest, DroppedCalculationKeepsTheBlankFreeFormulaAndFollowsTheDrag)
{
    CFreeNumber* a = Number(3, 10, 10);
    Choose(kCmdCalculate);
    ClickAt(Inside(a));
    Edit()->selectAll();
    Type(" a + 2 ");
    Enter();
    EXPECT_EQ(Edit()->text(), QStringLiteral("a + 2"));
    EXPECT_EQ(Result()->text(), QStringLiteral("5,0000"));
    EXPECT_EQ(Result()->cursor().shape(), Qt::BitmapCursor);

    DragResultTo({QPoint(200, 150), QPoint(240, 170), QPoint(260, 200)});
    EXPECT_FALSE(Calc()->isVisible());
    EXPECT_EQ(app->ToolMode, 0);
    ASSERT_EQ(List().Count(), 2);
    auto* c = dynamic_cast<CCalculation*>(Last());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->formula.value_or(""), "a+2");
    EXPECT_EQ(ParentPositions(c), (std::vector<int>{0}));
    EXPECT_NEAR(c->value, 5, 1e-12);
    EXPECT_TRUE(c->valueValid);
    // Made under the press (10 pixels up and left of it), then moved with the mouse.
    EXPECT_EQ(c->x, 250);
    EXPECT_EQ(c->y, 190);
    EXPECT_FALSE(Window()->Mouse().elementDrag);
    ExpectOrdered();
    // The drop and its drag are one undo step.
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 1);
}

TEST_F(CalculatorTest, ParameterDropMakesAFreeNumberWithItsRange)
{
    Choose(kCmdParameter);
    Type("7,5");
    Enter();
    EXPECT_EQ(Result()->text(), QStringLiteral("7,5000"));
    DragResultTo({QPoint(120, 100), QPoint(150, 120)});
    ASSERT_EQ(List().Count(), 1);
    auto* n = dynamic_cast<CFreeNumber*>(Last());
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->code, 10550);
    EXPECT_DOUBLE_EQ(n->value, 7.5);
    EXPECT_DOUBLE_EQ(n->minimum, -2.5);
    EXPECT_DOUBLE_EQ(n->maximum, 17.5);
    EXPECT_EQ(n->x, 140);
    EXPECT_EQ(n->y, 110);

    // In parameter mode a failing evaluation is refused.
    Choose(kCmdParameter);
    Type("1/0");
    Enter();
    EXPECT_FALSE(Calc()->ResultValid());
    EXPECT_EQ(MessagesWith(20610), 1);
}

TEST_F(CalculatorTest, EditedCalculationMovesAfterItsNewReferencesAndKeepsItsLocks)
{
    CFreeNumber* n1 = Number(2, 10, 10);
    const std::int32_t tokens[] = {-1, 0};  // a
    const double values[] = {0, 0};
    CElement* parents[] = {n1};
    auto* c = new CCalculation(RowOf(kKindNumber), 1, parents, "a", 2, tokens, 2, values, 0, &Active()->numberFont, 1);
    c->x = 10;
    c->y = 40;
    Add(c);
    auto* d = new CCalculation(RowOf(kKindNumber), 1, nullptr, "a", 2, tokens, 2, values, 0, &Active()->numberFont, 1);
    d->parents[0] = c;
    d->x = 10;
    d->y = 70;
    Add(d);
    CFreeNumber* n2 = Number(5, 10, 100);
    ASSERT_TRUE(c->valueValid);
    ASSERT_TRUE(d->HasBox());

    // The calculated number's editor opens the calculator on it.
    SetToolMode(43, 1, 1, 0);
    Calc()->ShowForEdit(c);
    EXPECT_EQ(Edit()->text(), QStringLiteral("a"));
    EXPECT_EQ(Calc()->References().size(), 1u);
    EXPECT_EQ(d->referenceLock, 1);
    ClickAt(Inside(d));  // locked: no letter
    EXPECT_EQ(Edit()->text(), QStringLiteral("a"));
    Press(1097);
    ClickAt(Inside(n2));
    EXPECT_EQ(Edit()->text(), QStringLiteral("a+b"));
    Enter();
    EXPECT_EQ(Result()->text(), QStringLiteral("7,0000"));
    // n1, n2, then the number and what depends on it.
    EXPECT_EQ(Codes(), (std::vector<int>{10550, 10550, 10555, 10555}));
    ExpectOrdered();
    auto* edited = static_cast<CCalculation*>(At(2));
    EXPECT_EQ(edited->formula.value_or(""), "a+b");
    EXPECT_EQ(ParentPositions(edited), (std::vector<int>{0, 1}));
    EXPECT_NEAR(static_cast<CNumber*>(At(3))->value, 7, 1e-12);
    EXPECT_EQ(Calc()->EditedNumber(), edited);

    // The new list keeps the locks: the dependent number still gives no letter.
    auto* dependent = static_cast<CNumber*>(At(3));
    EXPECT_EQ(dependent->referenceLock, 1);
    Window()->Redraw();
    QApplication::processEvents();
    Press(1097);
    ClickAt(Inside(dependent));
    EXPECT_EQ(Edit()->text(), QStringLiteral("a+b+"));
    Edit()->selectAll();
    Type("a*b");
    Enter();
    EXPECT_NEAR(static_cast<CNumber*>(At(3))->value, 10, 1e-12);
    frame->OnCommand(kCmdUndo);  // each "=" is one step
    EXPECT_NEAR(static_cast<CNumber*>(At(3))->value, 7, 1e-12);
}

// Opened by a double click on a calculated number, the calculator holds the
// formula with the caret after its end: the first key typed or number clicked
// adds to the formula.
TEST_F(CalculatorTest, EditingANumberAddsToItsFormula)
{
    CFreeNumber* n1 = Number(2, 10, 10);
    CFreeNumber* n2 = Number(5, 10, 100);
    const std::int32_t tokens[] = {-1, 0};  // a
    const double values[] = {0, 0};
    CElement* parents[] = {n1};
    auto* c = new CCalculation(RowOf(kKindNumber), 1, parents, "a", 2, tokens, 2, values, 0, &Active()->numberFont, 1);
    c->x = 10;
    c->y = 40;
    Add(c);
    Window()->Redraw();
    QApplication::processEvents();
    ASSERT_TRUE(c->HasBox());
    struct Case {
        const char* name;
        std::function<void()> first;
        const char* expected;
    };
    const Case cases[] = {
        {"a key", [] { QTest::keyClicks(QApplication::focusWidget(), "*3"); }, "a*3"},
        {"a clicked number", [&] { ClickAt(Inside(n2)); }, "ab"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QPoint at = Inside(c);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        MoveTo(at);
        QTest::mouseClick(Client(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(Client(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        ASSERT_TRUE(Calc()->isVisible());
        ASSERT_EQ(Calc()->EditedNumber(), c);
        // Without a window manager the keyboard may stay where it was.
        Calc()->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return QApplication::focusWidget() == Edit(); }));
        EXPECT_EQ(Edit()->text(), QStringLiteral("a"));
        EXPECT_FALSE(Edit()->hasSelectedText());
        EXPECT_EQ(Edit()->cursorPosition(), 1);
        k.first();
        EXPECT_EQ(Edit()->text(), QString::fromLatin1(k.expected));
        QTest::keyClick(Edit(), Qt::Key_Escape);
        ASSERT_FALSE(Calc()->isVisible());
    }
}

// The letters of the references stand at the top right of their numbers.
TEST_F(CalculatorTest, ReferencesShowTheirLettersInTheView)
{
    CFreeNumber* a = Number(1, 40, 40);
    Choose(kCmdCalculate);
    auto lettersBeside = [this, a] {
        Window()->Redraw();
        QApplication::processEvents();
        const QPoint origin = Client()->mapToGlobal(QPoint(0, 0));
        const QImage img = frame->screen()->grabWindow(0, origin.x(), origin.y(), Client()->width(),
                                                       Client()->height()).toImage();
        const COLORREF sel = Active()->selectedColour;
        const QColor want(int(sel & 0xFF), int((sel >> 8) & 0xFF), int((sel >> 16) & 0xFF));
        int n = 0;
        for (int y = a->y - 4; y < a->bottom + 4; ++y)
            for (int x = a->x; x < a->right + 16; ++x) {
                const QColor c(img.pixel(x, y));
                n += std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                                 std::abs(c.blue() - want.blue()) < 90
                         ? 1
                         : 0;
            }
        return n;
    };
    const int without = lettersBeside();
    ClickAt(Inside(a));
    ASSERT_EQ(Edit()->text(), QStringLiteral("a"));
    EXPECT_GT(lettersBeside(), without + 5);
    Press(1084);
    EXPECT_EQ(lettersBeside(), without);
}

}  // namespace
