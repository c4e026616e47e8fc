// The tools whose clicks feed the interface rather than build a construction
// directly: text (45), animation (49), the show/hide button (53) and the
// movement button (54).
#pragma once

class CConstructionDoc;
class CElement;

// Installs the steps of the four tools.
void InstallInterfaceTools();

void InstallAnimationTool();
void InstallButtonTools();
void InstallTextTool();

// The pairs (0, 1), (2, 3) ... of a null-ended list: true when no second
// point is built from its first (a point on an object counts alone, without
// its host). False for an empty list or one with an element left over.
bool CheckIndependentPairs(CConstructionDoc& construction, CElement* const* list);
