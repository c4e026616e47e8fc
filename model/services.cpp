/*
 * Connects the construction model to whatever shell is installed and holds the application state
 * they share. The free functions forward to the installed services, which start as the defaults,
 * so calls work before a shell exists. When an edit swaps the active construction's list, the
 * pending points' parents move to the new list's elements or the points are deleted.
 */
#include "model/services.h"

#include "model/document.h"
#include "model/element_list.h"

#include <algorithm>

namespace {

ModelServices& DefaultServices()
{
    static ModelServices defaults;
    return defaults;
}

}  // namespace

void ModelServices::SetToolMode(int mode, int, int, int)
{
    ModelApplication& app = ModelApp();
    app.ToolMode = mode;
    app.ClearTemporaryPoints();
    if (CConstructionDoc* doc = app.activeConstruction) {
        if (doc->elements != nullptr)
            doc->elements->SelectAll(0, 1);
        doc->ClearHover();
        doc->dragSnapshot = 0;
        doc->UpdateViews();
    }
}

void ModelServices::ListReplaced(CConstructionDoc& construction, const CElementList* old)
{
    ModelApplication& app = ModelApp();
    if (&construction != app.activeConstruction || app.temporaryPoints.empty())
        return;
    if (!app.CarryTemporaryPoints(ListCorrespondence(old, construction.elements)))
        app.ClearTemporaryPoints();
}

std::string ModelServices::GetLangText(int) { return std::string(); }

bool ModelServices::IsListBarVisible() { return false; }

void ModelServices::RebuildList() {}

void ModelServices::EditElementProperties(CConstructionDoc&, CElement*) {}

// Calling DefaultServices() here completes the defaults first, so static destruction removes them
// after the application.
ModelApplication::ModelApplication() : services(&DefaultServices()) {}

ModelApplication::~ModelApplication() { ClearTemporaryPoints(); }

void ModelApplication::ClearTemporaryPoints()
{
    for (CElement* p : temporaryPoints)
        delete p;
    temporaryPoints.clear();
}

bool ModelApplication::CarryTemporaryPoints(const ListCorrespondence& map)
{
    auto pending = [this](const CElement* e) {
        return std::find(temporaryPoints.begin(), temporaryPoints.end(), e) != temporaryPoints.end();
    };
    std::vector<std::pair<CElement**, CElement*>> moves;
    for (CElement* p : temporaryPoints) {
        for (int i = 0; i < p->parentCount; ++i) {
            CElement*& parent = p->parents[i];
            // A parent that is itself a pending point belongs to neither list and stays as it is.
            if (parent == nullptr || pending(parent))
                continue;
            CElement* c = map.Counterpart(parent);
            if (c == nullptr)
                return false;
            // Moves are only collected here and applied after the last lookup, so a missing
            // counterpart leaves each parent unchanged.
            moves.emplace_back(&parent, c);
        }
    }
    for (auto& [at, to] : moves)
        *at = to;
    return true;
}

ModelApplication& ModelApp()
{
    static ModelApplication app;
    return app;
}

void InstallModelServices(ModelServices* services)
{
    // The pointer is borrowed: an installed object must outlive its use here.
    ModelApp().services = services != nullptr ? services : &DefaultServices();
}

void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro)
{
    ModelApp().services->SetToolMode(mode, selectButton, resetCursorHeight, keepMacro);
}

std::string GetLangText(int id) { return ModelApp().services->GetLangText(id); }
