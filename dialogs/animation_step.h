// The animation of a construction: which elements may run by themselves, and
// the step that moves every entry of the list's animation table by an elapsed
// time and recomputes the list once.
#pragma once

class CConstructionDoc;
class CElement;
class CElementList;

// A free number, or a point on an object whose host is not surface-like.
bool IsAnimatableElement(const CElement* e);

// True when elapsedMs would change a value or a direction of the table: a
// run's undo step is taken only before a step that changes something.
bool AnimationMoves(CElementList& list, double elapsedMs);

// Moves every entry of the list's table by elapsedMs milliseconds (a time
// below zero counts as zero). Every value stays inside its range and finite:
// entries on undefined, zero-length or degenerate hosts stay where they are.
// Recomputes the list when the table has at least one entry; true then.
bool AdvanceAnimations(CElementList& list, double elapsedMs, int angleMode, double unitScale);

// The same on a construction's current list, in its angle mode and scale.
bool AdvanceAnimations(CConstructionDoc& construction, double elapsedMs);
