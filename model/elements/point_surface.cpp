/*
 * Samples a surface by moving its driver over a square grid, recomputing what depends on the
 * driver and recording where the first parent lands in each cell. Afterwards the driver gets its
 * old values back and a last recompute returns the construction to its former state. SetQuality
 * has to size the grid before Compute can fill it; drawing and picking then read the stored cells
 * without recomputing anything.
 */
#include "model/elements/point_surface.h"

#include "kernel/helpers.h"
#include "kernel/vectors.h"
#include "model/element_list.h"
#include "model/elements/number.h"
#include "model/elements/point.h"
#include "model/elements/point_on_object.h"
#include "model/elements/polygon.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"
#include "platform/binary_io.h"
#include "render/solids.h"
#include "render/styles.h"

int PointSurfaceSide(int quality)
{
    switch (quality) {
    case 0: return 45;
    case 1: return 63;
    case 3: return 180;
    case 4: return 360;
    // Quality 2 lands here, as does any number without a case of its own.
    default: return 90;
    }
}

// Code 11815 has three parents, the sampled point and two numbers; otherwise there are two, the
// point and its driver. With allocate 0 the quality is noted but the grid stays empty until
// SetQuality runs.
CPointSurface::CPointSurface(int code_, KindDefaultStyle row, int allocate, int quality_)
    : CElement(code_, row, code_ == 11815 ? 3 : 2), quality(quality_)
{
    if (allocate)
        SetQuality(quality_);
}

// The row tables hold pointers into this object's own mesh buffers, so they are built anew; copied
// ones would point into the source.
CPointSurface::CPointSurface(const CPointSurface& source) : CElement(source)
{
    SetQuality(source.quality);
    // The sizes differ when the source was never allocated: at quality 2 it has 0 cells and the
    // copy 8100, which then keep their default values.
    if (grid.size() == source.grid.size())
        grid = source.grid;
}

CPointSurface::~CPointSurface() { SetQuality(-1); }

void CPointSurface::SetQuality(int quality_)
{
    grid = {};
    meshPoints_ = {};
    meshFlags_ = {};
    meshRows_ = {};
    meshFlagRows_ = {};
    rowCount = columnCount = 0;
    if (quality_ == -1)
        return;
    quality = quality_;
    rowCount = columnCount = PointSurfaceSide(quality_);
    const auto side = static_cast<std::size_t>(rowCount);
    grid.resize(side * side);
    meshPoints_.resize(side * side);
    meshFlags_.resize(side * side);
    meshRows_.resize(side);
    meshFlagRows_.resize(side);
    // Row pointers are taken only after the buffers have their final size, since resizing can move
    // them. With side 90, row 2 starts at entry 180, the same layout Cell uses.
    for (std::size_t i = 0; i < side; ++i) {
        meshRows_[i] = &meshPoints_[i * side];
        meshFlagRows_[i] = &meshFlags_[i * side];
    }
}

void CPointSurface::Sample(int i, int j, CElementList* list, int angleMode, double unitScale)
{
    list->RecomputeMarked(angleMode, unitScale);
    GridCell& c = Cell(i, j);
    c.defined = parents[0]->defined;
    c.point = PositionOf(parents[0]);
}

void CPointSurface::Compute(CElementList* list, int angleMode, double unitScale)
{
    defined = 1;
    // The steps below divide by the count less one, so a single row cannot be sampled.
    if (rowCount < 2 || parents[0] == nullptr) {
        defined = 0;
        return;
    }
    if (code == 11815) {
        if (parents[1] == nullptr || parents[2] == nullptr || parents[1]->code != 10550 ||
            parents[2]->code != 10550) {
            defined = 0;
            return;
        }
        auto* n1 = static_cast<CFreeNumber*>(parents[1]);
        auto* n2 = static_cast<CFreeNumber*>(parents[2]);
        list->MarkDescendants(n1, 1);
        list->MarkDescendants(n2, 0);
        n1->mark = n2->mark = 0;
        const double v1 = n1->value, v2 = n2->value;
        // One step fewer than samples makes both ends of the range fall on the grid: 45 rows over
        // 0 to 22 give steps of 0.5, and row 44 is 22.
        const double d1 = (n1->maximum - n1->minimum) / (rowCount - 1);
        const double d2 = (n2->maximum - n2->minimum) / (columnCount - 1);
        for (int i = 0; i < rowCount; ++i)
            for (int j = 0; j < columnCount; ++j) {
                n1->value = n1->minimum + i * d1;
                n2->value = n2->minimum + j * d2;
                Sample(i, j, list, angleMode, unitScale);
            }
        n1->value = v1;
        n2->value = v2;
        n1->mark = n2->mark = 1;
        list->RecomputeMarked(angleMode, unitScale);
        return;
    }
    CElement* d = parents[1];
    CPolygon* host = d != nullptr && d->code == 11500 && d->parents[0] != nullptr &&
                             d->parents[0]->code == 10055
                         ? dynamic_cast<CPolygon*>(d->parents[0])
                         : nullptr;
    // Passing this test also guarantees the four vertices read below.
    if (host == nullptr || !host->IsParallelogram()) {
        defined = 0;
        return;
    }
    auto* driver = static_cast<CPointOnObject*>(d);
    list->MarkDescendants(driver, 1);
    // A marked driver would be recomputed from its parameters, which would undo the position set
    // for each cell.
    driver->mark = 0;
    const Point3 v0 = host->vertices[0], v1 = host->vertices[1], v2 = host->vertices[2];
    // Both edges leave from vertex 1, so cell (0, 0) is that vertex and the last cell is vertex 3,
    // opposite it.
    const BoundVector e1{v1, v0}, e2{v1, v2};
    const double d1 = VectorLength(e1) / (rowCount - 1);
    const double d2 = VectorLength(e2) / (columnCount - 1);
    const BoundVector u1 = UnitVector(e1), u2 = UnitVector(e2);
    const double u = driver->parameterU, v = driver->parameterV;
    for (int i = 0; i < rowCount; ++i)
        for (int j = 0; j < columnCount; ++j) {
            driver->position = MoveVectorTo(VectorSum(ScaleVectorEnd(u2, j * d2),
                                                      ScaleVectorEnd(u1, i * d1)),
                                            v1)
                                   .end;
            Sample(i, j, list, angleMode, unitScale);
        }
    driver->parameterU = u;
    driver->parameterV = v;
    // Marked again, the driver takes part in the last recompute, which derives its position from
    // the restored parameters; the position itself was not saved.
    driver->mark = 1;
    list->RecomputeMarked(angleMode, unitScale);
}

void CPointSurface::Draw(COLORREF colour, int projection, const RenderTarget*)
{
    if (rowCount == 0)
        return;
    for (std::size_t k = 0; k < grid.size(); ++k) {
        meshPoints_[k] = grid[k].point;
        meshFlags_[k] = grid[k].defined;
    }
    DrawSurfaceMesh(rowCount, columnCount, meshRows_.data(), meshFlagRows_.data(), colour,
                    selected ? 0 : style.gradientMode, style.gradientColour1,
                    style.gradientColour2, style.shape, projection);
}

int CPointSurface::HitTest(int, int, BoundVector ray, int projection, Point3* hit)
{
    const double radius = PointSizeForStyle(4, 0);
    // Only every third row and column is tried, 900 of 8100 cells at quality 2. The first cell
    // close enough wins, even if another is nearer to the ray.
    for (int i = 0; i < rowCount; i += 3)
        for (int j = 0; j < columnCount; j += 3) {
            const GridCell& c = Cell(i, j);
            Point3 foot;
            double dist = 0.0;
            if (!c.defined || !ProjectPointOnLine(c.point, ray, &foot, &dist))
                continue;
            // Both outputs are set before the distance is tested, so after a miss they hold the
            // last cell tried.
            hitPoint = c.point;
            if (hit)
                *hit = c.point;
            // The tolerance grows with distance but never falls below the plain radius: in
            // projection 0 a distance of 10 gives factor 5, in the others 100 gives 0.5, raised to
            // 1.
            double f = Distance(c.point, ray.origin) / (projection == 0 ? 2.0 : 200.0);
            if (f < 1.0)
                f = 1.0;
            if (radius * f > dist)
                return 1;
        }
    return 0;
}

int CPointSurface::Save(BinaryWriter& file)
{
    SaveBase(file);
    file.writeI32(quality);
    return 1;
}

int CPointSurface::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    std::int32_t q = 0, discarded = 0;
    if (VersionMajor(fileVersion) >= 6) {
        if (!file.readI32(q))
            return 0;
    } else {
        // Records before major version 6 hold two integers here, read only to keep the file
        // position in step.
        if (!file.readI32(discarded) || !file.readI32(discarded))
            return 0;
        q = 2;
    }
    // A quality the program never writes would size the grid wrongly.
    if (q < 0 || q > 4)
        return 0;
    SetQuality(q);
    return 1;
}

namespace {

CElement* MakePointSurface(int code, KindDefaultStyle row, int)
{
    return new CPointSurface(code, row, 0, 2);
}

CElement* ClonePointSurface(const CElement* e)
{
    return new CPointSurface(static_cast<const CPointSurface&>(*e));
}

// The creator leaves rowCount at 0, so an object passes only once Load has sized its grid.
bool CheckPointSurface(const CElement* e)
{
    const auto* s = static_cast<const CPointSurface*>(e);
    return s->quality >= 0 && s->quality <= 4 && s->rowCount > 0;
}

}  // namespace

void RegisterPointSurfaceClass()
{
    RegisterElementClass(ElementClass::PointSurface, MakePointSurface, CheckPointSurface);
    RegisterCloneFunction(ElementClass::PointSurface, ClonePointSurface);
}
