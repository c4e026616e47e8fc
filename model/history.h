// The undo history of a construction: a linear list of whole states.
#pragma once

#include "model/camera.h"

#include <cstdint>
#include <vector>

class CElementList;

// Kind bits of a record.
inline constexpr int kHistoryCamera = 1;
inline constexpr int kHistoryList = 2;
inline constexpr int kHistoryUnit = 4;
inline constexpr int kHistoryAxisLength = 8;

struct HistoryRecord {
    std::int32_t kind = 0;
    Camera camera;
    // Owned by the record when kind has bit 2; otherwise borrowed from an
    // earlier list record.
    CElementList* list = nullptr;
    double unitScale = 1.0;
    double axisLength = 1.0;
};

struct UndoHistory {
    std::int32_t current = -1;  // the record of the present state
    std::vector<HistoryRecord> records;

    int count() const { return static_cast<int>(records.size()); }
    // Deletes the lists the records own and empties the history.
    void Clear();
    ~UndoHistory() { Clear(); }
};

// 1 when pushing next after present would add nothing.
int SameHistoryState(const HistoryRecord& present, const HistoryRecord& next);
