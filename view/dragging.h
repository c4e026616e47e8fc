// Direct edits in the pointer tool: dragging elements (free points follow the
// 3D cursor, points on objects slide along their hosts, screen objects move
// by the mouse's pixels), the key edits of selected screen objects, free
// numbers and iterations, and where a new measure number goes. Every gesture
// is one undo step: its first edit takes a snapshot of the list.
#pragma once

#include "kernel/types.h"
#include "model/element_list.h"
#include "view/app_state.h"

#include <QPoint>

#include <functional>

class CConstructionDoc;
class CElement;

// 0 for a button with the pointer on its face (pressing runs it instead); 1
// for any other element. For none: 1 when the construction holds a screen object.
bool CanDragElement(const CConstructionDoc& doc, const CElement* element);
// Moves a screen object's place and box by pixels; other elements stay.
void MoveScreenObject(CElement* element, int dx, int dy);
// A free point moved by to - from.
void MovePointByVector(CElement* point, Point3 from, Point3 to);

// The first edit of a gesture: one undo record with the list as it was, the
// selection kept on the copy that becomes current; the copy of element (null
// for none). Later edits of the gesture change the copy in place.
CElement* TakeGestureSnapshot(CConstructionDoc& doc, CElement* element);

// One element drag; what a drag moves is found at its first step.
class ElementDrag {
public:
    // The pick ray of the step's mouse point; false when there is none.
    using RayFunction = std::function<bool(BoundVector* ray)>;

    // One step to client pixel (x, y) from (lastX, lastY); the free points
    // move by the 3D cursor's last motion. False when nothing was dragged
    // (nothing hovered, or a button's face). The list is recomputed; the
    // caller redraws.
    bool Step(CConstructionDoc& doc, const Cursor3D& cursor, int x, int y, int lastX, int lastY,
              const RayFunction& rayAt);
    // Forgets the targets of the last gesture.
    void Reset();
    const DragTargets& Targets() const { return targets_; }

private:
    DragTargets targets_;
    const CElementList* list_ = nullptr;
    const CElement* hovered_ = nullptr;
};

// The Ctrl pan: every top-level screen object moves by (dx, dy) pixels, as
// one step of the gesture; false when the construction holds none.
bool MoveAllScreenObjects(CConstructionDoc& doc, int dx, int dy);

// Key edits of the pointer tool; each answers whether it changed anything
// (the list is then recomputed; the caller redraws).
// Every selected top-level screen object moves by (dx, dy) pixels.
bool NudgeScreenObjects(CConstructionDoc& doc, int dx, int dy);
// Every selected free number steps up (direction 1) or down (-1) by its step.
bool StepSelectedNumbers(CConstructionDoc& doc, int direction);
// Every selected iteration's count steps by one, never below 1.
bool StepSelectedIterations(CConstructionDoc& doc, int direction);

// Where a new measure number goes: 10 pixels below the lowest measure or
// coordinates box at x = 10, or the given point when that would pass the
// window's bottom (client height).
QPoint NextScreenObjectPosition(const CConstructionDoc& doc, int showHidden, int clientHeight, int x, int y);
