// Window rectangles that hold every pixel a drawing touches. The drawing
// primitives send their vertices through the calls at the end: to OpenGL, or,
// while drawings are caught, to the rectangles (nothing is then drawn).
// OpenGL's feedback mode would tell the same, but Mesa's keeps memory for
// every primitive it returns.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdint>
#include <functional>
#include <vector>

// [x0, x1) x [y0, y1) in OpenGL window pixels (y upwards).
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    bool Meets(const PixelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Which tiles of a w x h window something touches.
class TileMask {
public:
    static constexpr int kTile = 16;

    void Reset(int w, int h);
    // The tiles under r (clipped to the window).
    void Add(const PixelRect& r);
    // The tiles under a point, line or convex polygon of n window vertices
    // (x, y pairs) widened by pad pixels.
    void AddPolygon(const double* xy, int n, double pad);
    bool Any() const { return any_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    bool Touched(std::uint32_t tile) const { return tile < tiles_.size() && tiles_[tile] != 0; }
    // The touched tiles as disjoint rectangles, clipped to the window: runs of
    // a tile row, joined with the same run of the rows above.
    std::vector<PixelRect> Rects() const;

private:
    int w_ = 0;
    int h_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    bool any_ = false;
    std::vector<char> tiles_;
};

// The tiles each of a number of items touches.
class TileLists {
public:
    void Reset(int count, int w, int h);
    // Adds a tile (row * columns + column) to an item's list once.
    void Add(int item, std::uint32_t tile);
    // The item touches a tile over r that is touched in mask (of the same window).
    bool Meets(int item, const TileMask& mask, const PixelRect& r) const;
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

private:
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::vector<std::uint32_t>> lists_;
    std::vector<std::int32_t> stamp_;  // the last item that took each tile
};

// Catches items [0, count), each drawn by draw(i) with the matrices it sets,
// in a w x h viewport, and gives each item's rectangle: empty when it touched
// no pixel, the whole window when its extent cannot be told. Every primitive's
// own pixels go into tiles when given, and into the item's list of lists
// when given. When depthOrdered is given, it tells for each item whether all
// it drew was opaque and ordered by depth alone (see DrawnByDepthAlone).
// Nothing is drawn meanwhile. False when nothing could be caught.
bool CatchDrawingRects(int count, const std::function<void(int)>& draw, int w, int h,
                       std::vector<PixelRect>* rects, TileMask* tiles = nullptr, TileLists* lists = nullptr,
                       std::vector<char>* depthOrdered = nullptr);

// The current state draws fragments that replace the pixel exactly when they
// are nearer (GL_LESS) and write their depth: no blending, logic operation,
// stencil test or colour mask. Such drawings give the same pixels in any
// order, once ties go to the one drawn first.
bool DrawnByDepthAlone();

// True while drawings are caught: pixel blits are then skipped.
bool CatchingDrawingRects();
// While drawings are caught: a window box [x0, x1) x [y0, y1) a blit writes into.
void MarkBlitBox(float x0, float y0, float x1, float y1);

// The primitives' vertices: glBegin, glVertex, glEnd, gluSphere and
// gluCylinder, or while drawings are caught their pixels' extent (a quadric's
// by its bounding box).
void BeginShape(GLenum mode);
void ShapeVertex(double x, double y, double z);
void EndShape();
void DrawQuadricSphere(GLUquadric* quadric, double radius, int slices, int stacks);
void DrawQuadricCylinder(GLUquadric* quadric, double base, double top, double height, int slices, int stacks);
