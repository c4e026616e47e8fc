// Allowed parent kinds per construction code and the sub-element rules.
#include "model/element.h"
#include "model/element_list.h"
#include "model/elements/point.h"
#include "model/elements/straight.h"
#include "model/files/parent_kinds.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ParentFacts Kind(int kind) { return ParentFacts{kind}; }

// A sequence built from (code, parents) rows; kinds from the codes.
struct Seq {
    std::vector<std::vector<std::int32_t>> parents;
    std::vector<SequenceItem> items;
    Seq& add(int code, std::vector<std::int32_t> ps, int subs = 0)
    {
        parents.push_back(std::move(ps));
        SequenceItem it;
        it.code = code;
        it.kind = KindOfCode(code);
        it.parentCount = static_cast<int>(parents.back().size());
        it.subElementCount = subs;
        items.push_back(it);
        return *this;
    }
    bool valid(std::vector<std::int32_t> inputs = {})
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].parents = parents[i].data();
        return SequenceValid(items, inputs);
    }
};

}  // namespace

TEST(ParentKinds, CodesAcceptTheKindsTheirConstructionNeeds)
{
    struct Case {
        int code, count, i;
        ParentFacts parent;
        bool ok;
    };
    const Case cases[] = {
        {10015, 2, 0, Kind(1), true},
        {10015, 2, 1, Kind(3), false},
        {10077, 1, 0, Kind(3), true},     // midpoint of a segment
        {10077, 1, 0, Kind(4), false},    // ... not of a line
        {10085, 2, 0, Kind(5), true},     // parallel to a ray
        {10091, 2, 0, Kind(10), true},    // perpendicular to a polygon
        {11000, 2, 0, Kind(10), false},   // intersection line: planes only
        {10803, 2, 1, Kind(2), true},     // translation by a vector
        {10803, 2, 1, Kind(3), false},    // ... not by a segment
        {10871, 2, 0, Kind(10), true},    // image of a polygon
        {10871, 2, 0, Kind(9), false},    // ... the source must be a polygon
        {10874, 3, 2, Kind(18), true},    // rotation angle
        {10852, 2, 1, Kind(10), true},    // plane symmetry in a polygon
        {11130, 2, 1, Kind(7), true},
        {11130, 2, 1, Kind(8), false},
        {11135, 3, 2, Kind(10), true},
        {11500, 1, 0, Kind(13), true},
        {11500, 1, 0, Kind(11), false},   // no point on a regular polygon
        {11500, 1, 0, Kind(18), false},
        {10502, 2, 1, Kind(9), true},
        {10725, 1, 0, Kind(12), true},
        {10555, 4, 3, Kind(18), true},
        {10555, 4, 3, Kind(1), false},
        {12000, 2, 1, Kind(22), true},
        {12005, 2, 1, Kind(13), false},
        // Driven by a number or a point; one the curve cannot use (a
        // calculation, a free point) leaves it undefined.
        {11700, 2, 1, Kind(18), true},
        {11700, 2, 1, Kind(1), true},
        {11700, 2, 1, Kind(3), false},
        {11700, 2, 0, Kind(18), false},   // a curve traces a point
        {11807, 2, 0, Kind(16), true},
        {11810, 2, 1, Kind(1), true},
        {11810, 2, 1, Kind(10), false},
        {11815, 3, 2, Kind(18), true},
        {11815, 3, 2, Kind(1), false},
        {10305, 1, 0, Kind(19), true},
        {10605, 1, 0, Kind(12), false},
        {10000, 0, 0, Kind(1), false},   // no parents at all
        {10003, 1, 0, Kind(1), false},   // unknown code
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParentAccepted(c.code, c.count, c.i, c.parent), c.ok)
            << c.code << " parent " << c.i << " kind " << c.parent.kind;
}

TEST(ParentKinds, ParentCounts)
{
    EXPECT_TRUE(ParentCountAcceptable(10015, 2));
    EXPECT_FALSE(ParentCountAcceptable(10015, 3));
    EXPECT_TRUE(ParentCountAcceptable(10055, 3));
    EXPECT_FALSE(ParentCountAcceptable(10055, 2));
    EXPECT_TRUE(ParentCountAcceptable(10555, 0));
    EXPECT_FALSE(ParentCountAcceptable(10555, -1));
    EXPECT_TRUE(ParentCountAcceptable(12005, 4));
    EXPECT_TRUE(ParentCountAcceptable(12005, 3));    // an odd last parent is ignored
    EXPECT_FALSE(ParentCountAcceptable(12005, 1));   // not even one pair
    EXPECT_FALSE(ParentCountAcceptable(12000, 0));
    EXPECT_FALSE(ParentCountAcceptable(11900, 0));
    EXPECT_FALSE(ParentCountAcceptable(0, 0));
}

TEST(SubElements, CoordinatesOwnTheirThreeNumbers)
{
    EXPECT_TRUE(Seq().add(10000, {}).add(10300, {0}, 3).add(10305, {1}).add(10310, {1}).add(10315, {1}).valid());
    // Wrong order, a missing number, a number with another owner.
    EXPECT_FALSE(Seq().add(10000, {}).add(10300, {0}, 3).add(10310, {1}).add(10305, {1}).add(10315, {1}).valid());
    EXPECT_FALSE(Seq().add(10000, {}).add(10300, {0}, 3).add(10305, {1}).add(10310, {1}).valid());
    EXPECT_FALSE(Seq()
                     .add(10000, {}).add(10300, {0}, 3).add(10305, {1}).add(10310, {1}).add(10315, {1})
                     .add(10300, {0}, 3).add(10305, {5}).add(10310, {5}).add(10315, {1})
                     .valid());
    // A coordinate number without its owner.
    EXPECT_FALSE(Seq().add(10000, {}).add(10305, {0}).valid());
}

TEST(SubElements, RegularPolygonOwnsItsVerticesAndPolygon)
{
    // p0, p1, axis; square: owner at 3, vertices 4..6, polygon 7.
    auto square = [](std::vector<std::int32_t> polygon, int sides = 4) {
        Seq s;
        s.add(10000, {}).add(10000, {}).add(10020, {0, 1}).add(10600, {0, 2}, sides);
        for (int k = 1; k < 4; ++k)
            s.add(10605, {3});
        s.add(10055, std::move(polygon));
        return s;
    };
    EXPECT_TRUE(square({0, 4, 5, 6}).valid());
    EXPECT_FALSE(square({1, 4, 5, 6}).valid()) << "polygon's first vertex is the owner's point";
    EXPECT_FALSE(square({0, 5, 4, 6}).valid());
    EXPECT_FALSE(square({0, 4, 5, 6}, 5).valid()) << "side count and elements disagree";
    EXPECT_FALSE(square({0, 4, 5, 6}, 2).valid());
    EXPECT_FALSE(Seq().add(10000, {}).add(10605, {0}).valid());
}

TEST(SubElements, RegularPolyhedronOwnsItsVerticesAndFaces)
{
    auto tetra = [](int faceVertex) {
        Seq s;
        s.add(10000, {}).add(10000, {}).add(10020, {0, 1}).add(10700, {0, 2}, 7);
        for (int k = 0; k < 3; ++k)
            s.add(10610, {3});
        s.add(10055, {0, 4, 5}).add(10055, {0, 4, 6}).add(10055, {4, 5, 6}).add(10055, {5, 0, faceVertex});
        return s;
    };
    EXPECT_TRUE(tetra(6).valid());
    EXPECT_FALSE(tetra(1).valid()) << "a face vertex that is not the polyhedron's";
}

TEST(SubElements, MacroPositionsCountTheInputsFirst)
{
    // Inputs: two points; body: a segment of them, then its midpoint.
    EXPECT_TRUE(Seq().add(10015, {0, 1}).add(10077, {2}).valid({1, 1}));
    EXPECT_FALSE(Seq().add(10015, {0, 1}).add(10077, {3}).valid({1, 1})) << "itself";
    EXPECT_FALSE(Seq().add(10015, {0, -1}).valid({1, 1}));
    EXPECT_FALSE(Seq().add(10077, {0}).valid({1})) << "input 0 is a point, not a segment";
    EXPECT_FALSE(Seq().add(10015, {0, 1}).valid({1, 0})) << "input kind 0";
}

TEST(LinkedChains, PastedOrAppliedElementsAreCheckedByTheirParents)
{
    CPointElement a(10000, KindDefaultStyle{}, 0);
    CPointElement b(10000, KindDefaultStyle{}, 0);
    CElement* inputs[] = {&a, &b, nullptr};
    CElementList body;
    auto* s = new CStraightElement(10015, KindDefaultStyle{}, 2);
    s->parents[0] = &a;
    s->parents[1] = &b;
    body.Append(s);
    auto* m = new CPointElement(10077, KindDefaultStyle{}, 1);
    m->parents[0] = s;
    body.Append(m);
    EXPECT_TRUE(LinkedChainValid(body.head, inputs));
    m->parents[0] = &a;   // a midpoint of a point
    EXPECT_FALSE(LinkedChainValid(body.head, inputs));
    m->parents[0] = s;
    s->parents[1] = nullptr;
    EXPECT_FALSE(LinkedChainValid(body.head, inputs));
    s->parents[1] = &b;
    EXPECT_FALSE(LinkedChainValid(body.head, nullptr)) << "parents outside the chain and the inputs";
}
