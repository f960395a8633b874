/*
 * Maps JSON keys to member pointers of Params and MeshSettings. Each table's order is the order in
 * which fields are written and searched. Compile-time hash tables turn a key into a table index,
 * and the same tables drive the search for the first non-finite number, which descends into the
 * mesh settings.
 */
#include "presets/look_fields.h"

#include <cmath>

namespace {

using P = Params;
using M = MeshSettings;

// Fifty entries. Keys here are the names documents use, and the "mesh" entry leads to the second
// table.
constexpr std::array<Field<Params>, params_field_count> params_table = {{
    {"name", &P::name},
    {"effect", &P::effect},
    {"width", &P::width},
    {"height", &P::height},
    {"distortion", &P::distortion},
    {"wisps", &P::wisps},
    {"softness", &P::softness},
    {"rim", &P::rim},
    {"streaks", &P::streaks},
    {"flow", &P::flow},
    {"flicker", &P::flicker},
    {"core", &P::core},
    {"glow", &P::glow},
    {"body", &P::body},
    {"seed", &P::seed},
    {"loop_len", &P::loop_len},
    {"colors", &P::colors},
    {"tongues", &P::tongues},
    {"lean", &P::lean},
    {"taper", &P::taper},
    {"toon", &P::toon},
    {"bands", &P::bands},
    {"outline", &P::outline},
    {"outline_color", &P::outline_color},
    {"slash_span", &P::slash_span},
    {"slash_angle", &P::slash_angle},
    {"slash_squash", &P::slash_squash},
    {"slash_echoes", &P::slash_echoes},
    {"slash_gap", &P::slash_gap},
    {"slash_sweep", &P::slash_sweep},
    {"slash_dissolve", &P::slash_dissolve},
    {"slash_flip", &P::slash_flip},
    {"slash_inner", &P::slash_inner},
    {"slash_taper", &P::slash_taper},
    {"skirt_height", &P::skirt_height},
    {"skirt_size", &P::skirt_size},
    {"skirt_thick", &P::skirt_thick},
    {"skirt_noise", &P::skirt_noise},
    {"halo_size", &P::halo_size},
    {"halo_strength", &P::halo_strength},
    {"dark_core", &P::dark_core},
    {"root_fade", &P::root_fade},
    {"variation", &P::variation},
    {"hook", &P::hook},
    {"sway", &P::sway},
    {"merge", &P::merge},
    {"wisp_count", &P::wisp_count},
    {"wisp_length", &P::wisp_length},
    {"wisp_curl", &P::wisp_curl},
    {"mesh", &P::mesh},
}};

// Twenty-four entries, reached through the look's "mesh" field.
constexpr std::array<Field<MeshSettings>, mesh_settings_field_count> mesh_table = {{
    {"kind", &M::kind},
    {"turns", &M::turns},
    {"radius_bottom", &M::radius_bottom},
    {"radius_top", &M::radius_top},
    {"height", &M::height},
    {"y0", &M::y0},
    {"strands", &M::strands},
    {"radius", &M::radius},
    {"arc_deg", &M::arc_deg},
    {"tilt_deg", &M::tilt_deg},
    {"points", &M::points},
    {"width", &M::width},
    {"taper_start", &M::taper_start},
    {"taper_end", &M::taper_end},
    {"twist_deg", &M::twist_deg},
    {"segments", &M::segments},
    {"edge_noise", &M::edge_noise},
    {"seed", &M::seed},
    {"spin", &M::spin},
    {"scroll", &M::scroll},
    {"tiles", &M::tiles},
    {"along", &M::along},
    {"additive", &M::additive},
    {"opacity", &M::opacity},
}};

// Keys are looked up once per member read, so a small open-addressing table built at
// compile time replaces a scan over every name.
constexpr std::size_t slot_count = 128;

// Mixes the length with the first, middle and last bytes. For "rim": 3·31 + 'r'(114)·7 +
// 'i'(105)·5 + 'm'(109) = 1525, and 1525 % 128 = 117. An empty key always goes to slot 0.
constexpr std::size_t key_slot(std::string_view key) {
    if (key.empty()) return 0;
    const auto byte = [&](std::size_t i) { return std::size_t(static_cast<unsigned char>(key[i])); };
    return (key.size() * 31 + byte(0) * 7 + byte(key.size() / 2) * 5 + byte(key.size() - 1)) % slot_count;
}

template <class Record, std::size_t N>
struct KeyTable {
    // One byte per slot suffices because index + 1 stays well under 256. With 50 and 24 keys in
    // 128 slots, empty slots always remain, so probing ends.
    std::array<std::uint8_t, slot_count> slots{};  // field index + 1; 0 is an empty slot

    constexpr explicit KeyTable(const std::array<Field<Record>, N>& fields) {
        for (std::size_t i = 0; i < N; ++i) {
            std::size_t s = key_slot(fields[i].name);
            while (slots[s] != 0) s = (s + 1) % slot_count;
            slots[s] = std::uint8_t(i + 1);
        }
    }

    // Follows the same probe chain the constructor built, and stops at the first empty slot, which
    // ends every chain. An unknown key gives N, one past the last index.
    std::size_t find(const std::array<Field<Record>, N>& fields, std::string_view key) const {
        for (std::size_t s = key_slot(key); slots[s] != 0; s = (s + 1) % slot_count)
            if (fields[slots[s] - 1].name == key) return slots[s] - 1u;
        return N;
    }
};

// Both tables are built by the compiler, so no lookup work happens at startup.
constexpr KeyTable params_keys(params_table);
constexpr KeyTable mesh_keys(mesh_table);

// Only floats and fixed arrays of them are checked: a palette is four entries of three numbers
// each.
bool finite(float f) { return std::isfinite(f); }
bool finite(const Float3& v) { return finite(v[0]) && finite(v[1]) && finite(v[2]); }
bool finite(const Float12& v) { return finite(v[0]) && finite(v[1]) && finite(v[2]) && finite(v[3]); }

template <class Record, std::size_t N>
std::string first_non_finite(const Record& record, const std::array<Field<Record>, N>& fields) {
    for (const Field<Record>& field : fields) {
        std::string found = std::visit(
            [&](auto member) -> std::string {
                const auto& value = record.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                // Searches the mesh settings and prefixes the name, so a NaN opacity is reported
                // as "mesh.opacity".
                if constexpr (std::is_same_v<T, MeshSettings>) {
                    std::string inner = first_non_finite(value, mesh_table);
                    return inner.empty() ? inner : std::string(field.name) + "." + inner;
                } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, Float3> ||
                                     std::is_same_v<T, Float12>) {
                    return finite(value) ? std::string() : std::string(field.name);
                } else {
                    // Strings, integers and booleans cannot hold NaN or infinity, so they never
                    // match.
                    return {};
                }
            },
            field.member);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

// Copies handed out to other files, in the same order as the tables used here.
const std::array<Field<Params>, params_field_count> params_fields = params_table;
const std::array<Field<MeshSettings>, mesh_settings_field_count> mesh_settings_fields = mesh_table;

// Returns params_field_count for a key that is not a field.
std::size_t params_field_index(std::string_view key) { return params_keys.find(params_table, key); }

std::size_t mesh_settings_field_index(std::string_view key) { return mesh_keys.find(mesh_table, key); }

std::string_view params_expecting() { return "struct Params"; }

std::string_view mesh_settings_expecting() { return "struct MeshSettings"; }

std::string first_non_finite_field(const Params& look) { return first_non_finite(look, params_table); }
