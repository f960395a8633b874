#pragma once
// The system's error texts for operating-system failures.
#include <string>
#include <string_view>
#include <system_error>

// "<OS description> (os error <code>)", e.g. "No such file or directory (os error 2)".
// `code` is an errno value; on Windows a Windows error code (GetLastError,
// WSAGetLastError), described by FormatMessageW.
std::string os_error_text(int code);
// The same for the calling thread's last error (errno here, GetLastError on Windows).
std::string last_os_error_text();
// The same for an error the standard library reports (std::filesystem, std::thread),
// whichever kind of code it carries.
std::string error_code_text(const std::error_code& code);
// "<path>: <reason>", the form of every file error.
std::string file_error(std::string_view path, std::string_view reason);
