#include "view/overlay_text.h"

#include "render/text.h"

#include <GL/gl.h>

OverlayDrawing::OverlayDrawing()
{
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
}

OverlayDrawing::~OverlayDrawing() { glPopAttrib(); }

void DrawOverlayText(const std::string& text, int x, int yTop, COLORREF textColour, COLORREF backColour,
                     const LogFont* font, const RenderTarget* dc)
{
    const OverlayDrawing above;
    // At the near end of the pick ray: inside the view volume wherever the
    // far end lies.
    DrawTextAtWindowPoint(nullptr, 1, 0, textColour, backColour, x, yTop, text, font, dc, 0);
}
