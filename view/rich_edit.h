// The rich-text edit control in which the texts of text elements are written,
// formatted, stored as RTF and measured.
#pragma once

#include "kernel/types.h"
#include "platform/font_record.h"

#include <QSize>
#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <string>

class QMenu;

// What the font dialog shows and, when accepted, what was chosen.
struct FontChoice {
    LogFont font;
    COLORREF colour = 0;
    bool styleKnown = true;  // false: bold or italic is mixed, no style is shown
};

class CFormatRichEdit : public QTextEdit {
    Q_OBJECT
public:
    // The common dialogs; tests install their own so that nothing blocks.
    // Each returns true when the user accepts.
    using ColourDialog = std::function<bool(QWidget* parent, COLORREF initial, COLORREF* chosen)>;
    using FontDialog = std::function<bool(QWidget* parent, FontChoice* choice)>;
    static void SetColourDialog(ColourDialog dialog);
    static void SetFontDialog(FontDialog dialog);

    // Menu commands of the context menu 151.
    enum MenuCommand { kCut = 32820, kCopy = 32821, kPaste = 32822, kClear = 32823, kSelectAll = 32824 };

    explicit CFormatRichEdit(QWidget* parent = nullptr);
    ~CFormatRichEdit() override;

    // -1 for none (the default); 151 is the editor's menu.
    void SetContextMenu(int menuId);
    int contextMenuId() const { return contextMenuId_; }
    QMenu* contextMenu() const { return contextMenu_; }
    // Greys Cut, Copy and Clear without a selection, Paste when nothing can be
    // pasted, Select All in an empty control.
    void UpdateContextMenu();

    std::string GetRtf() const;
    void SetRtf(const std::string& rtf);

    // The selection's format (the insertion point's when nothing is selected):
    // the first character's, with the attributes in `uniform` that all of it shares.
    struct SelectionFormat {
        QTextCharFormat first;
        bool boldUniform = true, italicUniform = true, underlineUniform = true, strikeUniform = true;
        bool faceUniform = true, sizeUniform = true;
    };
    SelectionFormat GetSelectionFormat() const;
    // 1 when all of the selection has the effect, 0 when none of it, -1 when mixed.
    int GetSelectionBold() const;
    int GetSelectionItalic() const;
    int GetSelectionUnderline() const;
    int GetSelectionStrikeOut() const;
    // The face when uniform, else empty.
    QString GetSelectionFace() const;
    // Whole points when uniform, else 0.
    int GetSelectionSize() const;
    // The text colour (automatic colour is black).
    COLORREF GetSelectionColour() const;
    // -1 mixed faces, 1 "Symbol", 0 another face.
    int IsSelectionSymbolFace() const;

    // At most 31 characters of the face are used.
    void SetSelectionFace(const QString& face);
    void SetSelectionSize(int points);
    void SetSelectionColour(COLORREF colour);
    void ToggleSelectionBold();
    void ToggleSelectionItalic();
    void ToggleSelectionUnderline();
    // Without force, a "Symbol" or mixed selection becomes "Arial"; otherwise
    // (or with force) it becomes "Symbol", also for the next typed characters.
    void ToggleSymbolFace(int force);
    void ChooseSelectionColour();
    void ChooseSelectionFont();
    // Face, size and colour for the selection (or the next typed text), and
    // the font's effects switched on.
    void SetDefaultFont(const LogFont& font, COLORREF colour);

    // Size of one laid-out line and of the whole text, unwrapped, as the
    // text element will draw it; the width is the widest whole line.
    QSize GetLineExtent(int line) const;
    QSize GetTextExtent() const;

    int pixelsPerInch() const { return pixelsPerInch_; }

signals:
    // A context-menu command for the control's owner.
    void menuCommand(int id);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    enum Effect { kBold, kItalic, kUnderline, kStrike };
    int EffectState(Effect effect) const;
    void SetEffect(Effect effect, bool on);
    bool InsertionInSymbolFace() const;

    int contextMenuId_ = -1;
    QMenu* contextMenu_ = nullptr;
    int pixelsPerInch_ = 96;
};

// MulDiv of Windows: a * b / c rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);
