#pragma once
// Test helpers on Windows: starting a program the way the tests need it.
#include <windows.h>

#include <string>
#include <vector>

std::wstring wide(const std::string& utf8);

// Starts `program` with `args`, its standard output and error on the inheritable
// handles `out` and `err`, and `environment` (a CreateProcessW block, or null for
// this process's own). Returns the process handle, or null when it cannot start.
HANDLE start_windows_process(const std::string& program, const std::vector<std::string>& args, HANDLE out,
                             HANDLE err, std::wstring* environment = nullptr);
