// What the construction model needs from the view, the application shell and
// the dialogs: a few operations behind small interfaces (implemented by those
// subsystems, by fakes in tests) and the application members the model reads.
#pragma once

#include "model/element.h"
#include "model/font.h"

#include <string>
#include <vector>

class CConstructionDoc;
class CElementList;
class ListCorrespondence;

// The window that shows one construction.
class DocumentView {
public:
    virtual ~DocumentView() = default;
    // Invalidates the whole client area and repaints it at once.
    virtual void Redraw() = 0;
};

// Operations of the shell and the dialogs. The defaults do what the model
// itself can do without them.
class ModelServices {
public:
    virtual ~ModelServices() = default;
    // The only change of the tool mode. The default sets the mode, forgets the
    // temporary points, deselects everything on the active construction, clears
    // its hover state, proposed intersection and drag snapshot and updates its
    // views.
    virtual void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro);
    // The construction's current list was replaced by another (an edit's
    // copy, an undo or redo, a save): whatever still points at elements of
    // the old list (the tool's picks, the dialogs) is carried over to their
    // counterparts in the new one (ListCorrespondence), or let go. The old
    // list still exists during the call. The default carries the pending
    // points' parents over and deletes the pending points when it cannot.
    virtual void ListReplaced(CConstructionDoc& construction, const CElementList* old);
    // An interface text by number; empty when there is none.
    virtual std::string GetLangText(int id);
    // The construction-list bar.
    virtual bool IsListBarVisible();
    virtual void RebuildList();
    // Opens the editor that suits the element (its properties, a free
    // number, a point's coordinates ...). The default opens nothing.
    virtual void EditElementProperties(CConstructionDoc& construction, CElement* element);
};

// Fonts and colours of new constructions.
struct ApplicationFonts {
    CFont textFont;
    COLORREF textColour = 0;
    CFont numberFont;
    COLORREF numberColour = 0;
    CFont buttonFont;
    COLORREF buttonColour = 0;
    CFont labelFont;
    COLORREF labelColour = 0;
};

// Members of the application object and the main frame that the model reads
// or writes.
struct ModelApplication {
    int showHiddenElements = 0;
    int oceiMacro = 1;        // an applied macro keeps its intermediate elements auxiliary
    int antiAliasing = 0;     // of a new construction
    int iterationDepth = 3;   // initial depth of a new iteration
    KindDefaultStyle currentKindDefaults[kKindCount];
    KindDefaultStyle factoryKindDefaults[kKindCount];
    ApplicationFonts currentFonts;
    // Points a tool in progress created in empty space, owned here until an
    // edit moves them into a list.
    std::vector<CElement*> temporaryPoints;
    int programVersion = 7001;
    int ToolMode = 0;
    CConstructionDoc* activeConstruction = nullptr;
    int viewerMode = 0;
    // Never null; the shell installs its own.
    ModelServices* services = nullptr;

    ModelApplication();
    ~ModelApplication();
    ModelApplication(const ModelApplication&) = delete;
    ModelApplication& operator=(const ModelApplication&) = delete;

    // Deletes the temporary points and empties the array.
    void ClearTemporaryPoints();
    // Points the temporary points' parents at their counterparts; false when
    // a parent has none (nothing is changed then).
    bool CarryTemporaryPoints(const ListCorrespondence& map);
};

ModelApplication& ModelApp();
// Installs the shell's services (null gives the defaults back).
void InstallModelServices(ModelServices* services);

// Forwarders to the installed services.
void SetToolMode(int mode, int selectButton, int resetCursorHeight, int keepMacro);
std::string GetLangText(int id);
