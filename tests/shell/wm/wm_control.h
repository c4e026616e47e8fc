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
// Ends such a process, and the processes of its group when it leads one,
// and waits for it.
void StopSpawned(pid_t pid);
// The window managers the tests run under.
enum class WindowManager { Openbox, Xfwm4 };
const char* ManagerName(WindowManager manager);
// A window manager on a display (":N" or ":N.S"), in a process group of its
// own (xfwm4 runs with a session bus of its own, which ends with it); stop it
// with StopSpawned.
pid_t SpawnWindowManager(WindowManager manager, const std::string& display);
// Another X server with the given screens ("1024x600x24" each), taking
// connections once this returns; its display (":N") in `display`, or -1.
pid_t StartXServer(const std::vector<std::string>& screens, std::string* display);
