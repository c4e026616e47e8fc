// The tool-click dispatcher: one left press in a construction window becomes
// a step of the current tool. It presses buttons under the pointer, makes the
// automatic points, collects the tool's inputs and hands over to the step of
// the current tool, which builds and commits new elements once it has them.
#pragma once

#include "kernel/types.h"

#include <functional>
#include <initializer_list>

class CChildFrame;
class CConstructionDoc;
class CElement;
class AppState;
struct ToolPickState;

inline constexpr int kMaxToolPicks = 9999;  // inputs and pending points, each

// One click as the tool steps see it.
struct ToolClick {
    AppState& app;
    CConstructionDoc& doc;
    CChildFrame* window;  // the pick ray and the redraws; null without a view
    int x = 0;
    int y = 0;
    int flags = 0;            // the press's key flags (Ctrl 8)
    CElement* clicked = nullptr;  // the hovered element or this click's automatic point
    bool added = false;       // this click added an input
    bool close = false;       // this click closes a polygon
    int inputCount = 0;       // inputs before the tool step

    ToolPickState& Pick() const;
    int Mode() const;
    CElement* Input(int i) const;
    bool Ctrl() const { return (flags & 8) != 0; }
    // Resets the tool without building (keeps the mode, resets the cursor height).
    void Reset() const;
    // Commits through the document; pending points come first.
    CElement* Commit(CElement* element, CElement* second = nullptr) const;
    CElement* CommitChain(CElement* first, int count) const;
};

// The child window's left press (client pixels, key flags of the press).
void OnToolClick(CChildFrame& window, int x, int y, int flags);

// A new point on the host at the click (its parameters from the pick ray's
// hit); computed at once. Null when the host does not take the click.
CElement* MakePointOnHost(ToolClick& click, CElement* host);

// A new element of a code whose class has fixed parents (points, straight
// elements, circles, arcs, conics, planes, spheres, cylinders, cones), in the
// document's row of its kind; its parents are left for the caller. Null for
// other codes.
CElement* NewToolElement(CConstructionDoc& doc, int code);

// Appends to a null-ended pick list unless it is full; false when full.
bool AppendPick(CElement** list, CElement* e);
int CountPicks(CElement* const* list);
bool HasPick(CElement* const* list, const CElement* e);

// ---- Pickable kinds.
void SetOnlyKinds(ToolPickState& pick, std::initializer_list<int> kinds);
void SetKinds(ToolPickState& pick, std::initializer_list<int> kinds, int value);

// ---- The tool steps (construction_tools.cpp, intersection_tools.cpp).
void FreePointStep(ToolClick& click);
void ConstructionStep(ToolClick& click);
void IntersectionPointStep(ToolClick& click);
void SurfaceIntersectionStep(ToolClick& click);

// The locus tool's check: the traced object, its driver and a second driver
// or null.
bool CheckLocusInputs(CConstructionDoc& doc, CElement* object, CElement* driver, CElement* second);

// ---- Tools of other parts of the program.
// A tool's click step installed from outside (the transformations, measures,
// editors, macro, iteration, animation, button and text tools). Until one is
// installed, the tool's command stays disabled and its clicks do nothing.
using ToolStep = std::function<void(ToolClick&)>;
void InstallToolStep(int mode, ToolStep step);

// The dialogs of the regular polygon and regular polyhedron tools; an empty
// one keeps its tool's command disabled.
struct RegularToolDialogs {
    std::function<int()> polygonSides;    // 3..20, 0 when cancelled
    std::function<int()> polyhedronType;  // 10700, 10705, 10710, 10715, 10720; 0 when cancelled
};
RegularToolDialogs& RegularDialogs();

// Whether clicks of the mode do what the tool is for (its command is enabled
// only then).
bool ToolCommandAvailable(int mode);
