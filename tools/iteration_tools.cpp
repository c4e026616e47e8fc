// The iteration tool: clicks fill the current row of the iteration record or
// pick the element that gives the count; a click in empty space asks for a
// fixed count.
#include "tools/macro_iteration_tools.h"

#include "dialogs/iteration_dialog.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/iteration_record.h"
#include "tools/tool_click.h"
#include "view/child_frame.h"

#include <utility>

namespace {

constexpr int kModeIteration = 4;

}  // namespace

void InstallIterationTool(std::function<void()> runIterationCommand)
{
    InstallToolStep(kModeIteration, [reopen = std::move(runIterationCommand)](ToolClick& click) {
        IterationRecord& record = GlobalIterationRecord();
        CConstructionDoc& doc = click.doc;
        CElement* e = doc.hoverValid ? doc.hovered : nullptr;
        if (e != nullptr && doc.elements != nullptr) {
            doc.elements->NumberElements();
            if (record.countByElement) {
                record.depthNumberIndex = e->index;
                if (reopen)
                    reopen();
            } else if (record.currentRow >= 0) {
                ToggleIterationRowEntry(record, record.currentRow, e->index);
                if (click.window != nullptr)
                    click.window->Redraw();
            }
            return;
        }
        if (e == nullptr && record.countByElement) {
            QString text;
            if (!AskIterationCountText(record.count, &text))
                return;
            record.depthNumberIndex = -1;
            record.count = IterationCountOf(text, record);
            if (reopen)
                reopen();
        }
    });
}
