// The rules the tool clicks and the hover picking share: automatic points,
// points on hosts, and the intersection point two or three elements make.
#include "model/document.h"
#include "model/elements/intersection_point.h"
#include "shell/tool_modes.h"
#include "view/tool_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// An element of any kind; the rules read nothing but the kind.
class KindElement : public CElement {
public:
    // The same code is passed for whatever kind is asked; the kind is set in the body, after the
    // base constructor has run, so this value stands.
    explicit KindElement(int k) : CElement(10000, KindDefaultStyle{}, 0) { kind = k; }
    // These overrides are there to make the class concrete; the rules are asked about kinds and do
    // no geometry.
    void Compute(CElementList*, int, double) override {}
    void Draw(COLORREF, int, const RenderTarget*) override {}
    int HitTest(int, int, BoundVector, int, Point3*) override { return 0; }
};

// The pick state a tool starts with.
ToolPickState StartOf(int mode)
{
    ToolPickState pick;
    // Not checked for null, so the mode must be one that has a row.
    const ToolModeInfo* row = ToolModeRow(mode);
    for (int k = 0; k < kKindCount; ++k)
        pick.pickableKinds[k] = (row->kinds >> k) & 1u;
    return pick;
}

class ToolRules : public ::testing::Test {
protected:
    // The elements are held through pointers, so a growing vector does not move them and the
    // returned address stays good until the fixture goes.
    CElement* Of(int kind)
    {
        owned.push_back(std::make_unique<KindElement>(kind));
        return owned.back().get();
    }
    std::vector<std::unique_ptr<KindElement>> owned;
};

TEST_F(ToolRules, OnlyPointsPickableLooksAtEveryOtherFlag)
{
    ToolPickState pick;
    // With no flag set the answer is no: the point flag itself is required, not just the absence
    // of others.
    EXPECT_FALSE(OnlyPointsPickable(pick));
    pick.pickableKinds[kKindPoint] = 1;
    EXPECT_TRUE(OnlyPointsPickable(pick));
    pick.pickableKinds[0] = 1;  // kind 0 counts too
    EXPECT_FALSE(OnlyPointsPickable(pick));
    pick.pickableKinds[0] = -1;  // only flags above 0 are set
    pick.pickableKinds[kKindText] = 2;
    EXPECT_FALSE(OnlyPointsPickable(pick));
    pick.pickableKinds[kKindText] = 0;
    // Kind 0 still holds -1 here, so the refusal just before came from the text flag, and a
    // negative flag counts as unset.
    EXPECT_TRUE(OnlyPointsPickable(pick));
}

TEST_F(ToolRules, AutomaticPointsByToolWithItsStartingKinds)
{
    // Mode 7 is missing because the states here have no pick yet; its answer after a pick is
    // tested separately below.
    const std::vector<int> yes = {1, 5, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 26, 28, 29, 30, 31};
    // Runs over the whole range of modes, so a newly added mode is expected to refuse until it is
    // put in the list.
    for (int mode = 0; mode < kToolModeCount; ++mode) {
        ToolPickState pick = StartOf(mode);
        pick.pickableKinds[kKindPoint] = 1;  // the macro tool takes its kinds from the macro
        const bool expected = std::find(yes.begin(), yes.end(), mode) != yes.end();
        EXPECT_EQ(ToolAcceptsAutoPoint(mode, pick, nullptr), expected) << "mode " << mode;
    }
}

TEST_F(ToolRules, AutomaticPointsNeedThePointFlagExceptInTheFreePointTool)
{
    // One state serves the three questions, so the different answers come from the mode alone:
    // with the point flag off, modes 11 and 1 refuse and mode 5 still accepts.
    ToolPickState pick = StartOf(11);
    pick.pickableKinds[kKindPoint] = 0;
    EXPECT_FALSE(ToolAcceptsAutoPoint(11, pick, nullptr));
    EXPECT_FALSE(ToolAcceptsAutoPoint(1, pick, nullptr));
    EXPECT_TRUE(ToolAcceptsAutoPoint(5, pick, nullptr));
}

TEST_F(ToolRules, RedefineTakesAutomaticPointsAfterItsFirstPick)
{
    ToolPickState pick = StartOf(7);
    EXPECT_FALSE(ToolAcceptsAutoPoint(7, pick, nullptr));
    // The kinds are left as they were; the pick count is what turns the answer.
    pick.pickCount = 1;
    EXPECT_TRUE(ToolAcceptsAutoPoint(7, pick, nullptr));
}

TEST_F(ToolRules, SphereAfterItsCentreLeavesVectorsSegmentsAndNumbersAsRadius)
{
    ToolPickState pick = StartOf(21);
    for (int kind : {kKindVector, kKindSegment, kKindNumber}) {
        // Reset for each kind, since the previous round left it at 1. Before the centre is picked,
        // the same element is no obstacle to an automatic point.
        pick.pickCount = 0;
        EXPECT_TRUE(ToolAcceptsAutoPoint(21, pick, Of(kind))) << kind;
        pick.pickCount = 1;
        EXPECT_FALSE(ToolAcceptsAutoPoint(21, pick, Of(kind))) << kind;
    }
    // The loop leaves the pick count at 1, so this is still the state after the centre: a line, or
    // nothing under the pointer, does not block the point.
    EXPECT_TRUE(ToolAcceptsAutoPoint(21, pick, Of(kKindLine)));
    EXPECT_TRUE(ToolAcceptsAutoPoint(21, pick, nullptr));
}

TEST_F(ToolRules, PointOnHost)
{
    struct Case {
        int mode;
        int kind;
        int pickCount;
        bool expected;
    };
    // Three things decide: the tool must take automatic points, the kind must be able to carry a
    // point, and the tool must not want that kind itself. Mode 14 shows the last one, refusing the
    // line it picks and accepting the circle it does not.
    const Case cases[] = {
        {11, kKindLine, 0, true},        // only points pickable: any host
        {11, kKindSphere, 0, true},
        {11, kKindCone, 0, true},
        {11, kKindPolygon, 0, true},
        {11, kKindRegularPolygon, 0, false},  // not a host kind
        {11, kKindPoint, 0, false},
        {11, kKindCurve, 0, false},
        {11, kKindNumber, 0, false},
        {14, kKindLine, 0, false},       // the circle tool picks lines themselves
        {14, kKindCircle, 0, true},      // but not circles: a point goes on them
        {26, kKindSegment, 0, false},    // the midpoint of a segment
        {26, kKindPlane, 0, true},
        {5, kKindPlane, 0, true},        // free point: always on the host
        {5, kKindRegularPolyhedron, 0, false},
        {7, kKindLine, 0, false},        // redefine: not before the first pick
        {7, kKindLine, 1, true},
        {2, kKindLine, 0, false},        // refused tools
        {25, kKindLine, 0, false},
        {32, kKindLine, 0, false},
        {37, kKindCircle, 0, false},
        {42, kKindLine, 0, false},
        {54, kKindLine, 0, false},
        {0, kKindLine, 0, false},        // the pointer picks everything itself
        {6, kKindLine, 0, false},        // no point flag
    };
    for (const Case& c : cases) {
        // A fresh state per case, so a pick count set for one row does not reach the next.
        ToolPickState pick = StartOf(c.mode);
        pick.pickCount = c.pickCount;
        EXPECT_EQ(AcceptsPointOnHost(c.mode, pick, Of(c.kind)), c.expected) << "mode " << c.mode << " kind " << c.kind;
    }
    EXPECT_FALSE(AcceptsPointOnHost(11, StartOf(11), nullptr));
}

// Elements by short names for the table below.
enum Slot { None = -1, A = 0, B = 1 };

TEST_F(ToolRules, IntersectionCodesAndParentOrder)
{
    struct Case {
        int kindA, kindB, kindC, index;
        int code;       // 0: no point
        Slot first;     // the element that becomes parent 0
    };
    // The order of the parents belongs to the code, not to the order of the clicks. A line leads a
    // plane, solid or circle. A plane comes after a circle or arc but before a conic, so its place
    // has to be looked up per pair.
    const Case cases[] = {
        {kKindLine, kKindPlane, 0, 0, 11100, A},
        {kKindPlane, kKindLine, 0, 0, 11100, B},  // the line first, whichever was given first
        {kKindSegment, kKindPolygon, 0, 0, 11100, A},
        {kKindRay, kKindSphere, 0, 0, 11105, A},
        {kKindSphere, kKindVector, 0, 1, 11105, B},
        {kKindLine, kKindSegment, 0, 0, 11110, A},
        {kKindCircle, kKindPlane, 0, 0, 11115, A},
        {kKindPlane, kKindArc, 0, 1, 11115, B},
        {kKindArc, kKindSphere, 0, 0, 11120, A},
        {kKindSphere, kKindCircle, 0, 0, 11120, B},
        {kKindCircle, kKindArc, 0, 1, 11125, A},
        {kKindLine, kKindCircle, 0, 0, 11130, A},
        {kKindCircle, kKindLine, 0, 1, 11130, B},
        {kKindPlane, kKindPolygon, kKindPlane, 0, 11135, A},
        {kKindLine, kKindCylinder, 0, 0, 11140, A},
        {kKindCylinder, kKindLine, 0, 1, 11140, B},
        {kKindCone, kKindRay, 0, 0, 11145, B},
        {kKindConic, kKindLine, 0, 0, 11150, B},
        {kKindLine, kKindConic, 0, 1, 11150, A},
        {kKindConic, kKindPlane, 0, 0, 11155, B},
        {kKindPlane, kKindConic, 0, 0, 11155, A},
        // No point.
        {kKindConic, kKindConic, 0, 0, 0, None},
        {kKindCircle, kKindConic, 0, 0, 0, None},
        {kKindPlane, kKindPlane, 0, 0, 0, None},
        {kKindPlane, kKindSphere, 0, 0, 0, None},
        {kKindSphere, kKindSphere, 0, 0, 0, None},
        {kKindLine, kKindPoint, 0, 0, 0, None},
        {kKindLine, kKindLine, kKindPlane, 0, 0, None},  // three need three planar ones
        // A second solution only where a curve or a solid meets another.
        {kKindLine, kKindPlane, 0, 1, 0, None},
        {kKindLine, kKindLine, 0, 1, 0, None},
        {kKindPlane, kKindPlane, kKindPlane, 1, 0, None},
    };
    for (const Case& c : cases) {
        CElement* a = Of(c.kindA);
        CElement* b = Of(c.kindB);
        // Kind 0 stands for no third element in the table, so a row cannot ask for a third element
        // of kind 0.
        CElement* third = c.kindC != 0 ? Of(c.kindC) : nullptr;
        // The function may exchange the two pointers, so it gets copies while a and b keep the
        // order given. For a cone and a ray, x goes in as the cone and comes out as the ray, with
        // code 11145.
        CElement* x = a;
        CElement* y = b;
        const int code = IntersectionCodeOf(&x, &y, third, c.index);
        EXPECT_EQ(code, c.code) << c.kindA << "," << c.kindB << "," << c.kindC << " index " << c.index;
        // Without a point the order left in x and y means nothing and is not compared.
        if (c.code != 0) {
            EXPECT_EQ(x, c.first == A ? a : b) << c.kindA << "," << c.kindB;
        }
    }
}

TEST_F(ToolRules, TheSameElementTwiceMakesNoPoint)
{
    CElement* p = Of(kKindPlane);
    CElement* q = Of(kKindPlane);
    // x and y are set anew before each call because the call may exchange them. The repeated
    // element is tried as the second one, then as a third equal to the first, then as a third
    // equal to the second.
    CElement* x = p;
    CElement* y = p;
    EXPECT_EQ(IntersectionCodeOf(&x, &y, nullptr, 0), 0);
    x = p;
    y = q;
    EXPECT_EQ(IntersectionCodeOf(&x, &y, p, 0), 0);
    x = p;
    y = q;
    EXPECT_EQ(IntersectionCodeOf(&x, &y, q, 0), 0);
}

TEST_F(ToolRules, MadePointTakesTheCodeParentsIndexAndPointAppearance)
{
    int result = 0;
    CConstructionDoc doc(1, "t", 0xFFFFFF, 0x808080, 0x0000FF, &result);
    ASSERT_EQ(result, 1);
    // Distinctive values, so that finding them in the new point shows they were taken from the
    // document's defaults for points.
    doc.kindDefaults[kKindPoint].colour = 0x00AB12;
    doc.kindDefaults[kKindPoint].size = 3;
    CElement* circle = Of(kKindCircle);
    CElement* line = Of(kKindLine);
    // The caller owns the new point. It is destroyed at the end of the test body, before the
    // fixture frees the parents it points to.
    std::unique_ptr<CIntersectionPoint> p(MakeIntersectionPoint(doc, circle, line, nullptr, 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->code, 11130);
    EXPECT_EQ(p->kind, kKindPoint);
    EXPECT_EQ(p->solutionIndex, 1);
    ASSERT_EQ(p->parentCount, 2);
    // The circle was given first, but code 11130 puts the line first, as in the table above.
    EXPECT_EQ(p->parents[0], line);
    EXPECT_EQ(p->parents[1], circle);
    EXPECT_EQ(p->style.colour, 0x00AB12u);
    EXPECT_EQ(p->style.size, 3);

    // Three planar elements keep the order they were given in, unlike the pairs.
    CElement* planes[3] = {Of(kKindPlane), Of(kKindPolygon), Of(kKindPlane)};
    std::unique_ptr<CIntersectionPoint> q(MakeIntersectionPoint(doc, planes[0], planes[1], planes[2], 0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->code, 11135);
    ASSERT_EQ(q->parentCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q->parents[i], planes[i]);
    // A pair without a code gives a null pointer, so there is nothing to free.
    EXPECT_EQ(MakeIntersectionPoint(doc, Of(kKindConic), Of(kKindConic), nullptr, 0), nullptr);
}

}  // namespace
