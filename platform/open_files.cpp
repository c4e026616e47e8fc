/*
 * Reads the limit on open files, raises the soft part if it is too low, and reports a shortage
 * that remains. Where <sys/resource.h> is missing, it does nothing and returns an empty string.
 */
#include "platform/open_files.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>

#include <algorithm>

QString RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return {};
    const auto below = [](rlim_t value, long bound) {
        return value != RLIM_INFINITY && value < static_cast<rlim_t>(bound);
    };
    if (!below(limit.rlim_cur, kNeededOpenFiles))
        return {};
    rlimit raised = limit;
    // A hard limit of 512 gives 512; one of 4096, or none, gives 1024.
    raised.rlim_cur = below(limit.rlim_max, kRaisedOpenFiles) ? limit.rlim_max : static_cast<rlim_t>(kRaisedOpenFiles);
    // On failure limit keeps the old values, so the check and the message below use what is in
    // force.
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
        limit = raised;
    if (!below(limit.rlim_cur, kNeededOpenFiles))
        return {};
    return QStringLiteral("The limit on open files (ulimit -n) is %1 and can be raised to %2 at most; the program "
                          "needs at least %3 to show its windows and dialogs and to save.")
        .arg(static_cast<qulonglong>(limit.rlim_cur))
        .arg(limit.rlim_max == RLIM_INFINITY ? QStringLiteral("unlimited")
                                             : QString::number(static_cast<qulonglong>(limit.rlim_max)))
        .arg(kNeededOpenFiles);
}
#else
QString RaiseOpenFileLimit() { return {}; }
#endif
