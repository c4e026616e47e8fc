// Texts drawn over the view in window pixels (the hover caption, the
// calculator's letters, the iteration row numbers): above everything the
// frame holds, whatever lies in front in depth.
#pragma once

#include "kernel/types.h"
#include "platform/font_record.h"
#include "platform/render_target.h"

#include <string>

// While it lives, drawing ignores depth, fog, blending, lighting, texturing,
// the alpha and stencil tests, and writes no depth; the state before comes
// back when it goes.
class OverlayDrawing {
public:
    OverlayDrawing();
    ~OverlayDrawing();
    OverlayDrawing(const OverlayDrawing&) = delete;
    OverlayDrawing& operator=(const OverlayDrawing&) = delete;
};

// One line of text with its top left corner at OpenGL window pixel (x, yTop),
// on an opaque back colour, above the scene.
void DrawOverlayText(const std::string& text, int x, int yTop, COLORREF textColour, COLORREF backColour,
                     const LogFont* font, const RenderTarget* dc);
