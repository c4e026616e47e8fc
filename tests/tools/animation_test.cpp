// The animation: the step's numbers against a fake clock through the real
// frame, the animation tool and dialog driven with real clicks and keys, the
// table travelling with the list, and the animation running on the idle loop.
#include "tools_fixture.h"

#include "dialogs/animation_dialog.h"
#include "dialogs/animation_step.h"
#include "dialogs/modal_driver.h"
#include "dialogs/controls/styled_button.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/history.h"
#include "shell/file_commands.h"
#include "shell/menus.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCmdAnimation = 5095;
constexpr int kCmdEditUndo = 57643;
constexpr int kCmdEditRedo = 57644;
constexpr int kCmdFileOpen = 57601;

double Param(CElement* e);

class AnimationTest : public ToolsTest {
protected:
    void TearDown() override
    {
        frame->Clock().SetClock({});
        ToolsTest::TearDown();
    }

    CAnimationDlg* Dialog() { return TheAnimationDialog(); }
    AnimationEntry* Table() { return List().animations; }
    int Entries() { return CElementList::CountAnimations(Table()); }

    CFreeNumber* Number(double value, double lo, double hi, int px = 40, int py = 40)
    {
        auto* n = new CFreeNumber(RowOf(kKindNumber), 0xFFFFFF, nullptr, 2);
        n->SetInitialValue(value);
        n->minimum = lo;
        n->maximum = hi;
        n->x = px;
        n->y = py;
        return static_cast<CFreeNumber*>(Add(n));
    }
    CPointOnObject* On(CElement* host, double t)
    {
        auto* p = new CPointOnObject(RowOf(kKindPoint));
        p->parents[0] = host;
        p->parameterU = t;
        return static_cast<CPointOnObject*>(Add(p));
    }
    // The circle of radius 3 about the origin in the xy plane.
    CElement* Circle() { return Made(10030, {Point(3, 0, 0), Point(-3, 0, 0), Point(0, 3, 0)}); }

    // The middle of a screen object's box as last drawn.
    QPoint BoxCentre(CElement* e)
    {
        Window()->Redraw();
        auto* s = dynamic_cast<CScreenObject*>(e);
        EXPECT_TRUE(s != nullptr && s->HasBox());
        return s != nullptr ? QPoint((s->x + s->right) / 2, (s->y + s->bottom) / 2) : QPoint();
    }

    // The clock under the test's hand; the dialog shown.
    void FakeClockAndShow()
    {
        frame->Clock().SetClock([this] { return now; });
        Choose(kCmdAnimation);
        ASSERT_TRUE(Dialog()->isVisible());
    }
    // One tick after ms milliseconds.
    void Tick(std::uint32_t ms)
    {
        now += ms;
        frame->AnimationTick();
    }
    // The first tick after a start moves by 0 whatever the time says.
    void StartTicking()
    {
        Dialog()->RefreshAnimationList();
        Tick(500);
    }

    // The element of the current list that stands where e stands in the
    // list it was made in: an animation run works on its own copy of the
    // list, and the lists before stay in the undo history.
    CElement* Live(CElement* e)
    {
        for (const HistoryRecord& r : Active()->history->records) {
            int i = 0;
            for (CElement* x = r.list != nullptr ? r.list->head : nullptr; x != nullptr; x = x->next, ++i)
                if (x == e)
                    return List().FindByIndex(i, 1);
        }
        return e;
    }
    double ParamOf(CElement* e) { return Param(Live(e)); }
    Point3 PositionOf(CElement* e) { return static_cast<CPointElement*>(Live(e))->position; }

    std::uint32_t now = 100000;
};

// A click, and what it posted done.
void Press(QWidget* w)
{
    Click(w);
    QApplication::processEvents();
}

Point3 Where(CElement* e) { return static_cast<CPointElement*>(e)->position; }

double Param(CElement* e)
{
    if (auto* p = dynamic_cast<CPointOnObject*>(e))
        return p->parameterU;
    return dynamic_cast<CFreeNumber*>(e)->value;
}

}  // namespace

// ---- The step's numbers

TEST_F(AnimationTest, StepMovesEachHostKindByTheElapsedTime)
{
    struct Case {
        const char* name;
        std::function<CElement*()> make;
        int direction;
        std::uint32_t elapsed;
        double expected;
        int directionAfter;
    };
    const Case cases[] = {
        // 1.5 a second of the range 0..10 at speed 15: past 10, so 10 and back.
        {"number bounces at its maximum", [this] { return Number(9.9, 0, 10); }, 1, 1000, 10.0, 0},
        {"number backwards", [this] { return Number(5, 10, 0); }, 0, 1000, 3.5, 0},
        // 3 units a second on a segment of length 4.
        {"segment bounces at its end", [this] { return On(Segment(Point(0, 0, 0), Point(4, 0, 0)), 1.0); }, 1, 1000,
         1.0, 0},
        {"segment moves inside", [this] { return On(Segment(Point(0, 0, 0), Point(4, 0, 0)), 0.25); }, 1, 500,
         0.625, 1},
        // 1 radian a second on a circle of radius 3: past 2 pi it starts again at 0.
        {"circle wraps at 2 pi", [this] { return On(Circle(), 2 * kPi - 0.5); }, 1, 1000, 0.0, 1},
        {"circle wraps below 0", [this] { return On(Circle(), 0.5); }, 0, 1000, 2 * kPi, 0},
        // A line of defining length 3 runs within 99 units of its first point.
        {"line stops 99 units out", [this] { return On(Line(Point(0, 0, 0), Point(3, 0, 0)), 32.5); }, 1, 1000, 33.0,
         0},
        {"line stops 99 units back", [this] { return On(Line(Point(0, 0, 0), Point(3, 0, 0)), -32.5); }, 0, 1000,
         -33.0, 1},
        {"ray starts at its origin", [this] { return On(Straight(10025, Point(0, 0, 0), Point(3, 0, 0)), 0.5); }, 0,
         1000, 0.0, 1},
    };
    FakeClockAndShow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CElement* e = c.make();
        Table()[0] = AnimationEntry{e, c.direction, 15};
        Table()[1] = AnimationEntry{};
        StartTicking();
        Tick(c.elapsed);
        EXPECT_NEAR(ParamOf(e), c.expected, 1e-9);
        EXPECT_EQ(Table()[0].direction, c.directionAfter);
    }
}

TEST_F(AnimationTest, LinePointEndsNinetyNineUnitsFromTheFirstPoint)
{
    FakeClockAndShow();
    auto* p = On(Line(Point(1, 0, 0), Point(4, 0, 0)), 32.0);
    CElementList::AddAnimation(p, Table());
    StartTicking();
    Tick(5000);
    EXPECT_NEAR(PositionOf(p).x, 100.0, 1e-9);
    EXPECT_EQ(Table()[0].direction, 0);
}

TEST_F(AnimationTest, FirstStepAfterAPauseUsesNoTime)
{
    FakeClockAndShow();
    CFreeNumber* n = Number(0, 0, 10);
    CElementList::AddAnimation(n, Table());
    StartTicking();
    Tick(1000);
    EXPECT_NEAR(ParamOf(n), 1.5, 1e-9);
    Press(Dialog()->m_playButton);  // pause
    EXPECT_TRUE(frame->Clock().Paused());
    now += 60000;
    Press(Dialog()->m_playButton);  // play again
    EXPECT_FALSE(frame->Clock().Paused());
    frame->AnimationTick();
    EXPECT_NEAR(ParamOf(n), 1.5, 1e-9);
    Tick(100);
    EXPECT_NEAR(ParamOf(n), 1.65, 1e-9);
}

TEST_F(AnimationTest, HugeOrBackwardTimesKeepEveryValueInsideItsRange)
{
    FakeClockAndShow();
    CFreeNumber* n = Number(2, 0, 10);
    CPointOnObject* s = On(Segment(Point(0, 0, 0), Point(4, 0, 0)), 0.5);
    CPointOnObject* c = On(Circle(), 1.0);
    CPointOnObject* l = On(Line(Point(0, 0, 0), Point(3, 0, 0)), 0.0);
    for (CElement* e : std::initializer_list<CElement*>{n, s, c, l})
        CElementList::AddAnimation(e, Table());
    StartTicking();
    // Days asleep, then the clock stepping back.
    for (std::uint32_t jump : {2000000000u, 0xFFFFFF00u, 4000000000u}) {
        SCOPED_TRACE(jump);
        n = static_cast<CFreeNumber*>(Live(n));
        s = static_cast<CPointOnObject*>(Live(s));
        c = static_cast<CPointOnObject*>(Live(c));
        l = static_cast<CPointOnObject*>(Live(l));
        const double before[] = {n->value, s->parameterU, c->parameterU, l->parameterU};
        Tick(jump);
        n = static_cast<CFreeNumber*>(Live(n));
        s = static_cast<CPointOnObject*>(Live(s));
        c = static_cast<CPointOnObject*>(Live(c));
        l = static_cast<CPointOnObject*>(Live(l));
        EXPECT_TRUE(n->value >= 0 && n->value <= 10);
        EXPECT_TRUE(s->parameterU >= 0 && s->parameterU <= 1);
        EXPECT_TRUE(c->parameterU >= 0 && c->parameterU <= 2 * kPi);
        EXPECT_TRUE(l->parameterU >= -33 && l->parameterU <= 33);
        if (jump > 0x7FFFFFFFu) {  // backwards: nothing moves
            EXPECT_EQ(n->value, before[0]);
            EXPECT_EQ(s->parameterU, before[1]);
            EXPECT_EQ(c->parameterU, before[2]);
            EXPECT_EQ(l->parameterU, before[3]);
        }
    }
    // An elapsed time below zero counts as zero.
    n = static_cast<CFreeNumber*>(Live(n));
    const double v = n->value;
    EXPECT_TRUE(AdvanceAnimations(*Active(), -500.0));
    EXPECT_EQ(n->value, v);
}

TEST_F(AnimationTest, DegenerateHostsLeaveTheirEntriesAndTheConstructionSavable)
{
    FakeClockAndShow();
    CElement* a = Point(1, 1, 0);
    CElement* b = Point(3, 1, 0);
    CPointOnObject* onSegment = On(Segment(a, b), 0.5);
    CPointOnObject* onLine = On(Line(a, b), 0.5);
    CFreeNumber* flat = Number(4, 4, 4);
    for (CElement* e : std::initializer_list<CElement*>{onSegment, onLine, flat})
        CElementList::AddAnimation(e, Table());
    StartTicking();
    Tick(100);
    // The hosts shrink to nothing while the animation runs.
    static_cast<CPointElement*>(Live(b))->position = Point3{1, 1, 0};
    List().RecomputeAll(Active()->angleMode, Active()->unitScale, 0, nullptr, nullptr);
    const double s = ParamOf(onSegment), l = ParamOf(onLine);
    for (int i = 0; i < 5; ++i)
        Tick(1000);
    EXPECT_EQ(ParamOf(onSegment), s);
    EXPECT_EQ(ParamOf(onLine), l);
    EXPECT_EQ(ParamOf(flat), 4.0);
    EXPECT_TRUE(std::isfinite(PositionOf(onLine).x));
    // The construction still saves and reads.
    const QString path = dir.filePath("degenerate.zft");
    dialogAnswers.push_back(path);
    ASSERT_EQ(SaveConstructionAs(*frame, Active()), 1);
    ASSERT_EQ(OpenConstructionFile(*frame, path), 1);
    EXPECT_EQ(CElementList::CountAnimations(Active()->elements->animations), 3);
}

TEST_F(AnimationTest, UndefinedElementStaysButTheListIsRecomputed)
{
    FakeClockAndShow();
    CFreeNumber* n = Number(2, 0, 10);
    CFreeNumber* moving = Number(2, 0, 10, 40, 80);
    CElementList::AddAnimation(n, Table());
    CElementList::AddAnimation(moving, Table());
    StartTicking();
    Tick(100);  // the run's own copy of the list moves
    n = static_cast<CFreeNumber*>(Live(n));
    moving = static_cast<CFreeNumber*>(Live(moving));
    n->defined = 0;
    const double value = n->value;
    moving->value = 3;  // recomputed from its value by the step
    Tick(1000);
    EXPECT_EQ(n->value, value);
    EXPECT_NEAR(moving->value, 4.5, 1e-9);
    EXPECT_EQ(n->defined, 1);  // the recompute ran
}

// ---- The tool and the dialog, clicked

TEST_F(AnimationTest, ToolClickAddsThenRemovesWithoutUndoStep)
{
    CElement* host = Segment(Point(-3, -2, 0), Point(3, -2, 0));
    CPointOnObject* p = On(host, 0.5);
    CElement* free = Point(2, 2, 0);
    Active()->SetModified(0);
    const int undo = Active()->history->count();
    Choose(kCmdAnimation);
    ASSERT_TRUE(Dialog()->isVisible());
    EXPECT_EQ(app->ToolMode, 49);

    ClickAt(p->position);
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(Table()[0].element, p);
    EXPECT_EQ(Table()[0].direction, 1);
    EXPECT_EQ(Table()[0].speed, 15);
    EXPECT_EQ(Active()->IsModified(), 1);
    EXPECT_EQ(Dialog()->m_entryCombo->count(), 1);
    EXPECT_EQ(Dialog()->m_entryCombo->itemText(0), app->KindNames[1]);
    EXPECT_FALSE(frame->Clock().Paused());

    ClickAt(Where(free));  // a free point does not run
    EXPECT_EQ(Entries(), 1);

    Active()->SetModified(0);
    ClickAt(p->position);
    EXPECT_EQ(Entries(), 0);
    EXPECT_EQ(Active()->IsModified(), 1);
    EXPECT_EQ(Dialog()->m_entryCombo->count(), 0);
    EXPECT_EQ(Dialog()->m_speedReadout->text(), QStringLiteral("0"));
    EXPECT_TRUE(frame->Clock().Paused());  // no rotation: the last entry gone stops the clock
    EXPECT_EQ(Active()->history->count(), undo);
}

TEST_F(AnimationTest, DialogRemovesReversesAndChangesSpeed)
{
    CFreeNumber* n = Number(5, 0, 10);
    n->name = "k = ";
    CPointOnObject* p = On(Circle(), 1.0);
    Choose(kCmdAnimation);
    QComboBox* combo = Dialog()->m_entryCombo;
    ClickAt(BoxCentre(n));
    ClickAt(p->position);
    ASSERT_EQ(Entries(), 2);
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), app->ConstructionDescription(10550) + QStringLiteral(" k"));
    EXPECT_EQ(combo->currentIndex(), 1);  // the last line
    EXPECT_EQ(Dialog()->m_speedReadout->text(), QStringLiteral("15"));

    // Choose the number's line with the keyboard, then reverse it.
    Dialog()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), 0);
    Press(Dialog()->m_reverseButton);
    EXPECT_EQ(Table()[0].direction, 0);
    EXPECT_EQ(Table()[1].direction, 1);

    // Faster with the slider's keys.
    QSlider* slider = Dialog()->m_speedSlider;
    slider->setFocus();
    Active()->SetModified(0);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(Table()[0].speed, 20);
    EXPECT_EQ(Dialog()->m_speedReadout->text(), QStringLiteral("20"));
    EXPECT_EQ(Active()->IsModified(), 1);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(Table()[0].speed, 0);
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_GT(Table()[0].speed, 0);
    EXPECT_EQ(Table()[1].speed, 15);

    Press(Dialog()->m_removeButton);
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(Table()[0].element, Live(p));
    EXPECT_EQ(combo->count(), 1);
}

TEST_F(AnimationTest, PlayPauseAndClosingByOkAndEsc)
{
    CFreeNumber* n = Number(5, 0, 10);
    Choose(kCmdAnimation);
    ClickAt(BoxCentre(n));
    ASSERT_EQ(Entries(), 1);
    CStyledButton* play = Dialog()->m_playButton;
    EXPECT_FALSE(play->m_checked);
    Press(play);
    EXPECT_TRUE(Dialog()->m_paused);
    EXPECT_TRUE(play->m_checked);  // down while paused
    EXPECT_TRUE(frame->Clock().Paused());
    Press(play);
    EXPECT_FALSE(Dialog()->m_paused);
    EXPECT_FALSE(play->m_checked);
    EXPECT_FALSE(frame->Clock().Paused());

    // OK hides it and goes back to the pointer; the clock stops.
    Press(Dialog()->findChild<QPushButton*>(QStringLiteral("id2")));
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_TRUE(frame->Clock().Paused());

    // Showing it again plays, even after a pause; Esc hides it.
    Choose(kCmdAnimation);
    Press(play);
    EXPECT_TRUE(Dialog()->m_paused);
    Choose(5000);  // another command hides it
    EXPECT_FALSE(Dialog()->isVisible());
    Choose(kCmdAnimation);
    EXPECT_FALSE(Dialog()->m_paused);
    EXPECT_FALSE(play->m_checked);
    EXPECT_FALSE(frame->Clock().Paused());
    Dialog()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Dialog(), Qt::Key_Escape);
    EXPECT_FALSE(Dialog()->isVisible());
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_TRUE(frame->Clock().Paused());
}

TEST_F(AnimationTest, F5InTheDialogTurnsTheViewAndPausingKeepsTheRotation)
{
    CFreeNumber* n = Number(5, 0, 10);
    Choose(kCmdAnimation);
    ClickAt(BoxCentre(n));
    Dialog()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Dialog(), Qt::Key_F5);
    EXPECT_EQ(Active()->autoRotation, 1);
    Press(Dialog()->m_playButton);  // paused: the rotation keeps the clock running
    EXPECT_FALSE(frame->Clock().Paused());
    const double value = n->value;
    frame->Clock().SetClock([this] { return now; });
    Tick(500);
    Tick(500);
    EXPECT_EQ(ParamOf(n), value);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Dialog(), Qt::Key_F5);
    EXPECT_EQ(Active()->autoRotation, 0);
}

// ---- A run is one undo step

class AnimationUndoTest : public AnimationTest {
protected:
    // View > Animation, with the clock under the test's hand.
    void ShowDialog()
    {
        frame->Clock().SetClock([this] { return now; });
        ChooseMenuItem(kMenuView, kCmdAnimation);
        ASSERT_TRUE(Dialog()->isVisible());
    }
    // The dialog's OK.
    void CloseDialog()
    {
        Press(Dialog()->findChild<QPushButton*>(QStringLiteral("id2")));
        ASSERT_FALSE(Dialog()->isVisible());
    }
    // Edit > Undo and Edit > Redo, chosen with the mouse.
    void Undo() { ChooseMenuItem(kMenuEdit, kCmdEditUndo); }
    void Redo() { ChooseMenuItem(kMenuEdit, kCmdEditRedo); }
    // The current list's value of the number or parameter of the point at
    // position index.
    double ValueAt(int index) { return Param(List().FindByIndex(index, 1)); }
    void RunOneSecond() { Tick(1000); }
};

TEST_F(AnimationUndoTest, UndoAfterAnimatingAFileBringsBackItsValueAndRedoTheAnimatedOne)
{
    CFreeNumber* n = Number(1, 0, 10);
    const QString path = dir.filePath("one.z3d");
    dialogAnswers.push_back(path);
    ASSERT_EQ(SaveConstructionAs(*frame, Active()), 1);
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdFileOpen);
    ASSERT_EQ(Active()->path, path.toStdString());
    n = static_cast<CFreeNumber*>(List().FindByIndex(0, 1));
    ASSERT_EQ(n->value, 1.0);

    ShowDialog();
    ClickAt(BoxCentre(n));
    ASSERT_EQ(Entries(), 1);
    StartTicking();
    RunOneSecond();
    RunOneSecond();
    const double animated = ValueAt(0);
    EXPECT_NEAR(animated, 4.0, 1e-9);  // 1.5 a second
    CloseDialog();

    Undo();
    EXPECT_EQ(ValueAt(0), 1.0);
    EXPECT_FALSE(Active()->CanUndo());
    Redo();
    EXPECT_EQ(ValueAt(0), animated);
    // The table itself travelled with both lists.
    EXPECT_EQ(Entries(), 1);
}

TEST_F(AnimationUndoTest, AnEditBeforeTheAnimationKeepsItsOwnUndoStep)
{
    CFreeNumber* n = Number(2, 0, 10);
    Window()->Redraw();
    // 2 -> 3 in the number's editor, opened by a double click.
    bool edited = false;
    WhenModal([&edited](QDialog* d) {
        auto* value = Control<QLineEdit>(d, 1077);
        ASSERT_NE(value, nullptr);
        QTest::mouseClick(value, Qt::LeftButton);
        QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(value, QStringLiteral("3"));
        Press(Control<QPushButton>(d, 1));
        edited = true;
    });
    const QPoint box = BoxCentre(n);
    MoveTo(box);
    QTest::mouseClick(Client(), Qt::LeftButton, {}, box);
    QTest::mouseDClick(Client(), Qt::LeftButton, {}, box);
    QTest::mouseRelease(Client(), Qt::LeftButton, {}, box);
    QApplication::processEvents();
    ASSERT_TRUE(edited);
    ASSERT_EQ(ValueAt(0), 3.0);

    ShowDialog();
    ClickAt(BoxCentre(List().FindByIndex(0, 1)));
    ASSERT_EQ(Entries(), 1);
    StartTicking();
    RunOneSecond();
    EXPECT_NEAR(ValueAt(0), 4.5, 1e-9);
    CloseDialog();

    Undo();
    EXPECT_EQ(ValueAt(0), 3.0);
    Undo();
    EXPECT_EQ(ValueAt(0), 2.0);
    Redo();
    Redo();
    EXPECT_NEAR(ValueAt(0), 4.5, 1e-9);
}

TEST_F(AnimationUndoTest, APointAnimatedOnASegmentGoesBackWithOneUndo)
{
    CPointOnObject* p = On(Segment(Point(-4, -2, 0), Point(4, -2, 0)), 0.0);
    CFreeNumber* flat = Number(4, 4, 4);
    const int records = Active()->history->count();
    const Point3 start = p->position;
    ShowDialog();
    // Steps that move nothing (a number without a range) take no undo step.
    ClickAt(BoxCentre(flat));
    StartTicking();
    RunOneSecond();
    EXPECT_EQ(Active()->history->count(), records);
    EXPECT_EQ(Live(flat), flat);
    ClickAt(p->position);
    ASSERT_EQ(Entries(), 2);
    // A run over several steps, a pause and play again: two runs, two steps.
    StartTicking();
    RunOneSecond();
    Tick(250);
    Tick(250);
    Press(Dialog()->m_playButton);  // pause
    now += 5000;
    Press(Dialog()->m_playButton);  // play
    StartTicking();
    RunOneSecond();
    CloseDialog();
    EXPECT_EQ(Active()->history->count(), records + 2);
    const Point3 end = PositionOf(p);
    EXPECT_NEAR(end.x, start.x + 3 * 2.5, 1e-9);  // 3 units a second

    Undo();
    EXPECT_NEAR(PositionOf(p).x, start.x + 3 * 1.5, 1e-9);
    Undo();
    EXPECT_EQ(PositionOf(p).x, start.x);
    EXPECT_EQ(ValueAt(3), 0.0);
}

TEST_F(AnimationUndoTest, UndoWhileItPlaysThenALaterStepStartsANewRun)
{
    CFreeNumber* n = Number(1, 0, 10);
    const int records = Active()->history->count();
    ShowDialog();
    ClickAt(BoxCentre(n));
    StartTicking();
    RunOneSecond();
    ASSERT_NEAR(ValueAt(0), 2.5, 1e-9);
    // Undo from the menu while the dialog shows.
    Undo();
    EXPECT_EQ(ValueAt(0), 1.0);
    if (!Dialog()->isVisible())
        ShowDialog();
    StartTicking();
    RunOneSecond();
    EXPECT_NEAR(ValueAt(0), 2.5, 1e-9);
    EXPECT_EQ(Active()->history->count(), records + 1);
    Undo();
    EXPECT_EQ(ValueAt(0), 1.0);
}

// ---- The table travels with the list

TEST_F(AnimationTest, TableFollowsUndoRedoSaveReadAndDeletion)
{
    CFreeNumber* n = Number(5, 0, 10);
    Choose(kCmdAnimation);
    ClickAt(BoxCentre(n));
    ASSERT_EQ(Entries(), 1);
    Choose(5000);
    // An edit copies the list with its table; undo and redo bring back each list's own.
    Choose(5010);
    ClickAt(QPoint(60, Client()->height() - 60));
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(Table()[0].element->code, 10550);
    EXPECT_NE(Table()[0].element, static_cast<CElement*>(n));
    Active()->Undo();
    EXPECT_EQ(Entries(), 1);
    EXPECT_EQ(Table()[0].element, static_cast<CElement*>(n));
    Active()->Redo();
    EXPECT_EQ(Entries(), 1);

    const QString path = dir.filePath("animated.zft");
    dialogAnswers.push_back(path);
    ASSERT_EQ(SaveConstructionAs(*frame, Active()), 1);
    ASSERT_EQ(OpenConstructionFile(*frame, path), 1);
    ASSERT_EQ(Entries(), 1);
    EXPECT_EQ(Table()[0].element->code, 10550);

    // Deleting the animated element takes its entry.
    Active()->elements->SelectAll(0, 1);
    Table()[0].element->selected = 1;
    Active()->DeleteSelected();
    EXPECT_EQ(Entries(), 0);
}

// ---- The idle loop runs it

TEST_F(AnimationTest, AnimationRunsOnTheIdleLoopAndStandsStillUnderAModalDialog)
{
    // The clock under the test's hand, the ticks the idle loop's own: nothing
    // here depends on how fast the machine is.
    frame->Clock().SetClock([this] { return now; });
    CPointOnObject* p = On(Segment(Point(-4, -2, 0), Point(4, -2, 0)), 0.0);
    Choose(kCmdAnimation);
    ClickAt(p->position);
    ASSERT_EQ(Entries(), 1);
    // The first tick after the start moves by 0 and draws a frame.
    const int frames0 = Window()->FramesDrawn();
    now += 500;
    QTRY_VERIFY_WITH_TIMEOUT(Window()->FramesDrawn() > frames0, 10000);
    const double x0 = PositionOf(p).x;
    // 3 units a second at speed 15, a second at a time.
    for (int second = 1; second <= 2; ++second) {
        now += 1000;
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(PositionOf(p).x - x0 - 3.0 * second) < 1e-9, 10000);
    }

    // A modal dialog holds the clock: the time that passes under it moves
    // nothing until it closes.
    QDialog modal(frame.get());
    const double before = PositionOf(p).x;
    double during = 0;
    QTimer::singleShot(0, [&] {
        now += 1000;
        QTimer::singleShot(300, [&] {
            during = PositionOf(p).x;
            modal.reject();
        });
    });
    modal.exec();
    EXPECT_EQ(during, before);
    QTRY_VERIFY_WITH_TIMEOUT(PositionOf(p).x != before, 10000);
}
