// The window manager of the test process's own display, started by the
// folder's main before the tests run.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

// Starts it unless it runs; true once it has announced itself.
bool StartWindowManager();
// Ends it and waits until it is gone.
void StopWindowManager();
// A paused window manager answers nothing until it goes on.
void PauseWindowManager(bool paused);

// A process whose output goes nowhere; it ends with the test process.
pid_t SpawnQuiet(const std::vector<std::string>& args);
// Ends such a process and waits for it.
void StopSpawned(pid_t pid);
// Another X server with the given screens ("1024x600x24" each), taking
// connections once this returns; its display (":N") in `display`, or -1.
pid_t StartXServer(const std::vector<std::string>& screens, std::string* display);
