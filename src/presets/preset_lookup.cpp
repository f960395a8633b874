/*
 * Scans the built-in list in order and moves out the first look whose name matches exactly.
 */
#include "presets/preset_lookup.h"

#include "presets/builtin_presets.h"

std::optional<Params> find_builtin_preset(std::string_view name) {
    for (Params& look : builtin_presets())
        if (look.name == name) return std::move(look);
    return std::nullopt;
}
