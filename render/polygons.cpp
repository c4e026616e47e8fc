/*
 * Draws flat faces and plane grids with blending, and fills general polygons through a GLU
 * tessellator. The tessellator returns its triangles through the callbacks here, which pass them
 * on as ordinary shape vertices. Vertices it creates itself go into a global list that is freed
 * once the polygon is done. An error seen in a callback waits in a file-level variable and is
 * shown after the OpenGL state has been put back. Both are shared by all calls, so two polygons
 * must not be tessellated at the same time.
 */
#include "render/polygons.h"


#include "kernel/helpers.h"
#include "kernel/vectors.h"
#include "platform/message_hook.h"
#include "render/frame_bounds.h"
#include "render/styles.h"

#include <QString>

#include <vector>

TessVertexNode* TessVertexList = nullptr;

namespace {

// First tessellator error of the polygon being drawn (0: none).
GLenum pendingTessError = 0;

void ReportPendingTessError()
{
    if (pendingTessError == 0)
        return;
    const GLenum error = pendingTessError;
    // Cleared before the message is shown, so a polygon drawn while the message is open would not
    // report the same error again.
    pendingTessError = 0;
    const char* text = reinterpret_cast<const char*>(gluErrorString(error));
    ShowMessage(QStringLiteral("Tessellation Error: %1\n").arg(QString::fromLatin1(text ? text : "")),
                MessageIcon::Warning, MessageButtons::Ok);
}

} // namespace

void GLAPIENTRY TessBeginCallback(GLenum type)
{
    BeginShape(type);
}

void GLAPIENTRY TessVertexCallback(void* vertexData)
{
    // The pointer is the one passed as data to gluTessVertex or returned by the combine callback.
    // In both cases three doubles x, y, z must follow each other there.
    const auto* v = static_cast<const GLdouble*>(vertexData);
    ShapeVertex(v[0], v[1], v[2]);
}

void GLAPIENTRY TessEndCallback()
{
    EndShape();
}

void GLAPIENTRY TessCombineCallback(GLdouble coords[3], void* /*vertexData*/[4],
                                    GLfloat /*weights*/[4], void** out)
{
    // GLU calls this where edges cross or vertices merge, and keeps the returned pointer until it
    // emits the vertex. The array must outlive this call, so the list takes ownership of it.
    double* v = new double[3]{coords[0], coords[1], coords[2]};
    RememberTessVertex(v);
    *out = v;
}

void GLAPIENTRY TessErrorCallback(GLenum error)
{
    // Later errors of the same polygon are dropped, so the user sees the first one.
    if (pendingTessError == 0)
        pendingTessError = error;
}

void RememberTessVertex(double* vertex)
{
    TessVertexList = new TessVertexNode{vertex, TessVertexList};
}

void FreeTessVertices()
{
    while (TessVertexList != nullptr) {
        TessVertexNode* node = TessVertexList;
        // The head moves on before the node is deleted, because next can no longer be read
        // afterwards.
        TessVertexList = node->next;
        delete[] node->vertex;
        delete node;
    }
}

void DrawConvexPolygon(int n, const Point3* vertices, BoundVector normal, COLORREF colour,
                       unsigned int transparency)
{
    const GLboolean blend = glIsEnabled(GL_BLEND);
    glEnable(GL_BLEND);
    SetGLColor(colour);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float material[4];
    TransparencyMaterial(transparency, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);
    glNormal3d(normal.end.x, normal.end.y, normal.end.z);
    // GL_POLYGON is defined for convex outlines only; other shapes need DrawPolygonPrimitive.
    BeginShape(GL_POLYGON);
    for (int i = 0; i < n; ++i)
        GLVertex(vertices[i]);
    EndShape();
    // The diffuse material is context state, so the default goes back in; otherwise later lit
    // objects would take over this face's transparency.
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
    if (!blend)
        glDisable(GL_BLEND);
}

void DrawPolygonPrimitive(int n, const Point3* vertices, BoundVector normal, COLORREF colour,
                          unsigned int transparency, int shape)
{
    // Leaves before any state is changed, and guarantees that vertices[0] and vertices[n - 1]
    // exist below.
    if (n < 1 || vertices == nullptr)
        return;
    const GLboolean blend = glIsEnabled(GL_BLEND);
    GLenum mode = GL_FILL;
    if (shape == 1) {
        glLineWidth(1.0f);
        mode = GL_LINE;
    } else if (shape == 2) {
        glEnable(GL_LINE_STIPPLE);
        // The pattern sets one bit in four, so one pixel is drawn and three are skipped.
        glLineStipple(1, 0x1111);
        mode = GL_LINE;
    }
    glEnable(GL_BLEND);
    SetGLColor(colour);
    glPolygonMode(GL_FRONT_AND_BACK, mode);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float material[4];
    TransparencyMaterial(transparency, material);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material);

    // Near-duplicate vertices go; each is compared with the input vertex before it.
    std::vector<Point3> kept;
    kept.reserve(static_cast<size_t>(n));
    kept.push_back(vertices[0]);
    for (int j = 1; j < n; ++j)
        if (Distance(vertices[j], vertices[j - 1]) > 0.0001)
            kept.push_back(vertices[j]);
    // The line loop and the contour close themselves, so a repeated first vertex at the end goes:
    // A B C D A becomes A B C D. A single vertex is compared with itself, which leaves the list
    // empty and draws nothing.
    if (Distance(vertices[n - 1], vertices[0]) < 0.0001)
        kept.pop_back();

    if (shape != 0) {
        BeginShape(GL_LINE_LOOP);
        for (const Point3& p : kept)
            GLVertex(p);
        EndShape();
    } else {
        GLUtesselator* tess = gluNewTess();
        // gluNewTess returns null when memory runs out. The face is then not filled, but the state
        // is still restored below.
        if (tess != nullptr) {
            // With the odd rule a region enclosed an even number of times stays open: the middle
            // of a five-pointed star drawn in one stroke is a hole.
            gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
            gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(TessBeginCallback));
            gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(TessVertexCallback));
            gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(TessEndCallback));
            gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(TessCombineCallback));
            gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(TessErrorCallback));
            gluTessBeginPolygon(tess, nullptr);
            gluTessBeginContour(tess);
            glNormal3d(normal.end.x, normal.end.y, normal.end.z);
            // Giving the normal spares GLU from deriving the plane from the vertices.
            gluTessNormal(tess, normal.end.x, normal.end.y, normal.end.z);
            // The drawn vertices are the ones cut after 8 decimals.
            std::vector<Point3> cut(kept.size());
            // GLU keeps the addresses of these elements until gluTessEndPolygon. The vector
            // therefore gets its full size beforehand and must not grow or go out of scope
            // earlier.
            for (size_t i = 0; i < kept.size(); ++i) {
                cut[i] = {TruncateDecimals(kept[i].x, 8), TruncateDecimals(kept[i].y, 8),
                          TruncateDecimals(kept[i].z, 8)};
                gluTessVertex(tess, &cut[i].x, &cut[i].x);
            }
            gluTessEndContour(tess);
            gluTessEndPolygon(tess);
            gluDeleteTess(tess);
        }
        // Runs only after gluTessEndPolygon, since the vertex callback may read the combined
        // vertices until then.
        FreeTessVertices();
    }

    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, DefaultDiffuseMaterial);
    if (shape == 2)
        glDisable(GL_LINE_STIPPLE);
    if (!blend)
        glDisable(GL_BLEND);
    // Comes last, so that the message appears with materials, stipple and blending already
    // restored.
    ReportPendingTessError();
}

void DrawPlaneGrid(const Point3 corners[4], BoundVector /*normal*/, COLORREF colour, int shape)
{
    const GLboolean blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glPointSize(2.0f);
    glLineWidth(1.0f);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetGLColorAlpha(colour, 240);
    if (shape == 2) {
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x1111);
    }
    const Point3 c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
    // The step is measured on side C0 C1 but used along all four sides, so the corners must go
    // round a square in order. With a side of 20 the step is 1, and i = 5 gives one line in each
    // direction, 5 units from C0.
    const double s = Distance(c0, c1) / 20.0;
    BeginShape(GL_LINES);
    for (int i = 0; i <= 20; ++i) {
        const double t = i * s;
        GLVertex(PointAlongVector({c0, c1}, t));
        GLVertex(PointAlongVector({c3, c2}, t));
        GLVertex(PointAlongVector({c0, c3}, t));
        GLVertex(PointAlongVector({c1, c2}, t));
    }
    EndShape();
    if (shape == 2)
        glDisable(GL_LINE_STIPPLE);
    if (!blend)
        glDisable(GL_BLEND);
    if (lighting)
        glEnable(GL_LIGHTING);
}
