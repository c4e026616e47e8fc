#include "tools/tool_click.h"

#include "model/document.h"
#include "model/element_list.h"
#include "model/elements/button.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "view/app_state.h"
#include "view/child_frame.h"
#include "view/tool_rules.h"

#include <map>

namespace {

enum : int {
    kModeRunMacro = 1,
    kModeFreePoint = 5,
    kModeIntersection = 6,
    kModeRedefine = 7,
    kModePolygon = 19,
    kModeSurfaceIntersection = 17,
    kModeMoveByNumber = 37,
};

std::map<int, ToolStep>& InstalledSteps()
{
    static std::map<int, ToolStep> steps;
    return steps;
}

// Modes whose clicks this file and its two neighbours handle, or whose tool
// needs no click at all (the pointer, the typed-point dialog, the camera tools).
bool BuiltHere(int mode)
{
    return mode == 0 || mode == kModeFreePoint || mode == kModeIntersection || mode == 8 ||
           (mode >= 9 && mode <= 31) || mode == kModeMoveByNumber || (mode >= 46 && mode <= 48);
}

void Redraw(const ToolClick& click)
{
    if (click.window != nullptr)
        click.window->Redraw();
}

// Step 1: the pointer presses a button when the mouse is on its face.
bool PressButton(ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    if (click.Mode() != 0 || !doc.hoverValid || doc.hovered == nullptr || doc.hovered->kind != kKindButton)
        return false;
    // The hover's hit test found the mouse inside the 3-pixel rim.
    const auto* button = dynamic_cast<const CButtonElement*>(doc.hovered);
    if (button == nullptr || !button->hover)
        return false;
    doc.PressButtonElement(doc.hovered);
    return true;
}

// A polygon's chosen vertices are not hovered before it can close; a click
// on one then adds nothing, rather than a second vertex at the same place.
bool OverChosenVertex(const ToolClick& click)
{
    if (click.Mode() != kModePolygon || click.window == nullptr)
        return false;
    BoundVector ray;
    click.window->UnprojectPoint(click.x, click.y, &ray.origin, &ray.end);
    for (CElement* const* e = click.Pick().toolInputs.data(); *e != nullptr; ++e) {
        Point3 at;
        if ((*e)->HitTest(click.x, click.y, ray, click.doc.projection, &at))
            return true;
    }
    return false;
}

// Step 2: the point a click of the tool makes or takes; null when none.
CElement* AutomaticPoint(ToolClick& click)
{
    CConstructionDoc& doc = click.doc;
    ToolPickState& pick = click.Pick();
    const int mode = click.Mode();
    if (mode == kModeFreePoint || mode == kModeRedefine ||
        !ToolAcceptsAutoPoint(mode, pick, doc.hoverValid ? doc.hovered : nullptr))
        return nullptr;
    // Full lists refuse the pick rather than keep a point no input names.
    if (static_cast<int>(click.app.temporaryPoints.size()) >= kMaxToolPicks ||
        CountPicks(pick.toolInputs.data()) >= kMaxToolPicks)
        return nullptr;
    CElement* point = nullptr;
    if (!doc.hoverValid) {
        if (!pick.cursor.valid || OverChosenVertex(click))
            return nullptr;
        auto* free = new CPointElement(10000, doc.kindDefaults[kKindPoint], 0);
        free->position = pick.cursor.position;
        free->Compute(doc.elements, doc.angleMode, doc.unitScale);
        point = free;
    } else if (doc.proposedIntersection != nullptr && doc.hovered == doc.proposedIntersection) {
        point = doc.proposedIntersection;
        doc.proposedIntersection = nullptr;  // the pending points own it now
    } else if (doc.hovered != nullptr && AcceptsPointOnHost(mode, pick, doc.hovered)) {
        point = MakePointOnHost(click, doc.hovered);
        if (point == nullptr)
            return nullptr;
        doc.hovered = point;
        doc.hoverValid = 0;
    }
    if (point != nullptr)
        click.app.temporaryPoints.push_back(point);
    return point;
}

// Step 3: the point moved by a number takes a circle only when its point
// lies on it by construction.
bool RefusedCircle(const ToolClick& click)
{
    const CConstructionDoc& doc = click.doc;
    if (click.Mode() != kModeMoveByNumber || !doc.hoverValid || doc.hovered == nullptr ||
        doc.hovered->kind != kKindCircle)
        return false;
    CElement* first = click.Input(0);
    return first != nullptr && !LiesOnByConstruction(first, doc.hovered);
}

// Step 4: the clicked element becomes an input.
void TakeInput(ToolClick& click, CElement* automatic)
{
    CConstructionDoc& doc = click.doc;
    ToolPickState& pick = click.Pick();
    const int mode = click.Mode();
    if (mode != kModeRunMacro && (mode < 6 || mode > 41))
        return;
    if (mode == kModeRedefine && pick.pickCount > 0) {
        if (pick.pickCount == 1)
            pick.pickCount = 2;
        return;
    }
    if (!doc.hoverValid && automatic == nullptr)
        return;
    click.clicked = doc.hoverValid ? doc.hovered : automatic;
    if (click.clicked == nullptr)
        return;
    CElement** inputs = pick.toolInputs.data();
    if (!HasPick(inputs, click.clicked)) {
        if (AppendPick(inputs, click.clicked)) {
            ++pick.pickCount;
            click.added = true;
        }
    } else if (mode == kModePolygon && pick.pickCount > 2 && doc.hoverValid) {
        click.close = true;
    }
    Redraw(click);
}

// Step 5.
void Dispatch(ToolClick& click)
{
    const int mode = click.Mode();
    if (mode == kModeFreePoint)
        FreePointStep(click);
    else if (mode == kModeIntersection)
        IntersectionPointStep(click);
    else if (mode == kModeSurfaceIntersection)
        SurfaceIntersectionStep(click);
    else if ((mode >= 9 && mode <= 31) || mode == kModeMoveByNumber)
        ConstructionStep(click);
    else if (auto it = InstalledSteps().find(mode); it != InstalledSteps().end() && it->second)
        // Macros, iteration, redefinition, transformations, measures,
        // calculator letters, text, animation, editors and buttons.
        it->second(click);
    // 0 pointer, 8 typed points, 46..48 camera tools: nothing.
}

void RunToolClick(ToolClick& click)
{
    if (click.doc.elements == nullptr)
        return;
    if (PressButton(click))
        return;
    CElement* automatic = AutomaticPoint(click);
    if (!RefusedCircle(click))
        TakeInput(click, automatic);
    click.inputCount = CountPicks(click.Pick().toolInputs.data());
    Dispatch(click);
}

}  // namespace

// ---- ToolClick

ToolPickState& ToolClick::Pick() const { return app.pick; }
int ToolClick::Mode() const { return app.ToolMode; }

CElement* ToolClick::Input(int i) const
{
    const CElement* const* inputs = app.pick.toolInputs.data();
    for (int k = 0; k < i; ++k)
        if (inputs[k] == nullptr)
            return nullptr;
    return app.pick.toolInputs[static_cast<std::size_t>(i)];
}

void ToolClick::Reset() const { ::SetToolMode(app.ToolMode, 0, 1, 0); }

CElement* ToolClick::Commit(CElement* element, CElement* second) const { return doc.AddNewElements(element, second); }

CElement* ToolClick::CommitChain(CElement* first, int count) const { return doc.AddElementChain(first, count); }

// ---- Lists and kinds

bool AppendPick(CElement** list, CElement* e)
{
    const int n = CountPicks(list);
    if (n >= kMaxToolPicks)
        return false;
    list[n] = e;
    list[n + 1] = nullptr;
    return true;
}

int CountPicks(CElement* const* list)
{
    int n = 0;
    while (list[n] != nullptr)
        ++n;
    return n;
}

bool HasPick(CElement* const* list, const CElement* e)
{
    for (int i = 0; list[i] != nullptr; ++i)
        if (list[i] == e)
            return true;
    return false;
}

void SetOnlyKinds(ToolPickState& pick, std::initializer_list<int> kinds)
{
    for (int& k : pick.pickableKinds)
        k = 0;
    SetKinds(pick, kinds, 1);
}

void SetKinds(ToolPickState& pick, std::initializer_list<int> kinds, int value)
{
    for (int k : kinds)
        pick.pickableKinds[k] = value;
}

// ---- Points on objects

CElement* MakePointOnHost(ToolClick& click, CElement* host)
{
    if (click.window == nullptr || host == nullptr)
        return nullptr;
    CConstructionDoc& doc = click.doc;
    BoundVector ray;
    click.window->UnprojectPoint(click.x, click.y, &ray.origin, &ray.end);
    host->HitTest(click.x, click.y, ray, doc.projection, &doc.hoverPoint);
    auto* point = new CPointOnObject(doc.kindDefaults[kKindPoint]);
    point->parents[0] = host;
    host->GetParameters(doc.hoverPoint, &point->parameterU, &point->parameterV);
    point->Compute(doc.elements, doc.angleMode, doc.unitScale);
    return point;
}

// ---- The dispatcher

void OnToolClick(CChildFrame& window, int x, int y, int flags)
{
    CConstructionDoc* doc = window.Construction();
    AppState* app = TheAppState();
    if (doc == nullptr || app == nullptr)
        return;
    ToolClick click{*app, *doc, &window};
    click.x = x;
    click.y = y;
    click.flags = flags;
    RunToolClick(click);
}

// ---- Tools of other parts

void InstallToolStep(int mode, ToolStep step)
{
    if (step)
        InstalledSteps()[mode] = std::move(step);
    else
        InstalledSteps().erase(mode);
}

RegularToolDialogs& RegularDialogs()
{
    static RegularToolDialogs dialogs;
    return dialogs;
}

bool ToolCommandAvailable(int mode)
{
    if (mode == 20)
        return bool(RegularDialogs().polygonSides);
    if (mode == 24)
        return bool(RegularDialogs().polyhedronType);
    if (BuiltHere(mode))
        return true;
    const auto it = InstalledSteps().find(mode);
    return it != InstalledSteps().end() && bool(it->second);
}
