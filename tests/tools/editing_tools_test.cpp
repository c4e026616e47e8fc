// Changing what is built, in a real window: the properties dialog of a right
// press, the editor of a double click, the edit, delete and hide/show tools,
// and a point given a new definition by two clicks; each change one undo
// step, each cancelled dialog leaving the list as it was.
#include "tools_fixture.h"

#include "common/element_records.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <functional>

namespace {

constexpr int kCmdUndo = 57643;
// These four go through Choose, after which the tests find ToolMode 7 for redefine, 50 for edit,
// 51 for delete and 52 for hide/show. Undo is sent straight to the frame instead.
constexpr int kCmdRedefine = 5005;
constexpr int kCmdEdit = 5960;
constexpr int kCmdDelete = 5940;
constexpr int kCmdHideShow = 5945;

// Looks a widget up by object name. The check is an EXPECT because an ASSERT cannot return a
// value, so a missing or wrongly typed widget is recorded with its id and null goes back to the
// caller.
template <class T>
T* Child(QDialog& dialog, const char* id)
{
    T* w = dialog.findChild<T*>(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
}

void ClickOk(QDialog& d) { QTest::mouseClick(Child<QPushButton>(d, "id1"), Qt::LeftButton); }
// Cancel and Esc share one signature, which lets a test loop over both as plain function pointers.
void ClickCancel(QDialog& d) { QTest::mouseClick(Child<QPushButton>(d, "id2"), Qt::LeftButton); }
void PressEsc(QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }

// Replaces the text of a field with real input. The ASSERT leaves this helper but not the caller,
// so a drive goes on after a missing field.
void TypeInto(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Selecting everything first makes the typed text replace the old one; otherwise "-2,5" would
    // be inserted into the "-3,0" already there.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// A and D share y = 3, so their midpoint is (0, 3, 0). B and C share y = -2, so the line through
// them passes (0, -2, 0) and (1, -2, 0), where the tests click it.
const Point3 kA{-3, 3, 0};
const Point3 kD{3, 3, 0};
const Point3 kB{-3, -2, 0};
const Point3 kC{3, -2, 0};

// A test stores a script with OnNextDialog, and the click helpers arm it just before the event
// that should open a dialog. That call may not return until the modal dialog has closed, so the
// script runs from a timer inside the nested event loop and the test checks the outcome
// afterwards. The script works on the document as it is while the dialog is open.
class EditingToolsTest : public ToolsTest {
protected:
    // The next modal dialog is driven by drive once it shows; its name is
    // kept in opened. A drive that leaves it open has it cancelled.
    void OnNextDialog(std::function<void(QDialog&)> drive)
    {
        // Cleared so that the name of an earlier dialog cannot satisfy the next check of opened.
        opened.clear();
        pendingDrive = std::move(drive);
    }
    // Called right before the event that opens the dialog.
    void ArmDrive()
    {
        // With no script stored nothing is queued. This lets the same click helpers serve for
        // clicks that must open nothing, such as those in empty space.
        if (!pendingDrive)
            return;
        std::function<void(QDialog&)> drive = std::move(pendingDrive);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly;
        // the test above then holds and one script serves one dialog.
        pendingDrive = nullptr;
        // The script is captured by value because the timer fires after ArmDrive has returned.
        // With the frame as context object, the timer is dropped if the frame is destroyed first.
        QTimer::singleShot(0, frame.get(), [this, drive] {
            // A QPointer turns null when its dialog is destroyed, so the check after the script
            // still works if the script closed the dialog and it was deleted.
            QPointer<QDialog> d;
            WaitFor([&d] {
                d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return d != nullptr && d->isVisible();
            });
            if (d == nullptr) {
                ADD_FAILURE() << "no dialog opened";
                return;
            }
            opened = d->objectName();
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            // Taken before the script acts, since the document may hold a different list and no
            // edited element once the dialog has closed.
            seenList = Doc()->elements;
            seenEdited = Doc()->editedElement;
            // ZEFT_SHOTS=folder keeps a picture of the screen with the dialog.
            if (const QByteArray folder = qgetenv("ZEFT_SHOTS"); !folder.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(folder) + "/tools_" +
                                                                     d->objectName() + ".png");
            drive(*d);
            // A dialog left open would keep its event loop running, and the click that opened it
            // would not return to the test.
            if (d != nullptr && d->isVisible())
                d->reject();
        });
    }

    void RightPressAt(QPoint p)
    {
        // The hover is checked before arming, so a missed element ends the helper without leaving
        // a timer that waits for a dialog.
        Hover(p);
        ASSERT_TRUE(Doc()->hoverValid) << "nothing hovered at " << p.x() << "," << p.y();
        ArmDrive();
        QTest::mousePress(Client(), Qt::RightButton, {}, p);
        QTest::mouseRelease(Client(), Qt::RightButton, {}, p);
        QApplication::processEvents();
    }

    // Press, release, double click, release, as a double click arrives.
    void DoubleClickAt(QPoint p)
    {
        Hover(p);
        ASSERT_TRUE(Doc()->hoverValid) << "nothing hovered at " << p.x() << "," << p.y();
        QTest::mouseClick(Client(), Qt::LeftButton, {}, p);
        // Armed after the first complete click, so the script belongs to the double click event
        // and not to the single click before it.
        ArmDrive();
        QTest::mouseDClick(Client(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }

    // A tool click on whatever is under p once the hover has it.
    void ToolClickAt(QPoint p)
    {
        // Unlike the two helpers above, this one does not require a hovered element, because tests
        // also use it to click empty space.
        Hover(p);
        ArmDrive();
        QTest::mouseClick(Client(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }

    // x and y place the number in window pixels, not in construction coordinates. To click it,
    // take the position from BoxOf, as its extent is known after drawing.
    CFreeNumber* Number(double value, int px, int py)
    {
        auto* n = new CFreeNumber(RowOf(kKindNumber), 0xFFFFFF, nullptr, 2);
        n->SetInitialValue(value);
        n->x = px;
        n->y = py;
        return static_cast<CFreeNumber*>(Add(n));
    }

    // The middle of the box a screen object was last drawn in.
    QPoint BoxOf(CElement* e)
    {
        // Drawing fills in the box, so the window is redrawn and pending events are handled before
        // the box is read.
        Window()->Redraw();
        QApplication::processEvents();
        auto* s = dynamic_cast<CScreenObject*>(e);
        if (s == nullptr || !s->HasBox()) {
            ADD_FAILURE() << "no box";
            // A point outside the window, so a following DoubleClickAt finds nothing to hover and
            // stops there.
            return QPoint(-1, -1);
        }
        return QPoint((s->x + s->right) / 2, (s->y + s->bottom) / 2);
    }

    // B, C and the line through them, in that order.
    CElement* LineBC()
    {
        CElement* b = Point(kB.x, kB.y, kB.z);
        CElement* c = Point(kC.x, kC.y, kC.z);
        return Line(b, c);
    }

    // Tests compare this with a count taken after their set-up, so the number of records the
    // set-up itself leaves does not matter.
    int Records() { return Doc()->history->count(); }
    void Undo()
    {
        ASSERT_TRUE(frame->OnCommand(kCmdUndo));
        QApplication::processEvents();
    }
    Point3 PositionOf(CElement* e)
    {
        // Zeroed so that a failed lookup gives the origin along with the recorded failure, not
        // indeterminate values.
        Point3 p{};
        EXPECT_TRUE(ElementPosition(e, &p));
        return p;
    }

    std::function<void(QDialog&)> pendingDrive;
    QString opened;
    // Compared as an address and not dereferenced, because the list it points to belongs to the
    // time the dialog was open.
    CElementList* seenList = nullptr;
    CElement* seenEdited = nullptr;
};

}  // namespace

// ---- The properties dialog of a right press

TEST_F(EditingToolsTest, RightPressOpensThePropertiesOverALiveCopyAndOkCommitsOneStep)
{
    CElement* a = Point(kA.x, kA.y, kA.z);
    CElementList* before = Doc()->elements;
    const int records = Records();
    OnNextDialog([&](QDialog& d) {
        TypeInto(Child<QLineEdit>(d, "id1057"), "Q");
        ClickOk(d);
    });
    RightPressAt(Screen(kA));
    EXPECT_EQ(opened, "dialog155");
    EXPECT_NE(seenList, before) << "the dialog shows a copy of the list";
    EXPECT_NE(seenEdited, nullptr);
    EXPECT_EQ(Doc()->editedElement, nullptr);
    EXPECT_EQ(Records(), records + 1);
    // Read through List() again and not through a, because the dialog worked on a copy and the
    // committed list need not hold the old element.
    ASSERT_TRUE(List().head->name.has_value());
    EXPECT_EQ(*List().head->name, "Q");
    EXPECT_EQ(app->ToolMode, 0);
    Undo();
    // Accepts a missing name as well as a different one; what counts is that "Q" is gone.
    EXPECT_FALSE(List().head->name.has_value() && *List().head->name == "Q");
    (void)a;
}

TEST_F(EditingToolsTest, CancelAndEscOfThePropertiesLeaveTheListAsItWas)
{
    // The name is set beforehand so that typing "B" is a real change that cancelling has to drop.
    Point(kA.x, kA.y, kA.z)->name = "A";
    LineBC();
    // Contents are compared as records, since cancelling may put back equal elements under other
    // addresses.
    const std::vector<std::string> saved = ElementRecords(Doc()->elements);
    const int records = Records();
    // The second pass also shows that the first cancel left a document in which the dialog opens
    // again.
    for (auto close : {ClickCancel, PressEsc}) {
        OnNextDialog([&](QDialog& d) {
            TypeInto(Child<QLineEdit>(d, "id1057"), "B");
            QTest::mouseClick(Child<QCheckBox>(d, "id1055"), Qt::LeftButton);
            close(d);
        });
        RightPressAt(Screen(kA));
        EXPECT_EQ(opened, "dialog155");
        EXPECT_EQ(ElementRecords(Doc()->elements), saved);
        EXPECT_EQ(Records(), records);
        EXPECT_EQ(Doc()->IsModified(), 0);
    }
    // The view still draws and picks the saved list.
    Hover(Screen(kB));
    EXPECT_TRUE(Doc()->hoverValid);
    ASSERT_NE(Doc()->hovered, nullptr);
    EXPECT_EQ(Doc()->hovered->code, 10000);
    EXPECT_EQ(PositionOf(Doc()->hovered).x, kB.x);
}

TEST_F(EditingToolsTest, RightPressInAConstructionToolOpensNothing)
{
    Point(kA.x, kA.y, kA.z);
    Choose(5050);  // midpoint
    Hover(Screen(kA));
    ASSERT_TRUE(Doc()->hoverValid);
    // Press and release are sent apart so that the check for a dialog falls between them.
    QTest::mousePress(Client(), Qt::RightButton, {}, Screen(kA));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseRelease(Client(), Qt::RightButton, {}, Screen(kA));
    EXPECT_EQ(app->ToolMode, 26);
}

// ---- The editor of a double click

TEST_F(EditingToolsTest, DoubleClickOnAFreeNumberOpensItsDialogAndTheSliderDrivesIt)
{
    CFreeNumber* n = Number(2, 30, 30);
    const int records = Records();
    const QPoint box = BoxOf(n);
    // If the script does not run, live stays -1 and the comparison with the committed value, still
    // 2, fails.
    double live = -1;
    OnNextDialog([&](QDialog& d) {
        auto* slider = Child<QSlider>(d, "id1080");
        // The range 0..500 over -8..12: 250 is the value 2.
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        // The list is read afresh because the document shows a copy while the dialog is open, and
        // n belongs to the list before it. The cast holds because the number is the one element in
        // the list.
        live = static_cast<CFreeNumber*>(Doc()->elements->head)->value;
        ClickOk(d);
    });
    DoubleClickAt(box);
    EXPECT_EQ(opened, "dialog166");
    EXPECT_NE(live, 2.0) << "the construction follows the slider";
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(List().head)->value, live);
    EXPECT_EQ(Records(), records + 1);
    Undo();
    EXPECT_DOUBLE_EQ(static_cast<CFreeNumber*>(List().head)->value, 2.0);
}

TEST_F(EditingToolsTest, DoubleClickOnAFreePointTypesItsCoordinatesAndNothingOpensForABuiltOne)
{
    CElement* a = Point(kA.x, kA.y, kA.z);
    CElement* d = Point(kD.x, kD.y, kD.z);
    Made(10070, {a, d});  // the midpoint (0, 3, 0)
    const int records = Records();
    OnNextDialog([&](QDialog& dialog) {
        EXPECT_EQ(Child<QLineEdit>(dialog, "id1047")->text(), "-3,0");
        TypeInto(Child<QLineEdit>(dialog, "id1047"), "-2,5");
        // The typed text is taken over by this button; OK then closes the dialog and commits.
        QTest::mouseClick(Child<QPushButton>(dialog, "id1046"), Qt::LeftButton);
        ClickOk(dialog);
    });
    DoubleClickAt(Screen(kA));
    EXPECT_EQ(opened, "dialog153");
    EXPECT_DOUBLE_EQ(PositionOf(At(0)).x, -2.5);
    // The field uses a decimal comma, so "-2,5" is -2.5, and the midpoint with D at x = 3 moves
    // from 0 to (-2.5 + 3) / 2 = 0.25.
    EXPECT_DOUBLE_EQ(PositionOf(At(2)).x, 0.25) << "the midpoint follows";
    EXPECT_EQ(Records(), records + 1);

    // The midpoint has no editor of its own.
    const std::vector<std::string> saved = ElementRecords(Doc()->elements);
    // The click goes to where the midpoint now lies. No script is stored, so nothing is armed.
    DoubleClickAt(Screen(Point3{0.25, 3, 0}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ElementRecords(Doc()->elements), saved);
    EXPECT_EQ(Records(), records + 1);
}

// ---- The edit, delete and hide/show tools

TEST_F(EditingToolsTest, EditToolOpensThePropertiesAndComesBackToItself)
{
    Point(kA.x, kA.y, kA.z);
    Choose(kCmdEdit);
    ASSERT_EQ(app->ToolMode, 50);
    OnNextDialog([&](QDialog& d) {
        EXPECT_EQ(app->ToolMode, 0) << "the editor runs in the pointer tool";
        // Leaving by Esc shows that the edit tool comes back after a cancelled dialog too, not
        // just after OK.
        PressEsc(d);
    });
    ToolClickAt(Screen(kA));
    EXPECT_EQ(opened, "dialog155");
    EXPECT_EQ(app->ToolMode, 50);
    // A click in empty space does nothing.
    ToolClickAt(Screen(Point3{0, -4, 0}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(app->ToolMode, 50);
}

TEST_F(EditingToolsTest, DeleteToolTakesThePointAndItsDependantsInOneStep)
{
    CElement* a = Point(kA.x, kA.y, kA.z);
    CElement* d = Point(kD.x, kD.y, kD.z);
    Segment(a, d);
    CElement* b = Point(kB.x, kB.y, kB.z);
    b->selected = 1;  // deselected first, so it stays
    const int records = Records();
    Choose(kCmdDelete);
    ToolClickAt(Screen(Point3{-3, 3, 0}));
    // The segment goes with A, because A is one of its parents. D and B remain, now at positions 0
    // and 1.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000}));
    EXPECT_EQ(PositionOf(At(0)).x, kD.x);
    EXPECT_EQ(PositionOf(At(1)).y, kB.y);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(app->ToolMode, 51);
    ToolClickAt(Screen(Point3{0, 0, 0}));  // empty space
    EXPECT_EQ(List().Count(), 2);
    Undo();
    // One undo brings back both the point and the segment, at their old places ahead of B.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10015, 10000}));
}

TEST_F(EditingToolsTest, HideShowToolTogglesTheClickedElementInOneStep)
{
    Point(kA.x, kA.y, kA.z);
    LineBC();
    const int records = Records();
    Choose(kCmdHideShow);
    // Halfway between B and C, so the click meets the line and neither of its points. The line is
    // element 3, after A, B and C.
    ToolClickAt(Screen(Point3{0, -2, 0}));
    EXPECT_EQ(At(3)->shown, 0);
    EXPECT_EQ(At(0)->shown, 1);
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(app->ToolMode, 52);
    Undo();
    EXPECT_EQ(At(3)->shown, 1);
}

// ---- Redefinition by clicks

TEST_F(EditingToolsTest, RedefiningAPointOntoALineKeepsWhatIsBuiltOnItAndUndoRestoresIt)
{
    CElement* a = Point(kA.x, kA.y, kA.z);
    a->name = "A";
    CElement* d = Point(kD.x, kD.y, kD.z);
    Segment(a, d);
    LineBC();
    const int records = Records();
    Choose(kCmdRedefine);
    ToolClickAt(Screen(kA));
    // The first click just picks the point to redefine; the second one gives the new definition
    // and commits.
    EXPECT_EQ(app->pick.pickCount, 1);
    ToolClickAt(Screen(Point3{1, -2, 0}));
    ExpectOrdered();
    EXPECT_EQ(Records(), records + 1);
    EXPECT_EQ(app->ToolMode, 7);
    // The tool stays chosen with an empty pick, ready for another point.
    EXPECT_EQ(app->pick.pickCount, 0);
    // D, B, C, the line, then A on the line and the segment built on it.
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10020, 11500, 10015}));
    // Parents stand before their dependants in the list. The order was A, D, segment, B, C, line,
    // so A has to move behind the line and the segment behind A.
    CElement* replaced = At(4);
    ASSERT_TRUE(replaced->name.has_value());
    EXPECT_EQ(*replaced->name, "A");
    EXPECT_EQ(ParentPositions(At(5)), (std::vector<int>{4, 0}));
    // y is exact to rounding because the point is bound to the line y = -2, while x comes from the
    // clicked pixel and gets a wider tolerance.
    EXPECT_NEAR(PositionOf(replaced).y, -2.0, 1e-9);
    EXPECT_NEAR(PositionOf(replaced).x, 1.0, 0.1);
    Undo();
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10015, 10000, 10000, 10020}));
    EXPECT_EQ(PositionOf(At(0)).x, kA.x);
}

TEST_F(EditingToolsTest, RedefiningAPointOntoOneBuiltOnItIsRefused)
{
    CElement* a = Point(kA.x, kA.y, kA.z);
    CElement* d = Point(kD.x, kD.y, kD.z);
    Made(10070, {a, d});
    {
        // Gives message 20410 a known text. The inner block closes the file, which flushes the
        // line to disk before LoadLanguageFile reads it.
        QFile f(dir.filePath("Languages/English.lng"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("20410 = A20410\n");
    }
    ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
    const std::vector<std::string> saved = ElementRecords(Doc()->elements);
    const int records = Records();
    Choose(kCmdRedefine);
    ToolClickAt(Screen(kA));
    // The midpoint has A as a parent, so putting A on it would make A depend on itself.
    ToolClickAt(Screen(Point3{0, 3, 0}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QString("A20410"));
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(ElementRecords(Doc()->elements), saved);
    EXPECT_EQ(Records(), records);
    EXPECT_EQ(app->ToolMode, 7);
    EXPECT_EQ(app->pick.pickCount, 0);
}

TEST_F(EditingToolsTest, RedefiningIntoEmptySpaceMakesAFreePointBeforeItsDependants)
{
    CElement* a = Point(kA.x, kA.y, kA.z);
    CElement* d = Point(kD.x, kD.y, kD.z);
    Segment(a, d);
    Point(kB.x, kB.y, kB.z);
    Choose(kCmdRedefine);
    ToolClickAt(Screen(kA));
    ToolClickAt(Screen(Point3{0, 0, 0}));
    ExpectOrdered();
    EXPECT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10015}));
    // The new point lands at position 2, behind D and B, and the segment behind it keeps its
    // parent order: the redefined end first, then D at 0.
    EXPECT_EQ(ParentPositions(At(3)), (std::vector<int>{2, 0}));
    EXPECT_NEAR(PositionOf(At(2)).x, 0.0, 0.2);
    EXPECT_NEAR(PositionOf(At(2)).y, 0.0, 0.2);
}

// ---- The menu entries of the editors

TEST_F(EditingToolsTest, EditCommandWithOneSelectedElementOpensItsEditorAndKeepsTheTool)
{
    Point(kA.x, kA.y, kA.z);
    Point(kD.x, kD.y, kD.z)->selected = 1;
    OnNextDialog([&](QDialog& d) {
        TypeInto(Child<QLineEdit>(d, "id1057"), "E");
        ClickOk(d);
    });
    // The command itself opens the dialog here, so no click helper arms the script and the test
    // has to.
    ArmDrive();
    Choose(kCmdEdit);
    EXPECT_EQ(opened, "dialog155");
    ASSERT_TRUE(At(1)->name.has_value());
    EXPECT_EQ(*At(1)->name, "E");
    EXPECT_FALSE(At(0)->name.has_value() && *At(0)->name == "E");
    // With one element selected the command edits it at once, and the pointer tool stays instead
    // of mode 50.
    EXPECT_EQ(app->ToolMode, 0);
}

TEST_F(EditingToolsTest, PointCoordinatesCommandMakesPointsInOneStepAndReturnsToThePointer)
{
    ASSERT_TRUE(frame->CommandStateOf(5011).enabled);
    const int records = Records();
    int modeInDialog = -1;
    OnNextDialog([&](QDialog& d) {
        modeInDialog = app->ToolMode;
        TypeInto(Child<QLineEdit>(d, "id1047"), "1,5");
        TypeInto(Child<QLineEdit>(d, "id1048"), "2");
        QTest::mouseClick(Child<QPushButton>(d, "id1046"), Qt::LeftButton);
        // Counted before OK, so the point is already in the list on show. The Esc run below
        // presses the same button and must lose its point again.
        EXPECT_EQ(Doc()->elements->Count(), 1) << "the view shows the new point at once";
        ClickOk(d);
    });
    ArmDrive();
    Choose(5011);
    EXPECT_EQ(opened, "dialog153");
    EXPECT_EQ(modeInDialog, 8);
    EXPECT_EQ(app->ToolMode, 0);
    ASSERT_EQ(List().Count(), 1);
    // A point made by coordinates has code 10001, unlike the 10000 of the points the fixture
    // places.
    EXPECT_EQ(List().head->code, 10001);
    EXPECT_DOUBLE_EQ(PositionOf(List().head).x, 1.5);
    EXPECT_EQ(Records(), records + 1);
    // Esc makes nothing.
    OnNextDialog([&](QDialog& d) {
        QTest::mouseClick(Child<QPushButton>(d, "id1046"), Qt::LeftButton);
        PressEsc(d);
    });
    ArmDrive();
    Choose(5011);
    EXPECT_EQ(List().Count(), 1);
    EXPECT_EQ(Records(), records + 1);
}
