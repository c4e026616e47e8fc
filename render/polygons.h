// Flat faces: the filled quadrilateral and the grid of a plane, and polygons of any
// number of vertices (outline, dashed outline, or a filled face through the GLU
// tessellator, concave and self-intersecting ones included).
#pragma once

#include "kernel/types.h"

#include <GL/gl.h>
#include <GL/glu.h>

// Translucent filled convex face; only normal.end is read, as the normal vector.
void DrawConvexPolygon(int n, const Point3* vertices, BoundVector normal, COLORREF colour,
                       unsigned int transparency);
// shape 0: filled through the tessellator (odd winding); 1: outline; 2: dashed outline.
// Near-duplicate vertices are dropped first. A tessellator error is reported once,
// as a warning message, after the polygon is drawn.
void DrawPolygonPrimitive(int n, const Point3* vertices, BoundVector normal, COLORREF colour,
                          unsigned int transparency, int shape);
// A plane as 21 x 21 unlit lines across the square C0 C1 C2 C3; shape 2 dashed.
void DrawPlaneGrid(const Point3 corners[4], BoundVector normal, COLORREF colour, int shape);

// Tessellator callbacks (registered cast to _GLUfuncptr).
void GLAPIENTRY TessBeginCallback(GLenum type);
void GLAPIENTRY TessVertexCallback(void* vertexData);
void GLAPIENTRY TessEndCallback();
void GLAPIENTRY TessCombineCallback(GLdouble coords[3], void* vertexData[4], GLfloat weights[4],
                                    void** out);
// Records the error; the polygon's drawing reports it when the tessellation is over.
void GLAPIENTRY TessErrorCallback(GLenum error);

// The vertices the combine callback made for the polygon being tessellated.
struct TessVertexNode {
    double* vertex;
    TessVertexNode* next;
};
extern TessVertexNode* TessVertexList;

// Pushes a heap vertex (three doubles, from new double[3]) at the head of the list.
void RememberTessVertex(double* vertex);
// Frees every vertex and node of the list; the head becomes null.
void FreeTessVertices();
