// The two-colour list as a user meets it: colours of flagged, plain and
// selected lines, the scroll extent of the widest line, line heights from the
// font, the context menu and the focus mark of an empty list.
#include "dialogs/controls/two_color_list_box.h"

#include "dialog_test_helpers.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>

#include <memory>

namespace {

// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0x800000
// dark blue. The five colours all differ, so counting one colour in a picture tells which role was
// drawn.
constexpr COLORREF kBack = 0xFFFFFF;
constexpr COLORREF kFlagged = 0x0000FF;  // red
constexpr COLORREF kPlain = 0x00FF00;    // green
constexpr COLORREF kSelBack = 0x800000;  // dark blue
constexpr COLORREF kSelText = 0x00FFFF;  // yellow

// Antialiasing would blend text and background into in-between colours that the exact colour
// counts miss.
QFont SharpFont(int pixels)
{
    QFont f("DejaVu Sans");
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// Each test gets its own visible, active list with known colours and a 14-pixel font. The tests
// then send real mouse events to the viewport and read the result back from its pixels.
class TwoColorList : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = std::make_unique<CTwoColorListBox>();
        list->resize(200, 150);
        list->m_crBackground = kBack;
        list->m_crFlaggedText = kFlagged;
        list->m_crPlainText = kPlain;
        list->m_crSelectedBack = kSelBack;
        list->m_crSelectedText = kSelText;
        list->SetListFont(SharpFont(14));
        ShowActive(list.get());
    }
    // Converted to a format without alpha, so pixels can be compared directly with plain colours.
    QImage Viewport() { return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The rectangle is in viewport coordinates, the same ones that the grabbed picture and the
    // mouse events use.
    QRect Line(int i) { return list->visualRect(list->model()->index(i, 0)); }
    std::unique_ptr<CTwoColorListBox> list;
};

TEST_F(TwoColorList, FlagPicksTheTextColourAndSelectionWins)
{
    list->AddLine("Wide shown line", 1);
    list->AddLine("Wide hidden line", 0);
    QApplication::processEvents();
    QImage img = Viewport();
    // The number of glyph pixels depends on the font, so a low bound of 10 is enough. The strict
    // part is the zero count of the other line's colour.
    EXPECT_GT(CountRef(img, Line(0), kFlagged), 10);
    EXPECT_EQ(CountRef(img, Line(0), kPlain), 0);
    EXPECT_GT(CountRef(img, Line(1), kPlain), 10);
    EXPECT_EQ(CountRef(img, Line(1), kFlagged), 0);
    // The space below the last line has the list's background.
    EXPECT_EQ(PixelAt(img, 10, Line(1).bottom() + 20), Rgb(ColorRefToQColor(kBack)));

    // Select both lines with the mouse, the second with Shift.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Line(0).center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, Line(1).center());
    // The colour checks below make sense only when both lines are selected, so the test stops here
    // otherwise.
    ASSERT_EQ(list->SelectedLines(), (std::vector<int>{0, 1}));
    img = Viewport();
    for (int i = 0; i < 2; ++i) {
        EXPECT_GT(CountRef(img, Line(i), kSelText), 10) << i;
        EXPECT_GT(CountRef(img, Line(i), kSelBack), 100) << i;
        // Selection overrides the flag: neither the flagged nor the plain text colour may be left
        // in a selected line.
        EXPECT_EQ(CountRef(img, Line(i), kFlagged) + CountRef(img, Line(i), kPlain), 0) << i;
    }
}

TEST_F(TwoColorList, ExtentFollowsTheWidestLineSinceTheLastClear)
{
    const QFontMetrics fm(list->font());
    const QString longText = "A rather long line that needs the horizontal scroll bar to be seen";
    // A long line is added and cleared first. If Clear kept the old maximum, the short line below
    // would still report the long one's width.
    list->AddLine(longText, 1);
    list->Clear();
    EXPECT_EQ(list->MaxExtent(), 0);
    list->AddLine("ab", 1);
    // The extent is the text's advance width plus 3 pixels.
    EXPECT_EQ(list->MaxExtent(), fm.horizontalAdvance("ab") + 3);
    list->AddLine(longText, 1);
    const int wide = fm.horizontalAdvance(longText) + 3;
    EXPECT_EQ(list->MaxExtent(), wide);
    // A shorter line must not reduce the maximum.
    list->AddLine("x", 0);
    EXPECT_EQ(list->MaxExtent(), wide);
    // The scroll bar reaches the end of the widest line.
    QApplication::processEvents();
    // Forces the layout now, so the scroll bar's range belongs to the lines just added.
    list->doItemsLayout();
    QScrollBar* bar = list->horizontalScrollBar();
    // The scroll bar's maximum is the content width less the visible width, so adding the visible
    // width back must give the widest line.
    EXPECT_EQ(bar->maximum() + list->viewport()->width(), wide);
}

TEST_F(TwoColorList, ExtentOfLinesBeyondTheQuickEstimate)
{
    // Characters without a quick advance (Greek) are measured exactly.
    const QFontMetrics fm(list->font());
    const QString greek = QString::fromUtf8("αβγδεζηθικλμνξοπρστυφχψω αβγδεζηθ");
    // The Latin line goes in first, so the Greek one has to replace an extent that is already set.
    list->AddLine("abcdefgh", 1);
    list->AddLine(greek, 1);
    EXPECT_EQ(list->MaxExtent(), fm.horizontalAdvance(greek) + 3);
}

TEST_F(TwoColorList, LineHeightComesFromTheFont)
{
    list->AddLine("one", 1);
    list->AddLine("two", 1);
    list->doItemsLayout();
    const int small = QFontMetrics(list->font()).height();
    // The distance between two line tops is exactly the font height, with no extra spacing.
    EXPECT_EQ(Line(1).top() - Line(0).top(), small);
    list->SetListFont(SharpFont(30));
    list->doItemsLayout();
    // Measured from a separate font object, so the expected height does not depend on what the
    // list stored.
    const int large = QFontMetrics(SharpFont(30)).height();
    EXPECT_GT(large, small);
    EXPECT_EQ(list->LineHeight(), large);
    EXPECT_EQ(Line(1).top() - Line(0).top(), large);
}

TEST_F(TwoColorList, ANewFontMeasuresTheLinesAgain)
{
    const QString text = "A line of some length";
    // The lines are measured in the 14-pixel font first, and the font changes only afterwards. The
    // list therefore has to measure text it already holds.
    list->SetLines({text, "x"}, {1, 1});
    list->SetListFont(SharpFont(30));
    const int wide = QFontMetrics(SharpFont(30)).horizontalAdvance(text) + 3;
    EXPECT_EQ(list->MaxExtent(), wide);
    // The same lines again keep the new measure; the scroll bar reaches the end.
    EXPECT_FALSE(list->SetLines({text, "x"}, {1, 1}));
    EXPECT_EQ(list->MaxExtent(), wide);
    QApplication::processEvents();
    list->doItemsLayout();
    EXPECT_EQ(list->horizontalScrollBar()->maximum() + list->viewport()->width(), wide);
}

TEST_F(TwoColorList, RightClickShowsTheMenuOnlyWhenOneIsSet)
{
    list->AddLine("line", 1);
    const QPoint at = Line(0).center();
    QContextMenuEvent none(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &none);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QMenu menu;
    QAction* action = menu.addAction("Do it");
    QSignalSpy triggered(action, &QAction::triggered);
    list->SetContextMenu(&menu);
    QContextMenuEvent shown(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &shown);
    // The menu must be on the screen before it can be clicked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(QApplication::activePopupWidget(), &menu);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(TwoColorList, EmptyListWithFocusShowsOnlyTheFocusMark)
{
    // The list has no lines, so the click selects nothing and only gives it the focus.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    ASSERT_TRUE(list->hasFocus());
    const QImage img = Viewport();
    const int h = list->LineHeight();
    const QRect firstLine(0, 0, list->viewport()->width(), h);
    // Starts two pixels under the first line's area. From there down everything must be plain
    // background.
    const QRect below(0, h + 2, list->viewport()->width(), list->viewport()->height() - h - 2);
    const int lineArea = firstLine.width() * firstLine.height();
    EXPECT_LT(CountRef(img, firstLine, kBack), lineArea);  // something drawn on the empty line
    EXPECT_EQ(CountRef(img, below, kBack), below.width() * below.height());
}

TEST_F(TwoColorList, OnlyTheUserChangesTheSelection)
{
    QSignalSpy selected(list.get(), &CTwoColorListBox::linesSelected);
    EXPECT_TRUE(list->SetLines({"a", "b", "c"}, {1, 0, 1}));
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->LineFlag(1), 0u);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Line(2).center());
    // One click by the user gives one signal; the SetLines call before it gave none.
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(list->SelectedLines(), std::vector<int>{2});
    // The same lines again stay, but no line is left selected, and nobody is told.
    EXPECT_FALSE(list->SetLines({"a", "b", "c"}, {1, 0, 1}));
    EXPECT_TRUE(list->SelectedLines().empty());
    EXPECT_EQ(selected.count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Line(2).center());
    // The same line is clicked again, but SetLines had cleared the selection in between, so it
    // counts as a new choice and is reported.
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(list->SelectedLines(), std::vector<int>{2});
    // New lines leave no line selected, and tell nobody.
    EXPECT_TRUE(list->SetLines({"a", "b"}, {1, 1}));
    EXPECT_TRUE(list->SelectedLines().empty());
    list->Clear();
    // Neither the new lines nor Clear added a signal, so the count is still that of the two
    // clicks.
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(TwoColorList, DoubleClickReportsTheCaretLine)
{
    list->SetLines({"a", "b", "c"}, {1, 1, 1});
    QSignalSpy dbl(list.get(), &CTwoColorListBox::lineDoubleClicked);
    DoubleClick(list->viewport(), Line(1).center());
    ASSERT_EQ(dbl.count(), 1);
    // The signal's first argument is the line's index counted from 0, so the middle line is 1.
    EXPECT_EQ(dbl.at(0).at(0).toInt(), 1);
}

}  // namespace
