// The rich-text control driven as a user meets it: typed text, selections
// made with the keyboard, the toolbar's toggles, the dialogs and the menu.
#include "view/rich_edit.h"

#include "platform/rtf.h"
#include "platform/rtf_symbol.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextBlock>

#include <memory>
#include <string>

namespace {

// Drives a shown CFormatRichEdit through key presses, its public toggles and setters, replaced
// dialogs and its context menu, then checks the text, the formatting queries and the stored RTF.
// The usual path is Type() to enter text, Select() to mark a range, a change, and a query on the
// same or another range. The effect queries answer 1 for on, 0 for off and -1 for a mixed
// selection, and many tests choose a range across a border to get the mixed answer. The dialog
// hooks are static, so TearDown clears them before the control goes.
class RichEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        edit = std::make_unique<CFormatRichEdit>();
        edit->resize(400, 200);
        edit->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(edit.get()));
        edit->setFocus();
        // A negative height is the character height in pixels; 16 pixels at 96 dpi are the 12
        // points some tests expect.
        LogFont arial = MakeLogFont("Arial", -16);
        edit->SetDefaultFont(arial, 0);
    }
    void TearDown() override
    {
        // The hooks installed by the tests capture locals by reference and would dangle if a later
        // test called them.
        CFormatRichEdit::SetColourDialog(nullptr);
        CFormatRichEdit::SetFontDialog(nullptr);
        edit.reset();
    }

    void Type(const char* text) { QTest::keyClicks(edit.get(), QString::fromUtf8(text)); }
    // Selects `count` characters from `from` with Shift and the arrow keys.
    void Select(int from, int count)
    {
        // Goes to the start of the document and drops any earlier selection, so `from` counts from
        // the first character: Select(2, 2) on "abcd" marks "cd".
        QTest::keyClick(edit.get(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < from; ++i)
            QTest::keyClick(edit.get(), Qt::Key_Right);
        for (int i = 0; i < count; ++i)
            QTest::keyClick(edit.get(), Qt::Key_Right, Qt::ShiftModifier);
    }
    QString Text() const { return edit->toPlainText(); }

    std::unique_ptr<CFormatRichEdit> edit;
};

// Pairs an effect's toggle with its query, so the same steps run for the three effects.
struct Toggle {
    const char* name;
    void (CFormatRichEdit::*toggle)();
    int (CFormatRichEdit::*query)() const;
};

TEST_F(RichEdit, TogglesOnMixedSelections)
{
    const Toggle toggles[] = {
        {"bold", &CFormatRichEdit::ToggleSelectionBold, &CFormatRichEdit::GetSelectionBold},
        {"italic", &CFormatRichEdit::ToggleSelectionItalic, &CFormatRichEdit::GetSelectionItalic},
        {"underline", &CFormatRichEdit::ToggleSelectionUnderline, &CFormatRichEdit::GetSelectionUnderline},
    };
    Type("abcdef");
    for (const Toggle& t : toggles) {
        Select(0, 3);
        (edit.get()->*t.toggle)();
        EXPECT_EQ((edit.get()->*t.query)(), 1) << t.name;
        Select(0, 6);  // half of it has the effect
        EXPECT_EQ((edit.get()->*t.query)(), -1) << t.name;
        (edit.get()->*t.toggle)();
        EXPECT_EQ((edit.get()->*t.query)(), 1) << t.name;  // mixed: switched on for all
        // Character 4 was outside the first range, so its effect can only come from the toggle on
        // the mixed selection.
        Select(4, 1);
        EXPECT_EQ((edit.get()->*t.query)(), 1) << t.name;
        // A uniform selection is switched off. This also leaves the text plain for the next effect
        // in the loop.
        Select(0, 6);
        (edit.get()->*t.toggle)();
        EXPECT_EQ((edit.get()->*t.query)(), 0) << t.name;
    }
    EXPECT_EQ(Text(), "abcdef");
    EXPECT_EQ(edit->GetSelectionStrikeOut(), 0);
}

TEST_F(RichEdit, BoldTypedAfterTheToggleAndStrikeOutFromRtf)
{
    Type("ab");
    edit->ToggleSelectionBold();  // empty selection: the next typed text
    Type("cd");
    Select(2, 2);
    EXPECT_EQ(edit->GetSelectionBold(), 1);
    // Takes "b" from before the toggle and "c" from after it, which shows that the text typed
    // earlier was not changed.
    Select(1, 2);
    EXPECT_EQ(edit->GetSelectionBold(), -1);

    // The space after a control word ends it and is not text, so the result reads "plain gone"
    // with the struck part starting at index 6.
    edit->SetRtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 plain \\strike gone\\strike0}");
    Select(0, 5);
    EXPECT_EQ(edit->GetSelectionStrikeOut(), 0);
    // Marks "n go", which crosses the border and is therefore mixed.
    Select(4, 4);
    EXPECT_EQ(edit->GetSelectionStrikeOut(), -1);
    Select(6, 4);
    EXPECT_EQ(edit->GetSelectionStrikeOut(), 1);
}

TEST_F(RichEdit, FaceSizeAndColourQueriesAndSetters)
{
    Type("abcdef");
    Select(0, 6);
    EXPECT_EQ(edit->GetSelectionFace(), "Arial");
    EXPECT_EQ(edit->GetSelectionSize(), 12);  // 16 pixels at 96 dpi
    Select(3, 3);
    edit->SetSelectionFace("Times New Roman");
    edit->SetSelectionSize(20);
    // A COLORREF has red in its low byte, so this is pure red and turns up in the RTF as red 255.
    edit->SetSelectionColour(0x0000FF);
    EXPECT_EQ(edit->GetSelectionFace(), "Times New Roman");
    EXPECT_EQ(edit->GetSelectionSize(), 20);
    EXPECT_EQ(edit->GetSelectionColour(), 0x0000FFu);
    // Marks "cd", one character of each format. Mixed faces answer an empty name and mixed sizes
    // answer 0.
    Select(2, 2);
    EXPECT_EQ(edit->GetSelectionFace(), "");
    EXPECT_EQ(edit->GetSelectionSize(), 0);
    // -1 stands for mixed faces even when, as here, neither of them is Symbol.
    EXPECT_EQ(edit->IsSelectionSymbolFace(), -1);
    // Faces are cut at 31 characters.
    edit->SetSelectionFace(QString(40, 'F'));
    EXPECT_EQ(edit->GetSelectionFace(), QString(31, 'F'));
    // The stored RTF carries it all.
    const std::string rtf = edit->GetRtf();
    // Still present because "ef" kept this face; the long name replaced it on "cd" only.
    EXPECT_NE(rtf.find("Times New Roman;"), std::string::npos);
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0;"), std::string::npos);
    // RTF counts font sizes in half points, so 20 points are written as 40.
    EXPECT_NE(rtf.find("\\fs40"), std::string::npos);
}

TEST_F(RichEdit, SymbolSwitchAtTheInsertionPoint)
{
    Type("x=");
    EXPECT_EQ(edit->IsSelectionSymbolFace(), 0);
    // With nothing selected the switch applies to the text typed next: the keys a and p then enter
    // the Greek letters that Symbol shows for them.
    edit->ToggleSymbolFace(0);
    EXPECT_EQ(Text(), "x=");  // the text itself is unchanged
    EXPECT_EQ(edit->IsSelectionSymbolFace(), 1);
    Type("ap");
    EXPECT_EQ(Text(), QString::fromUtf8("x=απ"));
    edit->ToggleSymbolFace(0);  // back to Arial
    Type("b");
    EXPECT_EQ(Text(), QString::fromUtf8("x=απb"));
    const std::string rtf = edit->GetRtf();
    EXPECT_NE(rtf.find("\\fcharset2 Symbol;"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find(" ap\\f"), std::string::npos) << rtf;  // stored as ASCII in Symbol
    // Read back, the twins come again.
    CFormatRichEdit other;
    // This control gets no default font, so the Greek letters must be recovered from the RTF
    // alone.
    other.SetRtf(rtf);
    EXPECT_EQ(other.toPlainText(), QString::fromUtf8("x=απb"));
}

TEST_F(RichEdit, SymbolSwitchOnSelections)
{
    Type("abc");
    Select(1, 1);
    edit->ToggleSymbolFace(0);
    // The stored character changes along with the face: b becomes its Greek twin, and the next
    // switch turns it back.
    EXPECT_EQ(Text(), QString::fromUtf8("aβc"));
    Select(0, 2);  // Arial and Symbol mixed: becomes Arial
    EXPECT_EQ(edit->IsSelectionSymbolFace(), -1);
    edit->ToggleSymbolFace(0);
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(edit->GetSelectionFace(), "Arial");
    Select(0, 3);
    // The argument 1 asks for Symbol whatever the selection has, while 0 switches back and forth;
    // repeating the call with 1 therefore changes nothing.
    edit->ToggleSymbolFace(1);
    EXPECT_EQ(Text(), QString::fromUtf8("αβχ"));
    edit->ToggleSymbolFace(1);  // forced again: stays
    EXPECT_EQ(Text(), QString::fromUtf8("αβχ"));
}

TEST_F(RichEdit, ColourDialogAcceptedAndCancelled)
{
    // Starts at a colour the control does not use, so the 0 expected later must have been handed
    // over by the control.
    COLORREF offered = 0x123456;
    bool accept = true;
    CFormatRichEdit::SetColourDialog([&](QWidget*, COLORREF initial, COLORREF* chosen) {
        offered = initial;
        *chosen = 0x00FF00;
        // The hook writes green even when it refuses, so the black found after a cancel shows that
        // the chosen value was dropped.
        return accept;
    });
    Type("abcd");
    Select(0, 2);
    edit->ChooseSelectionColour();
    EXPECT_EQ(offered, 0u);  // starts from black
    EXPECT_EQ(edit->GetSelectionColour(), 0x00FF00u);
    accept = false;
    Select(2, 2);
    edit->ChooseSelectionColour();
    // Cancelled: the automatic colour is replaced by the black it showed.
    EXPECT_EQ(edit->GetSelectionColour(), 0u);
    EXPECT_NE(edit->GetRtf().find("\\red0\\green0\\blue0;"), std::string::npos);
    // Checks that the cancelled choice for the second half left the first half green.
    Select(0, 1);
    EXPECT_EQ(edit->GetSelectionColour(), 0x00FF00u);
}

TEST_F(RichEdit, FontDialogStartsFromTheSelectionAndAppliesTheChoice)
{
    FontChoice offered;
    // Keeps what the control offered, then overwrites the choice; both calls below return the same
    // font, so the second can check what the first one applied.
    CFormatRichEdit::SetFontDialog([&](QWidget*, FontChoice* choice) {
        offered = *choice;
        choice->font = MakeLogFont("Symbol", -13, 700, true);
        choice->font.underline = 1;
        choice->colour = 0xFF0000;
        return true;
    });
    Type("abcd");
    Select(0, 2);
    // Only "ab" gets 10 points and bold. The selection of four characters that follows is thus
    // mixed in size and weight but uniform in face.
    edit->SetSelectionSize(10);
    edit->ToggleSelectionBold();
    Select(0, 4);
    edit->ChooseSelectionFont();
    EXPECT_EQ(offered.font.face(), "Arial");
    EXPECT_EQ(offered.font.height, 0);  // mixed sizes give 0 points
    EXPECT_FALSE(offered.styleKnown);   // bold is mixed
    EXPECT_EQ(offered.font.weight, 400);
    // The chosen face is Symbol, so applying the font also turns the letters into their Greek
    // twins.
    EXPECT_EQ(Text(), QString::fromUtf8("αβχδ"));
    EXPECT_EQ(edit->GetSelectionSize(), 10);  // 72 x 13 / 96 = 9.75, rounded
    EXPECT_EQ(edit->GetSelectionBold(), 1);
    EXPECT_EQ(edit->GetSelectionItalic(), 1);
    EXPECT_EQ(edit->GetSelectionUnderline(), 1);
    EXPECT_EQ(edit->GetSelectionStrikeOut(), 0);
    EXPECT_EQ(edit->GetSelectionColour(), 0xFF0000u);
    EXPECT_EQ(edit->IsSelectionSymbolFace(), 1);

    // After the first choice the text is uniform, so size and style are now known: 10 x 96 / 72 =
    // 13.33, which rounds to 13 pixels.
    Select(1, 2);
    edit->ChooseSelectionFont();
    EXPECT_EQ(offered.font.height, -13);  // 10 points at 96 dpi
    EXPECT_TRUE(offered.styleKnown);
    EXPECT_EQ(offered.font.weight, 700);
    EXPECT_EQ(offered.font.italic, 1);
    EXPECT_EQ(offered.colour, 0xFF0000u);
}

TEST_F(RichEdit, DefaultFontSetsFaceSizeColourAndEffects)
{
    CFormatRichEdit fresh;
    LogFont f = MakeLogFont("Times New Roman", -13, 700, true);
    f.underline = 1;
    // Set before typing, so the typed characters take the font, the effects and the colour without
    // any selection.
    fresh.SetDefaultFont(f, 0x0000FF);
    QTest::keyClicks(&fresh, "xy");
    fresh.selectAll();
    EXPECT_EQ(fresh.GetSelectionFace(), "Times New Roman");
    EXPECT_EQ(fresh.GetSelectionSize(), 10);
    EXPECT_EQ(fresh.GetSelectionColour(), 0x0000FFu);
    EXPECT_EQ(fresh.GetSelectionBold(), 1);
    EXPECT_EQ(fresh.GetSelectionItalic(), 1);
    EXPECT_EQ(fresh.GetSelectionUnderline(), 1);
    EXPECT_EQ(fresh.GetSelectionStrikeOut(), 0);
    // The rounding behind the size conversions: 9.75 gives 10 and 13.33 gives 13. A half goes away
    // from zero, so -1.5 gives -2, and a zero divisor answers -1.
    EXPECT_EQ(MulDiv(72, 13, 96), 10);
    EXPECT_EQ(MulDiv(10, 96, 72), 13);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST_F(RichEdit, RtfInAndOut)
{
    std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue255;}"
                      "\\pard\\f0\\fs20 first \\cf1\\b blue\\par ";
    for (int i = 0; i < 3000; ++i)
        rtf += "x";  // longer than any stream buffer
    rtf += "\\par}";
    edit->SetRtf(rtf);
    // The closing paragraph mark ends the second paragraph without opening an empty third.
    EXPECT_EQ(edit->document()->blockCount(), 2);
    EXPECT_EQ(edit->document()->lastBlock().text().size(), 3000);
    const std::string out = edit->GetRtf();
    CFormatRichEdit back;
    back.SetRtf(out);
    EXPECT_EQ(back.toPlainText(), edit->toPlainText());
    // Writing, reading and writing again must give the same RTF, so repeated saving does not
    // change a text.
    EXPECT_EQ(back.GetRtf(), out);
    back.selectAll();
    // "first " precedes the bold switch and the rest follows it, so the whole text is mixed in
    // weight but uniform in size at 10 points.
    EXPECT_EQ(back.GetSelectionBold(), -1);
    EXPECT_EQ(back.GetSelectionSize(), 10);
}

TEST_F(RichEdit, ExtentHoldsTheWidestWholeLine)
{
    // The second line is far longer than 256 characters.
    std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 short\\par ";
    rtf += std::string(400, 'W');
    // 40 half points are 20 points, twice the size of the other lines, which makes the third line
    // the taller one.
    rtf += "\\par\\fs40 big}";
    edit->SetRtf(rtf);
    const QSize first = edit->GetLineExtent(0);
    const QSize second = edit->GetLineExtent(1);
    const QSize third = edit->GetLineExtent(2);
    EXPECT_GT(second.width(), 10 * first.width());
    EXPECT_GT(third.height(), first.height());
    // An index past the last line answers a default QSize, whose width and height are -1, rather
    // than a size of 0.
    EXPECT_EQ(edit->GetLineExtent(3), QSize());
    const QSize all = edit->GetTextExtent();
    // The whole text is as wide as its widest line and as high as its lines together; the 2 pixels
    // either way leave room for rounding.
    EXPECT_EQ(all.width(), second.width());
    EXPECT_GE(all.height(), first.height() + second.height() + third.height() - 2);
    EXPECT_LE(all.height(), first.height() + second.height() + third.height() + 2);
    EXPECT_EQ(edit->pixelsPerInch(), 96);
}

TEST_F(RichEdit, ContextMenuItemsFollowTheState)
{
    // No menu id: a right click shows nothing.
    QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(edit->contextMenu(), nullptr);

    edit->SetContextMenu(151);
    QMenu* menu = edit->contextMenu();
    ASSERT_NE(menu, nullptr);
    QApplication::clipboard()->clear();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), edit->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(edit->viewport(), &event);
    // Reached only if the event returns with the menu still open; a menu that ran its own loop
    // would hold the test at the call above.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The actions are found by object name, "id" followed by the command number. A missing one
    // gives a null pointer, which the checks below would dereference.
    auto item = [&](int id) { return menu->findChild<QAction*>(QStringLiteral("id%1").arg(id)); };
    // The control is still empty and has no selection, so these four commands have nothing to work
    // on.
    for (int id : {32820, 32821, 32823, 32824})
        EXPECT_FALSE(item(id)->isEnabled()) << id;
    EXPECT_EQ(item(32820)->text(), "Cut");
    menu->hide();

    Type("abc");
    Select(0, 2);
    QApplication::clipboard()->setText("pasted");
    // Brings the items up to date without opening the menu, after the selection and the clipboard
    // have changed.
    edit->UpdateContextMenu();
    for (int id : {32820, 32821, 32822, 32823, 32824})
        EXPECT_TRUE(item(id)->isEnabled()) << id;

    // A chosen item goes to the owner.
    int command = 0;
    QObject::connect(edit.get(), &CFormatRichEdit::menuCommand, [&](int id) { command = id; });
    QApplication::sendEvent(edit->viewport(), &event);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The item's rectangle is known once the menu is laid out, hence the wait before the click.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item(32824)).center());
    EXPECT_EQ(command, 32824);
    // The control reports the chosen command and leaves the text alone; acting on it is up to
    // whoever receives the signal.
    EXPECT_EQ(Text(), "abc");
}

}  // namespace
