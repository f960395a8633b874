/*
 * Builds the list of built-in looks. Most entries come from make, which starts from a default
 * Params and sets the fourteen main numbers and the palette. Looks that need more then set further
 * fields on the result before it is pushed. Campfire alone is a copy of the defaults with two
 * changes. The push order is the order of the returned list.
 */
#include "presets/builtin_presets.h"

namespace {

// The main effect fields, in the order of Params.
struct Main {
    // The fields are filled by position from each brace list below: width comes first and loop_len
    // last. Reordering these members would silently move the numbers of every preset to different
    // fields.
    float width, height, distortion, wisps, softness, rim, streaks, flow, flicker, core, glow,
        body, seed, loop_len;
};

// Only the main fields, the effect and the palette are set here. Every other member, such as
// tongues, toon, the slash, halo and mesh settings, keeps the value of a default-built Params. The
// effect is stored as a plain 32-bit number.
Params make(const char* name, EffectKind effect, const Main& m, const Float12& colors) {
    Params p;
    p.name = name;
    p.effect = static_cast<std::uint32_t>(effect);
    p.width = m.width;
    p.height = m.height;
    p.distortion = m.distortion;
    p.wisps = m.wisps;
    p.softness = m.softness;
    p.rim = m.rim;
    p.streaks = m.streaks;
    p.flow = m.flow;
    p.flicker = m.flicker;
    p.core = m.core;
    p.glow = m.glow;
    p.body = m.body;
    p.seed = m.seed;
    p.loop_len = m.loop_len;
    p.colors = colors;
    return p;
}

}  // namespace

std::vector<Params> builtin_presets() {
    // The defaults serve twice: as Campfire's base, and through `fire`, as the palette reused by
    // Wild Fire and, for its last color, by Mushroom Cloud.
    const Params d;
    const Float12 fire = d.colors;
    using E = EffectKind;
    std::vector<Params> list;
    // Matches the nineteen pushes below, so the list grows without reallocating.
    list.reserve(19);

    // Campfire: the default look with a softer edge and less rim.
    Params campfire = d;
    campfire.name = "Campfire";
    campfire.softness = 0.25f;
    campfire.rim = 0.6f;
    list.push_back(campfire);

    // In each call, the last two main numbers are seed and loop_len, here 4.0 and 2.0. The palette
    // lists four RGB entries in order.
    list.push_back(make("Spirit Flame", E::Flame,
        {0.5f, 0.78f, 0.3f, 0.6f, 0.0f, 1.2f, 0.6f, 0.9f, 0.25f, 0.3f, 1.0f, 0.7f, 4.0f, 2.0f},
        {{{0.07f, 0.04f, 0.16f}, {0.36f, 0.18f, 0.85f}, {0.72f, 0.64f, 1.0f}, {1.0f, 1.0f, 1.0f}}}));
    list.push_back(make("Shockwave", E::Shockwave,
        {0.35f, 0.8f, 0.4f, 0.35f, 0.3f, 1.0f, 0.6f, 1.0f, 0.0f, 0.2f, 1.2f, 0.6f, 2.0f, 1.0f},
        {{{0.2f, 0.1f, 0.02f}, {0.9f, 0.6f, 0.2f}, {1.0f, 0.9f, 0.6f}, {1.0f, 1.0f, 1.0f}}}));
    list.push_back(make("Toxic Orb", E::Orb,
        {0.42f, 0.5f, 0.6f, 0.5f, 0.15f, 1.0f, 0.7f, 1.2f, 0.2f, 0.6f, 1.0f, 0.5f, 3.0f, 2.0f},
        {{{0.02f, 0.12f, 0.03f}, {0.15f, 0.7f, 0.2f}, {0.6f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f}}}));

    // This look keeps the default palette and changes only the shape fields that make leaves
    // alone.
    Params wild = make("Wild Fire", E::Flame,
        {0.55f, 0.85f, 0.35f, 0.7f, 0.15f, 0.7f, 0.5f, 1.0f, 0.3f, 0.4f, 1.0f, 0.8f, 6.0f, 2.0f}, fire);
    wild.tongues = 3.0f;
    wild.lean = 0.25f;
    wild.taper = 1.8f;
    list.push_back(wild);

    // A toon look also sets an outline width and a dark outline color. Without `toon` set to true,
    // those two values would still be stored but the look would be a plain flame.
    Params toon_fire = make("Toon Fire", E::Flame,
        {0.55f, 0.76f, 0.25f, 0.5f, 0.0f, 0.4f, 0.2f, 1.0f, 0.3f, 0.4f, 1.0f, 0.8f, 5.0f, 2.0f},
        {{{0.6f, 0.08f, 0.0f}, {1.0f, 0.4f, 0.05f}, {1.0f, 0.75f, 0.2f}, {1.0f, 0.95f, 0.7f}}});
    toon_fire.tongues = 3.0f;
    toon_fire.taper = 2.0f;
    toon_fire.toon = true;
    toon_fire.outline = 3.0f;
    toon_fire.outline_color = {0.25f, 0.04f, 0.0f};
    list.push_back(toon_fire);

    list.push_back(make("Spark Burst", E::Sparks,
        {0.4f, 0.7f, 0.4f, 0.6f, 0.1f, 1.0f, 0.5f, 1.0f, 0.3f, 0.1f, 1.3f, 0.8f, 2.0f, 1.0f},
        {{{0.4f, 0.1f, 0.0f}, {1.0f, 0.5f, 0.1f}, {1.0f, 0.85f, 0.4f}, {1.0f, 1.0f, 0.9f}}}));
    list.push_back(make("Smoke Puff", E::Smoke,
        {0.45f, 0.55f, 0.8f, 0.6f, 0.4f, 0.3f, 0.8f, 0.6f, 0.0f, 0.3f, 1.0f, 0.8f, 8.0f, 2.0f},
        {{{0.1f, 0.1f, 0.11f}, {0.35f, 0.35f, 0.37f}, {0.65f, 0.65f, 0.67f}, {0.92f, 0.92f, 0.92f}}}));
    list.push_back(make("Sword Slash", E::Slash,
        {0.6f, 0.7f, 0.2f, 0.6f, 0.3f, 1.0f, 0.8f, 1.0f, 0.0f, 0.85f, 1.0f, 0.6f, 3.0f, 0.6f},
        {{{0.15f, 0.1f, 0.25f}, {0.6f, 0.55f, 0.9f}, {0.9f, 0.9f, 1.0f}, {1.0f, 1.0f, 1.0f}}}));

    // This slash has no echoes (slash_echoes 0), while Triple Slash sets 3 along with a gap
    // between them.
    Params crescent = make("Crescent Strike", E::Slash,
        {0.8f, 0.65f, 0.1f, 0.3f, 0.0f, 1.2f, 0.4f, 1.0f, 0.0f, 0.7f, 1.0f, 0.7f, 7.0f, 0.5f},
        {{{0.7f, 0.1f, 0.0f}, {1.0f, 0.45f, 0.05f}, {1.0f, 0.8f, 0.3f}, {1.0f, 1.0f, 0.9f}}});
    crescent.toon = true;
    crescent.outline = 2.5f;
    crescent.outline_color = {0.3f, 0.05f, 0.0f};
    crescent.slash_span = 160.0f;
    crescent.slash_angle = -30.0f;
    crescent.slash_squash = 0.55f;
    crescent.slash_echoes = 0.0f;
    crescent.slash_sweep = 0.25f;
    crescent.slash_dissolve = 0.3f;
    crescent.slash_inner = 0.3f;
    crescent.slash_taper = 0.6f;
    list.push_back(crescent);

    // Every look is given its own seed, here 11.
    Params triple = make("Triple Slash", E::Slash,
        {0.5f, 0.7f, 0.3f, 0.5f, 0.2f, 1.0f, 0.9f, 1.0f, 0.0f, 0.9f, 1.0f, 0.5f, 11.0f, 0.7f},
        {{{0.25f, 0.0f, 0.05f}, {0.9f, 0.1f, 0.2f}, {1.0f, 0.6f, 0.6f}, {1.0f, 1.0f, 1.0f}}});
    triple.slash_span = 260.0f;
    triple.slash_angle = 35.0f;
    triple.slash_squash = 0.8f;
    triple.slash_echoes = 3.0f;
    triple.slash_gap = 0.9f;
    triple.slash_sweep = 0.3f;
    triple.slash_dissolve = 0.7f;
    triple.slash_inner = 0.7f;
    triple.slash_taper = 1.2f;
    list.push_back(triple);

    list.push_back(make("Bubbles", E::Bubbles,
        {0.6f, 0.6f, 0.5f, 0.4f, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.8f, 1.0f, 0.6f, 3.0f, 3.0f},
        {{{0.05f, 0.2f, 0.3f}, {0.3f, 0.7f, 0.85f}, {0.75f, 0.95f, 1.0f}, {1.0f, 1.0f, 1.0f}}}));
    list.push_back(make("Water Splash", E::Water,
        {0.6f, 0.6f, 0.5f, 0.6f, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.8f, 1.0f, 0.7f, 5.0f, 1.2f},
        {{{0.03f, 0.15f, 0.3f}, {0.15f, 0.5f, 0.8f}, {0.6f, 0.88f, 1.0f}, {1.0f, 1.0f, 1.0f}}}));
    list.push_back(make("Mushroom Cloud", E::Explosion,
        {0.75f, 0.75f, 0.55f, 0.5f, 0.1f, 0.6f, 1.0f, 1.0f, 0.0f, 0.9f, 1.2f, 0.9f, 9.0f, 3.0f},
        {{{0.32f, 0.27f, 0.25f}, {0.8f, 0.22f, 0.03f}, {1.0f, 0.6f, 0.12f}, fire[3]}}));

    Params boom = make("Toon Boom", E::Explosion,
        {0.8f, 0.7f, 0.8f, 0.6f, 0.0f, 0.3f, 0.5f, 1.0f, 0.0f, 1.0f, 1.3f, 1.0f, 4.0f, 3.0f},
        {{{0.45f, 0.2f, 0.1f}, {0.95f, 0.4f, 0.05f}, {1.0f, 0.72f, 0.2f}, {1.0f, 0.95f, 0.65f}}});
    boom.toon = true;
    boom.outline = 3.0f;
    boom.outline_color = {0.2f, 0.06f, 0.02f};
    list.push_back(boom);

    list.push_back(make("Dragon Breath", E::Breath,
        {0.55f, 0.92f, 0.7f, 0.7f, 0.2f, 0.5f, 0.5f, 1.2f, 0.2f, 0.8f, 1.0f, 0.7f, 3.0f, 2.0f},
        {{{0.15f, 0.07f, 0.04f}, {0.85f, 0.25f, 0.03f}, {1.0f, 0.62f, 0.15f}, {1.0f, 0.97f, 0.8f}}}));

    // The most detailed flame: beyond the main fields it sets the tongue, halo, dark core, sway
    // and wisp settings, all of which make leaves at their defaults.
    Params cursed = make("Cursed Flame", E::Flame,
        {0.55f, 0.9f, 0.55f, 0.65f, 0.08f, 1.3f, 0.4f, 1.1f, 0.35f, 0.2f, 1.1f, 0.9f, 13.0f, 2.0f},
        {{{0.06f, 0.0f, 0.02f}, {0.75f, 0.08f, 0.08f}, {1.0f, 0.38f, 0.32f}, {1.0f, 0.78f, 0.72f}}});
    cursed.tongues = 5.0f;
    cursed.taper = 1.6f;
    cursed.halo_size = 0.4f;
    cursed.halo_strength = 1.0f;
    cursed.dark_core = 0.9f;
    cursed.root_fade = 0.25f;
    cursed.variation = 0.7f;
    cursed.hook = 0.55f;
    cursed.sway = 0.5f;
    cursed.merge = 0.6f;
    cursed.wisp_count = 4.0f;
    cursed.wisp_length = 0.6f;
    cursed.wisp_curl = 0.7f;
    list.push_back(cursed);

    // The main `core` number is 0 here. The dark-core and halo settings come from later
    // assignments.
    Params void_orb = make("Void Orb", E::Orb,
        {0.42f, 0.5f, 0.7f, 0.6f, 0.1f, 1.4f, 0.5f, 1.0f, 0.2f, 0.0f, 1.0f, 0.6f, 21.0f, 2.0f},
        {{{0.03f, 0.0f, 0.06f}, {0.45f, 0.15f, 0.9f}, {0.75f, 0.55f, 1.0f}, {1.0f, 1.0f, 1.0f}}});
    void_orb.halo_size = 0.45f;
    void_orb.halo_strength = 1.2f;
    void_orb.dark_core = 0.95f;
    list.push_back(void_orb);

    list.push_back(make("Lightning", E::Lightning,
        {0.4f, 0.85f, 0.6f, 0.7f, 0.0f, 1.0f, 0.5f, 1.0f, 0.4f, 0.4f, 1.2f, 0.8f, 4.0f, 1.0f},
        {{{0.1f, 0.05f, 0.25f}, {0.5f, 0.4f, 1.0f}, {0.85f, 0.85f, 1.0f}, {1.0f, 1.0f, 1.0f}}}));
    // A new vector on every call, so a caller's edits never reach the next caller.
    return list;
}
