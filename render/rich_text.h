// Rich-text boxes (text elements) drawn into the OpenGL frame.
#pragma once

#include "kernel/types.h"
#include "platform/render_target.h"

#include <QImage>
#include <QRectF>

#include <string>

// The border colour that draws no frame.
inline constexpr COLORREF kNoBorder = 0xFFFFFFFFu;

// The picture of a box of boxWidth x boxHeight target pixels holding the RTF
// laid out at layoutDpi and scaled by `scale`, on the background, framed with
// a 2-pixel line unless border is kNoBorder. Only `part` of the box (whole
// pixels of the box; the whole box when empty) is painted and returned.
QImage RichTextImage(const std::string& rtf, double boxWidth, double boxHeight, double scale, int layoutDpi,
                     COLORREF background, COLORREF border, QRectF part = QRectF());

// The box (left, top)..(right, bottom) in window-system pixels, laid out at
// referenceDpi and scaled by the target's resolution over it, drawn behind
// the scene (at the far end of the line of sight) on the clear colour. A
// resolution of 0 or less draws nothing; so does an empty box.
void DrawRichText(COLORREF border, int left, int top, int right, int bottom, int referenceDpi,
                  const std::string& rtf, const RenderTarget* dc);
