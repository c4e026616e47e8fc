// The mouse cursors of the tool modes, drawn by the resource generator and
// compiled in (":/cursors/<number>.bmp" with their hot spots).
#pragma once

#include <QCursor>

#include <vector>

class CConstructionDoc;
class CGeometryApp;

// The cursor numbers the generator draws.
const std::vector<int>& ToolCursorNumbers();

// The cursor of a number, magenta transparent, at its hot spot; the arrow
// cursor when the number has no image.
QCursor ToolCursor(int number);
// Its hot spot; (-1, -1) for an unknown number.
QPoint ToolCursorHotSpot(int number);

// Which cursor the current tool shows over a construction window: by the tool
// mode, an element drag, a hovered button's face, a running macro and a
// pending length assignment.
int ToolCursorNumber(const CGeometryApp& app, const CConstructionDoc* doc, bool elementDrag);
