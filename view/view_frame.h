// What a construction window needs of the main window it lives in: the
// application state, the active window, the tool change, the animation clock,
// the modeless dialogs, the save prompt and the tool cursors. The main frame
// of the shell implements it; tests may fake it.
#pragma once

#include <QCursor>

#include <cstdint>

class AppState;
class CConstructionDoc;
class ConstructionWindow;
class QWidget;

// One of the two modeless dialogs (calculator, animation) as the frame
// sees it.
class ModelessDialog {
public:
    virtual ~ModelessDialog() = default;
    virtual bool IsShown() const = 0;
    virtual void HideDialog() = 0;
    virtual void FocusDialog() = 0;
    // Animation dialog: paused play state, and one step of the animation.
    virtual bool IsPaused() const { return true; }
    virtual void StepAnimation(std::uint32_t /*elapsed*/) {}
    // Calculator: its mode (0 calculate, 1 parameter) before it is shown.
    virtual void ShowForMode(int /*mode*/) {}
};

class ViewFrame {
public:
    virtual ~ViewFrame() = default;

    virtual AppState& State() const = 0;
    // The main window itself: the parent of what lives as long as it does.
    virtual QWidget* FrameWidget() = 0;
    virtual ConstructionWindow* ActiveWindow() const = 0;
    // Called by a construction window's close once its construction is gone.
    virtual void OnConstructionWindowClosed(ConstructionWindow* window) = 0;
    // Asks to save a modified construction; false when the user cancels.
    virtual bool ConfirmClose(CConstructionDoc* construction) = 0;

    // The only change of the tool mode.
    virtual void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro) = 0;
    virtual void StartAnimationClock() = 0;
    virtual void StopAnimationClock() = 0;
    // Hides the calculator and the animation dialog when shown.
    virtual void HideModelessDialogs() = 0;
    virtual ModelessDialog* AnimationDialog() const = 0;

    // The cursor the current tool shows over a construction window.
    virtual QCursor ToolCursorFor(const CConstructionDoc* construction, bool elementDrag) const = 0;
    // A cursor by its number (the camera drags' 138, 139, 140, 164).
    virtual QCursor NumberedCursor(int number) const = 0;
};
