// Iterations from the interface: the rows clicked in the view between
// openings of the iteration dialog, the count typed or taken from a number,
// the creation rule, and the row numbers drawn beside the current row.
#include "macro_iteration_fixture.h"

#include "dialogs/iteration_dialog.h"
#include "model/elements/iteration.h"
#include "model/elements/number.h"
#include "model/iteration_record.h"

#include <QLineEdit>

namespace {

constexpr int kMidpoint = 10070;

// The iteration dialog closes while rows are picked in the view and opens again for the next step.
// What carries over between openings is the global iteration record, which the view clicks fill
// and the tests read or overwrite directly.
class IterationToolsTest : public MacroIterationTest {
protected:
    IterationRecord& Record() { return GlobalIterationRecord(); }

    // Corners a, b, c (0..2) and the midpoints of ab, bc, ca (3..5).
    void Triangle()
    {
        for (const Point3& p : corners_)
            Point(p.x, p.y, p.z);
        // The modulo closes the triangle: for i = 2 the parents are c and a, which gives element
        // 5.
        for (int i = 0; i < 3; ++i)
            Made(kMidpoint, {At(i), At((i + 1) % 3)});
    }
    Point3 PositionOf(int index)
    {
        Point3 p;
        EXPECT_TRUE(ElementPosition(At(index), &p));
        return p;
    }
    // Clicks the elements of a row.
    void ClickRow(std::initializer_list<int> indices)
    {
        for (int i : indices)
            ClickAt(PositionOf(i));
    }
    // The iteration command with a script for its dialog.
    void WithDialog(std::function<void(CIterationDlg*)> script)
    {
        // The script is registered before the command, because the command opens the dialog.
        WhenDialog<CIterationDlg>(std::move(script));
        Choose(kCmdIterationTool);
    }
    // A pixel of the selected colour just beside the element at a position.
    bool LabelNear(int index)
    {
        const QImage shot = PaintedClient(Window());
        const QPoint at = Screen(PositionOf(index));
        const COLORREF c = Doc()->selectedColour;
        // A COLORREF holds red in its lowest byte and blue in the third, so the bytes are taken
        // apart in that order.
        const QColor selected(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
        // The area searched reaches mostly up and to the right of the point. The colour must match
        // exactly, so blended edge pixels do not count.
        for (int dy = -24; dy <= 8; ++dy)
            for (int dx = -4; dx <= 24; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                if (shot.rect().contains(p) && shot.pixelColor(p) == selected)
                    return true;
            }
        return false;
    }
    // A row ends at its first -1, so the entries behind it are ignored and the row must contain
    // one.
    std::vector<int> Row(int j)
    {
        std::vector<int> out;
        for (int k = 0; Record().table.rows[j][k] != -1; ++k)
            out.push_back(Record().table.rows[j][k]);
        return out;
    }
    // Rows 0..3 of the midpoint figure, picked one opening each.
    void PickMidpointRows()
    {
        WithDialog([](CIterationDlg* d) {
            ASSERT_EQ(d->List()->count(), 1);
            EXPECT_EQ(d->List()->currentRow(), 0);
            // Button 1161 starts the initial row and 1162 below starts an image row. Both close
            // the dialog and leave mode 4, in which clicks in the view fill the row.
            Click(Button(d, 1161));
        });
        ASSERT_EQ(app->ToolMode, 4);
        ClickRow({0, 1, 2});
        // Each image is a smaller triangle at one corner: a with the midpoints of ab and ca, then
        // b, then c. The order matches a, b, c, so corner k maps to entry k.
        const std::vector<std::vector<int>> images = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}};
        for (const std::vector<int>& row : images) {
            WithDialog([](CIterationDlg* d) { Click(Button(d, 1162)); });
            ASSERT_EQ(app->ToolMode, 4);
            for (int i : row)
                ClickAt(PositionOf(i));
        }
    }

    const Point3 corners_[3] = {{-4, -3, 0}, {4, -3, 0}, {0, 4, 0}};
};

}  // namespace

TEST_F(IterationToolsTest, MidpointFigureToDepthThreeWithATypedCount)
{
    Triangle();
    PickMidpointRows();
    EXPECT_EQ(Row(0), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Row(1), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(Row(3), (std::vector<int>{5, 4, 2}));

    // The row numbers beside the current row's points, in the selected colour.
    EXPECT_TRUE(LabelNear(2)) << "row 3 holds c";
    EXPECT_FALSE(LabelNear(1)) << "b is not in row 3";

    const int undo = UndoCount();
    // Count: a click in empty space asks for the number, which reopens the dialog.
    WithDialog([](CIterationDlg* d) {
        EXPECT_EQ(d->List()->count(), 4);
        EXPECT_TRUE(d->List()->item(2)->text().endsWith(QStringLiteral("I2: 1',2',3'")));
        EXPECT_TRUE(Button(d, 1165)->isEnabled());
        Click(Button(d, 1164));
    });
    WhenDialog<CIterationCountDlg>([this](CIterationCountDlg* c) {
        EXPECT_EQ(c->Edit()->text(), QStringLiteral("3")) << "the depth setting";
        c->Edit()->selectAll();
        QTest::keyClicks(c->Edit(), QStringLiteral("3"));
        // Registered from inside the count dialog, before its OK, because that click reopens the
        // iteration dialog.
        WhenDialog<CIterationDlg>([](CIterationDlg* d) { Click(Button(d, 1165)); });
        Click(Button(c, 1));
        (void)this;
    });
    ClickAt(QPoint(20, 20));
    ASSERT_EQ(List().Count(), 7);
    auto* it = dynamic_cast<CIteration*>(Last());
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->iterationDepth, 3);
    EXPECT_EQ(it->depthFromNumber, 0);
    // Three image rows; the initial row is not counted.
    EXPECT_EQ(it->rows, 3);
    EXPECT_EQ(it->initialCount, 3);
    // The initial objects come first, then further elements as the image rows first mention them:
    // 3 and 5 from {0, 3, 5}, then 4 from {3, 1, 4}.
    EXPECT_EQ(ParentPositions(it), (std::vector<int>{0, 1, 2, 3, 5, 4}));
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_EQ(app->ToolMode, 0) << "Create leaves the tool";
}

TEST_F(IterationToolsTest, CountTakenFromANumberIsTheLastParent)
{
    Triangle();
    auto* n = new CFreeNumber(RowOf(kKindNumber), 0xFFFFFF, nullptr, 2);
    n->SetInitialValue(2);
    n->x = 30;
    n->y = 30;
    Add(n);
    PickMidpointRows();
    WithDialog([](CIterationDlg* d) { Click(Button(d, 1164)); });
    ASSERT_EQ(app->ToolMode, 4);
    // While the count is awaited points cannot be picked but numbers can.
    EXPECT_EQ(app->pick.pickableKinds[kKindPoint], 0);
    EXPECT_EQ(app->pick.pickableKinds[kKindNumber], 1);
    // The number has to be drawn before its box, and so the place to click, is known.
    Window()->Redraw();
    ASSERT_TRUE(n->HasBox());
    WhenDialog<CIterationDlg>([](CIterationDlg* d) { Click(Button(d, 1165)); });
    ClickAt(QPoint((n->x + n->right) / 2, (n->y + n->bottom) / 2));
    auto* it = dynamic_cast<CIteration*>(Last());
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->depthFromNumber, 1);
    EXPECT_EQ(ParentPositions(it).back(), 6) << "the number";
}

TEST_F(IterationToolsTest, RowEditsAndTheCreationRule)
{
    Triangle();
    WithDialog([this](CIterationDlg* d) {
        // Rows 0..3 with row 2 one entry short.
        const std::int32_t rows[4][4] = {{0, 1, 2, -1}, {0, 3, 5, -1}, {3, 1, -1, 0}, {5, 4, 2, -1}};
        for (int j = 0; j < 4; ++j)
            std::copy(rows[j], rows[j] + 4, Record().table.rows[j]);
        Record().currentRow = 0;
        // The record was written directly, so the dialog has to be told to rebuild its list and
        // button states.
        d->RefreshRows();
        EXPECT_FALSE(Button(d, 1165)->isEnabled()) << "unequal rows";
        ClickLine(d->List(), 2);
        EXPECT_EQ(Record().currentRow, 2);
        Click(Button(d, 1163));
        EXPECT_EQ(d->List()->count(), 3);
        EXPECT_EQ(Record().currentRow, 1) << "the row before becomes current";
        EXPECT_EQ(Row(2), (std::vector<int>{5, 4, 2})) << "row 3 moved up";
        EXPECT_TRUE(Button(d, 1165)->isEnabled());
        // Images that do not depend on the initial objects.
        Record().table.rows[1][0] = 1;
        Record().table.rows[1][1] = 2;
        Record().table.rows[1][2] = 0;
        Record().table.rows[2][0] = 2;
        Record().table.rows[2][1] = 0;
        Record().table.rows[2][2] = 1;
        // Row 0 becomes the midpoints 3, 4, 5 while the images hold corners. The rows are equally
        // long, but no corner depends on a midpoint, so creation stays disabled.
        const std::int32_t swapRow0[3] = {3, 4, 5};
        std::copy(swapRow0, swapRow0 + 3, Record().table.rows[0]);
        d->RefreshRows();
        EXPECT_FALSE(Button(d, 1165)->isEnabled()) << "no image depends on an initial object";
        QTest::keyClick(d->List(), Qt::Key_Escape);
    });
    EXPECT_EQ(app->ToolMode, 0) << "Esc leaves the tool";

    // Count 0 or nothing gives 1; above the depth limit gives the limit.
    for (const auto& [typed, expected] :
         std::vector<std::pair<QString, int>>{{"0", 1}, {"", 1}, {"2", 2}, {"999999", 8}}) {
        // Reset for every typed value so that no pass inherits state from the one before.
        Record().Reset(3);
        const std::int32_t rows[4][4] = {{0, 1, 2, -1}, {0, 3, 5, -1}, {3, 1, 4, -1}, {5, 4, 2, -1}};
        for (int j = 0; j < 4; ++j)
            std::copy(rows[j], rows[j] + 4, Record().table.rows[j]);
        EXPECT_EQ(IterationCountOf(typed, Record()), expected) << typed.toStdString();
    }
    EXPECT_EQ(IterationDepthLimit(3, 3), 8);
}

TEST_F(IterationToolsTest, ClickingARowElementAgainTakesItOutAndCancelKeepsTheList)
{
    Triangle();
    const int count = List().Count();
    const int undo = UndoCount();
    WithDialog([](CIterationDlg* d) { Click(Button(d, 1161)); });
    // The second click on 1 takes it out again, leaving {0, 2}. The dialog then shows 1,2, which
    // are places in the row and not element positions.
    ClickRow({0, 1, 2, 1});
    EXPECT_EQ(Row(0), (std::vector<int>{0, 2}));
    WithDialog([](CIterationDlg* d) {
        EXPECT_TRUE(d->List()->item(0)->text().endsWith(QStringLiteral(": 1,2")));
        Click(Button(d, 2));
    });
    EXPECT_EQ(app->ToolMode, 0);
    EXPECT_EQ(List().Count(), count);
    EXPECT_EQ(UndoCount(), undo);
}
