// The text tool and the text editor in a real window: a text typed with bold
// and "Symbol" runs, saved, read and edited again; OK, Cancel and Esc; the
// buttons over a mixed selection; the editor's size and maximised state;
// editor rectangles at the int limits read from a file.
#include "tools_fixture.h"

#include "dialogs/construction_list_bar.h"
#include "dialogs/controls/two_color_list_box.h"
#include "dialogs/modal_driver.h"
#include "dialogs/text_editor_dialog.h"
#include "model/elements/text.h"
#include "model/files/construction_file.h"
#include "model/history.h"
#include "shell/file_commands.h"
#include "view/rich_edit.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Puts texts into a construction with command 5900 and edits them in the real editor dialog, then
// checks the element, the undo count and the saved file. The dialog is modal, so a test first
// registers a script, and the script runs inside the click or call that opens the dialog. The
// script must close the dialog itself, with OK, Cancel or Esc, before control returns to the test.
// After a change the tests look the text up in the list again instead of relying on an earlier
// pointer.
constexpr int kCmdText = 5900;

class TextToolTest : public ToolsTest {
protected:
    CTextElement* LastText() { return dynamic_cast<CTextElement*>(Last()); }
    int UndoCount() { return Active()->history->count(); }

    // Runs the editor of an existing text with a script.
    void Edit(CTextElement* text, std::function<void(CTextEditDlg*)> script)
    {
        // The script goes in before the editor opens, because the call below comes back once the
        // dialog has closed. It receives null if some other dialog turns up.
        WhenModal([script](QDialog* d) { script(dynamic_cast<CTextEditDlg*>(d)); });
        OpenTextEditor(*Active(), text);
    }
};

void Ok(QDialog* d) { Click(d->findChild<QPushButton*>(QStringLiteral("id1"))); }

// A missing button fails the test but leaves only this helper, so the script that called it goes
// on.
void Press(CTextEditDlg* d, int command)
{
    StyleToolButton* b = d->ToolButton(command);
    ASSERT_NE(b, nullptr);
    Click(b);
}

}  // namespace

TEST_F(TextToolTest, TextWithBoldAndSymbolRunsIsSavedReadAndEditedAgain)
{
    CElement* p = Point(0, 0, 0);  // the text tool clicks through it
    const QPoint at = Screen(static_cast<CPointElement*>(p)->position);
    const int undo = UndoCount();
    Choose(kCmdText);
    WhenModal([](QDialog* dialog) {
        auto* d = dynamic_cast<CTextEditDlg*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("A10950"));
        // A new text starts with the focus in the editor, so the script can type at once; for an
        // existing one the focus starts on Cancel and has to be moved first.
        EXPECT_EQ(QApplication::focusWidget(), d->Editor());
        Type(d, QStringLiteral("ab"));
        // Selects just the b, so bold covers one letter and the a before it stays plain.
        Key(d, Qt::Key_Left, Qt::ShiftModifier);
        Press(d, 32813);
        EXPECT_TRUE(d->ToolButton(32813)->isChecked());
        // Drops the selection first, or the next button would change the font of the b instead of
        // that of the coming letter.
        Key(d, Qt::Key_End);
        Press(d, 32837);  // "Symbol" for what is typed next
        EXPECT_TRUE(d->ToolButton(32837)->isChecked());
        Type(d, QStringLiteral("a"));
        // An a typed in Symbol is held as the Greek letter alpha, U+03B1, not as a Latin a in
        // another font.
        EXPECT_EQ(d->Editor()->toPlainText(), QStringLiteral("ab") + QChar(0x03B1));
        Ok(d);
    });
    ClickAt(at);
    CTextElement* text = LastText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->code, 20000);
    EXPECT_EQ(text->left, at.x());
    EXPECT_EQ(text->top, at.y());
    EXPECT_GT(text->right, text->left);
    EXPECT_GT(text->bottom, text->top);
    ASSERT_TRUE(text->rtf.has_value());
    EXPECT_NE(text->rtf->find("\\b"), std::string::npos);
    EXPECT_NE(text->rtf->find("Symbol"), std::string::npos);
    EXPECT_EQ(text->editorMaximised, 0);
    // The rectangle holds left, top, right and bottom, so the difference is the width: 325, the
    // editor's default.
    EXPECT_EQ(text->editorRect[2] - text->editorRect[0], 325);
    EXPECT_EQ(UndoCount(), undo + 1);

    const QString path = dir.filePath("texts.zft");
    dialogAnswers.push_back(path);
    ASSERT_EQ(SaveConstructionAs(*frame, Active()), 1);
    ASSERT_EQ(OpenConstructionFile(*frame, path), 1);
    // The opened file is now the active construction, so the text and the undo count are taken
    // afresh from it.
    text = LastText();
    ASSERT_NE(text, nullptr);
    const std::string stored = *text->rtf;
    const int left = text->left, top = text->top, right = text->right;
    const int undoRead = UndoCount();

    // Unchanged: no undo step, the stored text stays byte for byte.
    Edit(text, [](CTextEditDlg* d) {
        EXPECT_EQ(d->Editor()->toPlainText(), QStringLiteral("ab") + QChar(0x03B1));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("id2"));
        Ok(d);
    });
    EXPECT_EQ(UndoCount(), undoRead);
    EXPECT_EQ(*LastText()->rtf, stored);

    // Longer: the box grows from its top-left corner, one undo step.
    Edit(text, [](CTextEditDlg* d) {
        d->Editor()->setFocus();
        Key(d, Qt::Key_End, Qt::ControlModifier);
        // The caret stands after the Symbol letter and takes over its font; without this the new
        // words would carry on in Symbol.
        Press(d, 32837);  // back to "Arial"
        Type(d, QStringLiteral(" and more text"));
        Ok(d);
    });
    EXPECT_EQ(UndoCount(), undoRead + 1);
    text = LastText();
    EXPECT_EQ(text->left, left);
    EXPECT_EQ(text->top, top);
    EXPECT_GT(text->right, right);
    EXPECT_NE(text->rtf->find("more text"), std::string::npos);
    EXPECT_NE(text->rtf->find("\\b"), std::string::npos);
}

// Three ways to leave the editor without a text: OK with nothing typed, then Cancel and Esc after
// typing. The tool is chosen once and serves the three clicks, and neither the list nor the undo
// count may move.
TEST_F(TextToolTest, OkOnAnEmptyTextAndCancelOrEscChangeNothing)
{
    const int count = List().Count();
    const int undo = UndoCount();
    Choose(kCmdText);
    WhenModal([](QDialog* d) { Ok(d); });
    ClickAt(QPoint(80, 80));
    WhenModal([](QDialog* d) {
        Type(d, QStringLiteral("gone"));
        Click(d->findChild<QPushButton*>(QStringLiteral("id2")));
    });
    ClickAt(QPoint(90, 80));
    WhenModal([](QDialog* d) {
        Type(d, QStringLiteral("gone too"));
        Key(d, Qt::Key_Escape);
    });
    ClickAt(QPoint(100, 80));
    EXPECT_EQ(List().Count(), count);
    EXPECT_EQ(UndoCount(), undo);
}

// The b gets four formats and the a none, so selecting both gives each of the four buttons two
// answers. Such a button must show the third state and not count as checked.
TEST_F(TextToolTest, ButtonsShowAMixedSelection)
{
    Choose(kCmdText);
    WhenModal([](QDialog* dialog) {
        auto* d = dynamic_cast<CTextEditDlg*>(dialog);
        Type(d, QStringLiteral("ab"));
        Key(d, Qt::Key_Left, Qt::ShiftModifier);
        Press(d, 32813);
        Press(d, 32814);
        Press(d, 32815);
        Press(d, 32837);
        d->Editor()->setFocus();
        Key(d, Qt::Key_A, Qt::ControlModifier);
        for (int command : {32813, 32814, 32815, 32837}) {
            SCOPED_TRACE(command);
            EXPECT_TRUE(d->ToolButton(command)->Indeterminate());
            EXPECT_FALSE(d->ToolButton(command)->isChecked());
        }
        // Home drops the selection and puts the caret before the plain a, so the state is definite
        // again: off.
        Key(d, Qt::Key_Home);
        EXPECT_FALSE(d->ToolButton(32813)->Indeterminate());
        EXPECT_FALSE(d->ToolButton(32813)->isChecked());
        Ok(d);
    });
    ClickAt(QPoint(80, 80));
    EXPECT_NE(LastText(), nullptr);
}

// At its default size every button of the editor's toolbar stands in the
// toolbar, none behind an extension arrow, and a click on it works: the
// colour button chooses the colour of the selection.
TEST_F(TextToolTest, EveryToolbarButtonIsReachableAtTheDefaultSize)
{
    // Takes the place of the colour dialog and answers red at once; a COLORREF keeps red in its
    // lowest byte, so 0x0000FF is QColor(255, 0, 0).
    CFormatRichEdit::SetColourDialog([](QWidget*, COLORREF, COLORREF* chosen) {
        *chosen = 0x0000FF;
        return true;
    });
    Choose(kCmdText);
    WhenModal([](QDialog* dialog) {
        auto* d = dynamic_cast<CTextEditDlg*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->size(), QSize(325, 250));
        auto* bar = d->findChild<QToolBar*>(QStringLiteral("id150"));
        ASSERT_NE(bar, nullptr);
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            // Qt's own button for actions that do not fit the toolbar. It may exist as long as it
            // is hidden.
            if (b->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                EXPECT_FALSE(b->isVisible()) << "an extension arrow";
            }
        }
        for (int command : {32813, 32814, 32815, 32837, 32816, 32817}) {
            SCOPED_TRACE(command);
            StyleToolButton* b = d->ToolButton(command);
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(b->isVisible());
            const QRect inDialog(b->mapTo(d, QPoint(0, 0)), b->size());
            EXPECT_TRUE(d->rect().contains(inDialog));
            EXPECT_TRUE(QRect(bar->mapTo(d, QPoint(0, 0)), bar->size()).contains(inDialog));
            // Nothing of the dialog lies over the button's middle.
            EXPECT_EQ(d->childAt(inDialog.center()), b);
        }
        Type(d, QStringLiteral("red"));
        Key(d, Qt::Key_A, Qt::ControlModifier);
        StyleToolButton* colour = d->ToolButton(32817);
        // Through the window, as the window system delivers the click.
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, colour->mapTo(d, colour->rect().center()));
        // textCursor returns a copy, so moving it leaves the editor's selection alone. At position
        // 1 charFormat describes the character before it, the r.
        QTextCursor c = d->Editor()->textCursor();
        c.setPosition(1);
        EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
        Ok(d);
    });
    ClickAt(QPoint(80, 80));
    // The replacement is static and would outlast this test, so it is taken out again once the
    // dialog has closed.
    CFormatRichEdit::SetColourDialog({});
    ASSERT_NE(LastText(), nullptr);
}

TEST_F(TextToolTest, ResizingAloneIsAChangeAndTheMaximisedStateIsKept)
{
    Choose(kCmdText);
    WhenModal([](QDialog* d) {
        Type(d, QStringLiteral("size"));
        Ok(d);
    });
    ClickAt(QPoint(80, 80));
    CTextElement* text = LastText();
    ASSERT_NE(text, nullptr);
    const auto firstRect = text->editorRect;
    int undo = UndoCount();

    Edit(text, [](CTextEditDlg* d) {
        d->resize(420, 300);
        QApplication::processEvents();
        Ok(d);
    });
    EXPECT_EQ(UndoCount(), undo + 1);
    text = LastText();
    EXPECT_EQ(text->editorRect[2] - text->editorRect[0], 420);
    EXPECT_EQ(text->editorRect[3] - text->editorRect[1], 300);
    EXPECT_NE(text->editorRect, firstRect);
    const auto sizedRect = text->editorRect;

    // Maximised: the flag is stored, the rectangle stays the last one.
    undo = UndoCount();
    Edit(text, [](CTextEditDlg* d) {
        d->showMaximized();
        QApplication::processEvents();
        Ok(d);
    });
    EXPECT_EQ(UndoCount(), undo + 1);
    text = LastText();
    EXPECT_EQ(text->editorMaximised, 1);
    EXPECT_EQ(text->editorRect, sizedRect);
    // Starts false and is set inside the script, so the check after it also fails if no editor
    // opened.
    bool openedMaximised = false;
    Edit(text, [&openedMaximised](CTextEditDlg* d) {
        openedMaximised = d->isMaximized();
        Key(d, Qt::Key_Escape);
    });
    EXPECT_TRUE(openedMaximised);
}

// A refused OK must neither close the dialog nor touch the construction. The script then shortens
// the text and presses OK again, so the whole episode ends in one new element and one undo step.
TEST_F(TextToolTest, OkOnATextTooLongToKeepWarnsAndKeepsTheDialogOpen)
{
    const int count = List().Count();
    const int undo = UndoCount();
    // Pasted in: more than a construction keeps once written as RTF.
    QGuiApplication::clipboard()->setText(QString(int(kMaxTextRtfBytes), QLatin1Char('x')));
    Choose(kCmdText);
    bool keptOpen = false;
    WhenModal([this, &keptOpen, count](QDialog* dialog) {
        auto* d = dynamic_cast<CTextEditDlg*>(dialog);
        ASSERT_NE(d, nullptr);
        Type(d, QStringLiteral("ab"));
        Key(d, Qt::Key_V, Qt::ControlModifier);
        // The two typed letters and the pasted ones already exceed the limit as plain characters,
        // and the RTF around them adds more.
        ASSERT_GT(d->Editor()->toPlainText().size(), qsizetype(kMaxTextRtfBytes));
        Ok(d);
        QApplication::processEvents();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(messages[0].text.contains(QStringLiteral("at most 256 KB"))) << messages[0].text.toStdString();
        // QDialog keeps its result at 0 until it is accepted, so the pair shows that OK did not
        // end it.
        keptOpen = d->isVisible() && d->result() == 0;
        // Nothing is lost: the text is still there to shorten.
        EXPECT_TRUE(d->Editor()->toPlainText().startsWith(QStringLiteral("abxxx")));
        EXPECT_EQ(List().Count(), count);
        d->Editor()->setFocus();
        Key(d, Qt::Key_End, Qt::ControlModifier);
        Key(d, Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
        Type(d, QStringLiteral("short"));
        Ok(d);
    });
    ClickAt(QPoint(80, 80));
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(messages.size(), 1u);
    CTextElement* text = LastText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(List().Count(), count + 1);
    EXPECT_EQ(UndoCount(), undo + 1);
    EXPECT_NE(text->rtf->find("short"), std::string::npos);
    EXPECT_LE(text->rtf->size(), kMaxTextRtfBytes);
}

// A construction whose texts keep editor rectangles at the int limits, as a
// hostile or damaged file can: (-2147483648, 0, 2147483647, 250) restored
// and maximised, 2147483647 four times restored and maximised, and a text far
// away whose box lies at the limits too.
TEST_F(TextToolTest, EditorRectanglesAtTheIntLimitsOpenOnTheScreenAndStayInTheFile)
{
    QFile fixture(QStringLiteral(ZEFT_SOURCE_DIR "/tests/model/corpus/ok-text-editor-at-int-limits.z3d"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray bytes = fixture.readAll();
    const QString path = dir.filePath("limits.z3d");
    {
        // The inner scope closes the copy, and so writes it out, before the application opens it.
        // The corpus file itself is only read.
        QFile copy(path);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        ASSERT_EQ(copy.write(bytes), bytes.size());
    }
    dialogAnswers.push_back(path);
    ChooseMenuItem(kMenuFile, kCmdOpen);
    ASSERT_EQ(Active()->path, path.toStdString());
    // Walks the list at each call, so the pointers are current after an edit; the index is the
    // order of the texts in the construction.
    const auto texts = [this] {
        std::vector<CTextElement*> found;
        for (CElement* e = List().head; e != nullptr; e = e->next)
            if (auto* t = dynamic_cast<CTextElement*>(e))
                found.push_back(t);
        return found;
    };
    ASSERT_EQ(texts().size(), 5u);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int undo = UndoCount();
    const auto onScreen = [&screen](const QRect& r) {
        return screen.contains(r) && r.width() >= 120 && r.height() >= 100;
    };

    // Each of the first four opened with the right button in the pointer
    // tool, as a user opens a text's editor, and closed each way.
    const std::function<void(QDialog*)> closes[] = {
        Ok, [](QDialog* d) { Click(d->findChild<QPushButton*>(QStringLiteral("id2"))); },
        [](QDialog* d) { Key(d, Qt::Key_Escape); }};
    // Four texts with three closings make twelve openings, and none may leave a trace. The fifth
    // is left out: its box is out of view, and adding two coordinates at the limit, as the
    // midpoint below does, would overflow an int.
    for (std::size_t i = 0; i < 4; ++i) {
        for (const auto& close : closes) {
            CTextElement* text = texts()[i];
            const auto stored = text->editorRect;
            const int maximised = text->editorMaximised;
            const QPoint at((text->left + text->right) / 2, (text->top + text->bottom) / 2);
            bool shown = false;
            WhenModal([&](QDialog* d) {
                shown = true;
                EXPECT_EQ(d->isMaximized(), maximised != 0) << i;
                if (maximised == 0) {
                    // The frame as shown, not the stored rectangle: taken literally, one of those
                    // would be 2147483647 - (-2147483648) = 4294967295 wide, more than an int
                    // holds.
                    const QRect r = d->frameGeometry();
                    EXPECT_TRUE(onScreen(r)) << i << ": " << r.x() << "," << r.y() << " " << r.width() << "x"
                                             << r.height();
                }
                close(d);
            });
            Hover(at);
            // The right click acts on the hovered element, so the pointer must have found this
            // very text first.
            ASSERT_TRUE(Doc()->hoverValid && Doc()->hovered == text) << i;
            QTest::mousePress(Client(), Qt::RightButton, {}, at);
            QTest::mouseRelease(Client(), Qt::RightButton, {}, at);
            QApplication::processEvents();
            ASSERT_TRUE(shown) << i;
            // Fitting the editor to the screen must not rewrite the stored rectangle, not even
            // after OK.
            EXPECT_EQ(texts()[i]->editorRect, stored) << i;
            EXPECT_EQ(texts()[i]->editorMaximised, maximised) << i;
        }
    }
    EXPECT_EQ(UndoCount(), undo);
    // Saved as it was read: byte for byte.
    const QString saved = dir.filePath("saved.z3d");
    dialogAnswers.push_back(saved);
    ChooseMenuItem(kMenuFile, kCmdSaveAs);
    QFile written(saved);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll() == bytes) << "the saved file differs from the one read";
    // Closed so that it can be opened again below and read the newly saved bytes from the start.
    written.close();

    // The far text, out of the view, from its line in the list bar: edited,
    // its box grows from a corner at the limits and stays within them.
    ChooseMenuItem(kMenuView, 32799);
    CTwoColorListBox* lines = frame->ListBar()->List();
    ASSERT_TRUE(WaitFor([lines] { return lines->isVisible() && lines->Count() == 5; })) << lines->Count();
    const QPoint line = lines->visualRect(lines->model()->index(4, 0)).center();
    QRect editorFrame;
    WhenDialog<CTextEditDlg>([&](CTextEditDlg* d) {
        EXPECT_FALSE(d->isMaximized());
        editorFrame = d->frameGeometry();
        d->Editor()->setFocus();
        Key(d, Qt::Key_End, Qt::ControlModifier);
        Type(d, QStringLiteral("!"));
        Ok(d);
    });
    QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseDClick(lines->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseRelease(lines->viewport(), Qt::LeftButton, {}, line);
    QApplication::processEvents();
    EXPECT_TRUE(onScreen(editorFrame)) << editorFrame.width() << "x" << editorFrame.height();
    EXPECT_EQ(UndoCount(), undo + 1);
    CTextElement* far = texts()[4];
    EXPECT_NE(far->rtf->find('!'), std::string::npos);
    // The left edge is already the largest int, so there is no room to grow to the right: left and
    // right stay equal, while the top at the smallest int leaves room below.
    EXPECT_EQ(far->left, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(far->right, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(far->top, std::numeric_limits<std::int32_t>::min());
    EXPECT_GT(far->bottom, far->top);
    // This edit does store the corrected rectangle. Right and bottom lie one past the last pixel,
    // while QRect takes the last pixel itself: 0 to 325 gives a last column of 324 and a width of
    // 325.
    EXPECT_TRUE(onScreen(QRect(QPoint(far->editorRect[0], far->editorRect[1]),
                               QPoint(far->editorRect[2] - 1, far->editorRect[3] - 1))));

    // Saved again and read back: the other texts keep their rectangles.
    ChooseMenuItem(kMenuFile, kCmdSave);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    int result = 0;
    // A second document apart from the window, so that the file is compared with what is open and
    // not one object with itself.
    CConstructionDoc read(1, "read", 0xFFFFFF, 0, 0, &result);
    ASSERT_EQ(ReadDocumentBytes(&read, written.readAll()), kFileRead);
    std::vector<CTextElement*> again;
    for (CElement* e = read.elements->head; e != nullptr; e = e->next)
        if (auto* t = dynamic_cast<CTextElement*>(e))
            again.push_back(t);
    ASSERT_EQ(again.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(again[i]->editorRect, texts()[i]->editorRect) << i;
        EXPECT_EQ(again[i]->editorMaximised, texts()[i]->editorMaximised) << i;
    }
    EXPECT_NE(again[4]->rtf->find('!'), std::string::npos);
}
