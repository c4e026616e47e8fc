// DXF R12 export: the visible geometry of a construction as LINE, CIRCLE,
// ARC, TEXT entities, 3D polylines and meshes on layer "0".
#pragma once

#include "kernel/types.h"

#include <string>

class CConstructionDoc;
class CElement;

// 0 written, 1 the file cannot be written (nothing replaces an older file).
int ExportDxf(CConstructionDoc* document, const std::string& path);
// The whole drawing as it would be written.
std::string DxfDrawing(CConstructionDoc* document);
// 1 while an export runs.
int DxfExportInProgress();

// The element's entities, for an export in progress (iterations call it for
// the elements of their passes); nothing outside an export.
void WriteDxfElement(CElement* element, COLORREF colour);

// Nearest AutoCAD Color Index of an 0x00BBGGRR colour; the lower index on ties.
int NearestAciColor(COLORREF c);
// The arbitrary-axis rule: object x and y axes for the unit normal n.
void DxfObjectAxes(Point3 n, Point3* ax, Point3* ay);
// A real as the drawing writes it: 12 significant digits, a point, no -0.
std::string DxfReal(double v);
