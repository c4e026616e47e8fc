// What the iteration dialogs collect for a new iteration element.
#pragma once

#include <cstdint>

class CElement;

inline constexpr int kIterationMaxElements = 10000;
inline constexpr int kIterationRows = 100;
inline constexpr int kIterationColumns = 100;

// Row 0: the initial objects' indices; rows 1.. the images' indices, in the
// column order of row 0. Each row ends with -1; a row starting with -1 ends
// the table.
struct IterationTable {
    std::int32_t rows[kIterationRows][kIterationColumns];
};

struct IterationRecord {
    // The initial objects, then the images and the visible elements that
    // depend on the initial objects, each once, then the depth number when one
    // was chosen; ended by null.
    CElement* inputs[kIterationMaxElements];
    // Row 0 the initial objects, rows 1.. the images; each row ended by null.
    CElement* elementRows[kIterationRows][kIterationColumns];
    IterationTable table;
    std::int32_t depthNumberIndex;  // -1 for none
    std::int32_t count;             // the depth
    std::int32_t countByElement;    // 1: the depth comes from the chosen number
    std::int32_t currentRow = -1;   // the row the iteration tool's clicks fill, -1 for none

    // Empties every list; depth as given (the dialogs pass their setting).
    void Reset(int depth = 3);
};

// The one record the dialogs fill and the iteration element reads.
IterationRecord& GlobalIterationRecord();
