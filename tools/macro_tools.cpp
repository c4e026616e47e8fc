// Running a macro kind by kind, and toggling the initial and final objects
// of a new macro.
#include "tools/macro_iteration_tools.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/files/macro_record.h"
#include "platform/message_hook.h"
#include "tools/tool_click.h"
#include "view/app_state.h"
#include "view/child_frame.h"

#include <vector>

namespace {

constexpr int kModeRunMacro = 1;
constexpr int kModeInitial = 2;
constexpr int kModeFinal = 3;

void RunMacroStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    MacroSlot* macro = pick.RunningMacro;
    if (macro == nullptr || macro->body == nullptr)
        return;
    if (pick.pickCount < macro->inputCount &&
        pick.pickCount < static_cast<int>(macro->inputKinds.size())) {
        for (int& k : pick.pickableKinds)
            k = 0;
        const int kind = macro->inputKinds[static_cast<std::size_t>(pick.pickCount)];
        if (kind >= 0 && kind < kKindCount)
            pick.pickableKinds[kind] = 1;
        return;
    }
    if (pick.pickCount < macro->inputCount)
        return;
    // Inputs that fit no element of the body (a free point as a locus's
    // driver) only leave that element undefined. Inputs of other kinds than
    // recorded cannot be picked; they would be no inputs at all.
    if (MacroApplicable(*macro, pick.toolInputs.data()))
        click.doc.ApplyMacro(macro, pick.toolInputs.data());
    else
        ::SetToolMode(kModeRunMacro, 1, 1, 1);
}

void TogglePick(ToolClick& click, CElement* e)
{
    CElement** inputs = click.Pick().toolInputs.data();
    if (HasPick(inputs, e)) {
        int w = 0;
        for (int r = 0; inputs[r] != nullptr; ++r)
            if (inputs[r] != e)
                inputs[w++] = inputs[r];
        inputs[w] = nullptr;
    } else {
        AppendPick(inputs, e);
    }
    if (click.window != nullptr)
        click.window->Redraw();
}

CElement* Hovered(const ToolClick& click) { return click.doc.hoverValid ? click.doc.hovered : nullptr; }

void InitialObjectStep(ToolClick& click)
{
    if (CElement* e = Hovered(click))
        TogglePick(click, e);
}

void FinalObjectStep(ToolClick& click)
{
    CElement* e = Hovered(click);
    if (e == nullptr)
        return;
    // Built from the initial objects alone? The marks of the opening may be
    // gone (a press clears them), so they are made again here.
    CElementList* list = click.doc.elements;
    if (list == nullptr)
        return;
    const std::vector<CElement*>& initial = click.Pick().MacroInitialObjects;
    std::vector<CElement*> known(static_cast<std::size_t>(list->Count()) + initial.size(), nullptr);
    for (std::size_t i = 0; i < initial.size() && initial[i] != nullptr; ++i)
        known[i] = initial[i];
    list->MarkConstructibleFrom(known.data());
    const bool constructible = e->mark != 0;
    if (constructible) {
        TogglePick(click, e);
        return;
    }
    ShowMessage(click.app.GetLangText(40065), MessageIcon::Warning, MessageButtons::Ok);
    // The message box took the real release of the press.
    if (click.window != nullptr)
        click.window->OnLButtonUp(0, click.x, click.y);
}

}  // namespace

void InstallMacroTools()
{
    InstallToolStep(kModeRunMacro, RunMacroStep);
    InstallToolStep(kModeInitial, InitialObjectStep);
    InstallToolStep(kModeFinal, FinalObjectStep);
}
