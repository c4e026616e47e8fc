// Hostile values typed into the dialogs and option pages of a real main
// window, each dialog opened as a user opens it: whatever OK accepts, the
// construction is then saved through File > Save as and reads back the same.
#include "tools/tools_fixture.h"

#include "common/element_records.h"
#include "dialogs/modal_driver.h"
#include "model/elements/measure.h"
#include "model/elements/number.h"
#include "model/elements/point_on_object.h"
#include "model/elements/screen_object.h"
#include "shell/bars.h"
#include "shell/frame/dialog_texts_fixture.h"
#include "view/commands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Types extreme and malformed texts into the number, point and properties dialogs and the options
// sheet, then checks that what was stored is still usable. A row of the table opens the dialog by
// mouse or menu, types with keys, closes it, looks at the stored values and ends in
// SaveAndReadBack, which compares the saved file with the live document. The rows of a test share
// one document, so values that are not reset carry over to the next row. Elements are fetched
// again by index after a dialog closes instead of keeping the old pointer.
constexpr double kBound = 1e15;

// What a user could type: every row of each table.
std::vector<QString> HostileTexts()
{
    // Zero, negatives, numbers close to the largest double, powers written with a caret,
    // non-numbers and the empty text. The "1" with 308 zeros is 1e308 written out and still fits a
    // double; 400 nines do not.
    return {QStringLiteral("0"),
            QStringLiteral("-5"),
            QStringLiteral("1e308"),
            QStringLiteral("-1e308"),
            QStringLiteral("10^99"),
            QStringLiteral("-10^99"),
            "1" + QString(308, '0'),
            "-1" + QString(308, '0'),
            QStringLiteral("nan"),
            QStringLiteral("inf"),
            QStringLiteral("abc"),
            QString(),
            QString(400, '9')};
}

// The limit itself passes: 1e15 is kept, while 1e308, infinity and NaN are not.
bool Kept(double v) { return std::isfinite(v) && std::fabs(v) <= kBound; }

class TypedValuesTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        AddDialogTexts(dir.path());
        ASSERT_TRUE(app->LoadLanguageFile("English.lng"));
    }

    // Typed with real keys over whatever the edit held.
    static void TypeInto(QWidget* dialog, int id, const QString& text)
    {
        auto* e = Control<QLineEdit>(dialog, id);
        ASSERT_NE(e, nullptr);
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        // Needed for the empty row: keyClicks sends nothing for an empty text, and the old content
        // would stay in the edit.
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    static void Press(QWidget* dialog, int id) { Click(Control<QPushButton>(dialog, id)); }

    // The middle of the box a screen object was last drawn in.
    QPoint BoxOf(CElement* e)
    {
        // The box comes from the last drawing, so the view is drawn and its events handled before
        // the box is read.
        Window()->Redraw();
        QApplication::processEvents();
        auto* s = dynamic_cast<CScreenObject*>(e);
        if (s == nullptr || !s->HasBox()) {
            ADD_FAILURE() << "no box";
            // A point outside the view; the failure is already recorded, and the gesture made
            // there will find nothing to hover over.
            return QPoint(-1, -1);
        }
        return QPoint((s->x + s->right) / 2, (s->y + s->bottom) / 2);
    }

    // Runs the script on the dialog that the gesture opens.
    void Opened(const std::function<void()>& gesture, std::function<void(QDialog*)> script)
    {
        // The gesture has to return after the dialog has closed, because the result is checked
        // straight away without a wait. The script is copied into the timer callback, while the
        // flag is a reference to this local.
        bool ran = false;
        WhenModal([&ran, script](QDialog* d) {
            ran = true;
            script(d);
        });
        gesture();
        EXPECT_TRUE(ran) << "no dialog opened";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    void DoubleClickAt(QPoint p)
    {
        // The pointer moves there first, since the document finds the element under it while
        // hovering; the click comes after that has succeeded.
        Hover(p);
        ASSERT_TRUE(Doc()->hoverValid) << "nothing at " << p.x() << "," << p.y();
        // A plain click goes ahead of the double click, the order in which a real mouse delivers
        // them.
        QTest::mouseClick(Client(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(Client(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(Client(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    void RightPressAt(QPoint p)
    {
        Hover(p);
        ASSERT_TRUE(Doc()->hoverValid) << "nothing at " << p.x() << "," << p.y();
        QTest::mousePress(Client(), Qt::RightButton, {}, p);
        QTest::mouseRelease(Client(), Qt::RightButton, {}, p);
        QApplication::processEvents();
    }

    // File > Save as to a new file: no message, and the file reads back as
    // the construction that was saved.
    void SaveAndReadBack()
    {
        // The counter runs on across rows and tests, so each save gets a new name, typed1.z3d,
        // typed2.z3d and so on, and does not meet a file from an earlier row.
        static int n = 0;
        const QString path = dir.filePath(QStringLiteral("typed%1.z3d").arg(++n));
        // Drops messages from the dialog before, so that the loop below reports just those raised
        // by saving. The file name is queued before the menu item is chosen.
        messages.clear();
        dialogAnswers.push_back(path);
        frame->activateWindow();
        ChooseMenuItem(kMenuFile, kCmdSaveAs);
        for (const MessageRequest& m : messages)
            ADD_FAILURE() << "message at saving: " << m.text.toStdString();
        EXPECT_FALSE(Active()->IsModified());
        int result = 0;
        CConstructionDoc back(0, path.toStdString(), 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
        ASSERT_EQ(result, 1) << "the file does not read back";
        // Compared exactly: the scale and the axis length must come back from the file as the same
        // doubles.
        EXPECT_EQ(back.unitScale, Active()->unitScale);
        EXPECT_EQ(back.axisLength, Active()->axisLength);
        // The list read back is recomputed with the angle mode and scale from the file before its
        // records are compared with the live ones.
        back.elements->RecomputeAll(back.angleMode, back.unitScale, 0, nullptr, nullptr);
        EXPECT_EQ(ElementRecords(back.elements), ElementRecords(Active()->elements));
    }

    // Null when the element at the index is of another class; the callers check this after a
    // dialog.
    CFreeNumber* NumberAt(int index) { return dynamic_cast<CFreeNumber*>(At(index)); }
    void Recompute()
    {
        Doc()->elements->RecomputeAll(Doc()->angleMode, Doc()->unitScale, 0, nullptr, nullptr);
        Window()->Redraw();
        QApplication::processEvents();
    }

    // A free point with its coordinates shown over the view and its distance
    // to a second point: what a unit scale multiplies.
    void PointWithCoordinatesAndDistance()
    {
        CElement* a = Point(3, 1, 0);
        CElement* b = Point(-2, -1, 0);
        auto* c = new CCoordinates(RowOf(kKindCoordinates), 1, 0, nullptr, 2);
        c->parents[0] = a;
        c->x = 20;
        c->y = 20;
        Doc()->AddElementChain(c, 3);
        auto* m = new CMeasure(10500, RowOf(kKindNumber), 2, 0, nullptr, 2);
        // The two points were added first, so they are a at index 0 and b at index 1.
        // PointDialogRefusesCoordinatesTheFileCannotHold relies on a being at index 0.
        m->parents[0] = At(0);
        m->parents[1] = At(1);
        m->x = 20;
        m->y = 60;
        Doc()->AddNewElements(m, nullptr);
        (void)b;
        Recompute();
    }
};

}  // namespace

TEST_F(TypedValuesTest, FreeNumberDialogKeepsOnlyValuesTheFileHolds)
{
    auto* n = new CFreeNumber(RowOf(kKindNumber), 0xFFFFFF, nullptr, 2);
    n->x = 30;
    n->y = 30;
    Add(n);
    // The flags tell "leave this edit alone" from "type an empty text", which the text alone could
    // not.
    struct Row {
        QString value, minimum, maximum;
        bool typeValue, typeMinimum, typeMaximum;
    };
    // Types 20 as the minimum and leaves the value 2 and the maximum 10. The rows after it put the
    // same text into all three edits.
    std::vector<Row> rows = {{{}, QStringLiteral("20"), {}, false, true, false}};  // above the maximum
    for (const QString& h : HostileTexts())
        rows.push_back({h, h, h, true, true, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.minimum.left(20).toStdString());
        CFreeNumber* number = NumberAt(0);
        // Each row starts from 2 in the range 0 to 10, whatever the row before left behind.
        number->value = 2;
        number->minimum = 0;
        number->maximum = 10;
        Recompute();
        Opened([&] { DoubleClickAt(BoxOf(number)); },
               [&](QDialog* d) {
                   EXPECT_EQ(d->objectName(), "dialog166");
                   if (row.typeValue)
                       TypeInto(d, 1077, row.value);
                   if (row.typeMinimum)
                       TypeInto(d, 1079, row.minimum);
                   if (row.typeMaximum)
                       TypeInto(d, 1078, row.maximum);
                   Press(d, 1);
               });
        number = NumberAt(0);
        ASSERT_NE(number, nullptr);
        EXPECT_TRUE(Kept(number->value) && Kept(number->minimum) && Kept(number->maximum));
        // The first row is recognised by its address, which works because the loop takes the rows
        // by reference.
        if (&row == &rows.front()) {
            // A minimum above the maximum is taken as typed.
            EXPECT_EQ(number->minimum, 20.0);
            EXPECT_EQ(number->maximum, 10.0);
        }
        SaveAndReadBack();
    }
}

TEST_F(TypedValuesTest, PointDialogRefusesCoordinatesTheFileCannotHold)
{
    // A unit scale far below what the options page gives, as a file may hold.
    Doc()->unitScale = 1e-300;
    PointWithCoordinatesAndDistance();
    for (const QString& h : HostileTexts()) {
        SCOPED_TRACE(h.left(20).toStdString());
        auto* p = dynamic_cast<CPointElement*>(At(0));
        ASSERT_NE(p, nullptr);
        p->position = Point3{3, 1, 0};
        Recompute();
        // The test does not fix which texts are refused. Either outcome is accepted, as long as
        // the coordinate stored afterwards is within the limit and the file reads back.
        bool refused = false;
        Opened([&] { DoubleClickAt(Screen(p->position)); },
               [&](QDialog* d) {
                   EXPECT_EQ(d->objectName(), "dialog153");
                   messages.clear();
                   TypeInto(d, 1047, h);
                   // Applies the typed coordinate; whether OK is still enabled then tells if it
                   // was refused.
                   Press(d, 1046);
                   auto* ok = Control<QPushButton>(d, 1);
                   refused = !ok->isEnabled();
                   if (refused) {
                       // Refused at entry: a message, the focus on the edit.
                       EXPECT_EQ(messages.size(), 1u);
                       EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(d, 1047));
                       // OK is disabled after a refusal, so the dialog is left with Cancel.
                       Press(d, 2);
                   } else {
                       Press(d, 1);
                   }
               });
        Point3 at{};
        ASSERT_TRUE(ElementPosition(At(0), &at));
        EXPECT_TRUE(Kept(at.x)) << at.x;
        SaveAndReadBack();
    }
}

TEST_F(TypedValuesTest, PropertiesStepAndParameterStaySavable)
{
    Doc()->unitScale = 1e-300;
    auto* n = new CFreeNumber(RowOf(kKindNumber), 0xFFFFFF, nullptr, 2);
    n->x = 30;
    n->y = 30;
    Add(n);
    CElement* a = Point(-3, 2, 0);
    CElement* b = Point(3, 2, 0);
    CElement* line = Line(a, b);
    auto* on = new CPointOnObject(RowOf(kKindPoint));
    on->parents[0] = line;
    on->parameterU = 0.5;
    // Indices from here on: the number is 0, the points a and b are 1 and 2, the line is 3 and the
    // point on it is 4.
    Add(on);
    for (const QString& h : HostileTexts()) {
        SCOPED_TRACE(h.left(20).toStdString());
        Opened([&] { RightPressAt(BoxOf(At(0))); },
               [&](QDialog* d) {
                   EXPECT_EQ(d->objectName(), "dialog155");
                   TypeInto(d, 1159, h);
                   Press(d, 1);
               });
        auto* number = NumberAt(0);
        ASSERT_NE(number, nullptr);
        // Zero and negative steps must not be stored either, so the lower end is checked besides
        // the limit. The number is not reset between rows.
        EXPECT_TRUE(number->step > 0 && Kept(number->step)) << number->step;
        SaveAndReadBack();

        auto* point = dynamic_cast<CPointOnObject*>(At(4));
        ASSERT_NE(point, nullptr);
        // Put back to the middle value and recomputed, so that the point is at a known place to
        // press on; the row before may have moved it far away.
        point->parameterU = 0.5;
        Recompute();
        Opened([&] { RightPressAt(Screen(point->position)); },
               [&](QDialog* d) {
                   EXPECT_EQ(d->objectName(), "dialog155");
                   TypeInto(d, 1233, h);
                   Press(d, 1);
               });
        point = dynamic_cast<CPointOnObject*>(At(4));
        ASSERT_NE(point, nullptr);
        // Only finite is asked here: a parameter may be larger than the limit used for the other
        // values.
        EXPECT_TRUE(std::isfinite(point->parameterU));
        SaveAndReadBack();
    }
}

TEST_F(TypedValuesTest, ViewAndNumberPageBoundsWhatScalesTheConstruction)
{
    PointWithCoordinatesAndDistance();
    for (const QString& h : HostileTexts()) {
        SCOPED_TRACE(h.left(20).toStdString());
        Opened([&] { ChooseMenuItem(kMenuFile, kCmdOptions); },
               [&](QDialog* sheet) {
                   QTabBar* bar = sheet->findChild<QTabWidget*>()->tabBar();
                   // The edits are on the second page, reached by a click on the tab with index 1.
                   QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
                   // All four edits get the same text before one OK, so a single row tries every
                   // one of these values together.
                   for (int id : {1073, 1075, 1231, 1201})
                       TypeInto(sheet, id, h);
                   Press(sheet, 1);
               });
        // Scale and axis length have a floor of 0.01, while the two values below just have to be
        // above zero.
        EXPECT_TRUE(Active()->unitScale >= 0.01 && Kept(Active()->unitScale)) << Active()->unitScale;
        EXPECT_TRUE(Active()->axisLength >= 0.01 && Kept(Active()->axisLength)) << Active()->axisLength;
        EXPECT_TRUE(app->AssignedLength > 0 && Kept(app->AssignedLength)) << app->AssignedLength;
        EXPECT_TRUE(app->inc_pard.current > 0 && Kept(app->inc_pard.current)) << app->inc_pard.current;
        SaveAndReadBack();
        // The settings hold the step and read it back.
        const double step = app->inc_pard.current;
        app->SaveSettings();
        // A different value in between, so that a load that did nothing would leave 7 and fail the
        // comparison.
        app->inc_pard.current = 7;
        app->LoadSettings();
        EXPECT_EQ(app->inc_pard.current, step);
    }
}
