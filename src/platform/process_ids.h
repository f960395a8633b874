#pragma once
// Process ids, as the system numbers them.

unsigned long current_process_id();
// Whether a process of that id runs now. A process the system will not let us look at
// counts as running.
bool process_runs(unsigned long pid);
