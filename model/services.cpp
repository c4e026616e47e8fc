#include "model/services.h"

#include "model/document.h"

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

std::string ModelServices::GetLangText(int) { return std::string(); }

bool ModelServices::IsListBarVisible() { return false; }

void ModelServices::RebuildList() {}

void ModelServices::EditElementProperties(CConstructionDoc&, CElement*) {}

ModelApplication::ModelApplication() : services(&DefaultServices()) {}

ModelApplication::~ModelApplication() { ClearTemporaryPoints(); }

void ModelApplication::ClearTemporaryPoints()
{
    for (CElement* p : temporaryPoints)
        delete p;
    temporaryPoints.clear();
}

ModelApplication& ModelApp()
{
    static ModelApplication app;
    return app;
}

void InstallModelServices(ModelServices* services)
{
    ModelApp().services = services != nullptr ? services : &DefaultServices();
}

void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro)
{
    ModelApp().services->SetToolMode(mode, selectButton, resetCursorHeight, keepMacro);
}

std::string GetLangText(int id) { return ModelApp().services->GetLangText(id); }
