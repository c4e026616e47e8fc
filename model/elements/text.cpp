/*
 * Holds a block of rich text in a rectangle of window pixels, draws it, tests clicks against the
 * rectangle and stores it. It has no parents, so Compute only marks it defined. Save and Load
 * share one field order, and Load assigns this class's members only after the whole record was
 * accepted.
 */
#include "model/elements/text.h"
#include "model/elements/registry.h"
#include "model/files/factory.h"

#include "kernel/clamps.h"
#include "kernel/helpers.h"
#include "platform/binary_io.h"
#include "render/rich_text.h"

CTextElement::CTextElement(int code_, KindDefaultStyle row, std::optional<std::string> text)
    : CElement(code_, row, 0), rtf(std::move(text))
{
    // Replaces whatever colour the style row holds, so new text starts without a frame.
    style.colour = kNoBorder;
}

void CTextElement::Compute(CElementList*, int, double)
{
    defined = 1;
}

void CTextElement::Draw(COLORREF colour, int, const RenderTarget* dc)
{
    static const std::string kNoText;
    // An absent text is drawn as an empty one. Both arms are lvalues, so the choice itself copies
    // no string.
    DrawRichText(colour, left, top, right, bottom, layoutDpi, rtf ? *rtf : kNoText, dc);
}

int CTextElement::HitTest(int x, int y, BoundVector ray, int, Point3* hit)
{
    // The text has no position in the scene, so the ray origin serves as the hit point, on a miss
    // as well.
    hitPoint = ray.origin;
    if (hit)
        *hit = ray.origin;
    return PointInRect(x, y, left, top, right, bottom);
}

int CTextElement::Save(BinaryWriter& file)
{
    SaveBase(file);
    file.writeI32(layoutDpi);
    file.writeI32(left);
    file.writeI32(top);
    file.writeI32(right);
    file.writeI32(bottom);
    for (std::int32_t v : editorRect)
        file.writeI32(v);
    file.writeI32(editorMaximised);
    file.writeText(rtf);
    return 1;
}

int CTextElement::Load(BinaryReader& file, int fileVersion)
{
    if (!LoadBase(file, fileVersion))
        return 0;
    std::int32_t dpi = 0;
    std::int32_t box[4] = {0, 0, 0, 0};
    if (!file.readI32(dpi) || dpi <= 0)
        return 0;
    // These reads are not tested one by one; file.ok() after the text covers them together.
    for (std::int32_t& v : box)
        file.readI32(v);
    std::array<std::int32_t, 4> rect{0, 0, 325, 250};
    std::int32_t maximised = 0;
    if (VersionMajor(fileVersion) >= 3) {
        for (std::int32_t& v : rect)
            file.readI32(v);
        file.readI32(maximised);
    }
    std::optional<std::string> text;
    if (!file.readText(text, kMaxTextRtfBytes) || !file.ok())
        return 0;
    layoutDpi = dpi;
    left = box[0];
    top = box[1];
    right = box[2];
    bottom = box[3];
    editorRect = rect;
    editorMaximised = maximised;
    rtf = std::move(text);
    return 1;
}

namespace {

CElement* MakeTextElement(int code, KindDefaultStyle row, int)
{
    return new CTextElement(code, row, std::nullopt);
}

bool CheckTextElement(const CElement* e)
{
    const auto* t = static_cast<const CTextElement*>(e);
    // Keeps the same limits as Load, so that a text passing here is not refused for its resolution
    // or length when read back.
    return t->layoutDpi > 0 && (!t->rtf || t->rtf->size() <= kMaxTextRtfBytes);
}

CElement* CloneTextElement(const CElement* e)
{
    return new CTextElement(static_cast<const CTextElement&>(*e));
}

}  // namespace

void RegisterTextElementClass()
{
    RegisterElementClass(ElementClass::TextElement, MakeTextElement, CheckTextElement);
    RegisterCloneFunction(ElementClass::TextElement, CloneTextElement);
}
