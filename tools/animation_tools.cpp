// The animation tool: a click on an animatable element adds it to the
// animation table or takes it out again.
#include "tools/interface_tools.h"

#include "dialogs/animation_dialog.h"
#include "dialogs/animation_step.h"
#include "model/document.h"
#include "model/element_list.h"
#include "tools/tool_click.h"

namespace {

// The document's tool mode whose clicks are routed to AnimationStep.
constexpr int kModeAnimation = 49;

void AnimationStep(ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    CElement* e = doc.hoverValid ? doc.hovered : nullptr;
    CAnimationDlg* dialog = TheAnimationDialog();
    if (e != nullptr && IsAnimatableElement(e) && doc.elements != nullptr) {
        AnimationEntry* table = doc.elements->animations;
        bool changed = false;
        // A negative index means the element has no entry yet. A click on one that is already
        // listed takes the other branch and removes it.
        if (CElementList::FindAnimation(e, table) < 0) {
            // Additions stop at kAnimationSlots - 1 entries, so this tool never fills the last
            // slot. A click on a new element then changes nothing, and the document is not marked
            // as modified.
            if (CElementList::CountAnimations(table) < kAnimationSlots - 1) {
                CElementList::AddAnimation(e, table);
                if (dialog != nullptr)
                    dialog->BeginRun();
                changed = true;
            }
        } else {
            CElementList::RemoveAnimation(e, table);
            changed = true;
        }
        if (changed) {
            doc.SetModified(1);
            if (dialog != nullptr)
                dialog->RefreshAnimationList();
        }
    }
    // Runs for every click, even one that hit nothing or met a full table, so a visible dialog
    // gets the focus back.
    if (dialog != nullptr && dialog->isVisible())
        dialog->FocusDialog();
}

}  // namespace

void InstallAnimationTool() { InstallToolStep(kModeAnimation, AnimationStep); }

void InstallInterfaceTools()
{
    InstallAnimationTool();
    InstallButtonTools();
    InstallTextTool();
}
