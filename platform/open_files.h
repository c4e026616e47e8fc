// The limit on the files the program may have open at once, checked and
// raised at the start, before the application object needs any.
#pragma once

#include <QString>

// Open files (and sockets, pipes, event descriptors) the program needs to
// show its windows, dialogs and help, print and save, with room to spare:
// it was seen to use up to 26 (32 when built with the sanitizers).
inline constexpr long kNeededOpenFiles = 64;
// The soft limit a limit below that need is raised to, where the hard limit
// allows: a desktop's usual one, which the programs started from here inherit.
inline constexpr long kRaisedOpenFiles = 1024;

// Raises the soft limit on open files to kRaisedOpenFiles, or as far as the
// hard limit allows, when it is below kNeededOpenFiles. Empty when the
// program now has what it needs; otherwise why it cannot work.
QString RaiseOpenFileLimit();
