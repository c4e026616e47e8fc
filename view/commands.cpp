/*
 * Keeps one entry per command number: adding a number again replaces its entry, and SetUpdate
 * ignores unknown numbers.
 */
#include "view/commands.h"

#include <utility>

void CommandMap::Add(int command, std::function<void(std::uint32_t)> run, std::function<void(CommandState&)> update)
{
    entries_[command] = CommandEntry{std::move(run), std::move(update)};
}

void CommandMap::SetUpdate(int command, std::function<void(CommandState&)> update)
{
    auto it = entries_.find(command);
    if (it != entries_.end())
        it->second.update = std::move(update);
}

// The pointer stays valid until its command is removed.
const CommandEntry* CommandMap::Find(int command) const
{
    auto it = entries_.find(command);
    return it != entries_.end() ? &it->second : nullptr;
}
