/*
 * Wraps a QTextEdit whose formatting is read and set in Windows terms: COLORREF colours, LogFont
 * records, whole point sizes and RTF text. The getters all go through GetSelectionFormat, which
 * compares the selected runs with the first one; the setters merge a single property, so the other
 * attributes of each run survive. The two dialogs are reached through replaceable hooks shared by
 * all controls. Typed or pasted plain text is translated on its way in when the insertion point
 * stands in the Symbol face.
 */
#include "view/rich_edit.h"

#include "platform/rtf.h"
#include "platform/rtf_layout.h"
#include "platform/rtf_symbol.h"
#include "platform/win1252.h"

#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFontDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include <cstdlib>
#include <utility>

namespace {

// A COLORREF keeps red in its lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
QColor ToQColor(COLORREF c)
{
    return QColor(int(c & 0xffu), int((c >> 8) & 0xffu), int((c >> 16) & 0xffu));
}

COLORREF ToColourRef(const QColor& c)
{
    return static_cast<COLORREF>(c.red()) | (static_cast<COLORREF>(c.green()) << 8) |
           (static_cast<COLORREF>(c.blue()) << 16);
}

bool DefaultColourDialog(QWidget* parent, COLORREF initial, COLORREF* chosen)
{
    const QColor c = QColorDialog::getColor(ToQColor(initial), parent);
    // An invalid colour is how Qt reports a cancelled dialog; *chosen then keeps its value.
    if (!c.isValid())
        return false;
    *chosen = ToColourRef(c);
    return true;
}

bool DefaultFontDialog(QWidget* parent, FontChoice* choice)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, LogFontToQFont(choice->font), parent);
    if (!ok)
        return false;
    // Kept because a font with neither a pixel nor a point size gives no usable height; the height
    // from before the dialog then stands.
    const LogFont old = choice->font;
    choice->font = QFontToLogFont(font, parent ? parent->logicalDpiY() : 96);
    if (font.pixelSize() <= 0 && font.pointSizeF() <= 0)
        choice->font.height = old.height;
    return true;
}

// A function-local static is made on first use, so a hook can be installed at any time, even
// during static initialisation. The reference returned lets the setter replace it in place.
CFormatRichEdit::ColourDialog& ColourDialogHook()
{
    static CFormatRichEdit::ColourDialog hook = DefaultColourDialog;
    return hook;
}

CFormatRichEdit::FontDialog& FontDialogHook()
{
    static CFormatRichEdit::FontDialog hook = DefaultFontDialog;
    return hook;
}

bool BoldOf(const QTextCharFormat& f) { return f.fontWeight() >= QFont::DemiBold; }

// Calls f(format) for each run of the cursor's selection; the cursor's own
// format when nothing is selected.
template <class F>
void ForEachSelectedRun(const QTextCursor& cursor, F f)
{
    // This is the text cursor's own format. GetSelectionFormat replaces it afterwards with the
    // editor's current format, which also holds changes made for the next typed text.
    if (!cursor.hasSelection()) {
        f(cursor.charFormat());
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument* doc = cursor.document();
    // A block without text has no fragments, so f is not called at all when the selection covers
    // nothing but a break between empty paragraphs.
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // Both ranges are half open. With 5 to 10 selected, a fragment from 0 to 5 is passed
            // over, while one from 8 to 12 counts, though only part of it is selected.
            if (fr.position() < end && fr.position() + fr.length() > start)
                f(fr.charFormat());
        }
    }
}

}  // namespace

// The product is formed in 64 bits, so it can't overflow before the division. Rounding works on
// absolute values and the sign is put back at the end: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1
// / 2 gives -3.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = c;
    const bool negative = (p < 0) != (q < 0);
    const long long r = (std::llabs(p) + std::llabs(q) / 2) / std::llabs(q);
    return static_cast<int>(negative ? -r : r);
}

void CFormatRichEdit::SetColourDialog(ColourDialog dialog)
{
    // An empty function brings the Qt dialog back.
    ColourDialogHook() = dialog ? std::move(dialog) : DefaultColourDialog;
}

void CFormatRichEdit::SetFontDialog(FontDialog dialog)
{
    FontDialogHook() = dialog ? std::move(dialog) : DefaultFontDialog;
}

CFormatRichEdit::CFormatRichEdit(QWidget* parent) : QTextEdit(parent)
{
    // Falls back to 96 when the widget reports no resolution; the conversions between points and
    // pixels divide by this value, so it must not be 0.
    pixelsPerInch_ = logicalDpiY() > 0 ? logicalDpiY() : 96;
    setAcceptRichText(true);
    document()->setDocumentMargin(0);
}

CFormatRichEdit::~CFormatRichEdit() = default;

// Any earlier menu is deleted first, so the call can be repeated. An id other than 151 is
// remembered but leaves the control without a menu.
void CFormatRichEdit::SetContextMenu(int menuId)
{
    contextMenuId_ = menuId;
    delete contextMenu_;
    contextMenu_ = nullptr;
    if (menuId != 151)
        return;
    contextMenu_ = new QMenu(this);
    const std::pair<int, const char*> items[] = {
        {kCut, "Cut"}, {kCopy, "Copy"}, {kPaste, "Paste"}, {kClear, "Clear"}, {0, nullptr}, {kSelectAll, "Select All"}};
    for (const auto& [id, text] : items) {
        if (!text) {
            contextMenu_->addSeparator();
            continue;
        }
        QAction* a = contextMenu_->addAction(QString::fromLatin1(text));
        // The object name carries the command number, and UpdateContextMenu finds the actions by
        // it. A changed number in MenuCommand must be changed in the strings there too.
        a->setObjectName(QStringLiteral("id%1").arg(id));
        // The action only emits menuCommand; the edit itself is left to whoever is connected. The
        // id is copied into the lambda because it differs for each action and the loop variable is
        // gone by then.
        connect(a, &QAction::triggered, this, [this, id = id] { emit menuCommand(id); });
    }
}

void CFormatRichEdit::UpdateContextMenu()
{
    if (!contextMenu_)
        return;
    const bool selected = textCursor().hasSelection();
    // Separators have no such name and fall through to the last branch.
    for (QAction* a : contextMenu_->actions()) {
        const QString name = a->objectName();
        if (name == QLatin1String("id32820") || name == QLatin1String("id32821") ||
            name == QLatin1String("id32823"))
            a->setEnabled(selected);
        else if (name == QLatin1String("id32822"))
            a->setEnabled(canPaste());
        else if (name == QLatin1String("id32824"))
            a->setEnabled(!document()->isEmpty());
        else
            a->setEnabled(true);
    }
}

void CFormatRichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted even without a menu, so that the event doesn't travel on to the parent widget.
    event->accept();
    if (!contextMenu_)
        return;
    // The enabled states are brought up to date just before showing, as nothing here follows the
    // selection or the clipboard in between. popup() returns at once.
    UpdateContextMenu();
    contextMenu_->popup(event->globalPos());
}

std::string CFormatRichEdit::GetRtf() const
{
    return WriteRtf(document());
}

void CFormatRichEdit::SetRtf(const std::string& rtf)
{
    ReadRtf(rtf, document());
    // Set again after each load, so that the text keeps starting at the edge as the constructor
    // arranged.
    document()->setDocumentMargin(0);
}

CFormatRichEdit::SelectionFormat CFormatRichEdit::GetSelectionFormat() const
{
    SelectionFormat out;
    bool first = true;
    const QTextCursor cursor = textCursor();
    // The first run is the reference and the later ones are compared with it alone, which is
    // enough because equality carries over. A flag once false stays false through &=.
    ForEachSelectedRun(cursor, [&](const QTextCharFormat& f) {
        if (first) {
            out.first = f;
            first = false;
            return;
        }
        const QTextCharFormat& a = out.first;
        out.boldUniform &= BoldOf(a) == BoldOf(f);
        out.italicUniform &= a.fontItalic() == f.fontItalic();
        out.underlineUniform &= a.fontUnderline() == f.fontUnderline();
        out.strikeUniform &= a.fontStrikeOut() == f.fontStrikeOut();
        out.faceUniform &= RunFace(a, document()) == RunFace(f, document());
        // The sizes are compared as stored. A run without a size of its own yields 0, so it
        // differs from a run that states the default size explicitly.
        out.sizeUniform &= a.fontPointSize() == f.fontPointSize();
    });
    // The editor's current format, unlike the cursor's, includes attributes set with nothing
    // selected.
    if (!cursor.hasSelection())
        out.first = currentCharFormat();
    return out;
}

int CFormatRichEdit::EffectState(Effect effect) const
{
    const SelectionFormat s = GetSelectionFormat();
    bool uniform = true, on = false;
    switch (effect) {
    case kBold: uniform = s.boldUniform; on = BoldOf(s.first); break;
    case kItalic: uniform = s.italicUniform; on = s.first.fontItalic(); break;
    case kUnderline: uniform = s.underlineUniform; on = s.first.fontUnderline(); break;
    case kStrike: uniform = s.strikeUniform; on = s.first.fontStrikeOut(); break;
    }
    // A mixed selection gives -1 whatever the first run has.
    return uniform ? (on ? 1 : 0) : -1;
}

int CFormatRichEdit::GetSelectionBold() const { return EffectState(kBold); }
int CFormatRichEdit::GetSelectionItalic() const { return EffectState(kItalic); }
int CFormatRichEdit::GetSelectionUnderline() const { return EffectState(kUnderline); }
int CFormatRichEdit::GetSelectionStrikeOut() const { return EffectState(kStrike); }

QString CFormatRichEdit::GetSelectionFace() const
{
    const SelectionFormat s = GetSelectionFormat();
    return s.faceUniform ? RunFace(s.first, document()) : QString();
}

int CFormatRichEdit::GetSelectionSize() const
{
    const SelectionFormat s = GetSelectionFormat();
    if (!s.sizeUniform)
        return 0;
    // A run without its own size is drawn in the document's default font, so that size is
    // reported.
    const double pt = s.first.hasProperty(QTextFormat::FontPointSize) ? s.first.fontPointSize()
                                                                       : document()->defaultFont().pointSizeF();
    // Counted in twentieths of a point, then cut to whole points: 10.5 gives 210 / 20 = 10. The
    // small addend keeps a product just below a whole number from losing a twentieth. A default
    // font sized in pixels has a point size of -1 and ends as 0.
    return pt > 0 ? static_cast<int>(pt * 20.0 + 1e-6) / 20 : 0;
}

// Unlike face and size, a mixed colour is not reported as such: the first run's colour is
// returned.
COLORREF CFormatRichEdit::GetSelectionColour() const
{
    const SelectionFormat s = GetSelectionFormat();
    if (!s.first.hasProperty(QTextFormat::ForegroundBrush) || s.first.foreground().style() == Qt::NoBrush)
        return 0;
    return ToColourRef(s.first.foreground().color());
}

int CFormatRichEdit::IsSelectionSymbolFace() const
{
    const SelectionFormat s = GetSelectionFormat();
    if (!s.faceUniform)
        return -1;
    return IsSymbolFace(RunFace(s.first, document())) ? 1 : 0;
}

void CFormatRichEdit::SetSelectionFace(const QString& face)
{
    QTextCursor cursor = textCursor();
    const QString name = face.left(31);
    // Without a selection there is no text to change, so the face goes into the format for the
    // next typed characters.
    if (!cursor.hasSelection()) {
        QTextCharFormat f;
        SetRunFace(f, name);
        mergeCurrentCharFormat(f);
        return;
    }
    // textCursor() returns a copy, so the cursor has to be handed back for the editor to take over
    // its state after the change.
    ApplyFaceToSelection(cursor, name);
    setTextCursor(cursor);
}

void CFormatRichEdit::SetSelectionSize(int points)
{
    // GetSelectionSize gives 0 for mixed sizes; ignoring it here lets such a value pass through
    // the font dialog without flattening the sizes.
    if (points <= 0)
        return;
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeCurrentCharFormat(f);
}

void CFormatRichEdit::SetSelectionColour(COLORREF colour)
{
    QTextCharFormat f;
    f.setForeground(ToQColor(colour));
    mergeCurrentCharFormat(f);
}

// Only the one property is set in f, so the merge leaves face, size, colour and the other effects
// of each run alone.
void CFormatRichEdit::SetEffect(Effect effect, bool on)
{
    QTextCharFormat f;
    switch (effect) {
    case kBold: f.setFontWeight(on ? QFont::Bold : QFont::Normal); break;
    case kItalic: f.setFontItalic(on); break;
    case kUnderline: f.setFontUnderline(on); break;
    case kStrike: f.setFontStrikeOut(on); break;
    }
    mergeCurrentCharFormat(f);
}

// Mixed is -1 and therefore not 1, so the first toggle makes the whole selection bold and the next
// one clears it. Italic and underline follow the same rule.
void CFormatRichEdit::ToggleSelectionBold() { SetEffect(kBold, GetSelectionBold() != 1); }
void CFormatRichEdit::ToggleSelectionItalic() { SetEffect(kItalic, GetSelectionItalic() != 1); }
void CFormatRichEdit::ToggleSelectionUnderline() { SetEffect(kUnderline, GetSelectionUnderline() != 1); }

void CFormatRichEdit::ToggleSymbolFace(int force)
{
    if (!force && IsSelectionSymbolFace() != 0) {
        SetSelectionFace(QStringLiteral("Arial"));
        return;
    }
    SetSelectionFace(QStringLiteral("Symbol"));
}

void CFormatRichEdit::ChooseSelectionColour()
{
    COLORREF chosen = 0;
    // The dialog opens on black, not on the selection's present colour.
    if (ColourDialogHook()(this, 0, &chosen)) {
        SetSelectionColour(chosen);
        return;
    }
    // Cancelled: the automatic colour becomes the colour it shows.
    QTextCursor cursor = textCursor();
    // With nothing selected, the colour is fixed only for the next typed text, and only if none
    // was set.
    if (!cursor.hasSelection()) {
        if (!currentCharFormat().hasProperty(QTextFormat::ForegroundBrush))
            SetSelectionColour(0);
        return;
    }
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QTextCharFormat black;
    black.setForeground(QColor(0, 0, 0));
    // The block joins the changes of all runs into one undo step.
    cursor.beginEditBlock();
    for (QTextBlock b = document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            // A run that has a colour of its own keeps it.
            if (fr.charFormat().hasProperty(QTextFormat::ForegroundBrush))
                continue;
            QTextCursor c(document());
            c.setPosition(std::max(start, fr.position()));
            c.setPosition(std::min(end, fr.position() + fr.length()), QTextCursor::KeepAnchor);
            c.mergeCharFormat(black);
        }
    }
    cursor.endEditBlock();
}

void CFormatRichEdit::ChooseSelectionFont()
{
    FontChoice choice;
    // Mixed faces give an empty name here. If the dialog returns it still empty, the faces stay as
    // they are.
    choice.font.setFace(QStringToWin1252(GetSelectionFace().left(31)));
    choice.font.charSet = 1;  // DEFAULT_CHARSET
    // A negative height means the character height in pixels, as in a Windows LOGFONT. At 96
    // pixels per inch 12 points become -16, and after the dialog 72 * 16 / 96 gives 12 again.
    // Mixed sizes go in as 0.
    choice.font.height = -MulDiv(GetSelectionSize(), pixelsPerInch_, 72);
    const int bold = GetSelectionBold();
    const int italic = GetSelectionItalic();
    choice.font.italic = italic == 1 ? 1 : 0;
    choice.font.weight = bold == 1 ? 700 : 400;
    choice.font.underline = GetSelectionUnderline() == 1 ? 1 : 0;
    choice.font.strikeOut = GetSelectionStrikeOut() == 1 ? 1 : 0;
    choice.colour = GetSelectionColour();
    // Mixed bold or italic goes in as plain, so this flag is what tells the dialog that the style
    // isn't really known.
    choice.styleKnown = bold != -1 && italic != -1;
    if (!FontDialogHook()(this, &choice))
        return;
    // Painting stops while the attributes are set one after another, so the steps between are not
    // seen. Every path from here must reach the call that turns it on again.
    setUpdatesEnabled(false);
    const QString face = Win1252ToQString(choice.font.face());
    if (!face.isEmpty())
        SetSelectionFace(face);
    SetSelectionSize(MulDiv(72, std::abs(choice.font.height), pixelsPerInch_));
    SetSelectionColour(choice.colour);
    SetEffect(kBold, choice.font.weight >= 700);
    SetEffect(kItalic, choice.font.italic != 0);
    SetEffect(kUnderline, choice.font.underline != 0);
    SetEffect(kStrike, choice.font.strikeOut != 0);
    setUpdatesEnabled(true);
    viewport()->update();
    // Force is needed: the selection already has the face by now, and a plain toggle would turn it
    // into Arial.
    if (IsSymbolFace(face))
        ToggleSymbolFace(1);
}

void CFormatRichEdit::SetDefaultFont(const LogFont& font, COLORREF colour)
{
    const QString face = Win1252ToQString(font.face());
    if (!face.isEmpty())
        SetSelectionFace(face);
    SetSelectionSize(MulDiv(72, std::abs(font.height), pixelsPerInch_));
    SetSelectionColour(colour);
    // Effects are only added. An effect the font lacks is left as it is in the text, unlike in
    // ChooseSelectionFont, which sets all four both ways.
    if (font.italic)
        SetEffect(kItalic, true);
    if (font.weight >= 700)
        SetEffect(kBold, true);
    if (font.strikeOut)
        SetEffect(kStrike, true);
    if (font.underline)
        SetEffect(kUnderline, true);
}

QSize CFormatRichEdit::GetLineExtent(int line) const
{
    // Measured on the stored form, as the text element draws it.
    RichTextDocument text(pixelsPerInch_);
    // A separate document takes the text, so measuring leaves the editor's own layout and wrap
    // width untouched.
    ReadRtf(GetRtf(), text.document());
    // A width of -1 switches wrapping off, so a line ends only where the text breaks it.
    text.document()->setTextWidth(-1);
    return RichTextLineExtent(text.document(), line);
}

QSize CFormatRichEdit::GetTextExtent() const
{
    RichTextDocument text(pixelsPerInch_);
    ReadRtf(GetRtf(), text.document());
    return RichTextExtent(text.document());
}

bool CFormatRichEdit::InsertionInSymbolFace() const
{
    // The current format decides, so a face chosen with nothing selected counts from the next key
    // on.
    return IsSymbolFace(RunFace(currentCharFormat(), document()));
}

void CFormatRichEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Enter, Tab and Backspace arrive as codes below 0x20 and Delete may come as 0x7F; these, and
    // keys held with Ctrl or Alt, must go to QTextEdit or editing and shortcuts would stop
    // working.
    const bool printable = !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable && !isReadOnly() && InsertionInSymbolFace()) {
        // Typed letters in the "Symbol" face come out as their twins.
        QTextCursor cursor = textCursor();
        // insertText replaces a selection, as ordinary typing does.
        cursor.insertText(ToSymbolTwins(text), currentCharFormat());
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CFormatRichEdit::insertFromMimeData(const QMimeData* source)
{
    // HTML brings its own faces, so it goes to QTextEdit unchanged; only plain text takes on the
    // face at the insertion point.
    if (source && source->hasText() && !source->hasHtml() && InsertionInSymbolFace()) {
        QTextCursor cursor = textCursor();
        cursor.insertText(ToSymbolTwins(source->text()), currentCharFormat());
        setTextCursor(cursor);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}
