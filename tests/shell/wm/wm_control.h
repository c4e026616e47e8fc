// The window manager of the test process's own display, started by the
// folder's main before the tests run.
#pragma once

// Starts it unless it runs; true once it has announced itself.
bool StartWindowManager();
// Ends it and waits until it is gone.
void StopWindowManager();
// A paused window manager answers nothing until it goes on.
void PauseWindowManager(bool paused);
