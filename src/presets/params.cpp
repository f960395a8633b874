/*
 * Maps effect and ribbon kind indices to editor labels and compares looks field by field. Each
 * label table is indexed by its enum's values, so its order must follow that enum. An index past
 * the table gives nullptr. The equality functions nest: params_eq compares the ribbon through
 * mesh_settings_eq, and both compare their twelve-float arrays through float12_eq.
 */
#include "presets/params.h"

const char* effect_kind_name(std::uint32_t effect) {
    static const char* const names[effect_kind_count] = {
        "Flame", "Shockwave", "Orb", "Sparks", "Smoke", "Slash",
        "Lightning", "Bubbles", "Water", "Explosion", "Breath",
    };
    // Example: 10 gives "Breath", while 11 and above give nullptr instead of reading past the
    // table.
    return effect < effect_kind_count ? names[effect] : nullptr;
}

const char* mesh_kind_name(std::uint32_t kind) {
    // Same rule with three kinds: 3 and above give nullptr.
    static const char* const names[mesh_kind_count] = {"Spiral", "Ring", "Curve"};
    return kind < mesh_kind_count ? names[kind] : nullptr;
}

static bool float3_eq(const Float3& a, const Float3& b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

// Walks the four stops in order and stops at the first unequal one.
bool float12_eq(const Float12& a, const Float12& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!float3_eq(a[i], b[i])) return false;
    return true;
}

// Each of the 24 fields is named by hand, so a field added to MeshSettings is not compared until
// it is added here too.
bool mesh_settings_eq(const MeshSettings& a, const MeshSettings& b) {
    return a.kind == b.kind && a.turns == b.turns && a.radius_bottom == b.radius_bottom &&
           a.radius_top == b.radius_top && a.height == b.height && a.y0 == b.y0 &&
           a.strands == b.strands && a.radius == b.radius && a.arc_deg == b.arc_deg &&
           a.tilt_deg == b.tilt_deg && float12_eq(a.points, b.points) && a.width == b.width &&
           a.taper_start == b.taper_start && a.taper_end == b.taper_end &&
           a.twist_deg == b.twist_deg && a.segments == b.segments &&
           a.edge_noise == b.edge_noise && a.seed == b.seed && a.spin == b.spin &&
           a.scroll == b.scroll && a.tiles == b.tiles && a.along == b.along &&
           a.additive == b.additive && a.opacity == b.opacity;
}

// All 50 fields are named by hand as well: the outline colour goes through float3_eq and the
// ribbon through mesh_settings_eq. A new Params field must be added here to be compared.
bool params_eq(const Params& a, const Params& b) {
    return a.name == b.name && a.effect == b.effect && a.width == b.width &&
           a.height == b.height && a.distortion == b.distortion && a.wisps == b.wisps &&
           a.softness == b.softness && a.rim == b.rim && a.streaks == b.streaks &&
           a.flow == b.flow && a.flicker == b.flicker && a.core == b.core &&
           a.glow == b.glow && a.body == b.body && a.seed == b.seed &&
           a.loop_len == b.loop_len && float12_eq(a.colors, b.colors) &&
           a.tongues == b.tongues && a.lean == b.lean && a.taper == b.taper &&
           a.toon == b.toon && a.bands == b.bands && a.outline == b.outline &&
           float3_eq(a.outline_color, b.outline_color) && a.slash_span == b.slash_span &&
           a.slash_angle == b.slash_angle && a.slash_squash == b.slash_squash &&
           a.slash_echoes == b.slash_echoes && a.slash_gap == b.slash_gap &&
           a.slash_sweep == b.slash_sweep && a.slash_dissolve == b.slash_dissolve &&
           a.slash_flip == b.slash_flip && a.slash_inner == b.slash_inner &&
           a.slash_taper == b.slash_taper && a.skirt_height == b.skirt_height &&
           a.skirt_size == b.skirt_size && a.skirt_thick == b.skirt_thick &&
           a.skirt_noise == b.skirt_noise && a.halo_size == b.halo_size &&
           a.halo_strength == b.halo_strength && a.dark_core == b.dark_core &&
           a.root_fade == b.root_fade && a.variation == b.variation && a.hook == b.hook &&
           a.sway == b.sway && a.merge == b.merge && a.wisp_count == b.wisp_count &&
           a.wisp_length == b.wisp_length && a.wisp_curl == b.wisp_curl &&
           mesh_settings_eq(a.mesh, b.mesh);
}
