// The macro tools (run a macro, pick a new macro's initial and final
// objects: modes 1 to 3) and the iteration tool (mode 4), whose clicks feed
// the macro and iteration dialogs.
#pragma once

#include <functional>

void InstallMacroTools();
// runIterationCommand opens the iteration dialog again (the iteration
// command of the main window).
void InstallIterationTool(std::function<void()> runIterationCommand);
