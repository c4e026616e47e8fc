// The transformation tools: central, axial and plane symmetry, translation
// and rotation. Images of one clicked element, or of the whole selection when
// the tool is chosen with elements selected; each use is one undo step.
#pragma once

class CConstructionDoc;
class CElement;
struct ToolClick;

// Point, vector, segment, line, ray, circle, arc, conic, plane, polygon,
// sphere, cylinder, cone.
bool IsTransformableKind(const CElement* element);
// 10800 + 10 * slot + (mode - 32); 0 outside modes 32..36 or for a kind
// without a slot.
int TransformConstructionCode(int mode, int kind);
// A new image of element in the document's row of its kind, with the source's
// appearance; parents (element, operand) or, for a rotation, (element,
// operand, second). Not in any list; null for a kind that has no image.
CElement* MakeTransformedElement(CConstructionDoc& doc, int mode, CElement* element, CElement* operand,
                                 CElement* second);
// Takes the selected transformable elements of the current list (the parts
// of regular polygons and polyhedra in their place) as the tool's inputs and
// deselects everything; answers their number, 0 outside modes 32..36.
int PreselectElementsForTransform(CConstructionDoc* doc, int mode);
// Builds and commits the images of the current inputs in one undo step.
// auxiliaryVector: the translation vector this use appended to the list.
void ApplyTransformation(const ToolClick& click, int mode, bool preselected, CElement* auxiliaryVector);

// Installs the click steps of modes 32..36.
void InstallTransformationTools();
