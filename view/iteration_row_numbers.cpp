/*
 * Labels the elements recorded in the current iteration row with their place in it, 1, 2, 3 and so
 * on, while tool mode 4 is active. Points are labelled at their projected position and numbers at
 * the right edge of their box; other kinds get no label.
 */
#include "view/iteration_row_numbers.h"

#include "model/document.h"
#include "model/elements/screen_object.h"
#include "model/iteration_record.h"
#include "render/projection.h"
#include "view/app_state.h"
#include "view/overlay_text.h"
#include "view/scene.h"

#include <string>

namespace {

constexpr int kModeIteration = 4;

}  // namespace

void DrawIterationRowNumbers(CConstructionDoc& doc, const SceneFrame& frame)
{
    const AppState* app = TheAppState();
    const IterationRecord& record = GlobalIterationRecord();
    const int row = record.currentRow;
    if (app == nullptr || app->ToolMode != kModeIteration || row < 0 || row >= kIterationRows ||
        record.countByElement != 0 || doc.elements == nullptr)
        return;
    doc.elements->NumberElements();
    // The column bound is tested before the entry is read, and an entry of -1 ends the row early.
    for (int k = 0; k < kIterationColumns - 1 && record.table.rows[row][k] != -1; ++k) {
        CElement* e = doc.elements->FindByIndex(record.table.rows[row][k], 0);
        // A skipped entry still uses up its number: if the second is not found, the labels read 1
        // and 3.
        if (e == nullptr)
            continue;
        int x = 0;
        int y = 0;
        if (e->kind == kKindPoint) {
            Point3 at;
            if (!ElementPosition(e, &at))
                continue;
            const Point3 w = ProjectToWindow(at);  // the camera matrices are set
            x = static_cast<int>(w.x);
            y = static_cast<int>(w.y);
        } else if (e->kind == kKindNumber) {
            auto* box = dynamic_cast<CScreenObject*>(e);
            if (box == nullptr || !box->HasBox())
                continue;
            const QPoint gl = FlipWindowY(box->right, box->y);
            x = gl.x();
            y = gl.y();
        } else {
            continue;
        }
        std::string text = std::to_string(k + 1);
        // Rows after the first are told apart by an apostrophe: 1' and 2'.
        if (row > 0)
            text += '\'';
        DrawOverlayText(text, x, y, doc.selectedColour, doc.backgroundColour, &doc.labelFont, frame.dc);
    }
}
