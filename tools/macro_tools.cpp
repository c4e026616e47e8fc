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
    if (MacroApplicable(*macro, pick.toolInputs.data()))
        click.doc.ApplyMacro(macro, pick.toolInputs.data());
    else
        ::SetToolMode(kModeRunMacro, 1, 1, 1);  // wait for the first input again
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
    if (e->mark) {
        TogglePick(click, e);
        return;
    }
    ShowMessage(click.app.GetLangText(40065), MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace

void InstallMacroTools()
{
    InstallToolStep(kModeRunMacro, RunMacroStep);
    InstallToolStep(kModeInitial, InitialObjectStep);
    InstallToolStep(kModeFinal, FinalObjectStep);
}
