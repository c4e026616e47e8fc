// Which kinds of parents each construction code accepts, and the sub-element
// rules of owners (coordinates, regular polygons, regular polyhedra). Used by
// the file and macro readers, when a macro is applied and when elements are
// pasted, so that no element is ever computed from parents of a class it
// does not expect.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CElement;

using KindMask = std::uint32_t;
constexpr KindMask KindBit(int kind) { return KindMask{1} << kind; }

// What the rules look at of one parent: its kind. Which element of the
// kind it is (the driver of a curve, a polygon of the image's count) is left
// to the element's computation, which is undefined with one it cannot use.
struct ParentFacts {
    int kind = 0;
};

// True when count parents are acceptable for an element of this code: the
// code's fixed count, or the rules of the codes whose count varies.
bool ParentCountAcceptable(int code, int count);

// True when parent i of an element of this code with count parents may be
// the given parent. False for a code without a rule (an unknown code).
bool ParentAccepted(int code, int count, int i, const ParentFacts& parent);

// Facts of a linked element.
ParentFacts FactsOf(const CElement* e);

// One element of a sequence as the checks see it: parents by position.
// Positions count the inputs first (inputKinds), then the sequence itself.
struct SequenceItem {
    int code = 0;
    int kind = 0;
    int parentCount = 0;
    const std::int32_t* parents = nullptr;  // parentCount positions
    int subElementCount = 0;  // what the owner says it owns (kinds 11, 12, 19)
};

// Every check that needs only the codes and the parents' positions:
// - each parent position lies in 0 .. inputCount + j - 1 for element j
//   (parents precede their children; negative positions are refused);
// - each parent has a kind that the element's code accepts;
// - every owner is followed by exactly the sub-elements its kind needs, each
//   with the owner as parent, and no sub-element stands outside an owner.
bool SequenceValid(std::span<const SequenceItem> items, std::span<const std::int32_t> inputKinds);
// The same with the inputs' facts (real elements).
bool SequenceValid(std::span<const SequenceItem> items, std::span<const ParentFacts> inputs);

// The same checks on a chain of linked elements from head; parents must be
// inputs (the null-ended array, may be null) or earlier elements of the chain.
bool LinkedChainValid(const CElement* head, CElement* const* inputs);

// The sequence items of a chain of elements using their parentIndices.
std::vector<SequenceItem> SequenceOf(const CElement* head);

// Number of sub-elements a regular polyhedron of this code owns (vertex
// points + faces), and its vertex-point count; 0 for another code.
int PolyhedronVertexPoints(int code);
int PolyhedronFaces(int code);
int PolyhedronFaceSize(int code);
