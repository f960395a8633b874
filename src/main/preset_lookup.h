#pragma once
// Batch modes find built-in presets by exact name (byte for byte, first match);
// user presets and documents are never consulted.
#include <optional>
#include <string_view>

#include "params.h"

std::optional<Params> find_builtin_preset(std::string_view name);
