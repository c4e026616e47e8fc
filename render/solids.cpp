/*
 * Draws spheres, cylinders and cones as quadrics, and traced curves and surfaces as strips between
 * neighbouring samples. A state object sets blending, polygon mode and colour for the surfaces and
 * undoes part of that when its scope ends. Traces share one pattern: an invalid sample or a large
 * jump breaks the strip, and the next good sample starts a new one. Gradient colours follow the
 * sample index, so gaps do not shift them. The curve sweep can also test a ray against its
 * triangles instead of drawing them.
 */
#include "render/solids.h"


#include "kernel/clamps.h"
#include "kernel/helpers.h"
#include "kernel/intersections.h"
#include "kernel/planes.h"
#include "kernel/vectors.h"
#include "platform/gl_context.h"
#include "render/align.h"
#include "render/frame_bounds.h"
#include "render/lines.h"
#include "render/styles.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>
#include <optional>

namespace {

// Neighbouring samples at least this far apart are not joined, so a trace that leaps from one
// branch to another gets no false connecting piece.
constexpr double kJumpLimit = 19.0;
// Row length of the sample array of a curve sweep. The caller must store exactly this many points
// per row, since row i starts at i * 51.
constexpr int kSweepRowPoints = 51;

void Normal(BoundVector n)
{
    glNormal3d(n.end.x, n.end.y, n.end.z);
}

GLenum PolygonModeForShape(int shape)
{
    if (shape == 1)
        return GL_LINE;
    if (shape == 2)
        return GL_POINT;
    return GL_FILL;
}

// The state of solids and traced surfaces: point size 2, line width 1, blending
// on, the shape's polygon mode, point smoothing off for points, the colour; blending
// and point smoothing are put back as found by the destructor.
class SurfaceState {
public:
    // The initialisers record both switches before the body changes them. The colour set here
    // stays in force for traces without a gradient, because GradientColour then sets none.
    SurfaceState(int shape, COLORREF colour)
        : blend_(glIsEnabled(GL_BLEND)), pointSmooth_(glIsEnabled(GL_POINT_SMOOTH))
    {
        if (shape == 2)
            glDisable(GL_POINT_SMOOTH);
        glPointSize(2.0f);
        glLineWidth(1.0f);
        glEnable(GL_BLEND);
        glPolygonMode(GL_FRONT_AND_BACK, PolygonModeForShape(shape));
        SetGLColor(colour);
    }
    ~SurfaceState()
    {
        if (pointSmooth_)
            glEnable(GL_POINT_SMOOTH);
        if (!blend_)
            glDisable(GL_BLEND);
    }
    // A copy would restore the switches a second time, at a moment when others may have changed
    // them.
    SurfaceState(const SurfaceState&) = delete;
    SurfaceState& operator=(const SurfaceState&) = delete;

private:
    GLboolean blend_;
    GLboolean pointSmooth_;
};

enum class Solid { Sphere, Cylinder, Cone };

void DrawSolid(Solid solid, Point3 p1, Point3 p2, double radius, COLORREF colour,
               unsigned int transparency, int shape)
{
    // The division depends on the shape: for spheres and cones the wire form gets fewer slices
    // than the filled one, and cylinders and cones get extra stacks as points, where the stacks
    // are what fills the length.
    int slices = 49, stacks = 49;
    switch (solid) {
    case Solid::Sphere:
        slices = stacks = (shape == 1) ? 29 : 49;
        break;
    case Solid::Cylinder:
        slices = (shape == 1) ? 49 : 199;
        stacks = (shape == 2) ? 29 : 19;
        break;
    case Solid::Cone:
        slices = (shape == 1) ? 49 : (shape == 2 ? 99 : 199);
        stacks = (shape == 2) ? 39 : 19;
        break;
    }
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    SurfaceState state(shape, colour);
    SetGLColorAlpha(colour, 240);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float material[4];
    TransparencyMaterial(transparency, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);

    glPushMatrix();
    glTranslated(p1.x, p1.y, p1.z);
    double height = 0.0;
    if (solid == Solid::Sphere) {
        // Shrinking the sphere slightly leaves points and curves that lie on the nominal radius
        // just outside the drawn surface. Spheres no thicker than the default line style keep
        // their radius.
        if (radius > LineWidthForStyle(0, 0))
            radius -= 0.001;
    } else {
        // The quadric grows from p1 along local z to p2, so a cone has its base at p1 and its apex
        // at p2. A sphere needs no direction and ignores p2.
        AlignZToDirection({p2.x - p1.x, p2.y - p1.y, p2.z - p1.z});
        height = Distance(p1, p2);
    }
    glEnable(GL_CULL_FACE);
    // Far side first, then the near side blended over it.
    for (const GLenum culled : {GL_FRONT, GL_BACK}) {
        // Culling the front faces leaves the far inner side, and the second pass leaves the near
        // side. In the other order the depth test could hide the far side behind the translucent
        // near one.
        glCullFace(culled);
        if (solid == Solid::Sphere)
            DrawQuadricSphere(GLUQuadric, radius, slices, stacks);
        else
            DrawQuadricCylinder(GLUQuadric, radius, solid == Solid::Cone ? 0.0 : radius, height, slices,
                        stacks);
    }
    if (!cull)
        glDisable(GL_CULL_FACE);
    glPopMatrix();

    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
}

// The two triangles between the pieces a0-a1 and b0-b1 of neighbouring rows.
void StripQuad(Point3 a0, Point3 a1, Point3 b0, Point3 b1)
{
    // Both triangles share the diagonal a1-b0 and turn the same way round, so one normal fits
    // both. The six vertices must fall inside an open GL_TRIANGLES shape.
    GLVertex(a0);
    GLVertex(a1);
    GLVertex(b0);
    GLVertex(b1);
    GLVertex(b0);
    GLVertex(a1);
}

bool RayCrossesTriangle(BoundVector ray, Point3 a, Point3 b, Point3 c, Point3* hit)
{
    Point3 crossing;
    if (!IntersectLinePlane(ray, a, b, c, &crossing))
        return false;
    // The crossing with the plane is stored even when it lies outside the triangle, so hit means
    // something only after a true result.
    if (hit != nullptr)
        *hit = crossing;
    const Point3 triangle[3] = {a, b, c};
    return PointInPolygon(crossing, 3, triangle, a, b, c) != 0;
}

} // namespace

COLORREF GradientColour(int i, int last, int mode, COLORREF colour, COLORREF colour1,
                        COLORREF colour2)
{
    // The guard keeps a trace of one sample from dividing by zero; it gets t = 0. For i = 5 and
    // last = 10, t is 0.5.
    const double t = static_cast<double>(i) / (last < 1 ? 1 : last);
    COLORREF result = colour;
    int r = 0, g = 0, b = 0;
    switch (mode) {
    case 1:
        result = BlendColors(colour1, colour2, t);
        break;
    case 2:
        result = BlendColorsMirrored(colour1, colour2, t);
        break;
    case 3:
    case 4:
        // The hue runs once round the colour circle, upwards in mode 3 and downwards in mode 4, so
        // both ends of the trace have the same hue.
        HsvToRgb(360.0 * (mode == 3 ? t : 1.0 - t), 1.0, 1.0, &r, &g, &b);
        result = static_cast<COLORREF>(r + g * 256 + b * 65536);
        break;
    default:
        // Without a gradient the current OpenGL colour is left alone, so the caller must have set
        // it already.
        return colour;
    }
    SetGLColor(result);
    return result;
}

void DrawSpherePrimitive(Point3 centre, double radius, COLORREF colour, unsigned int transparency,
                         int shape)
{
    DrawSolid(Solid::Sphere, centre, centre, radius, colour, transparency, shape);
}

void DrawCylinderPrimitive(Point3 p1, Point3 p2, double radius, COLORREF colour,
                           unsigned int transparency, int shape)
{
    DrawSolid(Solid::Cylinder, p1, p2, radius, colour, transparency, shape);
}

void DrawConePrimitive(Point3 p1, Point3 p2, double radius, COLORREF colour,
                       unsigned int transparency, int shape)
{
    DrawSolid(Solid::Cone, p1, p2, radius, colour, transparency, shape);
}

void DrawCurvePolyline(int n, const Point3* samples, const int* valid, COLORREF colour,
                       int gradientMode, COLORREF gradientColour1, COLORREF gradientColour2,
                       int size, int shape, int projection)
{
    if (shape != 0 && shape != 1)
        return;
    bool havePrevious = false;
    Point3 previous;
    COLORREF c = colour;
    for (int i = 0; i < n; ++i) {
        // The colour is kept in c because DrawSegmentPrimitive sets the colour itself and would
        // override one that was only set in OpenGL. Without a gradient c stays the given colour
        // throughout.
        c = GradientColour(i, n - 1, gradientMode, c, gradientColour1, gradientColour2);
        if (!valid[i]) {
            havePrevious = false;
            continue;
        }
        // With six samples of which number 3 is invalid, the pieces 0-1, 1-2 and 4-5 are drawn.
        // Tubes are extended to overlap at the joints; flat lines are not.
        if (havePrevious && Distance(previous, samples[i]) < kJumpLimit)
            DrawSegmentPrimitive(previous, samples[i], c, size, shape, projection,
                                 shape == 0 ? 1 : 0);
        // Also updated after a jump, so the curve resumes from the far side of the gap.
        previous = samples[i];
        havePrevious = true;
    }
}

void DrawSegmentSweep(int n, const BoundVector* segments, const int* valid, COLORREF colour,
                      int gradientMode, COLORREF gradientColour1, COLORREF gradientColour2,
                      int shape, int /*projection*/)
{
    // The point form is divided more finely, since only the vertices are visible there. The arrays
    // hold 31 points because m steps need m + 1 of them; a larger m needs larger arrays.
    const int m = (shape == 2) ? 30 : 10;
    Point3 p[31];
    Point3 q[31];
    SurfaceState state(shape, colour);
    bool havePrevious = false;
    BoundVector previous;
    for (int i = 0; i < n; ++i) {
        GradientColour(i, n - 1, gradientMode, colour, gradientColour1, gradientColour2);
        if (!valid[i]) {
            havePrevious = false;
            continue;
        }
        const BoundVector current = segments[i];
        // The midpoints stand for the whole segments, so the test does not depend on which end of
        // a segment moved.
        if (havePrevious && Distance(Midpoint(previous.origin, previous.end),
                                     Midpoint(current.origin, current.end)) < kJumpLimit) {
            // Segments from a common origin are swept from their ends, so that the
            // normal's triangle does not collapse. Only this step is reversed: the
            // next one pairs with the segment as given.
            BoundVector s = previous;
            BoundVector t = current;
            if (Distance(s.origin, t.origin) < 1e-8) {
                s = ReverseVector(s);
                t = ReverseVector(t);
            }
            // One normal serves the whole strip, taken from the first segment and the start of the
            // second. The three points must not coincide, hence the reversal above.
            Normal(PlaneUnitNormal(s.origin, s.end, t.origin));
            const double ls = VectorLength(s);
            const double lt = VectorLength(t);
            for (int j = 0; j <= m; ++j) {
                // Each segment is divided by its own length: with length 5 and m = 10, j = 3 lies
                // 1.5 from the start. Points with the same j face each other even when the lengths
                // differ.
                p[j] = PointAlongVector(s, j * ls / m);
                q[j] = PointAlongVector(t, j * lt / m);
            }
            BeginShape(GL_TRIANGLES);
            for (int j = 0; j < m; ++j)
                StripQuad(p[j], p[j + 1], q[j], q[j + 1]);
            EndShape();
        }
        previous = current;
        havePrevious = true;
    }
}

int DrawCurveSweep(int rows, const Point3* samples, const Point3* /*centres*/, const int* valid,
                   COLORREF colour, int gradientMode, COLORREF gradientColour1,
                   COLORREF gradientColour2, int shape, int /*projection*/, int hitTest,
                   BoundVector ray, Point3* hit)
{
    // Hit testing runs without a context: no OpenGL call on that path.
    std::optional<SurfaceState> state;
    // Held in the optional, the state lives until the function returns and covers all rows.
    if (!hitTest)
        state.emplace(shape, colour);
    // A hit test looks at rows 0, 5, 10 and so on, trading accuracy for speed. Validity and jumps
    // are then judged between those rows only.
    const int stride = hitTest ? 5 : 1;
    const Point3* previous = nullptr;
    for (int i = 0; i < rows; i += stride) {
        if (!hitTest)
            GradientColour(i, rows - 1, gradientMode, colour, gradientColour1, gradientColour2);
        if (!valid[i]) {
            previous = nullptr;
            continue;
        }
        const Point3* row = samples + static_cast<ptrdiff_t>(i) * kSweepRowPoints;
        // The distance of the first points decides for the whole pair of rows.
        if (previous != nullptr && Distance(previous[0], row[0]) < kJumpLimit) {
            const Point3* p = previous;
            const Point3* q = row;
            if (hitTest) {
                for (int k = 0; k < kSweepRowPoints - 1; ++k) {
                    // These are the same two triangles that StripQuad draws. The search stops at
                    // the first one hit in row order, which need not be the one nearest to the
                    // start of the ray.
                    if (RayCrossesTriangle(ray, p[k], p[k + 1], q[k], hit) ||
                        RayCrossesTriangle(ray, q[k + 1], q[k], p[k + 1], hit))
                        return 1;
                }
            } else {
                BeginShape(GL_TRIANGLES);
                for (int k = 0; k < kSweepRowPoints - 1; ++k) {
                    // The normal changes from quad to quad but is shared by its two triangles,
                    // which OpenGL permits inside an open shape.
                    Normal(PlaneUnitNormal(p[k], p[k + 1], q[k]));
                    StripQuad(p[k], p[k + 1], q[k], q[k + 1]);
                }
                EndShape();
            }
        }
        previous = row;
    }
    return 0;
}

int DrawArcSweep(int rows, const Point3* samples, const int* valid, COLORREF colour,
                 int gradientMode, COLORREF gradientColour1, COLORREF gradientColour2, int shape,
                 int projection, int hitTest, BoundVector ray, Point3* hit)
{
    // An arc sweep has the same row layout as a curve sweep, 51 points per row, and no centres to
    // pass.
    return DrawCurveSweep(rows, samples, nullptr, valid, colour, gradientMode, gradientColour1,
                          gradientColour2, shape, projection, hitTest, ray, hit);
}

int DrawSurfaceMesh(int rows, int cols, Point3* const* rowPoints, int* const* rowValid,
                    COLORREF colour, int gradientMode, COLORREF gradientColour1,
                    COLORREF gradientColour2, int shape, int /*projection*/)
{
    SurfaceState state(shape, colour);
    for (int i = 0; i + 1 < rows; ++i) {
        // There is one strip fewer than rows, so the last index is rows - 2: 11 rows give strips 0
        // to 9, and the gradient reaches its end on the last strip.
        GradientColour(i, rows - 2, gradientMode, colour, gradientColour1, gradientColour2);
        const Point3* row0 = rowPoints[i];
        const Point3* row1 = rowPoints[i + 1];
        const int* valid0 = rowValid[i];
        const int* valid1 = rowValid[i + 1];
        for (int j = 0; j + 1 < cols; ++j) {
            // One invalid corner drops the whole cell, so the mesh ends in full cells around
            // undefined regions.
            if (!valid0[j] || !valid1[j] || !valid0[j + 1] || !valid1[j + 1])
                continue;
            const Point3 a = row0[j], b = row1[j], c = row0[j + 1], d = row1[j + 1];
            // Both diagonals must be short. Written as a negated comparison, the test also rejects
            // cells whose distances are not a number.
            if (!(Distance(b, c) < kJumpLimit && Distance(a, d) < kJumpLimit))
                continue;
            BeginShape(GL_TRIANGLES);
            Normal(PlaneUnitNormal(a, b, c));
            GLVertex(a);
            GLVertex(b);
            GLVertex(c);
            // The four corners need not lie in one plane, so the second triangle gets its own
            // normal. It starts at b and runs through d to c, which keeps the turning sense of the
            // first.
            Normal(PlaneUnitNormal(b, d, c));
            GLVertex(b);
            GLVertex(d);
            GLVertex(c);
            EndShape();
        }
    }
    return 0;
}
