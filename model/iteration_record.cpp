/*
 * Resets the shared iteration record by writing terminators, leaving the later cells stale.
 */
#include "model/iteration_record.h"

void IterationRecord::Reset(int depth)
{
    inputs[0] = nullptr;
    for (int r = 0; r < kIterationRows; ++r) {
        elementRows[r][0] = nullptr;
        table.rows[r][0] = -1;
    }
    depthNumberIndex = -1;
    count = depth;
    countByElement = 0;
    currentRow = -1;
}

IterationRecord& GlobalIterationRecord()
{
    // Built on first use and never deleted, so it stays valid during static destruction.
    static IterationRecord* record = [] {
        auto* r = new IterationRecord();
        r->Reset();
        return r;
    }();
    return *record;
}
