// The element under the mouse: which elements may be hovered in the current
// tool, how the hits along the pick ray are ranked, and the intersection
// point proposed under the mouse when the tool may make points.
#pragma once

#include "kernel/types.h"
#include "view/app_state.h"

class CConstructionDoc;
class CElement;

// What the picking reads of the tool and writes back (the 3D cursor in the
// pointer tool).
struct HoverTool {
    int toolMode = 0;
    ToolPickState* pick = nullptr;
    int showHidden = 0;
};

// Updates the document's hover state for client pixel (x, y) whose pick ray
// is `ray` (near point first). True when something is or was hovered, so the
// window is to be redrawn.
bool PickHoverElement(CConstructionDoc& doc, const HoverTool& tool, int x, int y, BoundVector ray);

// Deletes *proposal, then looks for the nearest intersection point under the
// mouse of two elements (or three planar ones) hit by the ray. True with the
// new point in *proposal (owned by the caller) and its hit point in *hit.
bool PickIntersectionNearCursor(CConstructionDoc& doc, const HoverTool& tool, int x, int y, BoundVector ray,
                                CElement** proposal, Point3* hit);
