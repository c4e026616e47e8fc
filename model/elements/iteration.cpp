/*
 * Repeats part of a construction on its own images by recomputing one private copy of the element
 * list over and over. Compute builds that copy, tables the copies of the initial objects and their
 * images, and marks what a pass involves. RunPasses then walks the levels depth first: it puts
 * waiting values into the initial copies, recomputes, lets a visitor draw or hit-test, and queues
 * the images' values for the next level. A level's elements hold their values only while its
 * visitor runs. Compute must come before any pass, and again once the source list no longer
 * matches the copy.
 */
#include "model/elements/iteration.h"

#include "kernel/helpers.h"
#include "model/elements/locus.h"
#include "model/elements/point_surface.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/registry.h"
#include "model/files/dxf_export.h"
#include "model/files/factory.h"
#include "model/iteration_record.h"
#include "platform/binary_io.h"
#include "render/solids.h"

#include <algorithm>
#include <cmath>

// For m = 5 and b = 10 the budget is 10000, and 10, 100, 1000 and 10000 all fit, so the depth is
// 4. For m = 1 and b = 3, 3^9 = 19683 fits in 50000 and 3^10 = 59049 does not, giving 9. An m
// above 50000 leaves a budget of 0 and so depth 0.
int IterationDepthLimit(int m, int b)
{
    if (m < 1)
        m = 1;
    const long long budget = 50000 / m;
    if (b < 2)
        return static_cast<int>(budget);
    // Whole powers, so that an exact power gives its own exponent rather
    // than one less from a rounded logarithm.
    int depth = 0;
    for (long long power = b; power <= budget; power *= b)
        ++depth;
    return depth;
}

int IterationBudgetDepth(long long weight, int b)
{
    weight = std::max(weight, 1LL);
    // With b = 0 the loop below would add nothing and never end, so such a count is turned away
    // here.
    if (b < 1 || weight > kIterationFrameBudget)
        return 0;
    // copies = 1 + b + ... + b^depth; the next level adds b^(depth + 1).
    long long copies = 1, level = 1;
    int depth = 0;
    for (;;) {
        level *= b;
        copies += level;
        // The budget is divided rather than copies multiplied, which keeps the product from
        // overflowing. If the quotient is 10 and b is 2, copies goes 3, 7, 15; the third sum is
        // too large, so the answer is 2.
        if (copies > kIterationFrameBudget / weight)
            return depth;
        ++depth;
    }
}

namespace {

// Primitives one copy of an element costs a pass, in points' worth (a
// point is a 10 x 10 sphere): a traced locus or a point surface its samples
// and grid nodes; circles, arcs and conics their tori and tubes; planes and
// polygons their fills; solids their 49-sided quadrics; a vector its tube
// and head.
long long ElementWeight(const CElement* e)
{
    // The floor of 1 keeps a locus or surface without samples from counting as free. These two are
    // tested by class first, because their cost depends on their data and not on their kind.
    if (const auto* l = dynamic_cast<const CLocus*>(e))
        return std::max<long long>(1, static_cast<long long>(l->samples.size() + l->rings.size() + l->cells.size()));
    if (const auto* s = dynamic_cast<const CPointSurface*>(e))
        return std::max<long long>(1, static_cast<long long>(s->grid.size()));
    switch (e->kind) {
    case 2:  // vector: a tube and its arrow head
        return 2;
    case 6: case 7: case 8:  // circle, arc, conic
    case 12:                 // regular polyhedron
        return 8;
    case 9: case 10: case 11:  // plane, polygon, regular polygon
        return 4;
    case 13: case 14: case 15:  // sphere, cylinder, cone
        return 40;
    default:
        return 1;
    }
}

// A point's position or a number's value, valid when it has one.
IterationValue ValueOf(const CElement* e)
{
    IterationValue v;
    if (e == nullptr)
        return v;
    if (const auto* p = dynamic_cast<const CPointElement*>(e)) {
        v.v[0] = p->position.x;
        v.v[1] = p->position.y;
        v.v[2] = p->position.z;
        v.valid = p->defined ? 1 : 0;
    } else if (const auto* n = dynamic_cast<const CNumber*>(e)) {
        v.v[0] = n->value;
        v.valid = n->defined && n->valueValid ? 1 : 0;
    }
    return v;
}

// Sets the defined flags too, so it is meant for valid values only; ResetInitialObjects filters
// out the others.
void PutValue(CElement* e, const IterationValue& v)
{
    if (auto* p = dynamic_cast<CPointElement*>(e)) {
        p->position = Point3{v.v[0], v.v[1], v.v[2]};
        p->defined = 1;
    } else if (auto* n = dynamic_cast<CNumber*>(e)) {
        n->value = v.v[0];
        n->defined = 1;
        n->valueValid = 1;
    }
}

bool Flag(std::int32_t v) { return v == 0 || v == 1; }

}  // namespace

// Without a record the counts keep their defaults and the parents are left for the reader to fill.
CIteration::CIteration(KindDefaultStyle row, int parentCount_, const IterationRecord* record)
    : CElement(11900, row, parentCount_)
{
    if (record == nullptr)
        return;
    iterationDepth = record->count;
    depthFromNumber = record->countByElement ? 1 : 0;
    int tableRows = 0;
    // Row 0 of the table lists the initial objects and each later row their images, so a table
    // with three rows in use gives rows = 2. The first row that starts with -1 ends it.
    while (tableRows < kIterationRows && record->table.rows[tableRows][0] != -1)
        ++tableRows;
    rows = std::max(0, tableRows - 1);
    initialCount = tableRows > 0 ? IndexListCount(record->table.rows[0]) : 0;
    initialCount = std::min(initialCount, parentCount);
    for (int i = 0; i < parentCount && record->inputs[i] != nullptr; ++i)
        parents[i] = record->inputs[i];
    imageTable.assign(static_cast<std::size_t>(initialCount) * rows, 0);
    // The table holds positions among the parents, not pointers. An image that is not found among
    // the inputs falls back to position 0.
    for (int k = 0; k < initialCount; ++k)
        for (int j = 0; j < rows; ++j)
            Image(k, j) = std::max(0, ElementPtrListFind(record->inputs, record->elementRows[j + 1][k]));
}

// The level table and the pass elements are left out because they point into the source's private
// list, which the source alone owns.
CIteration::CIteration(const CIteration& source)
    : CElement(source),
      iterationDepth(source.iterationDepth),
      depthFromNumber(source.depthFromNumber),
      rows(source.rows),
      onlyLastLevel(source.onlyLastLevel),
      showPoints(source.showPoints),
      fillSurfaces(source.fillSurfaces),
      levelGradient(source.levelGradient),
      initialCount(source.initialCount),
      imageTable(source.imageTable)
{
}

CIteration::~CIteration() = default;

void CIteration::DropPrivateList()
{
    // The raw pointers into the private list are cleared along with it, so none outlives the
    // elements it names.
    passWeight_ = 0;
    privateList.reset();
    sourceList = nullptr;
    levelTable.clear();
    passElements_.clear();
}

void CIteration::Compute(CElementList* list, int angleMode, double unitScale)
{
    defined = 1;
    const int m = initialCount, b = rows;
    // A depth from a number is bounded, so that a stepped number cannot start
    // more passes than the limit allows. A stored depth stays as it was read
    // (the file is written back unchanged); the passes bound it (DrawnDepth).
    const int limit = IterationDepthLimit(m, b);
    if (depthFromNumber) {
        double v = 0.0;
        CElement* number = parentCount > 0 ? parents[parentCount - 1] : nullptr;
        // The negated comparison also catches a NaN, which then gives depth 0.
        if (!NumberHasValue(number, &v) || !(v >= 0.0))
            iterationDepth = 0;
        else
            iterationDepth = v >= limit ? limit : static_cast<int>(v);
    }

    // Dropped before the checks, so an early return leaves no list from an earlier Compute behind
    // and RunPasses simply gives false.
    DropPrivateList();
    if (list == nullptr || m < 1 || b < 1 || m > parentCount ||
        imageTable.size() != static_cast<std::size_t>(m) * b)
        return;
    privateList = std::make_unique<CElementList>();
    privateList->CopyFrom(list, 0);
    sourceList = list;
    angleMode_ = angleMode;
    unitScale_ = unitScale;
    // CopyFrom numbered the source: a parent's index is its position, and
    // the copies stand at the same positions when the lists line up.
    std::vector<CElement*> copies;
    // The loop goes on while either list has elements, so that a difference in length is met as a
    // null on one side and rejected, not passed over.
    for (CElement* s = list->head, *c = privateList->head; s != nullptr || c != nullptr;
         s = s->next, c = c->next) {
        if (s == nullptr || c == nullptr || s->code != c->code) {
            DropPrivateList();
            return;
        }
        copies.push_back(c);
    }
    auto copyOf = [&](int parent) -> CElement* {
        // Goes from a parent's position to its index in the source list and from there to the
        // copy. It gives null for a missing parent or an index outside the list.
        const CElement* p = parent >= 0 && parent < parentCount ? parents[parent] : nullptr;
        if (p == nullptr || p->index < 0 || p->index >= static_cast<int>(copies.size()))
            return nullptr;
        return copies[static_cast<std::size_t>(p->index)];
    };
    // Each initial object has b + 1 slots: its own copy, then its images in row order. With m = 2
    // and b = 3, object 1 stands in slot 4 and its image in the third row in slot 7.
    levelTable.assign(static_cast<std::size_t>(m) * (b + 1), nullptr);
    for (int k = 0; k < m; ++k) {
        levelTable[static_cast<std::size_t>(k) * (b + 1)] = copyOf(k);
        for (int j = 0; j < b; ++j)
            levelTable[static_cast<std::size_t>(k) * (b + 1) + j + 1] = copyOf(Image(k, j));
    }
    // One missing copy makes the whole table unusable, since LevelElement's results are used
    // without a null test.
    if (std::find(levelTable.begin(), levelTable.end(), nullptr) != levelTable.end()) {
        DropPrivateList();
        return;
    }

    // What a pass recomputes: the descendants of the initial copies and
    // their ancestors, the initial copies themselves aside.
    CElementList& p = *privateList;
    p.ClearVisitMarks();
    p.ClearMarks();
    for (int k = 0; k < m; ++k)
        p.MarkDescendants(LevelElement(k, 0), 0);
    // Cleared before the ancestors are gathered, so the initial copies do not pull in their own
    // ancestors by being marked themselves.
    for (int k = 0; k < m; ++k)
        LevelElement(k, 0)->mark = 0;
    for (CElement* e = p.head; e != nullptr; e = e->next) {
        e->shown = 0;
        if (e->mark)
            p.VisitMarkAncestors(e, 0);
    }
    // Every copy starts hidden in the loop above; the parents after the initial objects are what a
    // level shows, screen elements excepted.
    for (int i = m; i < parentCount; ++i)
        if (CElement* c = copyOf(i); c != nullptr && !c->IsScreenElement())
            c->shown = 1;
    // In the private list, index now serves as the visit mark. An initial copy can be visited as
    // an ancestor of its own images, so it is reset here to stay out of the pass.
    for (int k = 0; k < m; ++k)
        LevelElement(k, 0)->index = 0;
    for (CElement* e = p.head; e != nullptr; e = e->next) {
        e->iterationPass = e->index == 1 ? 1 : 0;
        // An iteration among the copies stays out of the pass. A curve or surface joins only if
        // all its parents do; their flags are read here, so they must be settled before the child
        // is reached.
        if (e->code == 11900)
            e->iterationPass = 0;
        else if (e->kind == kKindCurve || e->kind == kKindSurface)
            for (int i = 0; i < e->parentCount; ++i)
                if (e->parents[i] == nullptr || !e->parents[i]->iterationPass)
                    e->iterationPass = 0;
        if (e->iterationPass && e->shown)
            passElements_.push_back(e);
        // Hidden helpers count too, as this weighs everything in the pass and not just what is
        // drawn. DrawnDepth below reads the sum, so it has to be complete by then.
        if (e->iterationPass)
            passWeight_ += ElementWeight(e);
    }
    // The waiting branches never exceed depth * (b - 1) + b + 1 entries.
    const std::size_t entries = static_cast<std::size_t>(DrawnDepth()) * (b - 1) + b + 1;
    pendingValues_.clear();
    pendingValues_.reserve(entries * m);
    pendingLevels_.clear();
    pendingLevels_.reserve(entries);
}

// RunPasses asks this each time, because the source may have changed since Compute.
// TakeSourceValues relies on it for its unchecked casts.
bool CIteration::LinesUpWithSource() const
{
    const CElement* s = sourceList->head;
    const CElement* c = privateList->head;
    for (; s != nullptr && c != nullptr; s = s->next, c = c->next) {
        if (s->kind != c->kind || s->code != c->code)
            return false;
        if (s->kind == kKindPoint &&
            (dynamic_cast<const CPointElement*>(s) == nullptr || dynamic_cast<const CPointElement*>(c) == nullptr))
            return false;
        if (s->kind == kKindNumber &&
            (dynamic_cast<const CNumber*>(s) == nullptr || dynamic_cast<const CNumber*>(c) == nullptr))
            return false;
    }
    return s == nullptr && c == nullptr;
}

// Brings in points and numbers moved since Compute without copying the list again. Flags are
// carried over too, so an undefined source point is undefined in the copy.
void CIteration::TakeSourceValues()
{
    for (CElement *s = sourceList->head, *c = privateList->head; s != nullptr && c != nullptr;
         s = s->next, c = c->next) {
        if (s->kind == kKindPoint) {
            static_cast<CPointElement*>(c)->position = static_cast<CPointElement*>(s)->position;
            c->defined = s->defined;
        } else if (s->kind == kKindNumber) {
            auto* sn = static_cast<CNumber*>(s);
            auto* cn = static_cast<CNumber*>(c);
            cn->value = sn->value;
            cn->defined = sn->defined;
            cn->valueValid = sn->valueValid;
        }
    }
}

void CIteration::ResetInitialObjects(const IterationValue* values)
{
    if (values == nullptr || levelTable.empty())
        return;
    // An invalid entry leaves its copy as it is. RunPasses calls this before recomputing and also
    // hands this object and the same values to RecomputeAll.
    for (int k = 0; k < initialCount; ++k)
        if (values[k].valid)
            PutValue(LevelElement(k, 0), values[k]);
}

int CIteration::DrawnDepth() const
{
    // A depth changed since Compute is bounded here too.
    const int limited = std::clamp(iterationDepth, 0, IterationDepthLimit(initialCount, rows));
    return std::min(limited, IterationBudgetDepth(passWeight_, rows));
}

// With depth 2 and b = 2 the passes run as one at level 2, two at level 1 and four at level 0,
// seven in all. The first only repeats the original objects and is not visited, so six are. At
// depth 0 one pass runs and none is visited.
bool CIteration::RunPasses(const std::function<bool(int level)>& visit)
{
    if (!privateList || sourceList == nullptr || !LinesUpWithSource())
        return false;
    TakeSourceValues();
    const int m = initialCount, b = rows;
    const auto um = static_cast<std::size_t>(m);
    drawDepth_ = DrawnDepth();
    pendingValues_.clear();
    pendingLevels_.clear();
    for (int k = 0; k < m; ++k)
        pendingValues_.push_back(ValueOf(LevelElement(k, 0)));
    pendingLevels_.push_back(drawDepth_);
    while (!pendingLevels_.empty()) {
        const int a = pendingLevels_.back();
        pendingLevels_.pop_back();
        // The two stacks move together, one level to m values. With m = 2 and two levels left
        // after the pop, this entry's values start at position 4. The pointer holds only until the
        // resize below, so the recompute comes first.
        const IterationValue* values = pendingValues_.data() + pendingLevels_.size() * um;
        bool valid = true;
        for (int k = 0; k < m; ++k)
            valid = valid && values[k].valid;
        if (valid) {
            ResetInitialObjects(values);
            privateList->RecomputeAll(angleMode_, unitScale_, 1, this, values);
        }
        pendingValues_.resize(pendingLevels_.size() * um);
        // A branch with an undefined initial value ends here: it is neither visited nor followed
        // deeper, while its siblings still run.
        if (!valid)
            continue;
        if (a < drawDepth_ && (!onlyLastLevel || a == 0) && visit(a))
            return true;
        if (a == 0)
            continue;
        // Every row is taken from this level's values before any runs; the
        // last row goes first so that row 1 runs first.
        for (int j = b; j >= 1; --j) {
            for (int k = 0; k < m; ++k)
                pendingValues_.push_back(ValueOf(LevelElement(k, j)));
            pendingLevels_.push_back(a - 1);
        }
    }
    return false;
}

void CIteration::DrawLevel(int level, COLORREF colour, int projection, const RenderTarget* dc)
{
    // Without a target during an export the passes are written, and the
    // selection does not change what is written.
    const bool exporting = dc == nullptr && DxfExportInProgress();
    const bool asSelected = selected && !exporting;
    COLORREF c = colour;
    // Levels count down while the gradient counts up: at depth 3, levels 2, 1 and 0 become steps
    // 0, 1 and 2 of 2.
    if (levelGradient && !asSelected)
        c = GradientColour(drawDepth_ - level - 1, drawDepth_ - 1, style.gradientMode, colour,
                           style.gradientColour1, style.gradientColour2);
    const bool ownColours = !levelGradient && !asSelected;
    for (CElement* e : passElements_) {
        if (!e->defined || (e->kind == kKindPoint && !showPoints))
            continue;
        // The same copies are drawn again at every level, so the style fields changed for drawing
        // are put back afterwards. Otherwise one level's settings would leak into the next.
        const ElementStyle kept = e->style;
        e->style.size = style.size;
        if (e->IsSurfaceLike())
            e->style.shape = fillSurfaces ? 0 : 1;
        else
            e->style.shape = style.shape;
        // A single colour for the level is wanted here, so the element's own gradient is switched
        // off.
        if (levelGradient || asSelected)
            e->style.gradientMode = 0;
        const COLORREF drawn = ownColours ? e->style.colour : c;
        if (exporting)
            WriteDxfElement(e, drawn);
        else
            e->Draw(drawn, projection, dc);
        e->style.size = kept.size;
        e->style.thickness = kept.thickness;
        e->style.shape = kept.shape;
        e->style.gradientMode = kept.gradientMode;
    }
}

void CIteration::Draw(COLORREF colour, int projection, const RenderTarget* dc)
{
    // The visitor answers false each time so that no level is skipped.
    RunPasses([&](int level) {
        DrawLevel(level, colour, projection, dc);
        return false;
    });
}

void CIteration::WriteDxf(COLORREF colour)
{
    // The null target, together with a running export, is what makes DrawLevel write entities
    // instead of drawing.
    if (DxfExportInProgress())
        Draw(colour, 1, nullptr);
}

int CIteration::HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit)
{
    // The first hit in pass order ends the search, even if a later level has an element nearer to
    // the viewer. Elements with sub-elements are passed over, as are undefined ones and points
    // that are not shown.
    return RunPasses([&](int) {
        for (CElement* e : passElements_) {
            if (!e->defined || (e->kind == kKindPoint && !showPoints) ||
                privateList->SubElementCount(e) != 0)
                continue;
            Point3 out;
            if (e->HitTest(x, y, pickRay, projection, &out)) {
                hitPoint = out;
                if (hit != nullptr)
                    *hit = out;
                return true;
            }
        }
        return false;
    }) ? 1 : 0;
}

int CIteration::Save(BinaryWriter& f)
{
    SaveBase(f);
    // Load reads these in the same order, so a change here must be made there too.
    for (std::int32_t v : {iterationDepth, depthFromNumber, rows, onlyLastLevel, showPoints,
                           fillSurfaces, levelGradient, initialCount})
        f.writeI32(v);
    for (std::int32_t v : imageTable)
        f.writeI32(v);
    return 1;
}

int CIteration::Load(BinaryReader& f, int fileVersion)
{
    if (!LoadBase(f, fileVersion))
        return 0;
    if (!f.readI32(iterationDepth) || !f.readI32(depthFromNumber) || !f.readI32(rows) ||
        !f.readI32(onlyLastLevel) || !f.readI32(showPoints))
        return 0;
    // Files before major version 6 do not hold this field, so it is set to 1 and nothing is read
    // for it.
    fillSurfaces = 1;
    if (VersionMajor(fileVersion) >= 6 && !f.readI32(fillSurfaces))
        return 0;
    if (!f.readI32(levelGradient) || !f.readI32(initialCount))
        return 0;
    // A table that cannot be sized from these counts is refused before it
    // is made.
    if (rows < 1 || rows > kIterationMaxRows || initialCount < 1 || initialCount > parentCount ||
        !f.canHold(static_cast<std::int64_t>(initialCount) * rows, 4))
        return 0;
    imageTable.assign(static_cast<std::size_t>(initialCount) * rows, 0);
    for (std::int32_t& v : imageTable)
        if (!f.readI32(v) || v < 0 || v >= parentCount)
            return 0;
    return 1;
}

namespace {

CElement* MakeIteration(int, KindDefaultStyle row, int count)
{
    // With no record the counts stay at their defaults until Load fills them.
    return new CIteration(row, count, nullptr);
}

CElement* CloneIteration(const CElement* e)
{
    const auto* it = dynamic_cast<const CIteration*>(e);
    // The clone can run no pass until its own Compute, since the copy constructor takes no private
    // list.
    return it != nullptr ? new CIteration(*it) : nullptr;
}

// Repeats the bounds that Load applies and adds the flags, which Load takes as they come: an
// onlyLastLevel of 2 can be read but fails here.
bool CheckIteration(const CElement* e)
{
    const auto* it = static_cast<const CIteration*>(e);
    if (it->rows < 1 || it->rows > kIterationMaxRows || it->initialCount < 1 ||
        it->initialCount > it->parentCount ||
        it->imageTable.size() != static_cast<std::size_t>(it->initialCount) * it->rows)
        return false;
    for (std::int32_t v : {it->depthFromNumber, it->onlyLastLevel, it->showPoints,
                           it->fillSurfaces, it->levelGradient})
        if (!Flag(v))
            return false;
    for (std::int32_t v : it->imageTable)
        if (v < 0 || v >= it->parentCount)
            return false;
    return true;
}

}  // namespace

void RegisterIterationClass()
{
    RegisterElementClass(ElementClass::Iteration, MakeIteration, CheckIteration);
    RegisterCloneFunction(ElementClass::Iteration, CloneIteration);
}
