/*
 * Draws the name of an element near an anchor point, moved towards the viewer along the line of
 * sight, choosing between two text routines by window type.
 */
#include "model/elements/label.h"

#include "kernel/vectors.h"
#include "render/projection.h"
#include "render/text.h"

void DrawElementLabel(const CElement* e, Point3 anchor, double towardsViewer,
                      const RenderTarget* dc, int onGLWindow, int labelListBase,
                      const CFont* labelFont, COLORREF labelColour)
{
    // An unnamed element leaves here, because both branches below dereference the optional name.
    if (!e->name.has_value() || (onGLWindow != 0 && onGLWindow != 1))
        return;
    const Point3 at = PointAlongVector(LineOfSightToPoint(anchor), towardsViewer);
    if (onGLWindow == 1) {
        const GLuint base = static_cast<GLuint>(labelListBase);
        DrawCharsetText(dc, &base, labelColour, at, e->labelOffsetX, e->labelOffsetY, *e->name);
    } else {
        DrawLabelAtSpacePoint(dc, labelColour, at, e->labelOffsetX, e->labelOffsetY, *e->name,
                              labelFont);
    }
}
