/*
 * Reads, sets and unsets environment variables, through the UTF-16 process environment on Windows
 * and through the C library's environment on POSIX.
 */
#include "support/test_env.h"

#ifdef _WIN32
#include "platform/utf8.h"
#include "support/windows_process.h"

std::optional<std::string> get_env(const std::string& name) {
    const std::wstring key = wide(name);
    // Asked with no buffer, the size counts the terminator, so an empty but set variable gives 1
    // and an unset one gives 0. The second call returns the length without the terminator, which
    // resize trims to.
    const DWORD size = GetEnvironmentVariableW(key.c_str(), nullptr, 0);
    if (size == 0) return std::nullopt;
    std::wstring value(size, L'\0');
    value.resize(GetEnvironmentVariableW(key.c_str(), value.data(), size));
    return utf8_from_utf16(std::u16string(value.begin(), value.end()), true);
}

void set_env(const std::string& name, const std::string& value) {
    SetEnvironmentVariableW(wide(name).c_str(), wide(value).c_str());
}

void unset_env(const std::string& name) { SetEnvironmentVariableW(wide(name).c_str(), nullptr); }
#else
#include <cstdlib>

std::optional<std::string> get_env(const std::string& name) {
    if (const char* value = std::getenv(name.c_str())) return value;
    return std::nullopt;
}

void set_env(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

void unset_env(const std::string& name) { ::unsetenv(name.c_str()); }
#endif
