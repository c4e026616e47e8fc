// Test main under a window manager: every test process starts an X server of
// its own (Xvfb picks a free display; ZEFT_TEST_SCREEN its screen) with
// openbox managing it, before the QApplication exists, and stops both at exit.
#include "wm_control.h"
#include "x_server.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ZEFT_TEST_SCREEN
#define ZEFT_TEST_SCREEN "1024x600x24"
#endif

namespace {

// A child process whose output goes nowhere; it ends with this process.
// A group leader's whole group is ended with it.
pid_t Spawn(const std::vector<std::string>& args, bool leader = false)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (leader)
            setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (leader && pid > 0)
        setpgid(pid, pid);
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    if (getpgid(pid) == pid)
        kill(-pid, SIGTERM);
    else
        kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

}  // namespace

pid_t SpawnQuiet(const std::vector<std::string>& args) { return Spawn(args); }

void StopSpawned(pid_t pid) { Stop(pid); }

const char* ManagerName(WindowManager manager) { return manager == WindowManager::Xfwm4 ? "xfwm4" : "openbox"; }

pid_t SpawnWindowManager(WindowManager manager, const std::string& display)
{
    if (manager == WindowManager::Xfwm4)
        return Spawn({"env", "DISPLAY=" + display, "NO_AT_BRIDGE=1", "dbus-run-session", "--", "xfwm4",
                      "--compositor=off", "--sm-client-disable"},
                     true);
    return Spawn({"env", "DISPLAY=" + display, "openbox", "--sm-disable"}, true);
}

// Xvfb writes its display number to the pipe once it takes connections.
pid_t StartXServer(const std::vector<std::string>& screens, std::string* display)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    // -noreset: resources set with xrdb stay when the last client leaves.
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-noreset"};
    for (std::size_t i = 0; i < screens.size(); ++i) {
        args.push_back("-screen");
        args.push_back(std::to_string(i));
        args.push_back(screens[i]);
    }
    const pid_t pid = Spawn(args);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        Stop(pid);
        return -1;
    }
    *display = ":" + number;
    return pid;
}

namespace {

pid_t g_manager = -1;

// The window manager announces itself on the root window, or is gone.
bool WaitForManager(bool running)
{
    XServer x;
    if (!x.Connected())
        return false;
    for (int tries = 0; tries < 1500; ++tries) {
        if (running && g_manager > 0 && waitpid(g_manager, nullptr, WNOHANG) == g_manager) {
            g_manager = -1;
            return false;
        }
        if (x.ManagerRuns() == running)
            return true;
        usleep(20000);
    }
    return false;
}

}  // namespace

bool StartWindowManager()
{
    if (g_manager <= 0) {
        const char* display = std::getenv("DISPLAY");
        g_manager = SpawnWindowManager(WindowManager::Openbox, display != nullptr ? display : "");
    }
    return WaitForManager(true);
}

void StopWindowManager()
{
    PauseWindowManager(false);
    Stop(g_manager);
    g_manager = -1;
    WaitForManager(false);
}

void PauseWindowManager(bool paused)
{
    if (g_manager > 0)
        kill(-g_manager, paused ? SIGSTOP : SIGCONT);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir config;
    if (config.isValid())
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    std::string display;
    const pid_t server = StartXServer({ZEFT_TEST_SCREEN}, &display);
    if (server < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("DISPLAY", display.c_str(), 1);
    if (!StartWindowManager()) {
        std::fprintf(stderr, "openbox did not start on %s\n", display.c_str());
        StopWindowManager();
        Stop(server);
        return 1;
    }
    int result = 1;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    StopWindowManager();
    Stop(server);
    return result;
}
