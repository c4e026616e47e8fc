#include "model/elements/label.h"

#include "kernel/vectors.h"
#include "render/projection.h"

void DrawElementLabel(const CElement* e, Point3 anchor, double towardsViewer,
                      const RenderTarget* dc, int onGLWindow, int labelListBase,
                      const CFont* labelFont, COLORREF labelColour)
{
    if (!e->name.has_value() || (onGLWindow != 0 && onGLWindow != 1))
        return;
    const Point3 at = PointAlongVector(LineOfSightToPoint(anchor), towardsViewer);
    (void)at;
    (void)dc;
    (void)labelListBase;
    (void)labelFont;
    (void)labelColour;
    // The label text primitives are not in the drawing library yet.
}
