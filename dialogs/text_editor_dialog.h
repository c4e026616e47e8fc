// The text editor: writes a new text element at a click of the text tool or
// edits an existing one, in the rich-text control with a small formatting
// toolbar and an edit menu; OK commits the result as one undo step.
#pragma once

#include "kernel/types.h"

#include <QDialog>
#include <QToolButton>

#include <array>
#include <cstddef>
#include <memory>

class CConstructionDoc;
class CElement;
class CFormatRichEdit;
class CTextElement;
class FrameQuestion;
class QPushButton;
class QToolBar;

// A toolbar button that also shows a mixed state.
class StyleToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    void SetIndeterminate(bool on);
    bool Indeterminate() const { return indeterminate_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool indeterminate_ = false;
};

class CTextEditDlg : public QDialog {
    Q_OBJECT
public:
    // text: the element to edit, or null for a new text at (x, y) in the
    // view's client pixels.
    CTextEditDlg(CConstructionDoc& construction, COLORREF background, CTextElement* text, int x, int y,
                 QWidget* parent);
    ~CTextEditDlg() override;

    CFormatRichEdit* Editor() const { return edit_; }
    QToolBar* ToolBar() const { return toolbar_; }
    // The toolbar button of a command (32813..32817), or null.
    StyleToolButton* ToolButton(int command) const;
    // The buttons' states from the selection (checked, or mixed).
    void UpdateStyleButtons();

    void accept() override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Where the window manager's frame came too late for the placing, the
    // window with its frame takes the wanted rectangle once it is known.
    void FitFrame();
    void LayoutControls();
    void OnMenuCommand(int id);
    void UpdateStyleButton(int command, int state);

    CConstructionDoc& construction_;
    COLORREF background_;
    CTextElement* text_;
    int x_;
    int y_;
    bool resized_ = false;
    bool placing_ = true;
    bool wasMaximised_ = false;
    QRect storedFrame_;  // the window's rectangle with its frame, as stored
    QRect wantedFrame_;  // where the window with its frame stands when shown
    QSize programSize_;  // the last size the program gave it
    std::unique_ptr<FrameQuestion> frameQuestion_;
    bool frameKnown_ = false;  // the frame was known when it was placed
    bool fitted_ = false;
    int fitTries_ = 0;
    CFormatRichEdit* edit_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::array<StyleToolButton*, 6> buttons_{};
};

// Runs the text editor modally over the active window: a new text at the
// client pixel (x, y) when text is null, else the text element of the
// construction's current list. The editor commits its result itself.
void OpenTextEditorAt(CConstructionDoc& construction, CElement* text, int x, int y);
// The editor of an existing text element (null: a new text at 0, 0).
void OpenTextEditor(CConstructionDoc& construction, CElement* text);

// The warning shown when OK meets a text whose RTF takes rtfBytes, more than
// a construction keeps.
QString TextTooLongText(std::size_t rtfBytes);
