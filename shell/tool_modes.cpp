/*
 * Ties each tool mode to its command and its pickable kinds through one table, and keeps the pick
 * state in step with the current tool. A tool change saves the macro picks of the old mode, clears
 * the shared state in app.pick and then fills the pickable kinds from the new mode's row. When the
 * element list is replaced, the picks are moved to their counterparts, or the same tool is started
 * again through that reset. The narrowing for a preselected group writes the same kind flags, so
 * it has to follow a reset. The iteration tool's table is global and is handled along with the
 * picks.
 */
#include "shell/tool_modes.h"

#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "model/iteration_record.h"

#include <algorithm>

#include <initializer_list>

namespace {

// One bit for each kind, from bit 0 up. kKindCount must stay below 32, as shifting a 32-bit value
// by its full width is undefined.
constexpr std::uint32_t kAllKinds = (1u << kKindCount) - 1;

// Kinds({1, 4, 9}) sets bits 1, 4 and 9: 2 + 16 + 512 = 530.
constexpr std::uint32_t Kinds(std::initializer_list<int> kinds)
{
    std::uint32_t m = 0;
    for (int k : kinds)
        m |= 1u << k;
    return m;
}

// Both ends are included: Range(1, 5) is 2 + 4 + 8 + 16 + 32 = 62.
constexpr std::uint32_t Range(int first, int last)
{
    std::uint32_t m = 0;
    for (int k = first; k <= last; ++k)
        m |= 1u << k;
    return m;
}

// The mask with kAllKinds clears the bits above the last kind, which the complement would
// otherwise set.
constexpr std::uint32_t AllBut(std::initializer_list<int> kinds) { return kAllKinds & ~Kinds(kinds); }

// Shared by rows 32 to 36; row 37 takes kind 1 alone.
constexpr std::uint32_t kTransformKinds = Range(1, 10) | Kinds({13, 14, 15});

// The index of a row is its mode, so a row put in the middle would shift the modes after it away
// from the values of ToolModeValue and the cases in RestrictPreselectionKinds. The array size is
// fixed: with too few rows the code still compiles and the last ones are all zero.
constexpr ToolModeInfo kTools[kToolModeCount] = {
    {5000, kAllKinds, 0, 0},                                // 0 pointer
    {5300, 0, 0, 0},                                        // 1 apply a macro (kinds from the macro)
    {5300, AllBut({11, 12, 16, 17, 19, 20, 21, 22}), 0, 1},  // 2 macro initial objects
    {5300, AllBut({22}), 0, 0},                             // 3 macro final objects
    {5400, 0, 0, 0},                                        // 4 iteration
    {5010, 0, 0, 1},                                        // 5 free point
    {5070, Range(2, 10) | Kinds({13, 14, 15}), 0, 1},       // 6 intersection point
    {5005, Kinds({1}), 0, 0},                               // 7 redefine a point
    {5011, 0, 0, 0},                                        // 8 point-coordinates dialog
    {5012, Kinds({18}), 1, 0},                              // 9 point from numbers
    {5016, Kinds({1}), 0, 1},                               // 10 vector
    {5015, Kinds({1}), 0, 1},                               // 11 segment
    {5017, Kinds({1}), 0, 1},                               // 12 line
    {5018, Kinds({1}), 0, 1},                               // 13 ray
    {5019, Range(1, 5), 0, 1},                              // 14 circle
    {5056, Kinds({1}), 0, 1},                               // 15 arc
    {5057, Kinds({1}), 0, 1},                               // 16 conic
    {5075, Kinds({9, 13, 14, 15}), 0, 0},                   // 17 intersection line
    {5020, Kinds({1}), 0, 1},                               // 18 plane
    {5021, Kinds({1}), 0, 1},                               // 19 polygon
    {5023, Range(1, 5), 0, 1},                              // 20 regular polygon
    {5022, Kinds({1}), 0, 1},                               // 21 sphere
    {5058, Range(1, 5), 0, 1},                              // 22 cylinder
    {5059, Kinds({1}), 0, 1},                               // 23 cone
    {5024, Range(1, 5), 0, 1},                              // 24 regular polyhedron
    {5025, Kinds({1, 2, 3, 6, 7, 16}), 1, 1},               // 25 locus
    {5050, Kinds({1, 2, 3}), 0, 1},                         // 26 midpoint
    {5054, Kinds({6, 7, 8}), 0, 0},                         // 27 centre
    {5051, Kinds({1, 2, 3}), 0, 1},                         // 28 bisector plane
    {5052, Range(1, 5) | Kinds({9, 10}), 0, 1},             // 29 parallel
    {5053, Range(1, 5) | Kinds({9, 10}), 0, 1},             // 30 perpendicular
    {5055, Kinds({2}), 0, 1},                               // 31 vector sum
    {5060, kTransformKinds, 1, 1},                          // 32 central symmetry
    {5061, kTransformKinds, 1, 1},                          // 33 axial symmetry
    {5062, kTransformKinds, 1, 1},                          // 34 plane symmetry
    {5063, kTransformKinds, 1, 1},                          // 35 translation
    {5064, kTransformKinds, 1, 1},                          // 36 rotation
    {5065, Kinds({1}), 1, 1},                               // 37 point moved by a number
    {5210, Kinds({1, 2, 3, 4, 6, 7, 9, 10}), 0, 1},         // 38 length
    {5215, Kinds({1, 4, 9}), 0, 1},                         // 39 angle
    {5220, Kinds({6, 10, 11, 12, 13}), 0, 0},               // 40 area
    {5225, Kinds({12, 13}), 0, 0},                          // 41 volume
    {5013, Kinds({1}), 0, 1},                               // 42 coordinates
    {5200, Kinds({18}), 1, 0},                              // 43 calculate
    {5205, Kinds({18}), 1, 0},                              // 44 parameter
    {5900, 0, 0, 0},                                        // 45 text
    {5100, 0, 0, 0},                                        // 46 pan
    {5101, 0, 0, 0},                                        // 47 zoom
    {5102, 0, 0, 0},                                        // 48 rotate the view
    {5095, Kinds({1, 18}), 0, 0},                           // 49 animation
    {5960, AllBut({11, 12}), 0, 1},                         // 50 edit
    {5940, kAllKinds, 0, 0},                                // 51 delete
    {5945, AllBut({11, 12}), 0, 1},                         // 52 hide or show
    {5950, AllBut({11, 12}), 0, 1},                         // 53 hide/show button
    {5955, Kinds({1}), 0, 1},                               // 54 movement button
};

// Null until a function is installed; PreselectForTransform then answers 0.
PreselectForTransformFn g_preselect = nullptr;

}  // namespace

// The pointer leads into the constant table and stays valid for the whole run; callers must test
// it for null.
const ToolModeInfo* ToolModeRow(int mode)
{
    if (mode < 0 || mode >= kToolModeCount)
        return nullptr;
    return &kTools[mode];
}

int ToolModeCommand(int mode)
{
    const ToolModeInfo* row = ToolModeRow(mode);
    return row != nullptr ? row->command : -1;
}

// Searches upwards and stops at the first match, which is why 5300 gives mode 1 and not 2 or 3.
int ToolModeOfCommand(int command)
{
    for (int mode = 0; mode < kToolModeCount; ++mode)
        if (kTools[mode].command == command)
            return mode;
    return -1;
}

int ToolCommandCount() { return kToolModeCount - 2; }

int ToolCommandAt(int i)
{
    // Modes 2 and 3 repeat the command of mode 1.
    const int mode = i < 2 ? i : i + 2;
    return ToolModeCommand(mode);
}

int ResetToolState(CGeometryApp& app, int mode, bool resetCursorHeight, bool keepRunningMacro)
{
    ToolPickState& s = app.pick;
    const int old = app.ToolMode;

    // Must run before toolInputs is emptied below, as the picks of a macro mode are saved from
    // there. The saved lists are dropped only when neither the old nor the new mode is 2 or 3:
    // going from 2 to 0 keeps the initial objects, and going on from 0 to 5 clears them.
    if (old == kToolMacroInitial)
        ElementPtrListCopy(s.toolInputs.data(), s.MacroInitialObjects.data());
    else if (old == kToolMacroFinal)
        ElementPtrListCopy(s.toolInputs.data(), s.MacroFinalObjects.data());
    else if (mode != kToolMacroInitial && mode != kToolMacroFinal) {
        // A null first entry makes the list empty; what follows it is not read.
        s.MacroInitialObjects[0] = nullptr;
        s.MacroFinalObjects[0] = nullptr;
    }

    // Choosing the iteration tool again while it is current keeps its table, so a caller that
    // wants it emptied then must reset it itself.
    if (mode == kToolIteration && old != kToolIteration)
        GlobalIterationRecord().Reset(app.model.iterationDepth);

    app.ToolMode = mode;
    s.pickCount = 0;
    s.preselection = 0;
    s.cursor.vertical = 0;
    s.cursor.valid = 0;
    s.cursor.position.x = 0.0;
    s.cursor.position.y = 0.0;
    if (resetCursorHeight)
        s.cursor.position.z = 0.0;
    s.toolInputs[0] = nullptr;
    if (!keepRunningMacro)
        s.RunningMacro = nullptr;
    app.AssignLengthPending = 0;
    // toolInputs may point at these pending points; it has been emptied above, so none of them is
    // left in it.
    app.model.ClearTemporaryPoints();
    s.walkNumbers = 0;
    s.walkParts = 0;
    for (int& k : s.pickableKinds)
        k = 0;

    const ToolModeInfo* row = ToolModeRow(mode);
    // An unknown mode is still stored as the current one, but with no kind pickable and both walk
    // flags off.
    if (row == nullptr)
        return old;
    // The table row holds no kinds here: the macro's first input decides. Without keepRunningMacro
    // the macro was dropped above, so nothing becomes pickable.
    if (mode == kToolApplyMacro) {
        if (keepRunningMacro) {
            s.walkNumbers = 1;
            s.walkParts = 1;
            MacroSlot* macro = s.RunningMacro;
            if (macro != nullptr && !macro->inputKinds.empty()) {
                const int kind = macro->inputKinds[0];
                // The kind is used as an array index, so a value outside the range is left out.
                if (kind >= 0 && kind < kKindCount)
                    s.pickableKinds[kind] = 1;
            }
        }
        return old;
    }
    // Spreads the mask into one flag for each kind; the angle tool's 530 sets flags 1, 4 and 9.
    for (int k = 0; k < kKindCount; ++k)
        s.pickableKinds[k] = (row->kinds >> k) & 1u ? 1 : 0;
    s.walkNumbers = row->walkNumbers;
    s.walkParts = row->walkParts;
    return old;
}

// The macro lists are carried entry by entry and may shrink, while the inputs, the pending points
// and the iteration table go over all together or not at all.
void CarryPicksOver(CGeometryApp& app, CConstructionDoc& doc, const CElementList* old)
{
    ToolPickState& s = app.pick;
    std::vector<CElement*>& pending = app.model.temporaryPoints;
    IterationRecord& iteration = GlobalIterationRecord();
    const bool iterating = app.ToolMode == kToolIteration;
    // With nothing picked there is no need to match the two lists. The iteration table counts only
    // while its tool is current.
    if (s.toolInputs[0] == nullptr && s.MacroInitialObjects[0] == nullptr && s.MacroFinalObjects[0] == nullptr &&
        pending.empty() && !(iterating && (iteration.inputs[0] != nullptr || iteration.elementRows[0][0] != nullptr)))
        return;
    const ListCorrespondence map(old, doc.elements);
    auto isPending = [&pending](const CElement* e) {
        return std::find(pending.begin(), pending.end(), e) != pending.end();
    };
    // A pending point stays itself; false for an element without a counterpart.
    auto carry = [&](CElement*& e) {
        if (isPending(e))
            return true;
        CElement* c = map.Counterpart(e);
        if (c == nullptr)
            return false;
        e = c;
        return true;
    };
    // Null-ended lists; the entries without a counterpart dropped.
    auto carryList = [&](CElement** list) {
        // Compacts in place: w never passes r, so no entry is overwritten before it is read. From
        // A, B, C, where B has no counterpart, the new A and C remain, followed by the null.
        int w = 0;
        for (int r = 0; list[r] != nullptr; ++r)
            if (carry(list[r]))
                list[w++] = list[r];
        list[w] = nullptr;
    };
    carryList(s.MacroInitialObjects.data());
    carryList(s.MacroFinalObjects.data());

    // If this fails, the loops below do nothing and the tool starts again.
    bool whole = app.model.CarryTemporaryPoints(map);
    // Inputs are carried into a copy, so toolInputs is not left half old and half new when a later
    // one fails. The failed entry is pushed too, but the copy is used only when the whole went
    // through.
    std::vector<CElement*> inputs;
    for (int i = 0; whole && s.toolInputs[static_cast<std::size_t>(i)] != nullptr; ++i) {
        CElement* e = s.toolInputs[static_cast<std::size_t>(i)];
        whole = carry(e);
        inputs.push_back(e);
    }
    if (whole && iterating) {
        for (int i = 0; whole && iteration.inputs[i] != nullptr; ++i)
            whole = carry(iteration.inputs[i]);
        // The table ends at the first row with an empty first column, and a row at its first null.
        // Entries are changed in place, which is harmless on failure because the table is then
        // reset.
        for (int r = 0; whole && r < kIterationRows && iteration.elementRows[r][0] != nullptr; ++r)
            for (int c = 0; whole && c < kIterationColumns && iteration.elementRows[r][c] != nullptr; ++c)
                whole = carry(iteration.elementRows[r][c]);
    }
    if (whole) {
        // The number of inputs has not changed, so the null already behind them still ends the
        // list.
        std::copy(inputs.begin(), inputs.end(), s.toolInputs.begin());
        return;
    }
    // The picks cannot be kept: the tool starts again on the new list.
    s.toolInputs[0] = nullptr;
    // Needed here because ResetToolState empties the table only when the tool is entered from
    // another mode.
    if (iterating)
        iteration.Reset(app.model.iterationDepth);
    // The first flag keeps the cursor height, the second the running macro.
    ResetToolState(app, app.ToolMode, false, true);
}

// Call it after ResetToolState, which would overwrite these flags from the table. The walk flags
// stay as they were.
void RestrictPreselectionKinds(ToolPickState& s, int mode)
{
    std::uint32_t kinds = 0;
    switch (mode) {
    case 32: kinds = Kinds({1}); break;
    case 33:
    case 36: kinds = Kinds({2, 3, 4, 5}); break;
    case 34: kinds = Kinds({9, 10}); break;
    case 35: kinds = Kinds({1, 2}); break;
    // For other modes the flags from the table are left alone.
    default: return;
    }
    for (int k = 0; k < kKindCount; ++k)
        s.pickableKinds[k] = (kinds >> k) & 1u ? 1 : 0;
}

// Passing null takes the function out again.
void InstallPreselectForTransform(PreselectForTransformFn fn) { g_preselect = fn; }

int PreselectForTransform(CConstructionDoc* document, int mode)
{
    return g_preselect != nullptr ? g_preselect(document, mode) : 0;
}
