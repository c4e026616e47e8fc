/*
 * Builds the rich-text dialog and turns its OK into a change of the construction's element list.
 * The constructor fills the editor and chooses an outer rectangle; showEvent places the window
 * from it, and FitFrame corrects that place later if the frame was not known in time. Sizes set by
 * the program are kept in programSize_, so that resizeEvent can tell a user's resize, which accept
 * counts as a change worth storing. Toolbar clicks and selection signals both end in
 * UpdateStyleButtons, which reads the button states back from the editor.
 */
#include "dialogs/text_editor_dialog.h"

#include "dialogs/dialog_texts.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/screen_object.h"
#include "model/elements/text.h"
#include "dialogs/controls/colorref.h"
#include "platform/message_hook.h"
#include "platform/window_manager.h"
#include "view/rich_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QStyleOptionToolButton>
#include <QTextCursor>
#include <QToolBar>

namespace {

constexpr int kEditorId = 1026;
// How long the window manager's answer about the frame is waited for.
constexpr int kFrameAnswerMs = 150;
// The order matters: the first four commands become checkable buttons, and a command's position
// here is also its button's position in buttons_, which ToolButton relies on.
constexpr int kCommands[6] = {32813, 32814, 32815, 32837, 32816, 32817};

// The button faces, drawn on the mask colour: B, I, U, the Greek sigma of the
// "Symbol" face, A for the font and a colour swatch.
QIcon FaceIcon(int command)
{
    // An unlisted command draws no glyph and gives a fully transparent icon.
    QImage image(16, 15, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    QString glyph;
    switch (command) {
    case 32813: f.setBold(true); glyph = QStringLiteral("B"); break;
    case 32814: f.setItalic(true); glyph = QStringLiteral("I"); break;
    case 32815: f.setUnderline(true); glyph = QStringLiteral("U"); break;
    case 32837: glyph = QString(QChar(0x03A3)); break;
    case 32816: glyph = QStringLiteral("A"); break;
    default: break;
    }
    // The colour command has no glyph in the switch above; its face is four blocks of 6 by 5
    // pixels.
    if (command == 32817) {
        p.fillRect(2, 2, 6, 5, QColor(200, 30, 30));
        p.fillRect(8, 2, 6, 5, QColor(20, 140, 40));
        p.fillRect(2, 8, 6, 5, QColor(20, 60, 200));
        p.fillRect(8, 8, 6, 5, QColor(220, 190, 0));
    } else {
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, glyph);
    }
    return QIcon(QPixmap::fromImage(image));
}

// Right and bottom are one past the last pixel, unlike QRect::right() and bottom(): a rectangle at
// (10, 20) of 300 by 200 gives 10, 20, 310, 220.
std::array<std::int32_t, 4> RectOf(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

// ---- StyleToolButton

void StyleToolButton::SetIndeterminate(bool on)
{
    // The states are set again at each caret move, so an unchanged one costs no repaint.
    if (indeterminate_ == on)
        return;
    indeterminate_ = on;
    update();
}

void StyleToolButton::paintEvent(QPaintEvent* event)
{
    // The normal button is painted first, because the pattern has to lie over its face.
    QToolButton::paintEvent(event);
    if (!indeterminate_)
        return;
    // The mixed state: the face dithered, as a half-checked button.
    QPainter p(this);
    p.fillRect(rect().adjusted(1, 1, -1, -1), QBrush(QColor(128, 128, 128, 150), Qt::Dense5Pattern));
}

// ---- CTextEditDlg

CTextEditDlg::CTextEditDlg(CConstructionDoc& construction, COLORREF background, CTextElement* text, int x, int y,
                           QWidget* parent)
    : QDialog(parent), construction_(construction), background_(background), text_(text), x_(text ? 0 : x),
      y_(text ? 0 : y)
{
    setObjectName(QStringLiteral("id149"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowTitle(DialogText(10950));
    if (!qApp->windowIcon().isNull())
        setWindowIcon(qApp->windowIcon());

    edit_ = new CFormatRichEdit(this);
    edit_->setObjectName(ControlName(kEditorId));
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->SetContextMenu(151);
    // The five menu entries are found by object name and take consecutive texts: 32820 gets text
    // 10400, 32822 gets 10402, 32824 gets 10404.
    if (QMenu* menu = edit_->contextMenu()) {
        for (QAction* a : menu->actions()) {
            const QString name = a->objectName();
            for (int id = 32820; id <= 32824; ++id)
                if (name == ControlName(id))
                    a->setText(DialogText(10400 + (id - 32820)));
        }
    }
    connect(edit_, &CFormatRichEdit::menuCommand, this, &CTextEditDlg::OnMenuCommand);

    ok_ = MakeOkButton(this);
    // With neither property set, the dialog does not take the Enter key as a press of OK.
    ok_->setAutoDefault(false);
    ok_->setDefault(false);
    cancel_ = MakeCancelButton(this);
    connect(ok_, &QPushButton::clicked, this, &CTextEditDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("id150"));
    toolbar_->setIconSize(QSize(16, 15));
    toolbar_->setMovable(false);
    // The six buttons fit the strip beside OK at the dialog's default width:
    // a toolbar outside a main window cannot open its extension arrow.
    toolbar_->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar_->layout()->setSpacing(0);
    for (int i = 0; i < 6; ++i) {
        const int command = kCommands[i];
        auto* button = new StyleToolButton(toolbar_);
        button->setObjectName(ControlName(command));
        button->setIcon(FaceIcon(command));
        // Bold, italic, underline and the symbol face have a state to show; font and colour only
        // open a chooser.
        button->setCheckable(i < 4);
        button->setAutoRaise(true);
        button->setFixedSize(22, 22);
        // A click must not take the keyboard focus from the editor, where the selection is being
        // formatted.
        button->setFocusPolicy(Qt::NoFocus);
        const QString tip = DialogText(command);
        if (!tip.isEmpty())
            button->setToolTip(tip.left(79));
        toolbar_->addWidget(button);
        buttons_[std::size_t(i)] = button;
        // The command is captured by value, since the loop variable is gone when the button is
        // clicked.
        connect(button, &QToolButton::clicked, this, [this, command] {
            switch (command) {
            case 32813: edit_->ToggleSelectionBold(); break;
            case 32814: edit_->ToggleSelectionItalic(); break;
            case 32815: edit_->ToggleSelectionUnderline(); break;
            case 32837: edit_->ToggleSymbolFace(0); break;
            case 32816: edit_->ChooseSelectionFont(); break;
            case 32817: edit_->ChooseSelectionColour(); break;
            default: break;
            }
            // A chooser may have held the focus, so it goes back to the editor. The states are
            // then read again, because a checkable button flips itself on a click whatever the
            // selection has become.
            edit_->setFocus(Qt::OtherFocusReason);
            UpdateStyleButtons();
        });
    }
    // The buttons follow the selection whenever it or its format changes.
    connect(edit_, &QTextEdit::selectionChanged, this, &CTextEditDlg::UpdateStyleButtons);
    connect(edit_, &QTextEdit::cursorPositionChanged, this, &CTextEditDlg::UpdateStyleButtons);
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &CTextEditDlg::UpdateStyleButtons);

    // Size and place.
    // The stored rectangle is the window's outer one, frame included.
    if (text_ != nullptr) {
        wasMaximised_ = text_->editorMaximised != 0;
        const auto& r = text_->editorRect;
        const QRect stored = StoredWindowRect(r[0], r[1], r[2], r[3]);
        // A stored size below 120 by 100 is raised to it with the top left corner kept: 80 by 60
        // opens as 120 by 100.
        storedFrame_ = QRect(stored.topLeft(), stored.size().expandedTo(QSize(120, 100)));
    } else {
        // Only the size counts for a new text; showEvent centres the window and so replaces the
        // position.
        storedFrame_ = QRect(0, 0, 325, 250);
    }
    resize(storedFrame_.size());

    // The background and the construction's text font for what is typed.
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Base, ColorRefToQColor(background_));
    edit_->setPalette(pal);
    edit_->SetDefaultFont(construction_.textFont, construction_.textColour);
    if (text_ != nullptr) {
        // An element without RTF is loaded as an empty text. The caret then goes to the end, so
        // that typing continues the text.
        edit_->SetRtf(text_->rtf.value_or(std::string()));
        QTextCursor end = edit_->textCursor();
        end.movePosition(QTextCursor::End);
        edit_->setTextCursor(end);
        edit_->SetDefaultFont(construction_.textFont, construction_.textColour);
    }
    LayoutControls();
    UpdateStyleButtons();
    // The window manager is asked now for the frame it will put around the
    // window, so that the window is placed with it when it is shown.
    if (WindowPositionsKnown()) {
        // Asking for the id creates the native window; before that windowHandle() would be null
        // and there would be nothing to ask about.
        winId();
        frameQuestion_ = std::make_unique<FrameQuestion>(windowHandle());
    }
}

CTextEditDlg::~CTextEditDlg() = default;

StyleToolButton* CTextEditDlg::ToolButton(int command) const
{
    for (int i = 0; i < 6; ++i)
        if (kCommands[i] == command)
            return buttons_[std::size_t(i)];
    return nullptr;
}

void CTextEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show places the window; a later one leaves it where it stands.
    if (!placing_)
        return;
    std::optional<QMargins> frame;
    if (frameQuestion_ != nullptr)
        frame = frameQuestion_->Answer(kFrameAnswerMs);
    // The question is dropped whether or not it was answered; without an answer FitFrame takes
    // over.
    frameQuestion_.reset();
    // A frame no smaller than the window cannot be true.
    if (frame && (frame->left() + frame->right() >= storedFrame_.width() ||
                  frame->top() + frame->bottom() >= storedFrame_.height()))
        frame.reset();
    frameKnown_ = frame.has_value();
    // Maximised as last time over the stored rectangle, which Restore gives
    // back; else centred over the owner, the size kept. Either is fitted into
    // the screen, which can be smaller than the one it was stored on.
    QRect outer = storedFrame_;
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    QScreen* on = owner != nullptr && owner->screen() != nullptr ? owner->screen() : screen();
    const QRect available = on != nullptr ? on->availableGeometry() : QRect();
    // A window that was maximised keeps its stored position, so that it returns there when
    // restored.
    if (!wasMaximised_)
        outer.moveCenter((owner != nullptr ? owner->frameGeometry() : available).center());
    outer = FittedWherePositionsKnown(outer, available);
    wantedFrame_ = outer;
    // The window itself is placed: it stands inside the frame to come.
    setGeometry(outer.marginsRemoved(frame.value_or(QMargins())));
    // Resize events of this size that arrive after the placing are not taken for the user's.
    programSize_ = size();
    if (wasMaximised_)
        setWindowState(windowState() | Qt::WindowMaximized);
    if (text_ != nullptr)
        cancel_->setFocus(Qt::OtherFocusReason);
    else
        edit_->setFocus(Qt::OtherFocusReason);
    // Cleared last: until here resizeEvent and FitFrame ignore the events that the placing itself
    // causes.
    placing_ = false;
}

bool CTextEditDlg::event(QEvent* event)
{
    // The base class runs first, so resizeEvent has already set resized_ for a user's resize when
    // FitFrame tests it.
    const bool handled = QDialog::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange: FitFrame(); break;
    default: break;
    }
    return handled;
}

void CTextEditDlg::FitFrame()
{
    // Nothing is corrected when the placing already knew the frame, when it was corrected once, or
    // when the user has chosen a size. While maximised it waits for a later event.
    if (frameKnown_ || fitted_ || placing_ || resized_ || !isVisible() || isMaximized() || windowHandle() == nullptr)
        return;
    const std::optional<QMargins> told = WindowFrameExtents(windowHandle());
    if (!told)
        return;
    // Zero margins are not accepted as an answer. The retries come 20 ms apart and end once
    // fitTries_ reaches 100, so a window that stays frameless is not polled for ever.
    if (told->isNull()) {
        // The window manager has not framed it yet: look again soon.
        if (WindowFramesReported(windowHandle()) && ++fitTries_ < 100)
            QTimer::singleShot(20, this, [this] { FitFrame(); });
        return;
    }
    // Set before the geometry changes, because the move and resize events that follow lead back
    // into this method.
    fitted_ = true;
    const QRect inner = wantedFrame_.marginsRemoved(*told);
    if (inner != geometry()) {
        // Recorded before setGeometry, or resizeEvent would take the correction for a resize by
        // the user.
        programSize_ = inner.size();
        setGeometry(inner);
    }
}

void CTextEditDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize once the dialog stands is the user's.
    if (!placing_ && !isMaximized() && isVisible() && size() != programSize_)
        resized_ = true;
    LayoutControls();
}

void CTextEditDlg::LayoutControls()
{
    // A client area of 317 by 216 with buttons of 75 by 23 and a frame of 8 gives an editor 185
    // high, buttons at y 189, OK at x 151 and Cancel at x 234. The + 1 is needed because
    // QRect::right() and bottom() name the last pixel inside.
    const QRect c = rect();
    const QSize button = ok_->sizeHint().expandedTo(QSize(75, 23));
    const int w = button.width();
    const int h = button.height();
    // The side frames together; without a window manager there are none, so
    // a small margin stands in.
    const int frame = std::max(frameGeometry().width() - width(), 8);
    const int editBottom = c.bottom() + 1 - h - frame;
    edit_->setGeometry(c.left(), c.top(), c.width(), std::max(0, editBottom - c.top()));
    const int by = editBottom + frame / 2;
    ok_->setGeometry(c.right() + 1 - 2 * w - 2 * frame, by, w, h);
    cancel_->setGeometry(c.right() + 1 - w - frame, by, w, h);
    const QSize bar = toolbar_->sizeHint();
    // The toolbar is centred in the strip under the editor and ends where OK begins; its width is
    // held at zero or more in a narrow window.
    toolbar_->setGeometry(c.left(), editBottom + (h + frame - bar.height()) / 2, std::max(0, ok_->x() - c.left()),
                          bar.height());
    toolbar_->raise();
}

void CTextEditDlg::UpdateStyleButton(int command, int state)
{
    StyleToolButton* b = ToolButton(command);
    if (b == nullptr)
        return;
    // State 1 is checked, 0 unchecked, and a negative one mixed, which is drawn unchecked under
    // the pattern.
    b->setChecked(state == 1);
    b->SetIndeterminate(state < 0);
}

void CTextEditDlg::UpdateStyleButtons()
{
    UpdateStyleButton(32813, edit_->GetSelectionBold());
    UpdateStyleButton(32814, edit_->GetSelectionItalic());
    UpdateStyleButton(32815, edit_->GetSelectionUnderline());
    UpdateStyleButton(32837, edit_->IsSelectionSymbolFace());
}

void CTextEditDlg::OnMenuCommand(int id)
{
    switch (id) {
    case CFormatRichEdit::kCut: edit_->cut(); break;
    case CFormatRichEdit::kCopy: edit_->copy(); break;
    case CFormatRichEdit::kPaste:
        if (edit_->canPaste())
            edit_->paste();
        break;
    // textCursor() returns a copy, but removing through it still edits the document. The clipboard
    // is left alone.
    case CFormatRichEdit::kClear: edit_->textCursor().removeSelectedText(); break;
    case CFormatRichEdit::kSelectAll: edit_->selectAll(); break;
    default: break;
    }
}

QString TextTooLongText(std::size_t rtfBytes)
{
    // The size is rounded up, so that a text just over the limit is not reported as equal to it:
    // 1025 bytes show as 2 KB.
    return QStringLiteral("This text is too long to be kept in a construction: with its formatting it takes %1 KB, "
                          "and a text can take at most %2 KB. Shorten it, or remove some of its formatting, and "
                          "choose OK again.")
        .arg((rtfBytes + 1023) / 1024)
        .arg(kMaxTextRtfBytes / 1024);
}

void CTextEditDlg::accept()
{
    // An empty document still counts one character, its closing paragraph separator. An existing
    // element whose text was deleted here therefore stays as it was.
    if (edit_->document()->characterCount() <= 1) {  // no text: nothing is stored
        QDialog::accept();
        return;
    }
    // The window's rectangle with the frame as the window system tells it
    // now: the widget's own idea of its frame can lag behind.
    QRect window = geometry();
    if (const std::optional<OuterPlace> place = WindowOuterPlace(windowHandle()); place && place->normal)
        window = place->rect;
    else if (windowHandle() != nullptr)
        window = window.marginsAdded(windowHandle()->frameMargins());
    const bool maximised = isMaximized();
    const std::string rtf = edit_->GetRtf();
    // A construction cannot keep a longer text: the dialog stays open with it.
    const bool stored = text_ == nullptr || rtf != text_->rtf.value_or(std::string());
    // An existing element's unchanged text is not measured against the limit, so its dialog can
    // still be closed with OK.
    if (stored && rtf.size() > kMaxTextRtfBytes) {
        ShowMessage(TextTooLongText(rtf.size()), MessageIcon::Warning);
        edit_->setFocus();
        return;
    }
    const QSize extent = edit_->GetTextExtent();
    if (text_ == nullptr) {
        auto* text = new CTextElement(20000, construction_.kindDefaults[kKindText], rtf);
        // The extent was measured in the editor's pixels, so their resolution is stored with the
        // box.
        text->layoutDpi = edit_->pixelsPerInch();
        text->left = x_;
        text->top = y_;
        text->right = x_ + extent.width();
        text->bottom = y_ + extent.height();
        text->editorMaximised = maximised ? 1 : 0;
        // The rectangle of a maximised window is not stored, as it would replace the size to
        // restore to.
        if (!maximised)
            text->editorRect = RectOf(window);
        construction_.AddNewElements(text, nullptr);
    } else {
        // Without a change of text, size or maximised state no list is replaced and no undo step
        // arises; moving the window alone does not count.
        const bool changed =
            rtf != text_->rtf.value_or(std::string()) || resized_ || maximised != (text_->editorMaximised != 0);
        if (changed && construction_.elements != nullptr) {
            // The edit is made in a copy of the whole list, so the current list and text_ stay
            // untouched until the replacement.
            auto* copy = new CElementList;
            auto* mine = dynamic_cast<CTextElement*>(copy->CopyFrom(construction_.elements, 0, text_));
            // Without a text element as counterpart in the copy there is nothing to write to: the
            // copy is deleted and the dialog closes with the construction unchanged.
            if (mine == nullptr) {
                delete copy;
            } else {
                mine->layoutDpi = edit_->pixelsPerInch();
                mine->rtf = rtf;
                mine->right = AddPixels(mine->left, extent.width());
                mine->bottom = AddPixels(mine->top, extent.height());
                mine->editorMaximised = maximised ? 1 : 0;
                if (!maximised)
                    mine->editorRect = RectOf(window);
                construction_.ReplaceElementList(copy, 1);
            }
        }
    }
    QDialog::accept();
}

// ---- Opening

void OpenTextEditorAt(CConstructionDoc& construction, CElement* text, int x, int y)
{
    // A null element passes on as a request for a new text, while an element of another kind opens
    // nothing.
    auto* element = dynamic_cast<CTextElement*>(text);
    if (text != nullptr && element == nullptr)
        return;
    CTextEditDlg dialog(construction, construction.backgroundColour, element, x, y, DialogOwner());
    dialog.exec();
}

void OpenTextEditor(CConstructionDoc& construction, CElement* text) { OpenTextEditorAt(construction, text, 0, 0); }
