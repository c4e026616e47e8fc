// Name labels of elements drawn in space.
#pragma once

#include "model/element.h"

// Draws the element's name at the point `towardsViewer` units from anchor
// towards the eye, shifted by the label offsets: through the label charset on
// the OpenGL window (onGLWindow 1), as text in the frame otherwise (0); any
// other onGLWindow draws nothing.
void DrawElementLabel(const CElement* e, Point3 anchor, double towardsViewer,
                      const RenderTarget* dc, int onGLWindow, int labelListBase,
                      const CFont* labelFont, COLORREF labelColour);
