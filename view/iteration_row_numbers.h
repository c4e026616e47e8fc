// The positions of the current iteration row's elements, drawn beside them
// while the iteration tool picks a row.
#pragma once

class CConstructionDoc;
struct SceneFrame;

void DrawIterationRowNumbers(CConstructionDoc& doc, const SceneFrame& frame);
