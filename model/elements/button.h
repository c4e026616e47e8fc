// Buttons (kind 21) drawn as push buttons over the view: the show/hide button
// (12000) shows or hides its targets, the motion button (12005) moves each
// point of a pair onto its target point. Pressing runs Action.
#pragma once

#include "model/elements/screen_object.h"

#include <cstdint>
#include <vector>

class CButtonElement : public CScreenObject {
public:
    CButtonElement(int code, KindDefaultStyle row, int parentCount, COLORREF colour,
                   const CFont* font);
    CButtonElement(const CButtonElement& source);
    ~CButtonElement() override = default;

    void Compute(CElementList* list, int angleMode, double unitScale) override;
    // The face with the name as caption, sunken while state is 1; writes the box.
    void Draw(COLORREF colour, int projection, const RenderTarget* dc) override;
    // Box hit; hover tells whether the mouse is inside the 3-pixel rim.
    int HitTest(int x, int y, BoundVector pickRay, int projection, Point3* hit) override;
    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;
    void Action(CElementList* list, int angleMode, double unitScale) override = 0;

    std::int32_t state = 0;
    void ReleaseMotion() override { state = 0; }
    std::int32_t hover = 0;
};

class CShowHideButton : public CButtonElement {
public:
    // Remembers each target's shown flag; targets may be null (set later).
    CShowHideButton(KindDefaultStyle row, int targetCount, CElement* const* targets,
                    COLORREF colour, const CFont* font);
    CShowHideButton(const CShowHideButton& source) = default;
    ~CShowHideButton() override = default;

    int Save(BinaryWriter& file) override;
    int Load(BinaryReader& file, int fileVersion) override;
    // Targets as remembered when state is 1, inverted when it is 0.
    void Action(CElementList* list, int angleMode, double unitScale) override;
    // Inverts the remembered flags and applies them.
    void InvertTargets();

    std::vector<std::int32_t> rememberedShown;
};

class CMotionButton : public CButtonElement {
public:
    // parents: pairs (point to move, target point); may be null (set later).
    CMotionButton(KindDefaultStyle row, int parentCount, CElement* const* parents,
                  COLORREF colour, const CFont* font);
    CMotionButton(const CMotionButton& source) = default;
    ~CMotionButton() override = default;

    // Stores the button released (and releases it).
    int Save(BinaryWriter& file) override;
    // Moves each point onto its target, pair by pair, recomputing between.
    void Action(CElementList* list, int angleMode, double unitScale) override;
};

// A press of a button element on the list that holds it: a show/hide button
// toggles its state, a motion button becomes pressed; then its action runs.
void PressButton(CElement* button, CElementList* list, int angleMode, double unitScale);

