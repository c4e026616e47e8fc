// The calculator's letters beside the numbers it references, drawn over the
// view while the calculator picks numbers or a calculated number is edited.
#pragma once

class CConstructionDoc;
class CElement;
struct SceneFrame;

// Letter i names reference i of a formula (23 at most).
inline constexpr char kCalculatorLetters[] = "ABCDEFGHIJKLMNOPQRSTUVW";
inline constexpr int kMaxCalculatorReferences = 23;

// The calculator's references as the view reads them; the calculator
// installs itself while it exists.
class CalculatorLetterSource {
public:
    virtual ~CalculatorLetterSource() = default;
    virtual int ReferenceCount() const = 0;
    virtual CElement* Reference(int i) const = 0;
};
void SetCalculatorLetterSource(CalculatorLetterSource* source);
CalculatorLetterSource* GetCalculatorLetterSource();

// Draws the letters (window pixels) with the current camera matrices.
void DrawCalculatorLetters(CConstructionDoc& doc, const SceneFrame& frame);
