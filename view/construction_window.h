// The MDI child window of one construction as the main frame sees it: the
// caption, the commands it handles first, the close with the save prompt.
// CChildFrame (view/child_frame.h) is the window itself.
#pragma once

#include "model/services.h"
#include "view/commands.h"

#include <QMdiSubWindow>

#include <cstdint>
#include <functional>

class CConstructionDoc;
class ViewFrame;

class ConstructionWindow : public QMdiSubWindow, public DocumentView {
public:
    ConstructionWindow(ViewFrame* frame, CConstructionDoc* construction);
    ~ConstructionWindow() override;

    CConstructionDoc* Construction() const { return construction_; }
    // The commands this window handles first in the chain.
    CommandMap& Commands() { return commands_; }

    // The title of the construction as the window caption.
    void UpdateCaption();

    void Redraw() override;
    // One step of the automatic rotation of elapsed milliseconds.
    virtual void StepAutoRotation(std::uint32_t elapsed);
    // Switches the construction's automatic rotation.
    virtual void ToggleAutoRotation();
    // The cursor of the current tool over the client area.
    virtual void SetToolCursor() {}
    // Chooses where the view draws (0: after its size state) and makes the
    // OpenGL context there.
    virtual void SelectRenderTarget(int /*target*/) {}
    // After this window became the active one.
    virtual void OnActivated() {}
    // The view takes the keyboard (Shift and Ctrl for the 3D cursor, the
    // arrows, plus and minus); a window without one takes it itself.
    void TakeFocus();
    // While held, the frames asked for are drawn once by the last release.
    virtual void HoldFrames() {}
    virtual void ReleaseFrames() {}

protected:
    void closeEvent(QCloseEvent* event) override;

    ViewFrame* frame_;
    CConstructionDoc* construction_;
    CommandMap commands_;
};

// Holds a window's frames for a scope.
class FrameHold {
public:
    explicit FrameHold(ConstructionWindow* window) : window_(window)
    {
        if (window_ != nullptr)
            window_->HoldFrames();
    }
    ~FrameHold()
    {
        if (window_ != nullptr)
            window_->ReleaseFrames();
    }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

private:
    ConstructionWindow* window_;
};

// The construction window the frame makes for a new construction: a
// CChildFrame unless a test installs another maker.
using ConstructionWindowMaker = std::function<ConstructionWindow*(ViewFrame*, CConstructionDoc*)>;
void InstallConstructionWindowMaker(ConstructionWindowMaker maker);
ConstructionWindow* MakeConstructionWindow(ViewFrame* frame, CConstructionDoc* construction);
