// Iterations: the file record and its refusals, the levels and their counts,
// the depth bound, the construction left as it was, the colours per level,
// picking and the DXF entities of the passes.
#include "model/elements/iteration.h"

#include "kernel/expression.h"
#include "kernel/vectors.h"
#include "model/files/dxf_export.h"
#include "model/iteration_record.h"
#include "platform/gl_context.h"
#include "platform/offscreen_target.h"

#include "gl_scene.h"
#include "model_fakes.h"
#include "record_helpers.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using fakes::CountDominant;
using fakes::FreePoint;
using fakes::PointOf;
using fakes::StraightOf;

namespace {

// Parent positions of the three corner rows of the midpoint figure (the
// corners a, b, c are parents 0..2, the midpoints of ab, bc, ca 3..5) and
// of the one row of the inner triangle.
constexpr int kCornerRows[3][3] = {{0, 3, 5}, {3, 1, 4}, {5, 4, 2}};
constexpr int kInnerRow[3] = {3, 4, 5};

// A triangle, the midpoints of its sides and the three sides, iterated on
// its corners (rowCount 2 or 3) or on its inner triangle (rowCount 1).
struct Figure {
    CElementList list;
    CFreeNumber* depthNumber = nullptr;
    CPointElement* a = FreePoint(-4, -3, 0);
    CPointElement* b = FreePoint(4, -3, 0);
    CPointElement* c = FreePoint(0, 4, 0);
    CPointElement *mab, *mbc, *mca;
    CStraightElement *sab, *sbc, *sca;
    CIteration* it = nullptr;

    Figure(int rowCount, int depth, bool withDepthNumber = false)
    {
        if (withDepthNumber) {
            depthNumber = fakes::FreeNumber(depth);
            list.Append(depthNumber);
        }
        mab = PointOf(10070, {a, b});
        mbc = PointOf(10070, {b, c});
        mca = PointOf(10070, {c, a});
        sab = StraightOf(10015, {a, b});
        sbc = StraightOf(10015, {b, c});
        sca = StraightOf(10015, {c, a});
        CElement* parts[] = {a, b, c, mab, mbc, mca, sab, sbc, sca};
        for (CElement* e : parts)
            list.Append(e);
        it = new CIteration(fakes::Row(1, 0x000000), withDepthNumber ? 10 : 9, nullptr);
        for (int i = 0; i < 9; ++i)
            it->parents[i] = parts[i];
        if (withDepthNumber)
            it->parents[9] = depthNumber;
        it->iterationDepth = depth;
        it->depthFromNumber = withDepthNumber ? 1 : 0;
        it->rows = rowCount;
        it->initialCount = 3;
        it->imageTable.assign(static_cast<std::size_t>(3 * rowCount), 0);
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < rowCount; ++j)
                it->Image(k, j) = rowCount == 1 ? kInnerRow[k] : kCornerRows[j][k];
        list.Append(it);
    }
    void Recompute() { list.RecomputeAll(0, 1.0, 0, nullptr, nullptr); }

    // The copy of a source element in the private list (same position).
    CElement* CopyOf(const CElement* e) const
    {
        CElement* c = it->privateList->head;
        for (CElement* s = list.head; s != nullptr && c != nullptr; s = s->next, c = c->next)
            if (s == e)
                return c;
        return nullptr;
    }

    // The levels visited, in order.
    std::vector<int> Levels()
    {
        std::vector<int> levels;
        it->RunPasses([&](int level) {
            levels.push_back(level);
            return false;
        });
        return levels;
    }
};

void ExpectNear(Point3 p, Point3 q)
{
    EXPECT_NEAR(p.x, q.x, 1e-12);
    EXPECT_NEAR(p.y, q.y, 1e-12);
    EXPECT_NEAR(p.z, q.z, 1e-12);
}

Point3 Mid(Point3 p, Point3 q) { return Midpoint(p, q); }

// Every element's record and working fields, to compare the whole list.
std::vector<QByteArray> Snapshot(CElementList* list)
{
    std::vector<QByteArray> out;
    for (CElement* e = list->head; e != nullptr; e = e->next) {
        QByteArray r = fakes::ElementRecord(e);
        Point3 p;
        if (ElementPosition(e, &p))
            r.append(reinterpret_cast<const char*>(&p), sizeof p);
        if (auto* s = dynamic_cast<CStraightElement*>(e)) {
            r.append(reinterpret_cast<const char*>(&s->point1), sizeof s->point1);
            r.append(reinterpret_cast<const char*>(&s->point2), sizeof s->point2);
        }
        if (auto* n = dynamic_cast<CNumber*>(e))
            r.append(reinterpret_cast<const char*>(&n->value), sizeof n->value);
        for (std::int32_t v : {e->defined, e->mark, e->index, e->iterationPass, e->shown})
            r.append(reinterpret_cast<const char*>(&v), sizeof v);
        out.push_back(r);
    }
    return out;
}

// A calculation of one number (variable A).
CCalculation* FormulaOf(CElement* variable, const char* formula)
{
    TokenProgram infix{}, program{};
    ValueTable table{};
    TokenizeExpression(formula, "A", infix);
    InfixToRpn(infix, program);
    const int constants = CollectConstants(formula, 1, table);
    CElement* vars[] = {variable};
    return new CCalculation(fakes::Row(), 1, vars, formula, ProgramLength(program), program.data(),
                            1 + constants + 1, table.data(), 0, nullptr, 3);
}

// The iteration of one number onto its image, appended and computed.
CIteration* NumberIteration(CElementList* list, CElement* initial, CElement* image, int depth)
{
    auto* it = new CIteration(fakes::Row(), 2, nullptr);
    it->parents[0] = initial;
    it->parents[1] = image;
    it->rows = 1;
    it->initialCount = 1;
    it->imageTable = {1};
    it->iterationDepth = depth;
    list->Append(it);
    list->RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    return it;
}

// The levels visited and the value of the copy at the given position then.
std::vector<int> ValuesPerLevel(CIteration* it, int position, std::vector<double>* values)
{
    std::vector<int> levels;
    if (it->privateList == nullptr)
        return levels;
    auto* copy = dynamic_cast<CNumber*>(NthNextElement(it->privateList->head, position));
    it->RunPasses([&](int level) {
        levels.push_back(level);
        values->push_back(copy != nullptr ? copy->value : -1.0);
        return false;
    });
    return levels;
}

// The figure computed in a list of its own, then moved into `to` by Splice
// and that list deleted: until `to` is recomputed the iteration's source is
// gone.
void MoveComputed(Figure& f, CElementList* to)
{
    auto from = std::make_unique<CElementList>();
    from->Splice(&f.list);
    from->RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    ASSERT_NE(f.it->privateList, nullptr);
    to->Splice(from.get());
}

// A ray onto the side from a to the midpoint of ab, which only the first
// level of the corner figure draws.
constexpr BoundVector kRayOnFirstLevel{Point3{-2, -3, 15}, Point3{-2, -3, -100}};

int CountLines(const std::string& dxf)
{
    int n = 0;
    for (std::size_t at = dxf.find("\r\nLINE\r\n"); at != std::string::npos; at = dxf.find("\r\nLINE\r\n", at + 1))
        ++n;
    return n;
}

class IterationTest : public ::testing::Test {
protected:
    void SetUp() override { fakes::ResetApp(); }
};

}  // namespace

// ---- File record

TEST_F(IterationTest, RecordRoundTripsThroughAConstructionFile)
{
    Figure f(3, 4, true);
    f.it->onlyLastLevel = 1;
    f.it->showPoints = 0;
    f.it->fillSurfaces = 0;
    f.it->levelGradient = 0;
    f.Recompute();
    CElementList back;
    fakes::CopyThroughFile(&f.list, &back);
    CElement* last = back.tail;
    ASSERT_EQ(last->code, 11900);
    auto* it = dynamic_cast<CIteration*>(last);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(fakes::ElementRecord(it), fakes::ElementRecord(f.it));
    EXPECT_EQ(it->rows, 3);
    EXPECT_EQ(it->initialCount, 3);
    EXPECT_EQ(it->imageTable, f.it->imageTable);
    EXPECT_EQ(it->onlyLastLevel, 1);
    EXPECT_EQ(it->fillSurfaces, 0);
    EXPECT_EQ(it->Parent(9)->kind, kKindNumber);
    // What was read computes like the original: 3^4 copies of the last level.
    back.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    int drawn = 0;
    it->RunPasses([&](int level) {
        drawn += level == 0;
        return false;
    });
    EXPECT_EQ(drawn, 81);
}

TEST_F(IterationTest, ReaderRefusesCountsAndEntriesItCannotHold)
{
    Figure f(3, 2);
    const QByteArray good = fakes::ElementRecord(f.it);
    // The own fields follow the base record: depth, depth from number, rows,
    // only last level, show points, fill surfaces, level gradient, initial
    // count, then the image table.
    const int own = good.size() - (8 + 9) * 4;
    auto patched = [&](int field, std::int32_t v) {
        QByteArray r = good;
        std::memcpy(r.data() + own + 4 * field, &v, 4);
        return r;
    };
    ASSERT_NE(fakes::ElementFromRecord(good), nullptr);
    struct Case { int field; std::int32_t value; };
    const Case refused[] = {
        {2, 0}, {2, -1}, {2, 101}, {2, 1 << 30},   // rows
        {7, 0}, {7, -3}, {7, 10},                  // initial count above the 9 parents
        {8, -1}, {8, 9}, {16, 1000},               // image entries outside the parents
        {1, 2}, {3, -1}, {4, 7}, {5, 2}, {6, 3},   // flags
    };
    for (const Case& c : refused)
        EXPECT_EQ(fakes::ElementFromRecord(patched(c.field, c.value)), nullptr)
            << "field " << c.field << " = " << c.value;
    // A stored depth beyond the budget is read and bounded when computed.
    auto deep = fakes::ElementFromRecord(patched(0, 1 << 30));
    ASSERT_NE(deep, nullptr);
    // Truncated anywhere in the own fields or the table.
    for (int cut = own; cut < good.size(); cut += 4)
        EXPECT_EQ(fakes::ElementFromRecord(good.left(cut)), nullptr) << cut;
}

TEST_F(IterationTest, VersionFiveRecordHasNoFillFlagAndReadsItAsOne)
{
    QByteArray bytes;
    BinaryWriter w(bytes);
    // Base record of version 5: code, parent count, size, shape, colour,
    // saved mark, shown, auxiliary, index, no name, label shown, parents.
    for (std::int32_t v : {11900, 2, 1, 1, 0x123456, 0, 1, 0, 2})
        w.writeI32(v);
    w.writeText(std::optional<std::string>());
    for (std::int32_t v : {1, 0, 1})
        w.writeI32(v);
    // Depth, depth from number, rows, only last level, show points, level
    // gradient, initial count, the image table.
    for (std::int32_t v : {4, 0, 1, 0, 1, 0, 1, 1})
        w.writeI32(v);
    w.flush();
    auto e = fakes::ElementFromRecord(bytes, 5005);
    auto* it = dynamic_cast<CIteration*>(e.get());
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->iterationDepth, 4);
    EXPECT_EQ(it->fillSurfaces, 1);
    EXPECT_EQ(it->levelGradient, 0);
    EXPECT_EQ(it->initialCount, 1);
    EXPECT_EQ(it->imageTable, std::vector<std::int32_t>{1});
}

TEST_F(IterationTest, RecordOfTheDialogsGivesRowsTableAndParents)
{
    Figure f(3, 2);
    auto record = std::make_unique<IterationRecord>();
    record->Reset(5);
    CElement* parts[] = {f.a, f.b, f.c, f.mab, f.mbc, f.mca, f.sab, f.sbc, f.sca};
    for (int i = 0; i < 9; ++i)
        record->inputs[i] = parts[i];
    record->inputs[9] = nullptr;
    for (int k = 0; k < 3; ++k) {
        record->elementRows[0][k] = parts[k];
        record->table.rows[0][k] = k;
        for (int j = 0; j < 3; ++j) {
            record->elementRows[j + 1][k] = parts[kCornerRows[j][k]];
            record->table.rows[j + 1][k] = kCornerRows[j][k];
        }
    }
    for (int r = 0; r < 4; ++r) {
        record->elementRows[r][3] = nullptr;
        record->table.rows[r][3] = -1;
    }
    CIteration made(fakes::Row(), 9, record.get());
    EXPECT_EQ(made.iterationDepth, 5);
    EXPECT_EQ(made.depthFromNumber, 0);
    EXPECT_EQ(made.rows, 3);
    EXPECT_EQ(made.initialCount, 3);
    EXPECT_EQ(made.imageTable, f.it->imageTable);
    EXPECT_EQ(made.Parent(8), f.sca);
    EXPECT_EQ(made.onlyLastLevel, 0);
    EXPECT_EQ(made.showPoints + made.fillSurfaces + made.levelGradient, 3);
}

// ---- Levels

TEST_F(IterationTest, MidpointFigureToDepthTwoGivesItsCopiesAndPositions)
{
    Figure f(3, 2);
    f.Recompute();
    ASSERT_NE(f.it->privateList, nullptr);
    CElement* side = f.CopyOf(f.sab);
    CElement* mid = f.CopyOf(f.mab);
    // In the pass: the midpoints and the sides; the corners are set, not computed.
    EXPECT_EQ(side->iterationPass, 1);
    EXPECT_EQ(mid->iterationPass, 1);
    EXPECT_EQ(f.CopyOf(f.a)->iterationPass, 0);
    EXPECT_EQ(f.it->PassElements().size(), 6u);

    std::vector<int> levels;
    std::vector<Point3> from, to, mids;
    f.it->RunPasses([&](int level) {
        levels.push_back(level);
        auto* s = static_cast<CStraightElement*>(side);
        from.push_back(s->point1);
        to.push_back(s->point2);
        mids.push_back(PositionOf(mid));
        return false;
    });
    // Each corner copy at level 1 and its three corners at level 0, row by row.
    const std::vector<int> expected = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_EQ(levels, expected);
    const Point3 A = f.a->position, B = f.b->position, C = f.c->position;
    const Point3 ab = Mid(A, B), bc = Mid(B, C), ca = Mid(C, A);
    // Level 1, row 1: the triangle A, ab, ca; its side ab runs from A to ab.
    ExpectNear(from[0], A);
    ExpectNear(to[0], ab);
    ExpectNear(mids[0], Mid(A, ab));
    // Level 0 in it, row 2: the triangle mid(A, ab), ab, mid(ab, ca).
    ExpectNear(from[2], Mid(A, ab));
    ExpectNear(to[2], ab);
    // Level 1, row 3: the triangle ca, bc, C; the last copy is its corner C.
    ExpectNear(from[8], ca);
    ExpectNear(to[8], bc);
    ExpectNear(from[11], Mid(ca, C));
    ExpectNear(to[11], Mid(bc, C));
}

TEST_F(IterationTest, CopiesPerLevelFollowDepthRowsAndOnlyLastLevel)
{
    struct Case { int rows, depth, onlyLast, copies; };
    const Case cases[] = {
        {3, 1, 0, 3}, {2, 1, 0, 2}, {1, 1, 0, 1},     // depth 1: the b images once each
        {2, 3, 1, 8}, {3, 3, 1, 27},                  // only the last level: b^depth
        {2, 3, 0, 2 + 4 + 8}, {1, 5, 0, 5}, {3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Figure f(c.rows, c.depth);
        f.it->onlyLastLevel = c.onlyLast;
        f.Recompute();
        const std::vector<int> levels = f.Levels();
        EXPECT_EQ(static_cast<int>(levels.size()), c.copies) << c.rows << " " << c.depth;
        if (c.onlyLast) {
            for (int l : levels)
                EXPECT_EQ(l, 0);
        }
    }
}

TEST_F(IterationTest, DepthFromANumberOrTheRecordIsBoundedByTheBudget)
{
    // m = 3, b = 3: 3^8 = 6561 fits within 50000 / 3, 3^9 does not.
    ASSERT_EQ(IterationDepthLimit(3, 3), 8);
    struct Case { double value; int depth; };
    const Case cases[] = {{-2.0, 0}, {0.0, 0}, {2.7, 2}, {8.0, 8}, {30.0, 8}, {1e300, 8}};
    for (const Case& c : cases) {
        Figure f(3, 1, true);
        f.depthNumber->value = c.value;
        f.Recompute();
        EXPECT_EQ(f.it->iterationDepth, c.depth) << c.value;
    }
    // A stored depth stays as it is (the file is written back unchanged);
    // the passes run only to the bounded one.
    Figure unbounded(3, 30);
    unbounded.Recompute();
    EXPECT_EQ(unbounded.it->iterationDepth, 30);
    EXPECT_EQ(unbounded.it->DrawnDepth(), 8);
    EXPECT_EQ(unbounded.Levels().size(), 3u + 9u + 27u + 81u + 243u + 729u + 2187u + 6561u);
    // A depth set after the computation is bounded by the passes too.
    unbounded.it->iterationDepth = 1000;
    EXPECT_EQ(unbounded.Levels().size(), 3u + 9u + 27u + 81u + 243u + 729u + 2187u + 6561u);
    Figure negative(3, -5);
    negative.Recompute();
    EXPECT_EQ(negative.it->iterationDepth, -5);
    EXPECT_EQ(negative.it->DrawnDepth(), 0);
    EXPECT_TRUE(negative.Levels().empty());
    // A number without a value draws nothing.
    Figure lost(3, 1, true);
    lost.Recompute();
    lost.depthNumber->valueValid = 0;
    lost.it->Compute(&lost.list, 0, 1.0);
    EXPECT_EQ(lost.it->iterationDepth, 0);
}

TEST_F(IterationTest, ConstructionIsUnchangedByComputeAndPasses)
{
    Figure f(3, 3);
    f.Recompute();
    f.list.NumberElements();
    const std::vector<QByteArray> before = Snapshot(&f.list);
    f.it->Compute(&f.list, 0, 1.0);
    EXPECT_EQ(f.Levels().size(), 3u + 9u + 27u);
    Point3 out;
    f.it->HitTest(0, 0, BoundVector{Point3{0, 0, 15}, Point3{0, 0, -100}}, 0, &out);
    EXPECT_EQ(Snapshot(&f.list), before);
    ExpectNear(f.a->position, Point3{-4, -3, 0});
    ExpectNear(f.mab->position, Point3{0, -3, 0});
}

TEST_F(IterationTest, PassesFollowTheSourceAndStopWhenItNoLongerLinesUp)
{
    Figure f(1, 1);
    f.Recompute();
    // A moved corner reaches the passes without a new Compute.
    f.a->position = Point3{-8, -3, 0};
    f.Recompute();
    f.c->position = Point3{0, 8, 0};
    f.c->Compute(&f.list, 0, 1.0);
    Point3 first;
    f.it->RunPasses([&](int) {
        first = static_cast<CStraightElement*>(f.CopyOf(f.sab))->point1;
        return false;
    });
    ExpectNear(first, Mid(Point3{-8, -3, 0}, Point3{4, -3, 0}));
    // An undefined corner ends every branch.
    f.b->defined = 0;
    EXPECT_TRUE(f.Levels().empty());
    f.b->defined = 1;
    EXPECT_EQ(f.Levels().size(), 1u);
    // An element more in the source, or one of another kind: nothing runs,
    // and nothing is taken from the source.
    f.list.Append(FreePoint(0, 0, 0));
    const Point3 kept = PositionOf(f.CopyOf(f.a));
    f.a->position = Point3{-9, -9, 0};
    EXPECT_TRUE(f.Levels().empty());
    ExpectNear(PositionOf(f.CopyOf(f.a)), kept);
    f.a->position = Point3{-8, -3, 0};
    f.Recompute();
    EXPECT_EQ(f.Levels().size(), 1u);
    CElement* extra = f.list.tail;
    f.list.DeleteElement(extra, 0);
    f.list.Append(fakes::FreeNumber(1));
    EXPECT_TRUE(f.Levels().empty());
}

TEST_F(IterationTest, NumbersIterateAndAnImageWithoutValueEndsTheBranch)
{
    // x -> sqr(x - 2) from 6: 2, then 0, then no value.
    CElementList list;
    CFreeNumber* x = fakes::FreeNumber(6);
    list.Append(x);
    CCalculation* y = FormulaOf(x, "SQR(A-2)");
    list.Append(y);
    CIteration* it = NumberIteration(&list, x, y, 4);
    std::vector<double> values;
    const std::vector<int> levels = ValuesPerLevel(it, 0, &values);
    EXPECT_EQ(levels, (std::vector<int>{3, 2}));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_DOUBLE_EQ(values[0], 2.0);
    EXPECT_DOUBLE_EQ(values[1], 0.0);
    EXPECT_DOUBLE_EQ(x->value, 6.0);
    EXPECT_DOUBLE_EQ(y->value, 2.0);
}

TEST_F(IterationTest, InitialObjectsOwnedByARecomputedElementKeepTheirLevelValues)
{
    // The x number of a point's coordinates halved level by level: the
    // coordinates recompute in every pass and would put 8 back into x.
    CElementList list;
    CElement* p = FreePoint(8, 0, 0);
    list.Append(p);
    auto* coordinates = new CCoordinates(fakes::Row(), 1, 0, nullptr, 2);
    coordinates->parents[0] = p;
    fakes::AppendChain(&list, coordinates);
    CNumber* x = coordinates->Coordinate(0);
    CCalculation* half = FormulaOf(x, "A/2");
    list.Append(half);
    CIteration* it = NumberIteration(&list, x, half, 3);
    std::vector<double> values;
    EXPECT_EQ(ValuesPerLevel(it, 2, &values), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(values, (std::vector<double>{4.0, 2.0, 1.0}));
    EXPECT_DOUBLE_EQ(x->value, 8.0);
}

// ---- Moved between lists

TEST_F(IterationTest, MovedIntoAnotherListItRunsAndPicksNothingUntilRecomputed)
{
    Figure f(3, 2);
    CElementList to;
    MoveComputed(f, &to);
    EXPECT_EQ(f.it->privateList, nullptr);
    EXPECT_EQ(f.it->sourceList, nullptr);
    EXPECT_TRUE(f.Levels().empty());
    Point3 out;
    EXPECT_EQ(f.it->HitTest(0, 0, kRayOnFirstLevel, 0, &out), 0);
    // Recomputed where it now stands, it runs from that list.
    to.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    EXPECT_EQ(f.it->sourceList, &to);
    EXPECT_EQ(f.Levels().size(), 3u + 9u);
    EXPECT_EQ(f.it->HitTest(0, 0, kRayOnFirstLevel, 0, &out), 1);
}

TEST_F(IterationTest, MovedIntoADocumentItExportsOnlyTheConstructionUntilRecomputed)
{
    Figure f(3, 2);
    int result = 0;
    CConstructionDoc doc(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    MoveComputed(f, doc.elements);
    EXPECT_EQ(CountLines(DxfDrawing(&doc)), 3);
    doc.elements->RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    EXPECT_EQ(CountLines(DxfDrawing(&doc)), 3 + 9 + 27);
}

TEST_F(IterationTest, SplicedWithinItsOwnListStillRuns)
{
    // Elements spliced onto the end of the iteration's own list do not take
    // its source away; the list no longer lines up, so nothing runs, and a
    // recomputation runs the longer list.
    Figure f(3, 2);
    f.Recompute();
    CElementList more;
    more.Append(FreePoint(9, 9, 0));
    f.list.Splice(&more);
    EXPECT_EQ(f.it->sourceList, &f.list);
    EXPECT_TRUE(f.Levels().empty());
    f.Recompute();
    EXPECT_EQ(f.Levels().size(), 3u + 9u);
}

TEST_F(IterationTest, CopyTakesOptionsAndTableButNoPrivateList)
{
    Figure f(2, 3);
    f.it->showPoints = 0;
    f.Recompute();
    std::unique_ptr<CElement> copy(CloneElement(f.it));
    auto* c = dynamic_cast<CIteration*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->rows, 2);
    EXPECT_EQ(c->showPoints, 0);
    EXPECT_EQ(c->imageTable, f.it->imageTable);
    EXPECT_EQ(c->privateList, nullptr);
    EXPECT_FALSE(c->RunPasses([](int) { return false; }));
    Point3 out;
    EXPECT_EQ(c->HitTest(0, 0, BoundVector{}, 0, &out), 0);
    // A fake of the code is not copied as an iteration.
    fakes::FakeElement fake(11900, 1);
    EXPECT_EQ(CloneElement(&fake), nullptr);
}

// ---- Drawing and picking

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000FF;

class DrawIteration : public IterationTest {
protected:
    void SetUp() override
    {
        IterationTest::SetUp();
        target = std::make_unique<ExportTarget>(QSize(kW, kH));
        ASSERT_TRUE(InitOpenGL(*target));
    }
    void TearDown() override
    {
        DeleteGLContext();
        target.reset();
    }
    QImage Draw(CIteration* it, COLORREF colour)
    {
        fakes::BeginWhiteScene(kW, kH);
        const RenderTarget dc = target->info();
        it->Draw(colour, 0, &dc);
        glFinish();
        return target->ReadBack();
    }

    std::unique_ptr<ExportTarget> target;
};

// The nested inner triangles of the figure, coloured from green to blue.
struct Nested : Figure {
    explicit Nested(int depth) : Figure(1, depth)
    {
        it->style.size = 3;
        it->style.gradientMode = 1;
        it->style.gradientColour1 = kGreen;
        it->style.gradientColour2 = kBlue;
        for (CElement* e : {static_cast<CElement*>(mab), static_cast<CElement*>(mbc),
                            static_cast<CElement*>(mca), static_cast<CElement*>(sab),
                            static_cast<CElement*>(sbc), static_cast<CElement*>(sca)})
            e->style.colour = kRed;
        Recompute();
    }
};

}  // namespace

TEST_F(DrawIteration, LevelsFollowTheGradientFromTheFirstDrawnToTheLast)
{
    Nested f(3);
    const QImage image = Draw(f.it, 0x000000);
    if (const char* dump = std::getenv("ITERATION_DRAW_DUMP"))
        image.save(dump);
    EXPECT_GT(CountDominant(image, 1), 100);
    EXPECT_GT(CountDominant(image, 2), 30);
    EXPECT_EQ(CountDominant(image, 0), 0);
    // The first drawn level, the inner triangle of a, b, c, is green: its
    // upper side lies at y = 0.5, from x = -2 to 2, and the next level only
    // touches it at x = 0.
    const double perUnit = kH / 2 / (15.0 * std::tan(22.5 * M_PI / 180.0));
    const int row = kH / 2 - static_cast<int>(0.5 * perUnit);
    int green = 0, blue = 0;
    for (int y = row - 4; y <= row + 4; ++y)
        for (int x = kW / 2 + static_cast<int>(1.2 * perUnit); x <= kW / 2 + static_cast<int>(1.8 * perUnit); ++x) {
            const QColor p = image.pixelColor(x, y);
            green += p.green() > p.blue() + 60;
            blue += p.blue() > p.green() + 60;
        }
    EXPECT_GT(green, 6);
    EXPECT_EQ(blue, 0);
}

TEST_F(DrawIteration, MovedIntoAnotherListItDrawsNothingUntilRecomputed)
{
    Nested f(3);
    CElementList to;
    MoveComputed(f, &to);
    const QImage moved = Draw(f.it, 0x000000);
    EXPECT_EQ(CountDominant(moved, 1) + CountDominant(moved, 2), 0);
    to.RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    const QImage recomputed = Draw(f.it, 0x000000);
    EXPECT_GT(CountDominant(recomputed, 1), 100);
    EXPECT_GT(CountDominant(recomputed, 2), 30);
}

TEST_F(DrawIteration, OneLevelTakesTheGradientStart)
{
    Nested f(1);
    const QImage image = Draw(f.it, 0x000000);
    EXPECT_GT(CountDominant(image, 1), 100);
    EXPECT_EQ(CountDominant(image, 2), 0);
}

TEST_F(DrawIteration, WithoutLevelGradientElementsKeepTheirColours)
{
    Nested f(3);
    f.it->levelGradient = 0;
    const QImage image = Draw(f.it, 0x000000);
    EXPECT_GT(CountDominant(image, 0), 100);
    EXPECT_EQ(CountDominant(image, 1), 0);
    EXPECT_EQ(CountDominant(image, 2), 0);
    // Their own style comes back after the passes.
    EXPECT_EQ(f.CopyOf(f.sab)->style.colour, kRed);
    EXPECT_EQ(f.CopyOf(f.sab)->style.size, f.sab->style.size);
}

TEST_F(DrawIteration, SelectedIterationIsAllInTheSelectionColour)
{
    Nested f(3);
    f.it->selected = 1;
    const QImage image = Draw(f.it, kRed);
    EXPECT_GT(CountDominant(image, 0), 100);
    EXPECT_EQ(CountDominant(image, 1), 0);
    EXPECT_EQ(CountDominant(image, 2), 0);
}

TEST_F(IterationTest, PickingHitsAnElementOfADrawnLevel)
{
    Nested f(3);
    // The side of the last level's triangle at y = -0.375, x from -0.5 to 0.5.
    Point3 out;
    EXPECT_EQ(f.it->HitTest(0, 0, BoundVector{Point3{0, -0.375, 15}, Point3{0, -0.375, -100}}, 0, &out), 1);
    ExpectNear(out, Point3{0, -0.375, 0});
    ExpectNear(f.it->hitPoint, out);
    // The lowest corner of the first drawn level; the side ab of the
    // construction itself (y = -3) is not a level.
    EXPECT_EQ(f.it->HitTest(0, 0, BoundVector{Point3{0, -3, 15}, Point3{0, -3, -100}}, 0, &out), 1);
    EXPECT_EQ(f.it->HitTest(0, 0, BoundVector{Point3{3, -3, 15}, Point3{3, -3, -100}}, 0, &out), 0);
    EXPECT_EQ(f.it->HitTest(0, 0, BoundVector{Point3{5, 5, 15}, Point3{5, 5, -100}}, 0, &out), 0);
}

// ---- DXF

namespace {

struct LineReader : DL_CreationAdapter {
    void addLine(const DL_LineData& d) override
    {
        lines.push_back(d);
        colours.push_back(attributes.getColor());
        layers.push_back(attributes.getLayer());
    }
    std::vector<DL_LineData> lines;
    std::vector<int> colours;
    std::vector<std::string> layers;
};

}  // namespace

TEST_F(IterationTest, DxfWritesEveryDrawnLevelInItsColourWhetherOrNotSelected)
{
    Figure f(3, 2);
    f.it->style.gradientMode = 1;
    f.it->style.gradientColour1 = 0x00FF00;  // ACI 3
    f.it->style.gradientColour2 = 0xFF0000;  // ACI 5
    for (CElement* e : {static_cast<CElement*>(f.sab), static_cast<CElement*>(f.sbc),
                        static_cast<CElement*>(f.sca)})
        e->style.colour = 0x0000FF;  // ACI 1
    int result = 0;
    CConstructionDoc doc(1, "t", 0xFFFFFF, 0x00BEBE, 0xFFAAAA, &result);
    doc.elements->Splice(&f.list);
    doc.elements->RecomputeAll(0, 1.0, 0, nullptr, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("iteration.dxf").toStdString();
    ASSERT_EQ(ExportDxf(&doc, path), 0);
    LineReader r;
    DL_Dxf dxf;
    ASSERT_TRUE(dxf.in(path, &r));
    // The three sides of the construction, then 3 copies at level 1 and 9 at
    // level 0, three sides each; points write nothing.
    ASSERT_EQ(r.lines.size(), 3u + 9u + 27u);
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_EQ(r.colours[i], i < 3 ? 1 : (i < 6 || (i >= 15 && i < 18) || (i >= 27 && i < 30) ? 3 : 5)) << i;
        EXPECT_EQ(r.layers[i], "0");
    }
    // The first copy's side ab runs from a to the midpoint of ab; the first
    // copy of level 0 inside it from a to a quarter of the way.
    const DL_LineData& first = r.lines[3];
    EXPECT_DOUBLE_EQ(first.x1, -4.0);
    EXPECT_DOUBLE_EQ(first.y1, -3.0);
    EXPECT_DOUBLE_EQ(first.x2, 0.0);
    EXPECT_DOUBLE_EQ(first.y2, -3.0);
    EXPECT_DOUBLE_EQ(r.lines[6].x2, -2.0);
    // Selected, the iteration writes the same drawing.
    const std::string unselected = DxfDrawing(&doc);
    f.it->selected = 1;
    EXPECT_EQ(DxfDrawing(&doc), unselected);
    // Hidden, it writes nothing of its passes.
    f.it->shown = 0;
    EXPECT_LT(DxfDrawing(&doc).size(), unselected.size());
}
