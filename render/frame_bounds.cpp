/*
 * Works out which window pixels each drawing would touch by running its draw code with the
 * vertices diverted from OpenGL. CatchDrawingRects points g_bounds at a Bounds on its own stack
 * and runs the items in turn. While that pointer is set, BeginShape records the transform and
 * reach, ShapeVertex gathers clip coordinates, and EndShape splits them into points, lines and
 * convex polygons, which are cut, projected and joined into the item's rectangle and the optional
 * tile mask and lists. With the pointer null, the same calls go straight to OpenGL. The shape
 * being caught is a single global, so shapes cannot nest, and matrices, viewport, sizes and depth
 * state must be set before BeginShape.
 */
#include "render/frame_bounds.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// How far past its vertices a primitive may reach beyond half its point size
// or line width: smoothing and rounding.
constexpr double kSmoothing = 1.5;

// Calls touched(tile) for each tile of a columns x rows grid under a point,
// line or convex polygon widened by pad.
template <class F>
void ForTilesUnder(int columns, int rows, const double* xy, int n, double pad, F touched)
{
    constexpr int kTile = TileMask::kTile;
    // Starting inverted makes n = 0 harmless: the tile range below comes out empty and the
    // function returns.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (int k = 0; k < n; ++k) {
        x0 = std::min(x0, xy[2 * k]);
        x1 = std::max(x1, xy[2 * k]);
        y0 = std::min(y0, xy[2 * k + 1]);
        y1 = std::max(y1, xy[2 * k + 1]);
    }
    // A pixel is touched when its square meets the polygon widened by pad.
    pad += 1.0;
    // Tile indices, kept within int for vertices far outside the window.
    const auto tile = [](double v, int last) {
        // The clamp runs on doubles because converting an out-of-range double to int is undefined.
        // Both limits lie outside the grid, so a box wholly outside gives an empty range: with 10
        // columns, x0 = 1000 gives c0 = 11 against c1 = 9. NaN passes through std::clamp, so
        // coordinates must be numbers.
        return int(std::clamp(std::floor(v / kTile), -1.0, double(last) + 1.0));
    };
    const int c0 = std::max(0, tile(x0 - pad, columns));
    const int r0 = std::max(0, tile(y0 - pad, rows));
    const int c1 = std::min(columns - 1, tile(x1 + pad, columns));
    const int r1 = std::min(rows - 1, tile(y1 + pad, rows));
    if (c1 < c0 || r1 < r0)
        return;
    // Up to four tiles are reported without the edge test, which can only add tiles. A point has
    // no edges, so its bounding box is already the whole answer.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) <= 4 || n == 1) {
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column)
                touched(std::uint32_t(row) * std::uint32_t(columns) + std::uint32_t(column));
        return;
    }
    // The polygon's edge normals separate it from the tiles it misses (the
    // tiles' own axes are the bounding box's).
    struct Axis {
        // The normal is left unnormalised: lo and hi are the polygon's extent along it, and tile
        // corners are projected onto the same vector, so the scale cancels out.
        double nx, ny, lo, hi;
    };
    std::vector<Axis> axes;
    // A line's way back has the same normal as its way out, so one edge is enough.
    const int edges = n >= 3 ? n : (n == 2 ? 1 : 0);
    for (int k = 0; k < edges; ++k) {
        const double ex = xy[2 * ((k + 1) % n)] - xy[2 * k];
        const double ey = xy[2 * ((k + 1) % n) + 1] - xy[2 * k + 1];
        // A repeated vertex gives a zero normal, which could separate nothing.
        if (ex == 0.0 && ey == 0.0)
            continue;
        Axis a{-ey, ex, HUGE_VAL, -HUGE_VAL};
        for (int m = 0; m < n; ++m) {
            const double d = a.nx * xy[2 * m] + a.ny * xy[2 * m + 1];
            a.lo = std::min(a.lo, d);
            a.hi = std::max(a.hi, d);
        }
        axes.push_back(a);
    }
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1; ++column) {
            // The tile is widened instead of the polygon, which gives the same overlap test with
            // simple corners.
            const double bx0 = column * kTile - pad, bx1 = (column + 1) * kTile + pad;
            const double by0 = row * kTile - pad, by1 = (row + 1) * kTile + pad;
            bool meets = true;
            for (const Axis& a : axes) {
                // Only two corners matter per axis: the one farthest along the normal (cx, cy) and
                // its opposite (dx, dy). For the line (0, 0) to (160, 160) the normal is (-160,
                // 160) and lo = hi = 0. With pad 3, the tile at column 9, row 0 has its far corner
                // at (141, 19), so boxHi = -19520, below lo, and the tile is missed.
                const double cx = a.nx >= 0 ? bx1 : bx0, dx = a.nx >= 0 ? bx0 : bx1;
                const double cy = a.ny >= 0 ? by1 : by0, dy = a.ny >= 0 ? by0 : by1;
                const double boxHi = a.nx * cx + a.ny * cy, boxLo = a.nx * dx + a.ny * dy;
                if (boxHi < a.lo || boxLo > a.hi) {
                    meets = false;
                    break;
                }
            }
            if (meets)
                touched(std::uint32_t(row) * std::uint32_t(columns) + std::uint32_t(column));
        }
    }
}

// Collects the extent of the current item into the caller's containers, which it only borrows. The
// rectangles are required; tiles, lists and depthOrdered may each be null.
class Bounds {
public:
    Bounds(int w, int h, std::vector<PixelRect>* rects, TileMask* tiles, TileLists* lists,
           std::vector<char>* depthOrdered)
        : w_(w), h_(h), rects_(rects), tiles_(tiles), lists_(lists), depthOrdered_(depthOrdered)
    {
    }

    // Must come before anything is drawn: Join indexes the rectangles by this number without
    // checking it.
    void Begin(int item) { item_ = item; }
    // The item draws a shape with the current state, or a blit.
    void NoteState(bool blit)
    {
        if (depthOrdered_ == nullptr || item_ < 0)
            return;
        // The flag starts at 1 and can only fall, so once it is 0 the OpenGL state is not queried
        // again for this item.
        char& ordered = (*depthOrdered_)[std::size_t(item_)];
        if (ordered != 0 && (blit || !DrawnByDepthAlone()))
            ordered = 0;
    }
    // A point, line or convex polygon of n window vertices (x, y pairs).
    void Add(const double* xy, int n, double pad)
    {
        if (item_ < 0 || n <= 0)
            return;
        double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
        for (int k = 0; k < n; ++k) {
            // An extent that cannot be told counts as the whole window. This also keeps NaN away
            // from the tile arithmetic.
            if (!std::isfinite(xy[2 * k]) || !std::isfinite(xy[2 * k + 1])) {
                Whole();
                return;
            }
            x0 = std::min(x0, xy[2 * k]);
            x1 = std::max(x1, xy[2 * k]);
            y0 = std::min(y0, xy[2 * k + 1]);
            y1 = std::max(y1, xy[2 * k + 1]);
        }
        // Only the rectangle is joined here. The tiles are taken from the polygon itself below,
        // since the bounding box of a long diagonal line would mark far more of them.
        Join(Rect(x0, y0, x1, y1, pad), false);
        if (tiles_ != nullptr)
            tiles_->AddPolygon(xy, n, pad);
        if (lists_ != nullptr)
            ForTilesUnder(lists_->Columns(), lists_->Rows(), xy, n, pad,
                          [&](std::uint32_t t) { lists_->Add(item_, t); });
    }
    void Box(double x0, double y0, double x1, double y1)
    {
        // A blit is not ordered by depth, so it clears the item's flag whatever the current state
        // is.
        NoteState(true);
        if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
            Whole();
        else
            Join(Rect(x0, y0, x1, y1, 1.0), true);
    }
    void Whole()
    {
        if (item_ >= 0)
            Join(PixelRect{0, 0, w_, h_}, true);
    }

private:
    // The window pixels under [x0, x1] x [y0, y1] widened by pad.
    PixelRect Rect(double x0, double y0, double x1, double y1, double pad) const
    {
        const auto clampX = [&](double v) { return int(std::clamp(v, 0.0, double(w_))); };
        const auto clampY = [&](double v) { return int(std::clamp(v, 0.0, double(h_))); };
        // Clamping in doubles keeps the conversion to int in range, and min and max accept corners
        // in either order. For x from 10.2 to 20.7 with pad 2 the result is [8, 24). A box wholly
        // left of the window clamps to 0 on both sides and is empty.
        return PixelRect{clampX(std::floor(std::min(x0, x1) - pad)), clampY(std::floor(std::min(y0, y1) - pad)),
                         clampX(std::ceil(std::max(x0, x1) + pad) + 1), clampY(std::ceil(std::max(y0, y1) + pad) + 1)};
    }
    void Join(const PixelRect& r, bool toTiles)
    {
        if (r.Empty())
            return;
        PixelRect& into = (*rects_)[std::size_t(item_)];
        // An untouched item holds the empty rectangle at the origin. Joining with it by min and
        // max would wrongly stretch the result to (0, 0).
        if (into.Empty())
            into = r;
        else
            into = PixelRect{std::min(into.x0, r.x0), std::min(into.y0, r.y0), std::max(into.x1, r.x1),
                             std::max(into.y1, r.y1)};
        if (!toTiles)
            return;
        if (tiles_ != nullptr)
            tiles_->Add(r);
        if (lists_ != nullptr) {
            // ForTilesUnder adds a pixel of its own, so the lists can take a neighbouring tile
            // that the mask does not: x1 = 16 reaches column 1 here, but stops at column 0 in
            // TileMask::Add.
            const double box[8] = {double(r.x0), double(r.y0), double(r.x1), double(r.y0),
                                   double(r.x1), double(r.y1), double(r.x0), double(r.y1)};
            ForTilesUnder(lists_->Columns(), lists_->Rows(), box, 4, 0.0,
                          [&](std::uint32_t t) { lists_->Add(item_, t); });
        }
    }

    int w_;
    int h_;
    std::vector<PixelRect>* rects_;
    TileMask* tiles_;
    TileLists* lists_;
    std::vector<char>* depthOrdered_;
    int item_ = -1;
};

Bounds* g_bounds = nullptr;  // while drawings are caught

// The shape being caught: its primitive mode, transform, viewport, reach and
// vertices in clip coordinates.
struct Shape {
    GLenum mode = 0;
    double transform[16] = {};  // projection x modelview, by columns
    GLint viewport[4] = {};
    double pad = kSmoothing;
    std::vector<double> clip;  // x, y, z, w of each vertex
};
// Reused for each shape, so the vertex vector keeps its capacity.
Shape g_shape;

void CatchTransform(Shape* shape)
{
    double modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // OpenGL stores matrices by columns, so row r of column c is at c * 4 + r. Projection
            // stands on the left because the modelview is applied to a vertex first.
            double v = 0.0;
            for (int k = 0; k < 4; ++k)
                v += projection[k * 4 + r] * modelview[c * 4 + k];
            shape->transform[c * 4 + r] = v;
        }
    glGetIntegerv(GL_VIEWPORT, shape->viewport);
}

// Half the point size or line width the mode's primitives are drawn with.
double ReachOf(GLenum mode)
{
    GLfloat pointSize = 1.0f, lineWidth = 1.0f;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    if (mode == GL_POINTS)
        return pointSize / 2.0 + kSmoothing;
    if (mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP)
        return lineWidth / 2.0 + kSmoothing;
    // Polygons may be drawn as their outlines or corners.
    GLint polygonModes[2] = {GL_FILL, GL_FILL};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes);
    double reach = kSmoothing;
    // Front and back faces have separate modes. Which way a polygon faces is not worked out, so
    // the larger reach is used: back faces drawn as lines of width 3 give 1.5 + 1.5 = 3.
    for (GLint m : polygonModes) {
        if (m == GL_LINE)
            reach = std::max(reach, lineWidth / 2.0 + kSmoothing);
        else if (m == GL_POINT)
            reach = std::max(reach, pointSize / 2.0 + kSmoothing);
    }
    return reach;
}

// One point, line or convex polygon of n clip-space vertices, cut at the near
// plane (z >= -w) and added in window coordinates.
void AddPrimitive(const Shape& shape, const double* clip, int n)
{
    thread_local std::vector<double> out, xy;
    // Only the near plane needs a cut, since points behind the eye would be mirrored by the
    // division by w. Whatever passes the window's sides is clamped later, and whatever lies beyond
    // the far plane can only enlarge the result.
    const auto inside = [](const double* v) { return v[2] + v[3] > 1e-9; };
    bool all = true;
    for (int k = 0; k < n && all; ++k)
        all = inside(clip + 4 * k);
    if (!all) {
        // Sutherland and Hodgman against the near plane; a line is a polygon
        // of two vertices and a point of one.
        out.clear();
        // A polygon closes back to its first vertex, a line has one edge and a point none, which
        // is why the point is handled on its own below.
        const int edges = n >= 3 ? n : n - 1;
        if (n == 1 && inside(clip))
            out.assign(clip, clip + 4);
        for (int k = 0; k < edges; ++k) {
            const double* a = clip + 4 * k;
            const double* b = clip + 4 * ((k + 1) % n);
            const double da = a[2] + a[3], db = b[2] + b[3];
            if (da > 1e-9 && (k == 0 || n >= 3))
                out.insert(out.end(), a, a + 4);
            if ((da > 1e-9) != (db > 1e-9)) {
                // The distance z + w is linear along the edge, so da = 3 and db = -1 give t =
                // 0.75, where it is 0. The ends lie on different sides of the threshold, so da -
                // db is above zero. All four coordinates are interpolated before the division by
                // w.
                const double t = da / (da - db);
                for (int c = 0; c < 4; ++c)
                    out.push_back(a[c] + t * (b[c] - a[c]));
            }
            if (n == 2 && db > 1e-9)
                out.insert(out.end(), b, b + 4);
        }
        // The count can change either way: a triangle with one vertex cut off becomes a
        // quadrilateral. A convex polygon stays convex, as the tile test requires.
        n = int(out.size() / 4);
        if (n == 0)
            return;
        clip = out.data();
    }
    xy.resize(std::size_t(2 * n));
    const GLint* vp = shape.viewport;
    for (int k = 0; k < n; ++k) {
        const double* v = clip + 4 * k;
        // Keeps the division away from zero; the huge coordinates a tiny w can give are clamped to
        // the window afterwards.
        const double w = std::max(v[3], 1e-9);
        xy[std::size_t(2 * k)] = vp[0] + (v[0] / w + 1.0) * 0.5 * vp[2];
        xy[std::size_t(2 * k + 1)] = vp[1] + (v[1] / w + 1.0) * 0.5 * vp[3];
    }
    g_bounds->Add(xy.data(), n, shape.pad);
}

// The shape's vertices as its mode joins them into primitives.
void AddShape(const Shape& shape)
{
    // Splits the vertices by the rules of glBegin's modes. Vertices left over from an incomplete
    // primitive are dropped, and winding is ignored because it does not change the extent.
    const double* v = shape.clip.data();
    const int n = int(shape.clip.size() / 4);
    const auto at = [&](int i) { return v + 4 * i; };
    thread_local std::vector<double> primitive;
    const auto add = [&](std::initializer_list<int> indices) {
        primitive.clear();
        for (int i : indices)
            primitive.insert(primitive.end(), at(i), at(i) + 4);
        AddPrimitive(shape, primitive.data(), int(indices.size()));
    };
    switch (shape.mode) {
    case GL_POINTS:
        for (int i = 0; i < n; ++i)
            add({i});
        break;
    case GL_LINES:
        for (int i = 0; i + 1 < n; i += 2)
            add({i, i + 1});
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (int i = 0; i + 1 < n; ++i)
            add({i, i + 1});
        // With two vertices the closing line would only repeat the first one.
        if (shape.mode == GL_LINE_LOOP && n > 2)
            add({n - 1, 0});
        break;
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < n; i += 3)
            add({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < n; ++i)
            add({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_FAN:
        for (int i = 1; i + 1 < n; ++i)
            add({0, i, i + 1});
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < n; i += 4)
            add({i, i + 1, i + 2, i + 3});
        break;
    case GL_QUAD_STRIP:
        // A quad strip's vertices come in pairs across the strip, so the last two are swapped to
        // walk round the outline. In the order 0, 1, 2, 3 the sides would cross and the edge
        // normals would be wrong.
        for (int i = 0; i + 3 < n; i += 2)
            add({i, i + 1, i + 3, i + 2});
        break;
    default:  // GL_POLYGON
        if (n > 0)
            AddPrimitive(shape, v, n);
        break;
    }
}

// A box [x0, x1] x [y0, y1] x [z0, z1] of the current modelview space, as its
// six faces.
void CatchBox(double x0, double y0, double z0, double x1, double y1, double z1)
{
    // Going through the shape calls gives the box the same transform, reach and near cut as other
    // shapes. It must run only while drawings are caught, or the box would be drawn.
    BeginShape(GL_QUADS);
    const double c[8][3] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                            {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& f : faces)
        for (int k : f)
            ShapeVertex(c[k][0], c[k][1], c[k][2]);
    EndShape();
}

}  // namespace

void TileMask::Reset(int w, int h)
{
    w_ = std::max(0, w);
    h_ = std::max(0, h);
    // Rounds up so that a partial tile at the edge counts: a width of 100 gives 7 columns, the
    // last starting at 96.
    columns_ = (w_ + kTile - 1) / kTile;
    rows_ = (h_ + kTile - 1) / kTile;
    tiles_.assign(std::size_t(columns_) * std::size_t(rows_), 0);
    any_ = false;
}

void TileMask::Add(const PixelRect& r)
{
    const int x0 = std::max(r.x0, 0), y0 = std::max(r.y0, 0);
    const int x1 = std::min(r.x1, w_), y1 = std::min(r.y1, h_);
    if (x1 <= x0 || y1 <= y0)
        return;
    // The far sides are exclusive, hence the - 1: x1 = 32 ends in column 1, not 2.
    for (int row = y0 / kTile; row <= (y1 - 1) / kTile; ++row)
        for (int column = x0 / kTile; column <= (x1 - 1) / kTile; ++column)
            tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)] = 1;
    any_ = true;
}

void TileMask::AddPolygon(const double* xy, int n, double pad)
{
    // The tile numbers stay within this mask's own grid, so they index tiles_ without a check.
    ForTilesUnder(columns_, rows_, xy, n, pad, [&](std::uint32_t t) {
        tiles_[t] = 1;
        any_ = true;
    });
}

void TileLists::Reset(int count, int w, int h)
{
    columns_ = (std::max(0, w) + TileMask::kTile - 1) / TileMask::kTile;
    rows_ = (std::max(0, h) + TileMask::kTile - 1) / TileMask::kTile;
    lists_.assign(std::size_t(std::max(0, count)), {});
    // No item has the number -1, so each tile starts out as not taken.
    stamp_.assign(std::size_t(columns_) * std::size_t(rows_), -1);
}

void TileLists::Add(int item, std::uint32_t tile)
{
    // The stamp finds repeats without searching the list, but remembers only the last item. Items
    // must therefore be added one after another: returning to item 0 after item 1 took the same
    // tile would list it twice.
    if (item < 0 || std::size_t(item) >= lists_.size() || tile >= stamp_.size() || stamp_[tile] == item)
        return;
    stamp_[tile] = item;
    lists_[std::size_t(item)].push_back(tile);
}

bool TileLists::Meets(int item, const TileMask& mask, const PixelRect& r) const
{
    // An item without a list might touch anything, so the answer errs towards true.
    if (item < 0 || std::size_t(item) >= lists_.size())
        return true;
    for (std::uint32_t t : lists_[std::size_t(item)]) {
        const int x = int(t % std::uint32_t(columns_)) * TileMask::kTile;
        const int y = int(t / std::uint32_t(columns_)) * TileMask::kTile;
        if (mask.Touched(t) && x < r.x1 && r.x0 < x + TileMask::kTile && y < r.y1 && r.y0 < y + TileMask::kTile)
            return true;
    }
    return false;
}

std::vector<PixelRect> TileMask::Rects() const
{
    // Sweeps the rows from the bottom. If rows 0 and 1 both touch columns 2 to 3 and row 2 only
    // column 2, the result is [32, 64) x [0, 32) and [32, 48) x [32, 48).
    std::vector<PixelRect> done;
    std::vector<PixelRect> open;  // the runs of the row below, still growing upwards
    for (int row = 0; row < rows_; ++row) {
        std::vector<PixelRect> runs;
        for (int column = 0; column < columns_;) {
            if (!tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)]) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns_ && tiles_[std::size_t(row) * std::size_t(columns_) + std::size_t(column)])
                ++column;
            runs.push_back(PixelRect{first * kTile, row * kTile, std::min(column * kTile, w_),
                                     std::min((row + 1) * kTile, h_)});
        }
        std::vector<PixelRect> next;
        for (PixelRect run : runs) {
            const auto same = std::find_if(open.begin(), open.end(),
                                           [&](const PixelRect& o) { return o.x0 == run.x0 && o.x1 == run.x1; });
            // A run with the same sides as one below takes over its lower edge. Erasing the old
            // one leaves in open just the runs that stop here, which then move to done.
            if (same != open.end()) {
                run.y0 = same->y0;
                open.erase(same);
            }
            next.push_back(run);
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    // Runs that reach the top row have no later row to finish them.
    done.insert(done.end(), open.begin(), open.end());
    return done;
}

bool CatchingDrawingRects() { return g_bounds != nullptr; }

void MarkBlitBox(float x0, float y0, float x1, float y1)
{
    if (g_bounds != nullptr)
        g_bounds->Box(x0, y0, x1, y1);
}

void BeginShape(GLenum mode)
{
    if (g_bounds == nullptr) {
        glBegin(mode);
        return;
    }
    // glBegin has not been called in this mode, so the state queries here and below are allowed;
    // between glBegin and glEnd they would be errors.
    g_bounds->NoteState(false);
    g_shape.mode = mode;
    g_shape.clip.clear();
    CatchTransform(&g_shape);
    g_shape.pad = ReachOf(mode);
}

void ShapeVertex(double x, double y, double z)
{
    if (g_bounds == nullptr) {
        glVertex3d(x, y, z);
        return;
    }
    const double* m = g_shape.transform;
    // The vertex has an implied w of 1, so the last column is added as it stands. The division by
    // w waits until after the near cut.
    for (int r = 0; r < 4; ++r)
        g_shape.clip.push_back(m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r]);
}

void EndShape()
{
    if (g_bounds == nullptr) {
        glEnd();
        return;
    }
    AddShape(g_shape);
    // A stray second EndShape then adds nothing.
    g_shape.clip.clear();
}

void DrawQuadricSphere(GLUquadric* quadric, double radius, int slices, int stacks)
{
    if (g_bounds == nullptr)
        gluSphere(quadric, radius, slices, stacks);
    else
        CatchBox(-radius, -radius, -radius, radius, radius, radius);
}

void DrawQuadricCylinder(GLUquadric* quadric, double base, double top, double height, int slices, int stacks)
{
    if (g_bounds == nullptr) {
        gluCylinder(quadric, base, top, height, slices, stacks);
        return;
    }
    // The wider end sets the box for the full height, so a cone is caught with room to spare at
    // its narrow end.
    const double r = std::max(std::abs(base), std::abs(top));
    CatchBox(-r, -r, std::min(0.0, height), r, r, std::max(0.0, height));
}

bool DrawnByDepthAlone()
{
    if (glIsEnabled(GL_BLEND) || !glIsEnabled(GL_DEPTH_TEST) || glIsEnabled(GL_STENCIL_TEST) ||
        glIsEnabled(GL_COLOR_LOGIC_OP))
        return false;
    // These starting values fail the final test, so a query that leaves them unset gives false.
    GLint func = 0;
    GLboolean depthMask = GL_FALSE;
    GLboolean colourMask[4] = {};
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    return func == GL_LESS && depthMask && colourMask[0] && colourMask[1] && colourMask[2] && colourMask[3];
}

bool CatchDrawingRects(int count, const std::function<void(int)>& draw, int w, int h,
                       std::vector<PixelRect>* rects, TileMask* tiles, TileLists* lists,
                       std::vector<char>* depthOrdered)
{
    // The outputs are set before the nested call is refused, so after a false return the empty
    // rectangles do not mean that nothing was touched. The tiles and lists are not reset here: the
    // caller must Reset them for the same window first.
    rects->assign(std::size_t(std::max(count, 0)), PixelRect{});
    if (depthOrdered != nullptr)
        depthOrdered->assign(std::size_t(std::max(count, 0)), 1);
    if (g_bounds != nullptr)
        return false;
    Bounds bounds(w, h, rects, tiles, lists, depthOrdered);
    // Clears g_bounds even when draw throws. It is declared after bounds and so destroyed before
    // it, and the pointer never outlives its target.
    struct Catching {
        explicit Catching(Bounds* b) { g_bounds = b; }
        ~Catching() { g_bounds = nullptr; }
    } catching(&bounds);
    // The ascending order, one item at a time, is what the stamps in TileLists rely on.
    for (int i = 0; i < count; ++i) {
        bounds.Begin(i);
        draw(i);
    }
    return true;
}
