// Giving an existing point a new definition: the replacement takes the old
// point's name and appearance, everything built on the old point is moved
// after the replacement and rewired to it, and the old point goes. The work
// is done on a copy of the construction's list; the caller installs it.
#pragma once

#include "kernel/types.h"

class CConstructionDoc;
class CElement;
class CElementList;

// What the second click of the redefinition offers, read from the current
// list before anything is copied.
struct RedefineChoice {
    CElement* hovered = nullptr;   // the element under the mouse, null when none
    CElement* proposal = nullptr;  // the proposed intersection point, when it is hovered
    bool onHost = false;           // a new point on the hovered element
    double u = 0.0;                // its parameters on the host
    double v = 0.0;
    bool cursorValid = false;      // the 3D cursor, for a click in empty space
    Point3 cursor;
};

enum class RedefineOutcome {
    Replaced,  // *result holds the new list, not yet installed
    Refused,   // the new definition is built on the old point
    Nothing,   // nothing to redefine with (empty space without a 3D cursor)
};

// The current list of the document is left untouched; on Replaced the caller
// owns *result.
RedefineOutcome RedefinePoint(CConstructionDoc& doc, CElement* oldPoint, const RedefineChoice& choice,
                              CElementList** result);
