// Command handlers and their state predicates, one map per level of the
// command chain (the active construction window, the main frame, the
// application).
#pragma once

#include <cstdint>
#include <functional>
#include <map>

// The state an update predicate gives a command: enabled, and checked when
// the command shows a check mark (-1: no mark).
struct CommandState {
    bool enabled = true;
    int checked = -1;
};

struct CommandEntry {
    std::function<void(std::uint32_t wParam)> run;
    // Empty: always enabled, no mark.
    std::function<void(CommandState&)> update;
};

class CommandMap {
public:
    void Add(int command, std::function<void(std::uint32_t)> run, std::function<void(CommandState&)> update = {});
    // Replaces only the update predicate of a command already added.
    void SetUpdate(int command, std::function<void(CommandState&)> update);
    void Remove(int command) { entries_.erase(command); }
    const CommandEntry* Find(int command) const;

private:
    std::map<int, CommandEntry> entries_;
};

// Commands of the menus that several rooms name.
inline constexpr int kCmdNew = 57600;
inline constexpr int kCmdOpen = 57601;
inline constexpr int kCmdClose = 57602;
inline constexpr int kCmdSave = 57603;
inline constexpr int kCmdSaveAs = 32781;
inline constexpr int kCmdCloseAll = 32779;
inline constexpr int kCmdExit = 57665;
inline constexpr int kCmdCascade = 57650;
inline constexpr int kCmdTile = 57652;
inline constexpr int kCmdShowHidden = 32800;
inline constexpr int kCmdEscape = 32819;
inline constexpr int kCmdAutoRotation = 5103;
inline constexpr int kCmdHelp = 32785;
inline constexpr int kCmdFrameworkHelp = 57670;
inline constexpr int kCmdRunMacro = 32863;
inline constexpr int kCmdRecentNone = 32786;
inline constexpr int kCmdRecentFirst = 32787;
inline constexpr int kCmdRecentLast = 32796;
inline constexpr int kCmdClearRecent = 32797;
