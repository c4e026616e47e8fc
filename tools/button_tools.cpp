// The show/hide button and movement button tools: clicks on elements collect
// the button's targets, a click in empty space places the button there.
#include "tools/interface_tools.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/button.h"
#include "model/services.h"
#include "platform/message_hook.h"
#include "platform/win1252.h"
#include "tools/tool_click.h"
#include "view/app_state.h"
#include "view/child_frame.h"

namespace {

constexpr int kModeShowHideButton = 53;
constexpr int kModeMotionButton = 54;
constexpr int kPointOnObject = 11500;

void Redraw(const ToolClick& click)
{
    if (click.window != nullptr)
        click.window->Redraw();
}

// The list must end in null. Elements after the match move down one place and the terminator moves
// with them: removing b from {a, b, c, null} gives {a, c, null}. An element that is not in the
// list leaves it unchanged.
void RemovePick(CElement** list, const CElement* e)
{
    int i = 0;
    while (list[i] != nullptr && list[i] != e)
        ++i;
    for (; list[i] != nullptr; ++i)
        list[i] = list[i + 1];
}

// An empty text becomes no value, so the button's name stays unset instead of being an empty
// string.
std::optional<std::string> Caption(int textId)
{
    std::string text = GetLangText(textId);
    if (text.empty())
        return std::nullopt;
    return text;
}

void ShowHideButtonStep(ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    ToolPickState& pick = click.Pick();
    CElement** inputs = pick.toolInputs.data();
    if (doc.hoverValid && doc.hovered != nullptr) {
        // A second click on a chosen target takes it back. The count is then taken afresh from the
        // list, which suits both branches.
        if (HasPick(inputs, doc.hovered))
            RemovePick(inputs, doc.hovered);
        else
            AppendPick(inputs, doc.hovered);
        pick.pickCount = CountPicks(inputs);
        Redraw(click);
        return;
    }
    const int n = CountPicks(inputs);
    if (n < 1)
        return;
    auto* button = new CShowHideButton(doc.kindDefaults[kKindButton], n, inputs, doc.buttonColour, &doc.buttonFont);
    button->x = click.x;
    button->y = click.y;
    button->name = Caption(10915);
    // Works on the element Commit hands back, not on the local pointer; the cast skips the action
    // when that is null or of another type.
    if (auto* mine = dynamic_cast<CShowHideButton*>(click.Commit(button))) {
        // Made once: each target's visibility turns to the opposite of what
        // it was when the button was made.
        mine->state = 0;
        mine->Action(doc.elements, doc.angleMode, doc.unitScale);
    }
    Redraw(click);
}

void MotionButtonStep(ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    ToolPickState& pick = click.Pick();
    CElement** inputs = pick.toolInputs.data();
    if (doc.hoverValid && doc.hovered != nullptr) {
        // Clicking a chosen element again does not remove it, unlike in the show/hide tool.
        // Positions matter here because the list is read as pairs, and the count grows only when
        // the append succeeds.
        if (!HasPick(inputs, doc.hovered) && AppendPick(inputs, doc.hovered))
            ++pick.pickCount;
        Redraw(click);
        return;
    }
    const int n = CountPicks(inputs);
    if (n < 1)
        return;
    if (CheckIndependentPairs(doc, inputs)) {
        auto* button = new CMotionButton(doc.kindDefaults[kKindButton], n, inputs, doc.buttonColour, &doc.buttonFont);
        button->x = click.x;
        button->y = click.y;
        button->name = Caption(10925);
        if (auto* mine = dynamic_cast<CButtonElement*>(click.Commit(button)))
            mine->state = 0;
        Redraw(click);
        return;
    }
    ShowMessage(Win1252ToQString(GetLangText(20660)), MessageIcon::Error, MessageButtons::Ok);
    // The message box took the real release of the press.
    if (click.window != nullptr)
        click.window->OnLButtonUp(0, click.x, click.y);
    ::SetToolMode(kModeMotionButton, 1, 1, 0);
}

}  // namespace

bool CheckIndependentPairs(CConstructionDoc& construction, CElement* const* list)
{
    CElementList* elements = construction.elements;
    if (list == nullptr || list[0] == nullptr || elements == nullptr)
        return false;
    // An odd list is caught at its terminator before the step of two can jump past it: for {a, b,
    // c, null}, i = 2 finds list[3] null and returns false.
    for (int i = 0; list[i] != nullptr; i += 2) {
        CElement* a = list[i];
        CElement* b = list[i + 1];
        if (b == nullptr)
            return false;
        // Marks left by the previous pair would otherwise reject this one.
        elements->ClearMarks();
        // The second element fails if it is marked as an ancestor or a descendant of the first.
        // For a point on an object the ancestors stay unmarked, so its host is allowed as the
        // second.
        if (a->code != kPointOnObject)
            elements->MarkAncestors(a, 0);
        elements->MarkDescendants(a, 0);
        if (b->mark)
            return false;
    }
    return true;
}

void InstallButtonTools()
{
    InstallToolStep(kModeShowHideButton, ShowHideButtonStep);
    InstallToolStep(kModeMotionButton, MotionButtonStep);
}
