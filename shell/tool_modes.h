// The current tool and what it may pick: the table of tools with their
// commands, starting pickable kinds and walk flags, the pick state, and the
// part of the tool change that touches no window.
#pragma once

#include "shell/app.h"

#include <cstdint>

class CConstructionDoc;
class CElementList;

enum ToolModeValue : int {
    kToolPointer = 0,
    kToolApplyMacro = 1,
    kToolMacroInitial = 2,
    kToolMacroFinal = 3,
    kToolIteration = 4,
    kToolPointCoordinates = 8,
    kToolCentralSymmetry = 32,
    kToolRotation = 36,
    kToolLength = 38,
    kToolCalculate = 43,
    kToolParameter = 44,
    kToolPan = 46,
    kToolZoom = 47,
    kToolRotateView = 48,
    kToolAnimation = 49,
    kToolEdit = 50,
    kToolHideShow = 52,
    kToolHideShowButton = 53,
};

// Tool command ids.
inline constexpr int kCmdPointer = 5000;
inline constexpr int kCmdMacro = 5300;
inline constexpr int kCmdIteration = 5400;
inline constexpr int kCmdPointCoordinates = 5011;
inline constexpr int kCmdCalculate = 5200;
inline constexpr int kCmdParameter = 5205;
inline constexpr int kCmdAnimationTool = 5095;
inline constexpr int kCmdEditTool = 5960;
inline constexpr int kCmdHideShowTool = 5945;
inline constexpr int kCmdFirstTool = 5000;
inline constexpr int kCmdLastTool = 5960;

// One row of the tool table.
struct ToolModeInfo {
    int command;
    std::uint32_t kinds;  // bit k: ElementKind k may be picked
    int walkNumbers;      // N: enter the numbers of coordinates
    int walkParts;        // P: enter the parts of regular polygons and polyhedra
};

// The row of a mode; null outside 0..54.
const ToolModeInfo* ToolModeRow(int mode);
// The tool command of a mode (1 to 3 share 5300); -1 for other values.
int ToolModeCommand(int mode);
// The mode a tool command chooses (5300 gives 1); -1 when the id is no tool command.
int ToolModeOfCommand(int command);
// Number of distinct tool commands (53).
int ToolCommandCount();
// The i-th distinct tool command in mode order.
int ToolCommandAt(int i);

// Steps of the tool change that need no window: macro object lists, the
// iteration table on entering the iteration tool, the reset of the pick
// state, the mode itself, the pending points and the starting kinds.
// Returns the old mode.
int ResetToolState(CGeometryApp& app, int mode, bool resetCursorHeight, bool keepRunningMacro);

// The active construction's list was replaced: the tool's inputs, the
// pending points' parents, the macro objects and the iteration tool's table
// go over to their counterparts in the new list. When an input has none,
// the tool starts again (same mode, the running macro kept); macro objects
// without one are dropped.
void CarryPicksOver(CGeometryApp& app, CConstructionDoc& doc, const CElementList* old);

// Transformation tools with a preselected group: only the kinds that may
// complete the group stay pickable.
void RestrictPreselectionKinds(ToolPickState& pick, int mode);

// The transformation tools' preselection of the active construction; answers
// the number of preselected elements (0: none). Filled in by the
// transformation tools; until then nothing is preselected.
using PreselectForTransformFn = int (*)(CConstructionDoc* document, int mode);
void InstallPreselectForTransform(PreselectForTransformFn fn);
int PreselectForTransform(CConstructionDoc* document, int mode);
