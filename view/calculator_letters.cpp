/*
 * Draws a small letter beside each number a formula refers to. The references come from the
 * parents of the calculated number being edited or, in modes 43 and 44, from the installed source;
 * editing takes precedence. Either way the reference's index picks the letter, and DrawLetter
 * places it by the element's screen box.
 */
#include "view/calculator_letters.h"

#include "model/document.h"
#include "model/elements/number.h"
#include "render/projection.h"
#include "view/app_state.h"
#include "view/overlay_text.h"
#include "view/scene.h"

#include <cctype>
#include <string>

namespace {

CalculatorLetterSource* g_source = nullptr;

constexpr int kCalculation = 10555;

bool IsCoordinateNumber(const CElement* e) { return e->code == 10305 || e->code == 10310 || e->code == 10315; }

void DrawLetter(CConstructionDoc& doc, const SceneFrame& frame, CElement* e, int i)
{
    auto* box = dynamic_cast<CScreenObject*>(e);
    if (box == nullptr)
        return;
    int x = 0, y = 0;
    if (IsCoordinateNumber(e)) {
        CElement* coordinates = e->Parent(0);
        // The number is shown through its coordinates element, so that is what gets drawn when
        // hidden. This happens before the box is tested, and without a box there is no letter.
        if (coordinates != nullptr && !coordinates->shown)
            coordinates->Draw(doc.hiddenColour, doc.projection, frame.dc);
        if (!box->HasBox())
            return;
        // A box from x 90 to 150 and y 40 to 60 puts the letter at (110, 58), inside its lower
        // edge.
        x = box->x + (box->right - box->x) / 3;
        y = box->bottom - static_cast<int>(0.1 * (box->bottom - box->y));
    } else {
        if (!e->shown)
            e->Draw(doc.hiddenColour, doc.projection, frame.dc);
        if (!box->HasBox())
            return;
        x = box->right;
        y = box->y;
    }
    const std::string letter(1, static_cast<char>(std::tolower(static_cast<unsigned char>(kCalculatorLetters[i]))));
    const QPoint gl = FlipWindowY(x, y);
    DrawOverlayText(letter, gl.x(), gl.y(), doc.selectedColour, doc.backgroundColour,
                    &ModelApp().currentFonts.labelFont, frame.dc);
}

}  // namespace

void SetCalculatorLetterSource(CalculatorLetterSource* source) { g_source = source; }
CalculatorLetterSource* GetCalculatorLetterSource() { return g_source; }

void DrawCalculatorLetters(CConstructionDoc& doc, const SceneFrame& frame)
{
    const AppState* app = TheAppState();
    CElement* edited = doc.editedElement;
    const bool editing = edited != nullptr && edited->code == kCalculation;
    if (app == nullptr || (!editing && app->ToolMode != 43 && app->ToolMode != 44))
        return;
    if (editing) {
        // A null parent is skipped without closing the gap: with parent 1 missing, parents 0 and 2
        // still get a and c, so letters keep matching reference indices.
        for (int i = 0; i < edited->parentCount && i < kMaxCalculatorReferences; ++i)
            if (edited->parents[i] != nullptr)
                DrawLetter(doc, frame, edited->parents[i], i);
        return;
    }
    if (g_source == nullptr)
        return;
    const int n = g_source->ReferenceCount();
    for (int i = 0; i < n && i < kMaxCalculatorReferences; ++i)
        if (CElement* e = g_source->Reference(i))
            DrawLetter(doc, frame, e, i);
}
