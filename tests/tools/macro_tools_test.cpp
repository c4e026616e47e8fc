// Macros from the interface: defined by clicks between openings of the macro
// dialog, replayed kind by kind, saved to and read from macro files, copied
// from another construction, and the table's buttons.
#include "macro_iteration_fixture.h"

#include "dialogs/controls/styled_button.h"
#include "dialogs/macro_dialog.h"
#include "model/elements/locus.h"
#include "model/elements/point_on_object.h"
#include "model/files/macro_file.h"
#include "model/files/macro_record.h"
#include "view/commands.h"

#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

constexpr int kMidpoint = 10070;
constexpr int kCmdEditUndo = 57643;

// Tests get a macro into the table in two ways: through the dialog itself, or by AddMidpointMacro
// and AddMacro, which fill a slot directly when the dialog's defining steps are not what is
// tested.
class MacroToolsTest : public MacroIterationTest {
protected:
    // The new element goes to the end of the list with a and b as its parents, in that order.
    CElement* Midpoint(CElement* a, CElement* b) { return Made(kMidpoint, {a, b}); }

    // The macros command with a script for its dialog.
    void WithDialog(std::function<void(CMacroDlg*)> script)
    {
        // The script has to be registered before the command is chosen, because the command shows
        // the dialog modally and control comes back here once it is closed. A script must
        // therefore end with something that closes the dialog, which the check for a remaining
        // modal widget confirms.
        WhenDialog<CMacroDlg>(std::move(script));
        Choose(kCmdMacros);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // A macro of the construction: the midpoint of two points.
    void AddMidpointMacro(CConstructionDoc* doc, const std::string& name)
    {
        // The three elements are real members of the construction's list, so each call also makes
        // the list three elements longer, besides adding the macro.
        CElementList& l = *doc->elements;
        auto* a = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        auto* b = new CPointElement(10000, doc->kindDefaults[kKindPoint], 0);
        b->position = Point3{1, 0, 0};
        l.Append(a);
        l.Append(b);
        CElement* m = NewToolElement(*doc, kMidpoint);
        m->parents[0] = a;
        m->parents[1] = b;
        l.Append(m);
        // ExtractMacro receives no counts, so both arrays must end with a null pointer.
        CElement* initial[] = {a, b, nullptr};
        CElement* final[] = {m, nullptr};
        MacroSlot slot;
        slot.body = ExtractMacro(&l, initial, final);
        slot.inputCount = 2;
        // There is one kind per input, in the order of the initial array. The running tool asks
        // for its picks in this order.
        slot.inputKinds = {kKindPoint, kKindPoint};
        slot.macroName = name;
        AddMacro(doc, slot);
    }
};

}  // namespace

// Positions in the list are a 0, b 1, m 2, c 3 and d 4, so the element made by replaying the macro
// lands at 5 with parents 3 and 4.
TEST_F(MacroToolsTest, MidpointMacroIsDefinedByClicksAndReplayedOnTwoNewPoints)
{
    CElement* a = Point(-3, 0, 0);
    CElement* b = Point(3, 0, 0);
    CElement* m = Midpoint(a, b);
    CElement* c = Point(-2, 3, 0);
    CElement* d = Point(2, 3, 0);
    const Point3 pa{-3, 0, 0}, pb{3, 0, 0}, pc{-2, 3, 0}, pd{2, 3, 0};

    // First opening: nothing is picked and the table is empty, so only the button that starts
    // picking the initial objects is enabled. Clicking it closes the dialog and leaves the tool in
    // mode 2.
    WithDialog([](CMacroDlg* dlg) {
        EXPECT_TRUE(Button(dlg, 1149)->isEnabled());
        EXPECT_FALSE(Button(dlg, 1150)->isEnabled());
        EXPECT_FALSE(Button(dlg, 1151)->isEnabled());
        EXPECT_FALSE(Control<CStyledButton>(dlg, 1141)->isEnabled()) << "no macro: no start";
        Click(Button(dlg, 1149));
    });
    ASSERT_EQ(app->ToolMode, 2);
    ClickAt(pa);
    ClickAt(pb);
    ClickAt(pb);  // a second click takes it out again
    ClickAt(pb);
    // b was clicked three times, so it went in, out and in again. It ends as the second pick,
    // which later makes it the macro's second input.
    EXPECT_EQ(Picks(), (std::vector<CElement*>{a, b}));

    // Another window in between keeps the picks.
    QWidget other;
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    // Activation reaches the application through events. Without waiting for it, the picks could
    // be checked before the change of window had any chance to disturb them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    EXPECT_EQ(app->ToolMode, 2);
    EXPECT_EQ(Picks(), (std::vector<CElement*>{a, b}));

    // Second opening: the initial objects are there, the final ones are not, so the macro can't be
    // created yet. The button clicked here goes on to mode 3.
    WithDialog([](CMacroDlg* dlg) {
        EXPECT_TRUE(Button(dlg, 1150)->isEnabled()) << "initial objects kept";
        EXPECT_FALSE(Button(dlg, 1151)->isEnabled());
        Click(Button(dlg, 1150));
    });
    ASSERT_EQ(app->ToolMode, 3);
    Point3 pm;
    ASSERT_TRUE(ElementPosition(m, &pm));
    // One screen point is computed and used for all three clicks on the midpoint, so each of them
    // hits the same element.
    const QPoint atM = Screen(pm);
    ClickAt(atM);
    EXPECT_EQ(Picks(), (std::vector<CElement*>{m}));
    ClickAt(pc);  // not built from a and b
    // A size of exactly one also shows that none of the clicks before this one raised a message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().icon, MessageIcon::Warning);
    EXPECT_EQ(Picks(), (std::vector<CElement*>{m}));
    ClickAt(atM);
    EXPECT_TRUE(Picks().empty()) << "a second click takes it out";
    ClickAt(atM);
    EXPECT_EQ(Picks(), (std::vector<CElement*>{m}));

    // Taken before the macro is defined, so that the same number serves to show that defining adds
    // no undo step and that applying adds one.
    const int undo = UndoCount();
    WithDialog([](CMacroDlg* dlg) {
        EXPECT_TRUE(Button(dlg, 1151)->isEnabled());
        // The answer is prepared before the click, since the click opens the name dialog and
        // returns only after it has been answered. The list can then be checked on the next line.
        AnswerText(QStringLiteral("Mid"));
        Click(Button(dlg, 1151));
        ASSERT_EQ(dlg->List()->count(), 1);
        EXPECT_EQ(dlg->List()->item(0)->text(), QStringLiteral("Mid"));
        EXPECT_EQ(dlg->List()->currentRow(), 0);
        EXPECT_FALSE(Button(dlg, 1151)->isEnabled()) << "the object lists are emptied";
        Click(Control<CStyledButton>(dlg, 1141));
    });
    ASSERT_EQ(CountMacros(Active()), 1);
    const MacroSlot& slot = Active()->macros[0];
    EXPECT_EQ(slot.inputCount, 2);
    EXPECT_EQ(slot.inputKinds, (std::vector<std::int32_t>{kKindPoint, kKindPoint}));
    ASSERT_NE(slot.body->head, nullptr);
    EXPECT_EQ(slot.body->Count(), 1) << "only the part between the inputs and the midpoint";
    EXPECT_EQ(slot.body->head->code, kMidpoint);
    EXPECT_EQ(slot.body->head->auxiliary, 0);
    // Parent indices count the inputs first: 0 stands for the first input and 1 for the second.
    // The body itself holds just the midpoint.
    EXPECT_EQ(slot.body->head->parentIndices[0], 0);
    EXPECT_EQ(slot.body->head->parentIndices[1], 1);
    EXPECT_EQ(UndoCount(), undo) << "a macro is no list change";

    ASSERT_EQ(app->ToolMode, 1);
    // The running macro is a pointer into the document's table, not a copy of the slot, which is
    // why addresses are compared.
    ASSERT_EQ(app->pick.RunningMacro, &Active()->macros[0]);
    ClickAt(pc);
    // The first pick is only remembered. The list stays at five elements until the last input
    // arrives, and then grows to six.
    EXPECT_EQ(List().Count(), 5);
    ClickAt(pd);
    ASSERT_EQ(List().Count(), 6);
    CElement* made = Last();
    EXPECT_EQ(made->code, kMidpoint);
    EXPECT_EQ(ParentPositions(made), (std::vector<int>{3, 4}));
    Point3 at;
    ASSERT_TRUE(ElementPosition(made, &at));
    // The midpoint of (-2, 3, 0) and (2, 3, 0) is (0, 3, 0). The inputs are existing points, so
    // the result is exact to rounding.
    EXPECT_NEAR(at.x, 0, 1e-9);
    EXPECT_NEAR(at.y, 3, 1e-9);
    EXPECT_EQ(UndoCount(), undo + 1) << "one application, one undo step";
    EXPECT_EQ(app->ToolMode, 1) << "the macro waits for new inputs";
    EXPECT_EQ(app->pick.RunningMacro, &Active()->macros[0]);
    (void)c;
    (void)d;
}

TEST_F(MacroToolsTest, PointLineMacroTakesOnlyALineAfterThePoint)
{
    CElement* p = Point(0, 3, 0);
    CElement* l = Line(Point(-4, 0, 0), Point(4, 0, 0));
    CElement* parallel = Made(10085, {l, p});
    // The inputs are ordered point, line, while the parallel has its parents as line, point. The
    // input kinds follow this array and not the parents.
    CElement* initial[] = {p, l, nullptr};
    CElement* final[] = {parallel, nullptr};
    MacroSlot slot;
    slot.body = ExtractMacro(&List(), initial, final);
    slot.inputCount = 2;
    slot.inputKinds = {kKindPoint, kKindLine};
    slot.macroName = "Parallel";
    AddMacro(Active(), slot);
    CElement* q = Point(1, -2, 0);
    CElement* l2 = Line(Point(-4, 2, 0), Point(4, 4, 0));
    (void)l2;

    WithDialog([](CMacroDlg* dlg) {
        ClickLine(dlg->List(), 0);
        // Return in the list starts the selected macro, as the start button does.
        QTest::keyClick(dlg->List(), Qt::Key_Return);
    });
    ASSERT_EQ(app->ToolMode, 1);
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 1);
    EXPECT_EQ(app->pick.pickableKinds[kKindLine], 0);
    const int count = List().Count();
    // Indices are refreshed before they are read. The line is at 3, after p and its own two
    // points, and q is at 5, after the parallel, whichever of the line's points was made first.
    List().NumberElements();
    const int lineAt = l->index, pointAt = q->index;
    ClickAt(Point3{1, -2, 0});
    EXPECT_EQ(Picks(), (std::vector<CElement*>{q}));
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 0) << "after the point only lines";
    EXPECT_EQ(app->pick.pickableKinds[kKindLine], 1);
    // The line's own points are at x -4 and 4, so this spot is on the line and well away from
    // both.
    ClickAt(Point3{-2, 0, 0});  // a point of the first line's other element is not taken
    ASSERT_EQ(List().Count(), count + 1) << "the second pick applies the macro at once";
    EXPECT_EQ(Last()->code, 10085);
    // The line comes first although it was picked last: the copy keeps the parent order of the
    // recorded parallel, giving {3, 5}.
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{lineAt, pointAt}));
}

// A locus recorded with a point on a line as its driver, run with a free
// point there: the elements are added all the same, the locus undefined.
TEST_F(MacroToolsTest, MacroWhoseInputsDoNotFitItsBodyAddsItsElementsUndefined)
{
    CElement* f = Point(-3, 3, 0);
    CElement* line = Line(Point(-3, -2, 0), Point(3, -2, 0));
    // The driver sits on the line at parameter 0.5. Being bound to a line is what lets it drive
    // the locus, which is therefore defined here.
    auto* driver = new CPointOnObject(RowOf(kKindPoint));
    driver->parents[0] = line;
    driver->parameterU = 0.5;
    Add(driver);
    CElement* mid = Midpoint(f, driver);
    auto* locus = new CLocus(11700, RowOf(kKindCurve), 1, 2);
    locus->parents[0] = mid;
    locus->parents[1] = driver;
    Add(locus);
    ASSERT_EQ(locus->defined, 1);
    // The driver is itself an input, so the line it stands on is not part of the macro. The body
    // keeps the midpoint and the locus, two elements.
    CElement* initial[] = {f, driver, nullptr};
    CElement* final[] = {locus, nullptr};
    MacroSlot slot;
    slot.body = ExtractMacro(&List(), initial, final);
    slot.inputCount = 2;
    // The kinds say only that a point is wanted, not that it has to lie on something. That is how
    // a free point can take the driver's place.
    slot.inputKinds = {kKindPoint, kKindPoint};
    slot.macroName = "Trace";
    AddMacro(Active(), slot);
    ASSERT_EQ(Active()->macros[0].body->Count(), 2);

    // A failed ASSERT leaves only the lambda it stands in, so the test would go on after a failed
    // start.
    auto start = [&] {
        WithDialog([](CMacroDlg* dlg) {
            ClickLine(dlg->List(), 0);
            QTest::keyClick(dlg->List(), Qt::Key_Return);
        });
        ASSERT_EQ(app->ToolMode, 1);
    };
    start();
    const int count = List().Count();
    const int undo = UndoCount();
    // No element is near these spots, so each click makes a new free point and uses it as the
    // input.
    const Point3 first{2, 3, 0}, second{3, 1.5, 0};  // empty space
    auto run = [&] {
        ClickAt(first);
        ClickAt(second);
    };
    run();
    ASSERT_EQ(List().Count(), count + 4) << "the two clicked points, the midpoint and the locus";
    // Positions 0 to 6 are the construction built above. The clicked points follow at 7 and 8, the
    // midpoint at 9 and the locus at 10, whose parents are thus {9, 8}.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10020, 11500, kMidpoint, 11700, 10000,
                                         10000, kMidpoint, 11700}));
    CElement* made = Last();
    EXPECT_EQ(made->defined, 0) << "a free point drives no locus";
    EXPECT_EQ(ParentPositions(made), (std::vector<int>{9, 8}));
    CElement* madeMid = made->parents[0];
    EXPECT_EQ(ParentPositions(madeMid), (std::vector<int>{7, 8}));
    Point3 at;
    ASSERT_TRUE(ElementPosition(madeMid, &at));
    // (2, 3) and (3, 1.5) have their midpoint at (2.5, 2.25). The wide tolerance is needed because
    // the points come from clicks on whole pixels.
    EXPECT_NEAR(at.x, 2.5, 0.05);
    EXPECT_NEAR(at.y, 2.25, 0.05);
    EXPECT_EQ(UndoCount(), undo + 1) << "one application, one undo step";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(app->ToolMode, 1);
    EXPECT_EQ(app->pick.RunningMacro, &Active()->macros[0]);
    EXPECT_EQ(app->pick.pickCount, 0) << "the macro waits for its first input again";
    // The undefined locus is drawn and hovered over without harm.
    const int frames = Window()->FramesDrawn();
    Window()->Redraw();
    // The frame counter proves that the undefined locus really went through drawing before the
    // hovering starts.
    ASSERT_TRUE(WaitFor([&] { return Window()->FramesDrawn() > frames; }));
    Hover(Point3{0, 0.5, 0});
    Hover(Point3{2.5, 2.25, 0});

    const int present = Active()->history->current;
    // One step back removes all four elements, the clicked points as well as the macro's two, and
    // the history's current position moves by one.
    ChooseMenuItem(kMenuEdit, kCmdEditUndo);
    EXPECT_EQ(List().Count(), count) << "Undo takes the points and the macro's elements";
    EXPECT_EQ(Active()->history->current, present - 1);

    // Once more, then saved and opened again.
    start();
    run();
    // Undo brought the list back to its earlier length, so the second run fills the same positions
    // 7 to 10. The parents expected after reading the file rely on this.
    ASSERT_EQ(List().Count(), count + 4);
    const QString path = dir.filePath("trace.z3d");
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdSaveAs);
    EXPECT_TRUE(messages.empty()) << "the construction is saved";
    ASSERT_TRUE(QFile::exists(path));
    CConstructionDoc* saved = Active();
    // A copy, since the open file itself would only be shown again.
    const QString copy = dir.filePath("copy.z3d");
    ASSERT_TRUE(QFile::copy(path, copy));
    dialogAnswers.push_back(copy);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_TRUE(messages.empty()) << "and read back";
    ASSERT_EQ(OpenCount(), 2);
    ASSERT_NE(Active(), saved);
    // The opened construction has a new window, which must have drawn once before the mouse can be
    // moved over its elements.
    ASSERT_TRUE(WaitFor([this] { return Window() != nullptr && Window()->FramesDrawn() > 0; }));
    EXPECT_EQ(List().Count(), count + 4);
    ASSERT_EQ(Last()->code, 11700);
    // The locus is still undefined after reading, while its midpoint is defined and its driver is
    // a free point, so the file carries the odd state unchanged.
    EXPECT_EQ(Last()->defined, 0);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{9, 8}));
    EXPECT_EQ(Last()->parents[0]->defined, 1);
    EXPECT_EQ(Last()->parents[1]->code, 10000);
    Hover(Point3{0, 0.5, 0});
}

TEST_F(MacroToolsTest, MacroIsSavedToAFileAndReadBackThroughTheDialog)
{
    AddMidpointMacro(Active(), "Mid");
    Active()->macros[0].description = "half way";
    const QString path = dir.filePath("mid.m3d");
    // Assigning replaces whatever answers were left, so the next file dialog surely gets this
    // path.
    dialogAnswers = {path};
    WithDialog([](CMacroDlg* dlg) {
        ClickLine(dlg->List(), 0);
        EXPECT_EQ(Control<QPlainTextEdit>(dlg, 1143)->toPlainText(), QStringLiteral("half way"));
        Click(Button(dlg, 1148));
        Click(Button(dlg, 1));
    });
    EXPECT_EQ(app->ToolMode, 0);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().kind, FileDialogRequest::Save);
    EXPECT_EQ(dialogs.back().initialName, QStringLiteral("Mid"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The expected bytes come from the macro writer itself, applied to the slot in memory. They
    // are used again below to make a file that ends too early.
    QByteArray expected;
    ASSERT_TRUE(MacroFileBytes(Active()->macros[0], &expected));
    EXPECT_EQ(f.readAll(), expected) << "the file is what the macro writer writes";
    f.close();

    // Delete it, then add it back from the file through the Add menu.
    dialogAnswers = {path};
    WithDialog([](CMacroDlg* dlg) {
        ClickLine(dlg->List(), 0);
        Click(Button(dlg, 1146));
        EXPECT_EQ(dlg->List()->count(), 0);
        EXPECT_FALSE(Button(dlg, 1146)->isEnabled());
        EXPECT_FALSE(Control<QPlainTextEdit>(dlg, 1143)->isEnabled());
        // The menu opened by the click below runs until an entry is chosen, so the keys must be
        // scheduled beforehand. The delay gives the menu time to appear, and Down with Return
        // takes its first entry.
        QTimer::singleShot(50, [dlg] {
            auto* menu = dlg->findChild<QMenu*>(QStringLiteral("MacroAddMenu"));
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Click(Control<CStyledButton>(dlg, 1145));
        ASSERT_EQ(dlg->List()->count(), 1);
        EXPECT_EQ(dlg->List()->item(0)->text(), QStringLiteral("Mid"));
        EXPECT_EQ(dlg->List()->currentRow(), 0);
        Click(Button(dlg, 1));
    });
    ASSERT_EQ(CountMacros(Active()), 1);
    // The macro was deleted from the table before, so its description and kinds can only have come
    // from the file.
    EXPECT_EQ(Active()->macros[0].description, "half way");
    EXPECT_EQ(Active()->macros[0].inputKinds, (std::vector<std::int32_t>{kKindPoint, kKindPoint}));

    // A damaged file changes nothing and says so.
    const QString damaged = dir.filePath("damaged.m3d");
    QFile g(damaged);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // The last five bytes are left off, so the beginning of the file is still good and reading
    // fails at its end.
    g.write(expected.left(expected.size() - 5));
    g.close();
    messages.clear();
    dialogAnswers = {damaged};
    WithDialog([](CMacroDlg* dlg) {
        QTimer::singleShot(50, [dlg] {
            auto* menu = dlg->findChild<QMenu*>(QStringLiteral("MacroAddMenu"));
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        Click(Control<CStyledButton>(dlg, 1145));
        EXPECT_EQ(dlg->List()->count(), 1);
        // The failed reading leaves the dialog open with its one line, so it has to be closed
        // here.
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    EXPECT_EQ(CountMacros(Active()), 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.back().text, QStringLiteral("A20007"));

    // A file that cannot be written: a message, and the old file stays.
    messages.clear();
    // Neither folder exists, so the file can't be created at this path.
    dialogAnswers = {dir.filePath("missing/folder/mid.m3d")};
    WithDialog([](CMacroDlg* dlg) {
        ClickLine(dlg->List(), 0);
        Click(Button(dlg, 1148));
        Click(Button(dlg, 1));
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/folder/mid.m3d")));
}

TEST_F(MacroToolsTest, MacroCopiedFromAnotherConstructionOutlivesIt)
{
    CConstructionDoc* first = Active();
    AddMidpointMacro(first, "Mid");
    frame->OnFileNew();
    ASSERT_NE(Active(), first);
    CConstructionDoc* second = Active();
    // The new construction becomes active before its window has drawn. Its view is waited for
    // because the clicks further down go into it.
    ASSERT_TRUE(WaitFor([this] { return Window() != nullptr && Window()->FramesDrawn() > 0; }));
    WithDialog([](CMacroDlg* dlg) {
        EXPECT_EQ(dlg->List()->count(), 0);
        QTimer::singleShot(50, [dlg] {
            auto* menu = dlg->findChild<QMenu*>(QStringLiteral("MacroAddMenu"));
            ASSERT_NE(menu, nullptr);
            QMenu* sub = nullptr;
            // Submenus stand for other open constructions. Only the first one is open besides the
            // active one, so there is just one to find.
            for (QAction* a : menu->actions())
                if (a->menu() != nullptr)
                    sub = a->menu();
            ASSERT_NE(sub, nullptr) << "the other construction's submenu";
            menu->setActiveAction(sub->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            // The next key is sent to the submenu itself, so it must be on screen first.
            ASSERT_TRUE(WaitFor([sub] { return sub->isVisible(); }));
            QTest::keyClick(sub, Qt::Key_Return);
        });
        Click(Control<CStyledButton>(dlg, 1145));
        ASSERT_EQ(dlg->List()->count(), 1);
        Click(Button(dlg, 1));
    });
    ASSERT_EQ(CountMacros(second), 1);
    // The two tables hold different bodies, so closing the source can't take the copied macro's
    // elements with it.
    EXPECT_NE(second->macros[0].body, first->macros[0].body);

    // The source construction closes; the copy still applies.
    first->SetModified(0);
    frame->WindowOf(first)->close();
    ASSERT_TRUE(WaitFor([this] { return OpenCount() == 1; }));
    ASSERT_EQ(Active(), second);
    Point(-2, 0, 0);
    Point(2, 2, 0);
    WithDialog([](CMacroDlg* dlg) {
        ClickLine(dlg->List(), 0);
        Click(Control<CStyledButton>(dlg, 1141));
    });
    ASSERT_EQ(app->ToolMode, 1);
    ClickAt(Point3{-2, 0, 0});
    ClickAt(Point3{2, 2, 0});
    // The second construction started empty: two points and the macro's midpoint make three. The
    // midpoint of (-2, 0, 0) and (2, 2, 0) is (0, 1, 0).
    ASSERT_EQ(List().Count(), 3);
    Point3 at;
    ASSERT_TRUE(ElementPosition(Last(), &at));
    EXPECT_NEAR(at.x, 0, 1e-9);
    EXPECT_NEAR(at.y, 1, 1e-9);
}

TEST_F(MacroToolsTest, TableButtonsFollowTheSelectionAndEveryCloseLeavesTheTool)
{
    AddMidpointMacro(Active(), "One");
    AddMidpointMacro(Active(), "Two");
    AddMidpointMacro(Active(), "Three");
    // Adding the macros may have marked the construction as changed. Clearing the mark makes the
    // later check speak for the dialog's edits alone.
    Active()->SetModified(0);
    WithDialog([this](CMacroDlg* dlg) {
        EXPECT_EQ(dlg->List()->currentRow(), -1);
        for (int id : {1141, 1227, 1228})
            EXPECT_FALSE(Control<CStyledButton>(dlg, id)->isEnabled()) << id << " without a selection";
        for (int id : {1146, 1147, 1148})
            EXPECT_FALSE(Button(dlg, id)->isEnabled()) << id;
        ClickLine(dlg->List(), 0);
        EXPECT_FALSE(Control<CStyledButton>(dlg, 1227)->isEnabled()) << "the first cannot move up";
        EXPECT_TRUE(Control<CStyledButton>(dlg, 1228)->isEnabled());
        // Moving down swaps neighbours: One, Two, Three becomes Two, One, Three, and the next
        // click gives Two, Three, One. The renaming then applies to the line at 2.
        Click(Control<CStyledButton>(dlg, 1228));
        EXPECT_EQ(dlg->List()->currentRow(), 1) << "the moved macro stays selected";
        EXPECT_EQ(dlg->List()->item(1)->text(), QStringLiteral("One"));
        Click(Control<CStyledButton>(dlg, 1228));
        EXPECT_EQ(dlg->List()->currentRow(), 2);
        EXPECT_FALSE(Control<CStyledButton>(dlg, 1228)->isEnabled()) << "the last cannot move down";
        AnswerText(QStringLiteral("Renamed"));
        Click(Button(dlg, 1147));
        EXPECT_EQ(dlg->List()->item(2)->text(), QStringLiteral("Renamed"));
        EXPECT_EQ(dlg->List()->currentRow(), 2);
        // An empty name changes nothing.
        AnswerText(QString());
        Click(Button(dlg, 1147));
        EXPECT_EQ(dlg->List()->item(2)->text(), QStringLiteral("Renamed"));
        auto* edit = Control<QPlainTextEdit>(dlg, 1143);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("notes"));
        // Checked while the dialog is still open: the typed text reaches the macro at once and
        // does not wait for OK.
        EXPECT_EQ(Active()->macros[2].description, "notes");
        Click(Button(dlg, 1));
    });
    EXPECT_EQ(Active()->macros[0].macroName, "Two");
    EXPECT_EQ(Active()->macros[2].macroName, "Renamed");
    EXPECT_EQ(Active()->IsModified(), 1);
    EXPECT_EQ(app->ToolMode, 0) << "OK leaves the macro tool";

    // Esc leaves it as well; Down with no selection stays disabled after a delete.
    WithDialog([](CMacroDlg* dlg) {
        ClickLine(dlg->List(), 2);
        Click(Button(dlg, 1146));
        EXPECT_EQ(dlg->List()->currentRow(), 1) << "the last line is selected";
        EXPECT_FALSE(Control<CStyledButton>(dlg, 1228)->isEnabled());
        QTest::keyClick(dlg->List(), Qt::Key_Escape);
    });
    EXPECT_EQ(CountMacros(Active()), 2);
    EXPECT_EQ(app->ToolMode, 0);
}

TEST_F(MacroToolsTest, MacrosMenuListsTheTableAndRunsTheChosenMacro)
{
    // The literal is split because a hex escape takes all hex digits that follow, and the d of the
    // rest would be read as part of it. The menu text below is the same name in UTF-8.
    AddMidpointMacro(Active(), "M\xe9" "dio");  // Windows-1252 bytes
    QMenu* menu = OpenPopup(kMenuMacros);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QString::fromUtf8("M\xc3\xa9" "dio"))
            item = a;
    ASSERT_NE(item, nullptr) << "the macro is listed under its name";
    ASSERT_TRUE(item->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    ASSERT_TRUE(WaitFor([menu] { return !menu->isVisible(); }));
    // Choosing from the menu leaves the tool in the same state as starting from the dialog: mode
    // 1, the slot running and a point wanted first.
    EXPECT_EQ(app->ToolMode, 1);
    EXPECT_EQ(app->pick.RunningMacro, &Active()->macros[0]);
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 1);
}
