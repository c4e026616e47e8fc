/*
 * Gives an existing point a new definition in two clicks. The first stores the old point as an
 * input; the second is only counted, and what it offers is read from the hover state and the 3D
 * cursor. RedefinePoint works on a copy of the element list, which is installed here on success.
 */
#include "tools/redefine_tool.h"

#include "dialogs/working_copy.h"
#include "model/document.h"
#include "model/element_list.h"
#include "platform/message_hook.h"
#include "tools/redefinition.h"
#include "tools/tool_click.h"
#include "view/tool_rules.h"
#include "view/app_state.h"
#include "view/child_frame.h"

namespace {

constexpr int kModeRedefine = 7;

}  // namespace

void RedefineStep(ToolClick& click)
{
    ToolPickState& pick = click.Pick();
    CConstructionDoc& doc = click.doc;
    if (pick.pickCount == 1) {
        // The old point is chosen; the new definition may be a vertex of a
        // regular polygon or polyhedron.
        pick.walkParts = 1;
        return;
    }
    if (pick.pickCount != 2)
        return;
    // The second click is never appended to the inputs, so slot 0 still holds the old point.
    CElement* old = click.Input(0);

    RedefineChoice choice;
    CElement* hovered = doc.hoverValid ? doc.hovered : nullptr;
    choice.hovered = hovered;
    if (hovered != nullptr && doc.proposedIntersection != nullptr && hovered == doc.proposedIntersection)
        choice.proposal = doc.proposedIntersection;
    else if (hovered != nullptr && hovered->kind != kKindPoint &&
             AcceptsPointOnHost(kModeRedefine, pick, hovered) && click.window != nullptr) {
        // HitTest has to come first: it receives the hover point that GetParameters then turns
        // into u and v.
        BoundVector ray;
        click.window->UnprojectPoint(click.x, click.y, &ray.origin, &ray.end);
        hovered->HitTest(click.x, click.y, ray, doc.projection, &doc.hoverPoint);
        hovered->GetParameters(doc.hoverPoint, &choice.u, &choice.v);
        choice.onHost = true;
    }
    choice.cursorValid = pick.cursor.valid != 0;
    choice.cursor = pick.cursor.position;

    CElementList* list = nullptr;
    const RedefineOutcome outcome = RedefinePoint(doc, old, choice, &list);
    // With the count back at 1, TakeInput raises it to 2 on the next click and the old point stays
    // picked.
    if (outcome == RedefineOutcome::Nothing) {
        // Nothing to redefine with: the tool still waits for the new definition.
        pick.pickCount = 1;
        return;
    }
    ::SetToolMode(kModeRedefine, 0, 0, 0);
    // The list is non-null only for Replaced, and this step owns it until it is handed to the
    // document.
    if (outcome == RedefineOutcome::Replaced)
        doc.ReplaceElementList(list, 1);
    else
        ShowMessage(DialogText(20410), MessageIcon::Error);
}
