// The construction tools in a real window: each table case builds a small
// construction, chooses the tool, clicks on its elements (or in space) and
// checks the codes the clicks added and the parents of the last of them.
#include "tools_fixture.h"

#include "model/elements/point_on_object.h"
#include "model/elements/regular_polygon.h"
#include "tools/tool_click.h"

#include <functional>

namespace {

constexpr int kCmdUndo = 57643;

struct Tap {
    Point3 at;
    bool ctrl = false;
};

struct ToolCase {
    const char* name;
    int command;
    std::function<void()> scene;
    std::vector<Tap> taps;
    std::vector<int> added;    // codes the clicks append, in order
    std::vector<int> parents;  // list positions of the last one's parents
};

const Point3 kP{0, 3, 0};     // a point beside the line
const Point3 kOnLine{0, -2, 0};
const Point3 kSpace{-3, 3, 0};  // empty space

class ConstructionToolsTest : public ToolsTest {
protected:
    // P (0), Q1 (1), Q2 (2), the line Q1 Q2 (3).
    void PointAndLine()
    {
        Point(kP.x, kP.y, kP.z);
        Line(Point(-3, -2, 0), Point(3, -2, 0));
    }
    // Q1 (0), Q2 (1) and the element of the code through them (2).
    void TwoPointsAnd(int code) { Made(code, {Point(-3, -2, 0), Point(3, -2, 0)}); }
    // A (0), B (1), C (2) on the circle of radius 3 about the origin.
    void Triangle()
    {
        Point(-3, 0, 0);
        Point(3, 0, 0);
        Point(0, 3, 0);
    }
    void Square()
    {
        Point(-3, -3, 0);
        Point(3, -3, 0);
        Point(3, 3, 0);
        Point(-3, 3, 0);
    }
    // F (0), Q1, Q2, the line (3), P on the line (4), M the midpoint of F and P (5).
    void MidpointOfAPointOnALine()
    {
        CElement* f = Point(-3, 3, 0);
        CElement* line = Line(Point(-3, -2, 0), Point(3, -2, 0));
        auto* p = new CPointOnObject(RowOf(kKindPoint));
        p->parents[0] = line;
        p->parameterU = 0.5;
        Add(p);
        Made(10070, {f, p});
    }

    void Run(const ToolCase& c)
    {
        SCOPED_TRACE(c.name);
        c.scene();
        const int before = List().Count();
        Choose(c.command);
        for (const Tap& t : c.taps)
            ClickAt(t.at, t.ctrl ? Qt::ControlModifier : Qt::NoModifier);
        std::vector<int> codes = Codes();
        ASSERT_GE(static_cast<int>(codes.size()), before);
        EXPECT_EQ(std::vector<int>(codes.begin() + before, codes.end()), c.added);
        if (!c.added.empty()) {
            EXPECT_EQ(ParentPositions(Last()), c.parents);
        }
        ExpectOrdered();
        // The tool is ready again with nothing picked.
        EXPECT_EQ(app->ToolMode, ToolModeOfCommand(c.command));
        EXPECT_EQ(app->pick.pickCount, 0);
        EXPECT_TRUE(app->temporaryPoints.empty());
        // One undo step takes everything the clicks added.
        if (!c.added.empty()) {
            frame->OnCommand(kCmdUndo);
            EXPECT_EQ(List().Count(), before);
        }
    }
};

}  // namespace

TEST_F(ConstructionToolsTest, ToolsBuildTheirCodesAndParentsFromClicks)
{
    auto pointAndLine = [this] { PointAndLine(); };
    auto triangle = [this] { Triangle(); };
    const ToolCase cases[] = {
        {"segment of two points", 5015, triangle, {{{-3, 0, 0}}, {{3, 0, 0}}}, {10015}, {0, 1}},
        {"circle of three points", 5019, triangle, {{{-3, 0, 0}}, {{3, 0, 0}}, {{0, 3, 0}}}, {10030}, {0, 1, 2}},
        {"circle point then line", 5019, pointAndLine, {{kP}, {kOnLine}}, {10031}, {0, 3}},
        {"circle line then point", 5019, pointAndLine, {{kOnLine}, {kP}}, {10031}, {0, 3}},
        {"perpendicular line", 5053, pointAndLine, {{kP}, {kOnLine}}, {10090}, {3, 0}},
        {"perpendicular plane with Ctrl", 5053, pointAndLine, {{kP}, {kOnLine, true}}, {10081}, {3, 0}},
        {"perpendicular line first", 5053, pointAndLine, {{kOnLine}, {kP}}, {10090}, {3, 0}},
        {"parallel line", 5052, pointAndLine, {{kP}, {kOnLine}}, {10085}, {3, 0}},
        {"cylinder axis first", 5058, pointAndLine, {{kOnLine}, {kP}}, {10061}, {0, 3}},
        {"sphere centre and point in space", 5022, [this] { Point(kP.x, kP.y, kP.z); }, {{kP}, {kSpace}},
         {10000, 10060}, {0, 1}},
        {"sphere centre and vector", 5022, [this] { Point(kP.x, kP.y, kP.z); TwoPointsAnd(10010); },
         {{kP}, {kOnLine}}, {10065}, {0, 3}},
        {"sphere centre on a segment", 5022, [this] { TwoPointsAnd(10015); }, {{kOnLine}, {kSpace}},
         {11500, 10000, 10060}, {3, 4}},
        {"midpoint of a segment", 5050, [this] { TwoPointsAnd(10015); }, {{kOnLine}}, {10077}, {2}},
        {"bisector plane of a segment", 5051, [this] { TwoPointsAnd(10015); }, {{kOnLine}}, {10076}, {2}},
        {"centre of a circle", 5054, [this] { Triangle(); Made(10030, {At(0), At(1), At(2)}); },
         {{{0, -3, 0}}}, {10071}, {3}},
        // The arc from (-3, 0) through (3, 0) to (0, 3) passes below the origin.
        {"centre of an arc", 5054, [this] { Triangle(); Made(10045, {At(0), At(1), At(2)}); },
         {{{0, -3, 0}}}, {10072}, {3}},
        {"centre of a conic", 5054, [this] { ConicOfFivePoints(); }, {{{2.427051, 1.763356, 0}}}, {10073}, {5}},
        {"polygon closed on its first vertex", 5021, [this] { Square(); },
         {{{-3, -3, 0}}, {{3, -3, 0}}, {{3, 3, 0}}, {{-3, -3, 0}}}, {10055}, {0, 1, 2}},
        {"polygon closed on a later vertex", 5021, [this] { Square(); },
         {{{-3, -3, 0}}, {{3, -3, 0}}, {{3, 3, 0}}, {{-3, 3, 0}}, {{3, 3, 0}}}, {10055}, {0, 1, 2, 3}},
        {"polygon of points in space", 5021, [] {},
         {{{-3, -3, 0}}, {{3, -3, 0}}, {{3, 3, 0}}, {{-3, -3, 0}}}, {10000, 10000, 10000, 10055}, {0, 1, 2}},
        {"vector sum", 5055,
         [this] {
             Made(10010, {Point(-3, -3, 0), Point(-3, 0, 0)});
             Made(10010, {Point(3, -3, 0), Point(3, 0, 0)});
             Point(kP.x, kP.y, kP.z);
         },
         {{{-3, -1.5, 0}}, {{3, -1.5, 0}}, {kP}}, {10110}, {2, 5, 6}},
        {"locus of a midpoint", 5025, [this] { MidpointOfAPointOnALine(); }, {{{-1.5, 0.5, 0}}, {kOnLine}},
         {11700}, {5, 4}},
        {"locus of a point that does not depend on the driver", 5025, [this] { MidpointOfAPointOnALine(); },
         {{{-3, 3, 0}}, {kOnLine}}, {}, {}},
    };
    for (const ToolCase& c : cases) {
        Run(c);
        // A fresh construction for the next case.
        Active()->ClearHover();
        for (CElement* e = List().head; e != nullptr; e = List().head)
            List().DeleteElement(e, 1);
        frame->SetToolMode(0, 1, 1, 0);
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(messages.empty());  // the refused locus shows nothing
}

TEST_F(ConstructionToolsTest, PolygonAfterTwoVerticesIgnoresTheFirstThenClosesLater)
{
    Square();
    Choose(5021);
    ClickAt(Point3{-3, -3, 0});
    ClickAt(Point3{3, -3, 0});
    ClickAt(Point3{-3, -3, 0});  // two vertices: neither an input nor a close
    EXPECT_EQ(List().Count(), 4);
    EXPECT_EQ(app->pick.pickCount, 2);
    EXPECT_EQ(app->pick.toolInputs[2], nullptr);
    ClickAt(Point3{3, 3, 0});
    ClickAt(Point3{3, -3, 0});
    ASSERT_EQ(List().Count(), 5);
    EXPECT_EQ(Last()->code, 10055);
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 1, 2}));
    ExpectOrdered();
}

TEST_F(ConstructionToolsTest, CircleClickThatAddsNothingChangesNothing)
{
    PointAndLine();
    Choose(5019);
    ClickAt(Point3{0, -2, 0});  // the line: the tool waits for the point alone
    EXPECT_EQ(app->pick.pickCount, 2);
    // Looking almost level, a click near the top meets neither an element
    // nor the work plane.
    const Camera saved = Active()->camera;
    Active()->camera.rotationX = -85.0f;
    ClickAt(QPoint(Client()->width() / 2, Client()->height() / 8));
    EXPECT_FALSE(app->pick.cursor.valid);
    Active()->camera = saved;
    EXPECT_EQ(app->pick.pickCount, 2);
    EXPECT_EQ(List().Count(), 4);
    ClickAt(kP);
    EXPECT_EQ(Last()->code, 10031);
}

TEST_F(ConstructionToolsTest, RegularPolygonTakesItsSidesFromTheDialog)
{
    int asked = 0;
    int answer = 6;
    RegularDialogs().polygonSides = [&] {
        ++asked;
        return answer;
    };
    PointAndLine();
    Choose(5023);
    ClickAt(kP);
    ClickAt(kOnLine);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(Codes(), (std::vector<int>{10000, 10000, 10000, 10020, 10600, 10605, 10605, 10605, 10605, 10605,
                                         10055}));
    EXPECT_EQ(ParentPositions(NthNextElement(List().head, 4)), (std::vector<int>{0, 3}));
    EXPECT_EQ(ParentPositions(Last()), (std::vector<int>{0, 5, 6, 7, 8, 9}));  // the picked point first
    ExpectOrdered();
    frame->OnCommand(kCmdUndo);
    EXPECT_EQ(List().Count(), 4);

    answer = 0;  // Cancel
    Choose(5023);  // undo went back to the pointer
    ClickAt(kOnLine);
    ClickAt(kP);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(List().Count(), 4);
    EXPECT_EQ(app->pick.pickCount, 0);
    EXPECT_EQ(app->ToolMode, 20);
    RegularDialogs() = RegularToolDialogs{};
}

TEST_F(ConstructionToolsTest, RegularPolyhedronChainsItsVerticesAndFaces)
{
    RegularDialogs().polyhedronType = [] { return 10705; };  // cube
    PointAndLine();
    Choose(5024);
    ClickAt(kP);
    ClickAt(kOnLine);
    ASSERT_GT(List().Count(), 5);
    CElement* solid = NthNextElement(List().head, 4);
    EXPECT_EQ(solid->code, 10705);
    EXPECT_EQ(ParentPositions(solid), (std::vector<int>{0, 3}));
    EXPECT_EQ(List().Count(), 5 + RegularSubElementCount(solid));
    EXPECT_EQ(Last()->code, 10055);
    ExpectOrdered();
    RegularDialogs() = RegularToolDialogs{};
}
