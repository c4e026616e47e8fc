// Small rules shared by the tool clicks and the hover picking: whether a
// click may make a point by itself, whether a new point may go on the element
// under the mouse, and which intersection point two or three elements make.
#pragma once

#include "view/app_state.h"

class CConstructionDoc;
class CElement;
class CIntersectionPoint;

// The point flag is set and no other pickable-kind flag (kinds 0 and 2..22).
bool OnlyPointsPickable(const ToolPickState& pick);

// Whether a click of the tool may make an automatic point (a free point at the
// 3D cursor, a proposed intersection or a point on the element under the
// mouse). hovered: the element under the mouse, or null.
bool ToolAcceptsAutoPoint(int toolMode, const ToolPickState& pick, const CElement* hovered);

// Whether the tool may put a new point on the element instead of taking the
// element itself.
bool AcceptsPointOnHost(int toolMode, const ToolPickState& pick, const CElement* element);

// The intersection point of a and b (and c, three planar elements) with the
// given solution index (0 or 1) and the construction's point appearance; null
// when the elements make none. Not part of any list yet.
CIntersectionPoint* MakeIntersectionPoint(const CConstructionDoc& doc, CElement* a, CElement* b, CElement* c,
                                          int index);
// The code MakeIntersectionPoint gives, with a and b in parent order; 0 for none.
int IntersectionCodeOf(CElement** a, CElement** b, CElement* c, int index);
