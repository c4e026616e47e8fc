// The text element (kind 22): a block of formatted text placed in window
// pixels over the 3D view, stored as RTF.
#pragma once

#include "model/element.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

// The longest RTF a text element holds (bytes, without the NUL). Reading
// and laying out rich text costs about a second and 60 MB per megabyte of
// paragraph marks, so a file with a longer text is refused at read, and a
// text that long is not written either.
inline constexpr std::size_t kMaxTextRtfBytes = 256 * 1024;

class CTextElement : public CElement {
public:
    // Code 20000, no parents, no frame (colour -1); the editor rectangle of old files.
    CTextElement(int code, KindDefaultStyle row, std::optional<std::string> rtf);
    CTextElement(const CTextElement& source) = default;
    ~CTextElement() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    // Frames the box in colour unless it is -1.
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    // Hits inside the box, edges included.
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    // Refuses a layout resolution of 0 or less, a damaged RTF record and an
    // RTF longer than kMaxTextRtfBytes.
    int Load(BinaryReader& file, int fileVersion) override;

    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t layoutDpi = 96;
    std::optional<std::string> rtf;  // kept byte for byte until the text is edited
    std::array<std::int32_t, 4> editorRect{0, 0, 325, 250};
    std::int32_t editorMaximised = 0;
};
