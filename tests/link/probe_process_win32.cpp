// The background executable on Windows: CreateProcessW with its outputs on pipes.
#include "probe_process.h"

#include <windows.h>

#include "support/windows_process.h"
#include "support/windows_process_text.h"

namespace {

// A pipe whose write end the child inherits; false when none can be made.
bool child_output_pipe(HANDLE& read_end, HANDLE& write_end) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return false;
    SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    return true;
}

std::string read_all(HANDLE pipe) {
    std::string bytes;
    char buffer[4096];
    for (DWORD got = 0; ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0;) bytes.append(buffer, got);
    CloseHandle(pipe);
    return text_from_windows_output(bytes);
}

}  // namespace

ProbeProcess start_tavrelin(const std::vector<std::string>& args) {
    HANDLE out_read, out_write, err_read, err_write;
    if (!child_output_pipe(out_read, out_write)) return {};
    if (!child_output_pipe(err_read, err_write)) {
        CloseHandle(out_read);
        CloseHandle(out_write);
        return {};
    }
    ProbeProcess process;
    process.process = start_windows_process(TAVRELIN_EXE, args, out_write, err_write);
    CloseHandle(out_write);
    CloseHandle(err_write);
    process.out = out_read;
    process.err = err_read;
    return process;
}

std::string read_output_line(const ProbeProcess& process) {
    std::string bytes;
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (bytes.empty() || bytes.back() != '\n') {
        // Anonymous pipes have no time-out of their own: look before reading.
        DWORD ready = 0;
        if (!PeekNamedPipe(process.out, nullptr, 0, nullptr, &ready, nullptr)) break;
        if (ready == 0) {
            if (GetTickCount64() > deadline) break;
            Sleep(5);
            continue;
        }
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(process.out, &c, 1, &got, nullptr) || got != 1) break;
        bytes += c;
    }
    return text_from_windows_output(bytes);
}

ProbeOutcome finish(ProbeProcess& process) {
    ProbeOutcome outcome;
    // Both outputs are a line or two, far below a pipe's capacity, so reading one after
    // the other cannot stall the program.
    outcome.out = read_all(process.out);
    outcome.err = read_all(process.err);
    if (process.process) {
        WaitForSingleObject(process.process, INFINITE);
        DWORD code = 0;
        if (GetExitCodeProcess(process.process, &code)) outcome.exit_code = static_cast<int>(code);
        CloseHandle(process.process);
    }
    process = {};
    return outcome;
}
