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
