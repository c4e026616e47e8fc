// Rotation of the local z axis onto a direction, in double precision.
//
// glRotated about a near-zero axis is skipped by Mesa, so a shape meant to point
// along -z would be drawn pointing along +z. This matrix has no such gap: it turns
// +z onto the direction for every direction, -z included.
#pragma once

#include "kernel/types.h"

// Column-major 4x4 rotation (as glMultMatrixd takes it) that turns +z onto the
// direction d. d need not be unit length; a zero d gives the identity.
void AlignmentMatrix(Point3 d, double m[16]);

// Multiplies the current OpenGL matrix by AlignmentMatrix(d).
void AlignZToDirection(Point3 d);
