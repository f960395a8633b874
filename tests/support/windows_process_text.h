#pragma once
// Test helpers for the texts a Windows process takes and gives. Pure functions, so
// they are tested everywhere.
#include <string>
#include <string_view>
#include <vector>

// The command line that hands `words` (the program first) to a Windows program
// unchanged, quoted by the rules that its start-up code splits by.
std::string windows_command_line(const std::vector<std::string>& words);

// Output read as text: each Windows line end "\r\n" becomes "\n".
std::string text_from_windows_output(std::string_view bytes);
