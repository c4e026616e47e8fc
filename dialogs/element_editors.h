// The element editors: the properties editor of a right press (the text
// editor for a text element) and the editor a double click opens by
// construction code (point coordinates, free number, calculator).
#pragma once

#include <functional>

class CConstructionDoc;
class CElement;

// Pointer tool, hover cleared; the text editor for a text element, the
// properties dialog for any other element. Null: nothing.
void EditElementProperties(CConstructionDoc& doc, CElement* element);
// The editor of a free point, coordinates, a free number or a calculated
// number; nothing for other codes. Null: nothing.
void EditElementOnDoubleClick(CConstructionDoc& doc, CElement* element);

// Editors that other parts of the program provide: the text editor of a text
// element and the calculator editing a calculated number. Until one is
// installed, that editor does not open.
struct ElementEditorHooks {
    std::function<void(CConstructionDoc& doc, CElement* text)> textEditor;
    std::function<void(CConstructionDoc& doc, CElement* number)> calculator;
};
ElementEditorHooks& EditorHooks();
