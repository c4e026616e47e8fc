// The element factory of the file readers: turns one stored element record
// into an object of the right class, and refuses records that no class of
// the program can hold or whose values it never writes.
#pragma once

#include "model/element.h"

class BinaryReader;

// Makes an element of a class before its record is read: the code, the
// factory appearance row of the code's kind and the stored parent count.
using ElementCreator = CElement* (*)(int code, KindDefaultStyle row, int storedParentCount);
// Extra checks of a class's own record after Load; false refuses the file.
using ElementRecordCheck = bool (*)(const CElement* e);

// Element classes register here (the built-in ones are known already); a
// class without a creator cannot be read.
void RegisterElementClass(ElementClass cls, ElementCreator create, ElementRecordCheck check);
ElementCreator CreatorOf(ElementClass cls);

// Reads int32 code and int32 parent count, constructs the class with the
// factory row of its kind and lets it read the rest of its record. Null (with
// the reader marked failed) when the code has no kind or no class built here,
// the parent count is not the code's or cannot fit in the bytes left, Load
// refuses the record, or a base field holds a value the program never writes.
CElement* CreateElementFromFile(BinaryReader& file, int version);

// True when the base fields hold values the program can write: size -1..4,
// thickness 0..4, transparency 0..100, shape 0..2 (-1..2 for a kind without a
// shape), gradient mode 0..4 and the flags 0 or 1.
bool BaseFieldsValid(const CElement* e);

// True when the factory would take the element's record back: a class built
// here, base fields in range (BaseFieldsValid), a name of at most 99
// characters and a class record its check accepts.
bool ElementWritable(const CElement* e);

// Shortest possible stored element record (the oldest version's base record).
inline constexpr std::size_t kMinElementRecordSize = 40;
