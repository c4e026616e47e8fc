/*
 * Single-click tools that edit, delete, or show and hide the hovered element; a click on nothing
 * is ignored. Deleting and toggling first make that element the whole selection and then run the
 * document's selection commands, while editing hands it straight to the property editor.
 */
#include "dialogs/element_editors.h"
#include "model/document.h"
#include "model/element_list.h"
#include "tools/redefine_tool.h"
#include "tools/tool_click.h"

namespace {

CElement* Hovered(const ToolClick& click)
{
    return click.doc.hoverValid ? click.doc.hovered : nullptr;
}

// Only the clicked element is selected.
bool SelectOnly(ToolClick& click)
{
    CElement* e = Hovered(click);
    if (e == nullptr || click.doc.elements == nullptr)
        return false;
    // Without this, elements selected earlier would be deleted or toggled along with the clicked
    // one.
    click.doc.elements->SelectAll(0, 1);
    e->selected = 1;
    return true;
}

}  // namespace

void EditToolStep(ToolClick& click)
{
    CElement* e = Hovered(click);
    if (e == nullptr)
        return;
    EditElementProperties(click.doc, e);
    ::SetToolMode(50, 1, 1, 0);
}

void DeleteToolStep(ToolClick& click)
{
    if (SelectOnly(click))
        click.doc.DeleteSelected();
}

void HideShowToolStep(ToolClick& click)
{
    if (SelectOnly(click))
        click.doc.ToggleSelectedVisibility();
}

void InstallEditTools()
{
    InstallToolStep(7, RedefineStep);
    InstallToolStep(50, EditToolStep);
    InstallToolStep(51, DeleteToolStep);
    InstallToolStep(52, HideShowToolStep);
}
