/*
 * Decides which parents an element code may have and whether a whole chain of elements hangs
 * together. A rule table gives a mask of allowed kinds for each parent place of a code. The
 * sequence check numbers the inputs first and the elements after them, and makes two passes: the
 * first tests counts, positions and kinds, the second the fixed layout of sub-elements behind
 * their owner. Unlinked chains supply stored parent indices; linked chains first have their
 * pointers turned into positions, then take the same check.
 */
#include "model/files/parent_kinds.h"

#include "model/element.h"
#include "model/element_list.h"
#include "model/elements/regular_polyhedron.h"

#include <unordered_map>

namespace {

constexpr KindMask kPoint = KindBit(kKindPoint);
constexpr KindMask kVector = KindBit(kKindVector);
constexpr KindMask kSegment = KindBit(kKindSegment);
constexpr KindMask kStraight = KindBit(kKindVector) | KindBit(kKindSegment) |
                               KindBit(kKindLine) | KindBit(kKindRay);
constexpr KindMask kCircle = KindBit(kKindCircle);
constexpr KindMask kArc = KindBit(kKindArc);
constexpr KindMask kRound = kCircle | kArc;
constexpr KindMask kConic = KindBit(kKindConic);
constexpr KindMask kPlane = KindBit(kKindPlane);
constexpr KindMask kPolygon = KindBit(kKindPolygon);
constexpr KindMask kPlanar = kPlane | kPolygon;
constexpr KindMask kSphere = KindBit(kKindSphere);
constexpr KindMask kCylinder = KindBit(kKindCylinder);
constexpr KindMask kCone = KindBit(kKindCone);
constexpr KindMask kCurve = KindBit(kKindCurve);
constexpr KindMask kNumber = KindBit(kKindNumber);
// The subtraction sets bits 0 to 22 and the mask then clears bit 0. The upper end must agree with
// the limit 22 used in KindIn and SequenceValid.
constexpr KindMask kAny = ((KindMask{1} << 23) - 1) & ~KindMask{1};  // kinds 1..22

// Hosts that answer GetParameters.
constexpr KindMask kHostKinds = kStraight | kRound | kConic | kPlanar | kSphere | kCylinder | kCone;

// The kinds parent i may have. Which element of a kind drives a curve or
// surface (a free number, a point on a line-like host or on a
// parallelogram) is no rule here: with another driver the element is
// undefined, as a macro applied to other inputs may make it.
struct Rule {
    KindMask kinds = 0;
};

Rule Kinds(KindMask m) { return Rule{m}; }

// Kind of the element a transformed copy of slot s copies.
constexpr int kSlotKind[13] = {
    kKindPoint, kKindSegment, kKindVector, kKindLine, kKindRay, kKindCircle, kKindPlane,
    kKindPolygon, kKindSphere, kKindArc, kKindCylinder, kKindCone, kKindConic,
};

// Transform codes are 10800 + 10 * s + t, with s from 0 to 12 for the copied kind and t from 0 to
// 4 for the sort of transformation. 10854 gives s = 5 and t = 4 and is one; 10855 gives t = 5 and
// is not.
bool IsTransform(int code)
{
    return code >= 10800 && code < 10800 + 130 && (code - 10800) % 10 <= 4;
}

// The rule for parent i; false when the code has none.
bool RuleFor(int code, int count, int i, Rule* r)
{
    if (IsTransform(code)) {
        const int s = (code - 10800) / 10;
        const int t = (code - 10800) % 10;
        // Parent 0 is the element being copied, so its kind follows from s alone; the later
        // parents depend on t. For 10854 parent 0 must be a circle, parent 1 a straight element
        // and any further one a number.
        if (i == 0) {
            *r = Kinds(KindBit(kSlotKind[s]));
            return true;
        }
        switch (t) {
        case 0: *r = Kinds(kPoint); return true;
        case 1: *r = Kinds(kStraight); return true;
        case 2: *r = Kinds(kPlanar); return true;
        case 3: *r = Kinds(kVector); return true;
        default: *r = Kinds(i == 1 ? kStraight : kNumber); return true;
        }
    }
    // The rules look at the place i and not at how many parents there are; ParentAccepted has
    // already kept i below the count. A code that takes one kind throughout ignores i.
    switch (code) {
    // Points.
    case 10000: case 10001: return false;  // no parents
    case 10002: *r = Kinds(kNumber); return true;
    case 10070: *r = Kinds(kPoint); return true;
    case 10071: *r = Kinds(kCircle); return true;
    case 10072: *r = Kinds(kArc); return true;
    case 10073: *r = Kinds(kConic); return true;
    case 10077: *r = Kinds(kSegment | kVector); return true;
    case 10605: *r = Kinds(KindBit(kKindRegularPolygon)); return true;
    case 10610: *r = Kinds(KindBit(kKindRegularPolyhedron)); return true;
    // Three different places: a point, then a point or a circle, then numbers.
    case 10790: *r = Kinds(i == 0 ? kPoint : i == 1 ? (kPoint | kCircle) : kNumber); return true;
    case 11100: *r = Kinds(i == 0 ? kStraight : kPlanar); return true;
    case 11105: *r = Kinds(i == 0 ? kStraight : kSphere); return true;
    case 11110: *r = Kinds(kStraight); return true;
    case 11115: *r = Kinds(i == 0 ? kRound : kPlanar); return true;
    case 11120: *r = Kinds(i == 0 ? kRound : kSphere); return true;
    case 11125: *r = Kinds(kRound); return true;
    case 11130: *r = Kinds(i == 0 ? kStraight : kRound); return true;
    case 11135: *r = Kinds(kPlanar); return true;
    case 11140: *r = Kinds(i == 0 ? kStraight : kCylinder); return true;
    case 11145: *r = Kinds(i == 0 ? kStraight : kCone); return true;
    case 11150: *r = Kinds(i == 0 ? kStraight : kConic); return true;
    case 11155: *r = Kinds(i == 0 ? kPlanar : kConic); return true;
    case 11500: *r = Kinds(kHostKinds); return true;
    // Straight elements.
    case 10010: case 10015: case 10020: case 10025: *r = Kinds(kPoint); return true;
    case 10085: case 10090: *r = Kinds(i == 0 ? kStraight : kPoint); return true;
    case 10091: *r = Kinds(i == 0 ? kPlanar : kPoint); return true;
    case 10110: *r = Kinds(i < 2 ? kVector : kPoint); return true;
    case 11000: *r = Kinds(kPlane); return true;
    // Circles, arcs, conics.
    case 10030: *r = Kinds(kPoint); return true;
    case 10031: *r = Kinds(i == 0 ? kPoint : kStraight); return true;
    case 11001: *r = Kinds(kSphere); return true;
    case 11002: *r = Kinds(i == 0 ? kPlane : kSphere); return true;
    case 10045: *r = Kinds(kPoint); return true;
    case 10040: *r = Kinds(kPoint); return true;
    case 11003: *r = Kinds(i == 0 ? kPlane : (kCylinder | kCone)); return true;
    // Planes and polygons.
    case 10050: case 10075: *r = Kinds(kPoint); return true;
    case 10076: *r = Kinds(kSegment | kVector); return true;
    case 10080: *r = Kinds(i == 0 ? kPlanar : kPoint); return true;
    case 10081: *r = Kinds(i == 0 ? kStraight : kPoint); return true;
    case 10055: *r = Kinds(kPoint); return true;
    // Regular polygons and polyhedra.
    case 10600: case 10700: case 10705: case 10710: case 10715: case 10720:
        *r = Kinds(i == 0 ? kPoint : kStraight);
        return true;
    // Solids.
    case 10060: *r = Kinds(kPoint); return true;
    case 10065: *r = Kinds(i == 0 ? kPoint : (kVector | kSegment)); return true;
    case 10066: *r = Kinds(i == 0 ? kPoint : kNumber); return true;
    case 10061: *r = Kinds(i == 0 ? kPoint : kStraight); return true;
    case 10062: *r = Kinds(kPoint); return true;
    // Curves and surfaces: parent 0 traced, then the driver(s).
    case 11700: case 11800: case 11802: case 11805: case 11807:
        // The traced kind depends on the code, while the drivers share one rule. For 11805 parent
        // 0 is a segment or vector, and each later parent a number or a point.
        if (i == 0) {
            const KindMask traced = code == 11700 ? kPoint
                                  : code == 11800 ? kCircle
                                  : code == 11802 ? kArc
                                  : code == 11805 ? (kSegment | kVector)
                                                  : kCurve;
            *r = Kinds(traced);
        } else {
            *r = Kinds(kNumber | kPoint);
        }
        return true;
    case 11810: *r = Kinds(kPoint); return true;
    case 11815: *r = Kinds(i == 0 ? kPoint : kNumber); return true;
    // Numbers.
    case 10300: *r = Kinds(kPoint); return true;
    case 10305: case 10310: case 10315: *r = Kinds(KindBit(kKindCoordinates)); return true;
    case 10550: return false;
    case 10555: *r = Kinds(kNumber); return true;
    case 10500: *r = Kinds(kPoint); return true;
    case 10501: *r = Kinds(i == 0 ? kPoint : kStraight); return true;
    case 10502: *r = Kinds(i == 0 ? kPoint : kPlane); return true;
    case 10503: *r = Kinds(kStraight); return true;
    case 10510: *r = Kinds(kSegment | kVector); return true;
    case 10511: case 10525: *r = Kinds(kCircle); return true;
    case 10512: *r = Kinds(kArc); return true;
    case 10515: case 10526: *r = Kinds(kPolygon); return true;
    case 10520: *r = Kinds(kPoint); return true;
    case 10521: *r = Kinds(i == 0 ? kStraight : kPlane); return true;
    case 10522: *r = Kinds(kPlane); return true;
    case 10527: case 10530: *r = Kinds(kSphere); return true;
    // Iteration: any elements; buttons.
    case 11900: *r = Kinds(kAny); return true;
    case 12000: *r = Kinds(kAny); return true;
    case 12005: *r = Kinds(kPoint); return true;
    case 20000: return false;
    default:
        break;
    }
    // Ten consecutive codes share this rule, so they are tested as a range after the switch.
    if (code >= 10725 && code <= 10734) {
        *r = Kinds(KindBit(kKindRegularPolyhedron));
        return true;
    }
    (void)count;
    return false;
}

// The range test comes first, so that KindBit is not asked for a kind outside the mask.
bool KindIn(KindMask m, int kind) { return kind >= 1 && kind <= 22 && (m & KindBit(kind)) != 0; }

}  // namespace

bool ParentCountAcceptable(int code, int count)
{
    if (KindOfCode(code) == kKindNone || count < 0)
        return false;
    // A negative result means that the code has no fixed number of parents; the switch then gives
    // the least number for each such code, and refuses codes it does not list.
    const int fixed = FixedParentCount(code);
    if (fixed >= 0)
        return count == fixed;
    switch (code) {
    case 10055: return count >= 3;                        // polygon: its vertices
    case 10555: return true;                              // calculation: its variables
    case 11900: return count >= 1;                        // iteration
    case 12000: return count >= 1;                        // show/hide targets
    case 12005: return count >= 2;                        // pairs; an odd last one is ignored
    default: return false;
    }
}

// A code without a rule, or a place outside 0 .. count - 1, accepts no parent at all.
bool ParentAccepted(int code, int count, int i, const ParentFacts& p)
{
    Rule r;
    if (i < 0 || i >= count || !RuleFor(code, count, i, &r))
        return false;
    return KindIn(r.kinds, p.kind);
}

ParentFacts FactsOf(const CElement* e)
{
    ParentFacts f;
    if (e)
        f.kind = e->kind;
    return f;
}

// One less than the number of vertices, because vertex 0 is the owner's first parent and gets no
// point of its own. For 10705 a cube's 8 vertices leave 7 points, and for 10715 a dodecahedron's
// 20 leave 19.
int PolyhedronVertexPoints(int code)
{
    switch (code) {
    case 10700: return 3;
    case 10705: return 7;
    case 10710: return 5;
    case 10715: return 19;
    case 10720: return 11;
    default: return 0;
    }
}

int PolyhedronFaces(int code)
{
    switch (code) {
    case 10700: return 4;
    case 10705: return 6;
    case 10710: return 8;
    case 10715: return 12;
    case 10720: return 20;
    default: return 0;
    }
}

// Corners of each face, which is also the parent count its polygon must have. For 10715, 12 faces
// of 5 make 60 corners, 3 at each of the 20 vertices.
int PolyhedronFaceSize(int code)
{
    switch (code) {
    case 10700: case 10710: case 10720: return 3;
    case 10705: return 4;
    case 10715: return 5;
    default: return 0;
    }
}

namespace {

// These codes may stand only inside the block of their owner; SequenceValid refuses one met
// anywhere else.
bool IsSubElementCode(int code)
{
    return code == 10605 || code == 10610 || code == 10305 || code == 10310 || code == 10315;
}

// Facts of the element at a position (inputs first).
ParentFacts FactsAt(std::span<const SequenceItem> items, std::span<const ParentFacts> inputs, int pos)
{
    // Positions run through the inputs and on into the items: with 2 inputs, position 1 is the
    // second input and position 3 is items[1]. There is no range test here, so the caller must
    // have checked pos.
    const int n = static_cast<int>(inputs.size());
    if (pos < n)
        return inputs[static_cast<std::size_t>(pos)];
    return ParentFacts{items[static_cast<std::size_t>(pos - n)].kind};
}

}  // namespace

bool SequenceValid(std::span<const SequenceItem> items, std::span<const std::int32_t> inputKinds)
{
    std::vector<ParentFacts> inputs;
    inputs.reserve(inputKinds.size());
    for (std::int32_t k : inputKinds)
        inputs.push_back(ParentFacts{k});
    return SequenceValid(items, inputs);
}

// The first pass runs over the whole sequence before the second begins, so the second can read
// parents by index knowing that counts and positions hold.
bool SequenceValid(std::span<const SequenceItem> items, std::span<const ParentFacts> inputs)
{
    const int n = static_cast<int>(inputs.size());
    for (const ParentFacts& in : inputs)
        if (in.kind < 1 || in.kind > 22)
            return false;

    // Counts, positions and kinds.
    for (std::size_t j = 0; j < items.size(); ++j) {
        const SequenceItem& it = items[j];
        if (!ParentCountAcceptable(it.code, it.parentCount))
            return false;
        // An element may refer to inputs and earlier elements, not to itself or later ones, which
        // also rules out cycles. With 2 inputs, the element at j = 1 has limit 3 and may use
        // positions 0 to 2.
        const int limit = n + static_cast<int>(j);
        for (int i = 0; i < it.parentCount; ++i) {
            const std::int32_t p = it.parents[i];
            // All positions are tested before the next loop, where FactsAt uses them as indices.
            if (p < 0 || p >= limit)
                return false;
        }
        for (int i = 0; i < it.parentCount; ++i)
            if (!ParentAccepted(it.code, it.parentCount, i, FactsAt(items, inputs, it.parents[i])))
                return false;
    }

    // Owners and their sub-elements.
    const std::size_t count = items.size();
    std::size_t j = 0;
    // Each round starts at an element that is not owned and jumps over the whole block it heads,
    // so sub-elements are examined with their owner and not on their own.
    while (j < count) {
        const SequenceItem& owner = items[j];
        const int ownerPos = n + static_cast<int>(j);
        // Past the end this gives null, which ownedBy turns into false, so a cut-off block is
        // refused without reading beyond the items.
        auto at = [&](std::size_t k) -> const SequenceItem* { return k < count ? &items[k] : nullptr; };
        auto ownedBy = [&](const SequenceItem* s, int code) {
            return s && s->code == code && s->parentCount == 1 && s->parents[0] == ownerPos;
        };
        if (IsSubElementCode(owner.code))
            return false;  // a sub-element without its owner
        // The three number elements must follow directly and in this order, each with the owner as
        // its single parent. The block is 4 long with the owner.
        if (owner.kind == kKindCoordinates) {
            if (owner.subElementCount != 3 || !ownedBy(at(j + 1), 10305) ||
                !ownedBy(at(j + 2), 10310) || !ownedBy(at(j + 3), 10315))
                return false;
            j += 4;
            continue;
        }
        if (owner.kind == kKindRegularPolygon) {
            // The sub-elements are sides - 1 points and one polygon, since the first corner is the
            // owner's own first parent. With 5 sides and the owner at position 10, the points are
            // 11 to 14 and the polygon is 15 with parents owner.parents[0], 11, 12, 13, 14. The
            // next round then starts 6 items on.
            const int sides = owner.subElementCount;
            // j is below count, so the subtraction cannot wrap around. The test also bounds the
            // loops below when a stored number of sides is huge.
            if (sides < 3 || static_cast<std::size_t>(sides) > count - j - 1)
                return false;
            for (int k = 1; k < sides; ++k)
                if (!ownedBy(at(j + static_cast<std::size_t>(k)), 10605))
                    return false;
            const SequenceItem* poly = at(j + static_cast<std::size_t>(sides));
            if (!poly || poly->code != 10055 || poly->parentCount != sides ||
                poly->parents[0] != owner.parents[0])
                return false;
            for (int k = 1; k < sides; ++k)
                if (poly->parents[k] != ownerPos + k)
                    return false;
            j += static_cast<std::size_t>(sides) + 1;
            continue;
        }
        if (owner.kind == kKindRegularPolyhedron) {
            // Behind the owner come the vertex points, then the faces. For 10705 that is 7 points
            // and 6 faces, so the owner must state 13 sub-elements and the block is 14 long.
            const int v = PolyhedronVertexPoints(owner.code);
            const int faces = PolyhedronFaces(owner.code);
            const int size = PolyhedronFaceSize(owner.code);
            if (owner.subElementCount != v + faces ||
                static_cast<std::size_t>(v + faces) > count - j - 1)
                return false;
            for (int k = 1; k <= v; ++k)
                if (!ownedBy(at(j + static_cast<std::size_t>(k)), 10610))
                    return false;
            for (int f = 1; f <= faces; ++f) {
                const SequenceItem* face = at(j + static_cast<std::size_t>(v + f));
                if (!face || face->code != 10055 || face->parentCount != size)
                    return false;
                // Exactly the vertices of the face table.
                for (int s = 0; s < size; ++s) {
                    // Faces are counted from 1 for their place in the block but from 0 in the
                    // table. Table vertex 0 stands for the owner's first parent and vertex k for
                    // the point k places after the owner, so with the owner at 10, vertex 3 must
                    // be parent 13. Corner order counts too.
                    const int vertex = PolyhedronFaceVertex(owner.code, f - 1, s);
                    const int p = face->parents[s];
                    if (p != (vertex == 0 ? owner.parents[0] : ownerPos + vertex))
                        return false;
                }
            }
            j += static_cast<std::size_t>(v + faces) + 1;
            continue;
        }
        ++j;
    }
    return true;
}

// Collects what the sequence check needs without copying parent indices: the items point into the
// elements' arrays and are valid only while those elements live and keep them.
std::vector<SequenceItem> SequenceOf(const CElement* head)
{
    // An empty list, kept just to call SubElementCount on elements that may belong to any chain or
    // to none.
    static const CElementList probe;
    std::vector<SequenceItem> items;
    for (const CElement* e = head; e; e = e->next) {
        SequenceItem it;
        it.code = e->code;
        it.kind = e->kind;
        it.parentCount = e->parentCount;
        it.parents = e->parentIndices.get();
        if (it.parentCount > 0 && !it.parents)
            it.parentCount = -1;  // refused by the count check
        it.subElementCount = probe.SubElementCount(e);
        items.push_back(it);
    }
    return items;
}

// Checks a chain by its parent pointers in place of its stored indices, which need not agree with
// positions in this chain. A null inputs array counts as no inputs.
bool LinkedChainValid(const CElement* head, CElement* const* inputs)
{
    static const CElementList probe;
    std::unordered_map<const CElement*, int> position;
    std::vector<ParentFacts> inputFacts;
    if (inputs) {
        for (int i = 0; inputs[i]; ++i) {
            // An input given twice keeps its first position, as emplace does not replace an entry.
            // Both still count in inputFacts, so the elements after them are numbered correctly.
            position.emplace(inputs[i], i);
            inputFacts.push_back(FactsOf(inputs[i]));
        }
    }
    // Parent positions as the pointers give them.
    std::vector<std::vector<std::int32_t>> parents;
    std::vector<SequenceItem> items;
    int pos = static_cast<int>(inputFacts.size());
    for (const CElement* e = head; e; e = e->next, ++pos) {
        std::vector<std::int32_t> ps;
        for (int i = 0; i < e->parentCount; ++i) {
            const CElement* p = e->parents ? e->parents[i] : nullptr;
            auto found = p ? position.find(p) : position.end();
            // A null parent, or one that is neither an input nor an earlier element, becomes -1,
            // which SequenceValid refuses as a position.
            ps.push_back(found == position.end() ? -1 : found->second);
        }
        // Entered after the element's own parents were looked up, so an element that names itself
        // or a later one as parent finds no position and is refused.
        position.emplace(e, pos);
        parents.push_back(std::move(ps));
        SequenceItem it;
        it.code = e->code;
        it.kind = e->kind;
        it.parentCount = e->parentCount;
        it.subElementCount = probe.SubElementCount(e);
        items.push_back(it);
    }
    // The items hold bare pointers into parents, so they are set once it has stopped growing, and
    // it must outlive the check.
    for (std::size_t k = 0; k < items.size(); ++k)
        items[k].parents = parents[k].data();
    return SequenceValid(items, inputFacts);
}
