// Size, width and transparency tables shared by every drawing primitive, and the
// colour and state helpers they use.
#pragma once

#include "kernel/types.h"

// Point size in pixels (shape 1) or sphere radius (other shapes); 0 outside 0..4.
float PointSizeForStyle(int size, int shape);
// Line width in pixels (shape 1) or tube radius (other shapes); 0 outside 0..4.
float LineWidthForStyle(int size, int shape);
// Width of circles, arcs and conics: the line width.
float CurveWidthForStyle(int size, int shape);
// Extent factor of a drawn plane.
float PlaneExtentForSize(int size);
// Offset of each face of a thick plane or polygon along its normal.
float PlaneThicknessForStyle(int thickness);

// RGBA diffuse material (1, 1, 1, 1 - transparency / 100).
void TransparencyMaterial(unsigned int transparency, float out[4]);

// The diffuse material every context starts with; primitives that set another one
// set this one back before they return.
inline constexpr float DefaultDiffuseMaterial[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// glVertex3d of the point.
void GLVertex(Point3 p);

// glColor3ub of the colour's red, green and blue bytes.
void SetGLColor(COLORREF colour);
// glColor4ub with the given alpha.
void SetGLColorAlpha(COLORREF colour, unsigned char alpha);
