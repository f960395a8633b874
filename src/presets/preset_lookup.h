#pragma once
// A built-in preset by exact name (byte for byte, first match), as the batch modes and
// the editor's screenshot mode ask for one; user presets and documents are never consulted.
#include <optional>
#include <string_view>

#include "presets/params.h"

std::optional<Params> find_builtin_preset(std::string_view name);
