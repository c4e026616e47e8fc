/*
 * Keeps a pointer to the live AppState, set by its constructor, and binds its references to
 * ModelApp's members, so both names share one storage.
 */
#include "view/app_state.h"

#include "model/services.h"

namespace {
AppState* g_state = nullptr;
}

AppState::AppState()
    : ActiveConstruction(ModelApp().activeConstruction),
      ToolMode(ModelApp().ToolMode),
      temporaryPoints(ModelApp().temporaryPoints),
      ShowHidden(ModelApp().showHiddenElements)
{
    g_state = this;
}

AppState::~AppState()
{
    // An instance that a newer one has replaced must leave the newer registration alone.
    if (g_state == this)
        g_state = nullptr;
}

void AppState::EditElementOnDoubleClick(CConstructionDoc&, CElement*) {}

AppState* TheAppState() { return g_state; }
