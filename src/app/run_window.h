#pragma once
// The window mode: the editor in its own window until the user closes it (or, with a
// screenshot option, until the capture is written).
#include <optional>

#include "app/shot_option.h"

// 0 when the window closed normally; 1 with "Error: <description>" on standard error when
// no window could be made or its event loop failed.
int run_window(const std::optional<ShotOption>& shot);
