#pragma once
// Windows hands a program its whole command line as one UTF-16 text; these turn it into
// the argument list. Pure functions, used on Windows and tested everywhere.
#include <expected>
#include <string>
#include <string_view>
#include <vector>

// Splits a command line by the Windows rules: the program's name (to the first blank or
// tab outside quotes) is dropped; blanks and tabs outside quotes separate arguments;
// "" inside quotes is a literal quote; 2n backslashes before a quote give n and the
// quote toggles quoting, 2n+1 give n and a literal quote; other backslashes are literal;
// an argument opened by a quote counts even when empty.
std::vector<std::u16string> split_windows_command_line(std::u16string_view line);

// UTF-16 to UTF-8; an unpaired surrogate is an error naming the argument.
std::expected<std::string, std::string> utf16_to_utf8(std::u16string_view text);

// The program's arguments after its own name, as UTF-8 texts: argv elsewhere, the
// split command line on Windows.
std::expected<std::vector<std::string>, std::string> program_arguments(int argc, char** argv);
