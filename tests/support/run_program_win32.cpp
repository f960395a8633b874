// run_program on Windows: CreateProcessW, with both outputs in temporary files.
#include "support/run_program.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "support/windows_process.h"
#include "support/windows_process_text.h"

namespace {

// A temporary file that the child writes through an inherited handle; it is deleted
// when the last handle closes.
HANDLE capture_file() {
    wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, folder);
    GetTempFileNameW(folder, L"tav", 0, name);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// What the child wrote, read as text: Windows line ends become "\n".
std::string read_back(HANDLE file) {
    LARGE_INTEGER start{};
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    std::string bytes;
    char chunk[4096];
    for (DWORD got = 0; ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0;) bytes.append(chunk, got);
    return text_from_windows_output(bytes);
}

bool same_name(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
}

// This process's environment with `env` set in it, as CreateProcessW takes it.
std::wstring environment_block(const std::vector<std::pair<std::string, std::string>>& env) {
    std::wstring block;
    wchar_t* own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry; entry += std::wcslen(entry) + 1) {
        const std::wstring_view text(entry);
        // Names start after the first character, so that "=C:" entries keep their "=".
        const std::wstring_view name = text.substr(0, text.find(L'=', 1));
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const auto& kv) { return same_name(name, wide(kv.first)); });
        if (!replaced) block.append(text).push_back(L'\0');
    }
    FreeEnvironmentStringsW(own);
    for (const auto& [name, value] : env) block.append(wide(name + "=" + value)).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

}  // namespace

ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env) {
    std::wstring block = environment_block(env);
    HANDLE out = capture_file(), err = capture_file();
    ProgramResult result;
    if (HANDLE process = start_windows_process(program, args, out, err, &block)) {
        WaitForSingleObject(process, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        result.exit_code = static_cast<int>(code);
        CloseHandle(process);
    }
    result.out = read_back(out);
    result.err = read_back(err);
    CloseHandle(out);
    CloseHandle(err);
    return result;
}
