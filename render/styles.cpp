/*
 * Turns style indices into sizes through fixed five-entry tables and hands points and COLORREF
 * colours to OpenGL, keeping no state of its own.
 */
#include "render/styles.h"

#include "render/frame_bounds.h"

#include <GL/gl.h>

namespace {

constexpr float kPointSizes[5] = {2.0f, 3.5f, 5.0f, 6.5f, 8.0f};
constexpr float kSphereRadii[5] = {0.02f, 0.03f, 0.04f, 0.05f, 0.06f};
constexpr float kLineWidths[5] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
constexpr float kTubeRadii[5] = {0.005f, 0.01f, 0.02f, 0.03f, 0.04f};
constexpr float kPlaneExtents[5] = {1.0f, 2.0f, 5.0f, 10.0f, 30.0f};
constexpr float kPlaneThickness[5] = {0.0f, 0.002f, 0.004f, 0.006f, 0.008f};

// An index outside 0..4 gives 0 instead of reading past the table, so callers can get a zero size
// and must cope with it.
float Lookup(const float (&table)[5], int index)
{
    return (index >= 0 && index <= 4) ? table[index] : 0.0f;
}

} // namespace

float PointSizeForStyle(int size, int shape)
{
    return Lookup(shape == 1 ? kPointSizes : kSphereRadii, size);
}

float LineWidthForStyle(int size, int shape)
{
    return Lookup(shape == 1 ? kLineWidths : kTubeRadii, size);
}

float CurveWidthForStyle(int size, int shape)
{
    return LineWidthForStyle(size, shape);
}

float PlaneExtentForSize(int size)
{
    return Lookup(kPlaneExtents, size);
}

float PlaneThicknessForStyle(int thickness)
{
    return Lookup(kPlaneThickness, thickness);
}

void TransparencyMaterial(unsigned int transparency, float out[4])
{
    out[0] = 1.0f;
    out[1] = 1.0f;
    out[2] = 1.0f;
    // Transparency is a percentage: 0 gives alpha 1, 30 gives 0.7 and 100 gives 0. Nothing clamps
    // it, so values above 100 give a negative alpha.
    out[3] = static_cast<float>(1.0 - static_cast<double>(transparency) / 100.0);
}

void GLVertex(Point3 p)
{
    ShapeVertex(p.x, p.y, p.z);
}

void SetGLColor(COLORREF colour)
{
    // COLORREF keeps red in the lowest byte, so 0x0000FF is pure red.
    glColor3ub(static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>((colour >> 16) & 0xFF));
}

void SetGLColorAlpha(COLORREF colour, unsigned char alpha)
{
    glColor4ub(static_cast<GLubyte>(colour & 0xFF), static_cast<GLubyte>((colour >> 8) & 0xFF),
               static_cast<GLubyte>((colour >> 16) & 0xFF), alpha);
}
