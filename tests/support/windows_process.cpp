/*
 * Converts UTF-8 to wide strings and starts a child process through CreateProcessW, with its
 * outputs on handles the caller supplies.
 */
#include "support/windows_process.h"

#include "platform/utf8.h"
#include "support/windows_process_text.h"

std::wstring wide(const std::string& utf8) {
    const std::u16string text = utf16_from_utf8(utf8);
    return std::wstring(text.begin(), text.end());
}

HANDLE start_windows_process(const std::string& program, const std::vector<std::string>& args, HANDLE out,
                             HANDLE err, std::wstring* environment) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::wstring line = wide(windows_command_line(words));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // Handle inheritance must be on for the child to receive `out` and `err`. The environment
    // block is UTF-16, hence CREATE_UNICODE_ENVIRONMENT.
    if (!CreateProcessW(wide(program).c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment ? environment->data() : nullptr,
                        nullptr, &startup, &process))
        return nullptr;
    // The thread handle is not needed; the caller owns the process handle and must close it.
    CloseHandle(process.hThread);
    return process.hProcess;
}
