#pragma once
// Test helper: reading and changing this process's environment, the one the program's
// own code reads (on Windows the UTF-16 process environment, not the C library's copy).
#include <optional>
#include <string>

std::optional<std::string> get_env(const std::string& name);
// An empty value is kept as a set, empty variable.
void set_env(const std::string& name, const std::string& value);
void unset_env(const std::string& name);
