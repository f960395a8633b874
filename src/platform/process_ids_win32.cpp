/*
 * Process ids on Windows: a process handle opened for waiting, then a zero-time wait, tells a
 * running process from an ended one.
 */
#include "platform/process_ids.h"

#include <windows.h>

unsigned long current_process_id() { return GetCurrentProcessId(); }

bool process_runs(unsigned long pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    // Access denied still means a process of that id exists.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    // WAIT_TIMEOUT means the process has not been signalled as ended.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}
