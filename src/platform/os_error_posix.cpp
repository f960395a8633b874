#include "platform/os_error.h"

#include <cerrno>
#include <cstring>

std::string os_error_text(int code) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    return std::string(text) + " (os error " + std::to_string(code) + ")";
}

std::string last_os_error_text() { return os_error_text(errno); }

// Both of the library's categories hold errno values here.
std::string error_code_text(const std::error_code& code) { return os_error_text(code.value()); }
