// The element editors: the properties editor of a right press (the text
// editor for a text element) and the editor a double click opens by
// construction code (point coordinates, free number, calculator, text editor).
#pragma once


class CConstructionDoc;
class CElement;

// Pointer tool, hover cleared; the text editor for a text element, the
// properties dialog for any other element. Null: nothing.
void EditElementProperties(CConstructionDoc& doc, CElement* element);
// The editor of a free point, coordinates, a free number or a calculated
// number; nothing for other codes. Null: nothing.
void EditElementOnDoubleClick(CConstructionDoc& doc, CElement* element);

