#pragma once
// Roads the command line knows whose subsystems this build does not have yet.
#include <optional>
#include <string>

#include "command_line.h"

int run_window(const std::optional<ShotOption>& shot);
