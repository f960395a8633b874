#pragma once
// Test helper: the system's error texts for the file and socket failures the tests provoke, as
// this platform words them. POSIX texts are spelled out; Windows ones come from
// FormatMessageW, whose wording differs between Windows and Wine.
#include <cerrno>
#include <string>

#include "platform/os_error.h"

#ifdef _WIN32
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED
inline std::string no_such_file_text() { return os_error_text(2); }
inline std::string no_such_folder_text() { return os_error_text(3); }
inline std::string folder_below_a_file_text() { return os_error_text(3); }
inline std::string target_is_a_folder_text() { return os_error_text(5); }
// WSAEADDRINUSE, WSAECONNREFUSED, WSAECONNRESET
inline std::string address_in_use_text() { return os_error_text(10048); }
inline std::string connection_refused_text() { return os_error_text(10061); }
inline std::string connection_reset_text() { return os_error_text(10054); }
#else
inline std::string no_such_file_text() { return "No such file or directory (os error 2)"; }
inline std::string no_such_folder_text() { return "No such file or directory (os error 2)"; }
inline std::string folder_below_a_file_text() { return "Not a directory (os error 20)"; }
inline std::string target_is_a_folder_text() { return "Is a directory (os error 21)"; }
inline std::string address_in_use_text() { return os_error_text(EADDRINUSE); }
inline std::string connection_refused_text() { return os_error_text(ECONNREFUSED); }
inline std::string connection_reset_text() { return os_error_text(ECONNRESET); }
#endif
