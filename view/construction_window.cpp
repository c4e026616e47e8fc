/*
 * Ties a construction to its MDI window. The constructor makes the window the construction's view;
 * a confirmed close or the destructor undoes that. After a confirmed close construction_ is null,
 * so the caption, the rotation switch and a second close test it first.
 */
#include "view/construction_window.h"

#include "view/child_frame.h"

#include "model/document.h"
#include "platform/win1252.h"
#include "view/app_state.h"
#include "view/view_frame.h"

#include <QApplication>
#include <QCloseEvent>

#include <utility>

namespace {

ConstructionWindowMaker& Maker()
{
    // Built on the first call, so a maker can be installed even during static initialisation.
    static ConstructionWindowMaker maker;
    return maker;
}

}  // namespace

ConstructionWindow::ConstructionWindow(ViewFrame* frame, CConstructionDoc* construction)
    : frame_(frame), construction_(construction)
{
    // Qt deletes the window once a close is accepted; an ignored close leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ConstructionWindow"));
    // Without an icon of its own the title bar shows the style's standard one.
    if (!QApplication::windowIcon().isNull())
        setWindowIcon(QApplication::windowIcon());
    construction_->view = this;
    UpdateCaption();
    commands_.Add(kCmdClose, [this](std::uint32_t) { close(); });
}

ConstructionWindow::~ConstructionWindow()
{
    // A view pointer that names another window by now is left alone.
    if (construction_ != nullptr && construction_->view == this)
        construction_->view = nullptr;
}

void ConstructionWindow::UpdateCaption()
{
    if (construction_ != nullptr)
        setWindowTitle(Win1252ToQString(construction_->title));
}

void ConstructionWindow::Redraw() { update(); }

void ConstructionWindow::TakeFocus()
{
    QWidget* view = widget();
    if (view != nullptr && view->focusPolicy() != Qt::NoFocus)
        view->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void ConstructionWindow::StepAutoRotation(std::uint32_t) {}

void ConstructionWindow::ToggleAutoRotation()
{
    if (construction_ == nullptr)
        return;
    construction_->autoRotation = construction_->autoRotation ? 0 : 1;
    if (construction_->autoRotation)
        frame_->StartAnimationClock();
    else
        frame_->StopAnimationClock();
}

void ConstructionWindow::closeEvent(QCloseEvent* event)
{
    if (construction_ == nullptr) {
        event->accept();
        return;
    }
    // Nothing here turns the rotation on again when the prompt below refuses the close.
    if (construction_->autoRotation)
        ToggleAutoRotation();
    frame_->HideModelessDialogs();
    if (!frame_->ConfirmClose(construction_)) {
        event->ignore();
        return;
    }
    AppState& app = frame_->State();
    // construction_ is emptied before the deletion, so neither the destructor nor another close
    // event reaches the deleted construction. The links from the view and the application state go
    // first too.
    CConstructionDoc* doc = std::exchange(construction_, nullptr);
    doc->view = nullptr;
    if (app.ActiveConstruction == doc)
        app.ActiveConstruction = nullptr;
    app.DeleteConstruction(doc);
    frame_->OnConstructionWindowClosed(this);
    event->accept();
}

void InstallConstructionWindowMaker(ConstructionWindowMaker maker) { Maker() = std::move(maker); }

ConstructionWindow* MakeConstructionWindow(ViewFrame* frame, CConstructionDoc* construction)
{
    if (Maker())
        return Maker()(frame, construction);
    return new CChildFrame(frame, construction);
}
