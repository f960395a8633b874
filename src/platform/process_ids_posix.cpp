/*
 * Process ids on POSIX through getpid and kill; signal 0 only checks that a process exists,
 * sending nothing.
 */
#include "platform/process_ids.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

unsigned long current_process_id() { return static_cast<unsigned long>(::getpid()); }

bool process_runs(unsigned long pid) {
    // An id beyond pid_t's range cannot name a process, so it is not running.
    if (pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    // Any error but ESRCH, such as EPERM, means the process exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}
