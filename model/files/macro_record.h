// The macro table of a construction and the macro record: the form in which
// a macro is stored inside construction files and in macro files.
#pragma once

#include "model/document.h"

class BinaryReader;
class BinaryWriter;
class CElementList;

// Number of macros before the first slot without a body.
int CountMacros(const CConstructionDoc* document);
// With fewer than 100 macros the slot becomes the next macro (the table takes
// over its body) and the document is marked modified; otherwise the slot's
// body is freed and nothing changes.
void AddMacro(CConstructionDoc* document, MacroSlot slot);
// Deletes macro position, moves the later ones down, marks the document modified.
void RemoveMacro(CConstructionDoc* document, int position);
// An independent copy (the body copied with its parent indices kept).
MacroSlot CopyMacroSlot(const MacroSlot& slot);
// Frees the slot's body and empties it.
void FreeMacroSlot(MacroSlot* slot);

// The record: n, n kinds, name, description, N, N element records. An empty
// name or description is written as "no text" (length 0).
void WriteMacro(BinaryWriter& file, const MacroSlot& slot);
// Reads a record into *slot (which must be empty). False, with nothing kept,
// when the record is refused: a negative or oversized count, an input kind
// outside 1..22, a damaged text, an element the factory refuses, a parent
// position outside 0 .. n + j - 1 for body element j, a parent of a kind its
// code does not accept, or broken sub-elements.
bool ReadMacro(BinaryReader& file, int version, MacroSlot* slot);
// True when a read of the written record would accept it.
bool MacroRecordValid(const MacroSlot& slot);
// True when the macro may be applied to the null-ended inputs: one per input,
// each of the recorded kind, and every body element's parents of kinds its
// code accepts with these very inputs. Elements that cannot use the inputs
// they get (a locus whose driver is a free point) are applied and undefined.
bool MacroApplicable(const MacroSlot& slot, CElement* const* inputs);

// Element count and the records, without renumbering; 0 when a Save fails.
int WriteElementsPlain(CElementList* list, BinaryWriter& file);
// Count and that many records through the factory, appended in order with
// their parent indices as read and no parents linked; 0 on a refusal.
int ReadElementsPlain(CElementList* list, BinaryReader& file, int version);
