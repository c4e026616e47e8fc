// Runs a piece of a test in a child process, for failures that must really
// happen (a file-size limit, a private mount, a read that might hang) without
// touching the test process itself.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// The body's result as the child's exit code; 128 + the signal that ended
// the child (SIGALRM after `seconds`), or -1 when no child could be made.
inline int RunInChild(const std::function<int()>& body, unsigned seconds = 30)
{
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
