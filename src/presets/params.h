#pragma once
// The look record: everything that describes one effect design, with its ribbon.
// Plain values: copying copies everything, nothing is shared, no field is range-checked
// here (every consumer sanitises what it reads).
#include <array>
#include <cstdint>
#include <string>

// Four RGB stops or four points: twelve floats in two levels.
using Float3 = std::array<float, 3>;
using Float12 = std::array<Float3, 4>;

// Effect index stored in Params::effect. Any u32 may be stored; the shader draws
// values above Breath as Flame.
enum class EffectKind : std::uint32_t {
    Flame = 0, Shockwave = 1, Orb = 2, Sparks = 3, Smoke = 4, Slash = 5,
    Lightning = 6, Bubbles = 7, Water = 8, Explosion = 9, Breath = 10,
};
inline constexpr std::uint32_t effect_kind_count = 11;
// The editor's label for an effect index, or nullptr above Breath.
const char* effect_kind_name(std::uint32_t effect);

// Ribbon shape stored in MeshSettings::kind. Other values are stored unchanged and built as a Spiral.
enum class MeshKind : std::uint32_t { Spiral = 0, Ring = 1, Curve = 2 };
inline constexpr std::uint32_t mesh_kind_count = 3;
// "Spiral", "Ring", "Curve", or nullptr for any other value.
const char* mesh_kind_name(std::uint32_t kind);

// Ribbon settings; lengths in studs, angles in degrees. Field order is the JSON order.
struct MeshSettings {
    std::uint32_t kind = 0;
    float turns = 2.5f;
    float radius_bottom = 2.2f;
    float radius_top = 2.6f;
    float height = 5.0f;
    float y0 = 0.0f;
    std::uint32_t strands = 2;
    float radius = 2.5f;
    float arc_deg = 360.0f;
    float tilt_deg = 0.0f;
    Float12 points = {{{-3.0f, 1.2f, 1.6f}, {-2.2f, 5.6f, 3.2f}, {2.2f, 5.6f, 3.2f}, {3.0f, 1.2f, 1.6f}}};
    float width = 0.9f;
    float taper_start = 0.15f;
    float taper_end = 0.3f;
    float twist_deg = 0.0f;
    std::uint32_t segments = 160;
    float edge_noise = 0.0f;
    std::uint32_t seed = 0;
    float spin = 120.0f;
    float scroll = 0.0f;
    float tiles = 1.0f;
    bool along = true;
    bool additive = false;
    float opacity = 1.0f;
};
inline constexpr std::size_t mesh_settings_field_count = 24;

// The look. Field order is the JSON key order and the array form's order.
struct Params {
    std::string name = "Untitled";
    std::uint32_t effect = 0;
    float width = 0.48f;
    float height = 0.76f;
    float distortion = 0.35f;
    float wisps = 0.64f;
    float softness = 0.0f;
    float rim = 1.0f;
    float streaks = 0.5f;
    float flow = 1.0f;
    float flicker = 0.3f;
    float core = 0.4f;
    float glow = 1.0f;
    float body = 0.8f;
    float seed = 1.0f;
    float loop_len = 2.0f;
    Float12 colors = {{{0.25f, 0.03f, 0.0f}, {0.9f, 0.25f, 0.02f}, {1.0f, 0.65f, 0.15f}, {1.0f, 0.95f, 0.75f}}};
    float tongues = 1.0f;
    float lean = 0.0f;
    float taper = 1.4f;
    bool toon = false;
    float bands = 3.0f;
    float outline = 2.0f;
    Float3 outline_color = {0.12f, 0.03f, 0.02f};
    float slash_span = 200.0f;
    float slash_angle = 20.0f;
    float slash_squash = 0.7f;
    float slash_echoes = 2.0f;
    float slash_gap = 0.6f;
    float slash_sweep = 0.35f;
    float slash_dissolve = 0.5f;
    bool slash_flip = false;
    float slash_inner = 0.5f;
    float slash_taper = 1.0f;
    float skirt_height = 0.55f;
    float skirt_size = 0.4f;
    float skirt_thick = 0.4f;
    float skirt_noise = 0.6f;
    float halo_size = 0.3f;
    float halo_strength = 0.0f;
    float dark_core = 0.0f;
    float root_fade = 0.0f;
    float variation = 0.5f;
    float hook = 0.0f;
    float sway = 0.0f;
    float merge = 0.0f;
    float wisp_count = 0.0f;
    float wisp_length = 0.5f;
    float wisp_curl = 0.5f;
    MeshSettings mesh;
};
inline constexpr std::size_t params_field_count = 50;

// Value equality: every field, floats as IEEE numbers (NaN unequal to itself, 0 == -0),
// the name byte for byte. Stops at the first difference and allocates nothing.
bool params_eq(const Params& a, const Params& b);
bool mesh_settings_eq(const MeshSettings& a, const MeshSettings& b);
bool float12_eq(const Float12& a, const Float12& b);
