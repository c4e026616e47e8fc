/*
 * Frees and compares undo records; one whose kind has the kHistoryList bit owns its element list,
 * the others merely borrow theirs.
 */
#include "model/history.h"

#include "model/element_list.h"

void UndoHistory::Clear()
{
    for (HistoryRecord& r : records)
        if (r.kind & kHistoryList)
            delete r.list;
    records.clear();
    current = -1;
}

int SameHistoryState(const HistoryRecord& present, const HistoryRecord& next)
{
    // A camera-only record adds nothing to a combined one with the same camera: next kind 1
    // against present kind 3 gives 1 here, before the kind test below can give 0.
    if (next.kind == kHistoryCamera && (present.kind & kHistoryCamera) &&
        present.camera == next.camera)
        return 1;
    if (next.kind == kHistoryUnit && (present.kind & kHistoryUnit) &&
        present.unitScale == next.unitScale)
        return 1;
    if (next.kind == kHistoryAxisLength && (present.kind & kHistoryAxisLength) &&
        present.axisLength == next.axisLength)
        return 1;
    if (present.kind != next.kind)
        return 0;
    if ((next.kind & kHistoryCamera) && !(present.camera == next.camera))
        return 0;
    // Lists match by address, not by content.
    if ((next.kind & kHistoryList) && present.list != next.list)
        return 0;
    if ((next.kind & kHistoryUnit) && present.unitScale != next.unitScale)
        return 0;
    if ((next.kind & kHistoryAxisLength) && present.axisLength != next.axisLength)
        return 0;
    return 1;
}
