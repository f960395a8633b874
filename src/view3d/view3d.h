#pragma once
// The Mesh view: the grey R15 figure on its floor slab and around it the look's ribbon,
// textured with the live effect, seen through an orbit camera. It renders off-screen into
// its own colour target, which the editor shows, the 3D shot saves and the self-test reads.
// Everything here needs the GL context the view was made on to be current.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "gpu/cell_drawing.h"
#include "gpu/fx_pipeline.h"
#include "presets/params.h"
#include "view3d/r15_body.h"
#include "view3d/v3d_camera.h"

// The view's pictures at one size. `color` ("v3d color", RGBA8, one sample, top row first)
// is what callers show or read back; the 4x multisampled colour ("v3d msaa") and depth
// ("v3d depth", 32-bit float) renderbuffers are resolved into it after every render.
struct View3dTargets {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    FxTarget color;
    GlObject msaa;
    GlObject depth;
    GlObject msaa_framebuffer;
};

// Targets for width x height pixels (each at least 1).
View3dTargets make_view3d_targets(std::uint32_t width, std::uint32_t height);

// The "v3d" shader's uniform record U, 160 bytes in std140 order.
struct V3dUniforms {
    Mat4 vp;     // view-projection
    Mat4 model;
    Vec4 p;      // x tiles along the strip, y scroll offset, z 1 when the picture is turned, w opacity
    Vec4 eye;    // camera position, w = 1
};
static_assert(sizeof(V3dUniforms) == 160);

// How a pipeline writes colour: no blending, colour over by source alpha, or colour added
// as light; the blended ones keep the destination alpha and leave depth unwritten.
enum class V3dBlend { None, Over, Add };

struct V3dPipeline {
    GlObject program;
    V3dBlend blend = V3dBlend::None;
};

// The ribbon as last built: the settings it came from and its GPU buffers.
struct RibbonCache {
    MeshSettings settings;
    GlObject vertices;      // "v3d ribbon"
    GlObject indices;       // "v3d ribbon i", 32-bit
    GlObject vertex_array;
    std::uint32_t index_count = 0;
};

struct View3d {
    std::optional<void*> gui_texture;  // the GUI's id for targets.color; only the editor sets it
    FxTarget effect_target;            // 512 x 512: the ribbon's texture
    std::optional<CellDrawing> effect_drawn;  // what effect_target holds
    View3dTargets targets;             // 64 x 64 when made
    std::optional<RibbonCache> ribbon_cache;
    V3dPipeline body_pipeline;         // "v3d body"
    V3dPipeline ribbon_pipeline;       // "v3d ribbon"
    V3dPipeline ribbon_add_pipeline;   // "v3d ribbon add"
    GlObject body_uniforms;            // "v3d body u", 160 bytes
    GlObject ribbon_uniforms;          // "v3d ribbon u", 160 bytes
    GlObject body_vertices;            // "v3d body"
    GlObject body_vertex_array;
    std::uint32_t body_vertex_count = 0;
    std::uint64_t triangle_count = 0;  // both faces of the ribbon last built
    // The orbit camera, changed by the editor between renders; the view never changes it.
    float yaw = 0.6f;        // radians
    float pitch = 0.18f;     // radians, drawn clamped to -1.4..1.4
    float distance = 13.0f;  // studs
};

// A complete view with the figure uploaded, no ribbon yet and 64 x 64 targets. Fails only
// if the driver refuses the built-in shader; the text then carries the driver's log.
std::expected<View3d, std::string> view3d_new();

// Draws `look`'s effect at `time` into the ribbon texture with `fx` (straight alpha) unless
// the texture holds that picture already, then the figure and the ribbon into `targets`. The size is clamped to 16..4096 on each side;
// returns true when new targets were made for a new size (show the new colour texture).
// The ribbon is rebuilt only when a shape field of look.mesh changed; spin, scroll, tiles,
// opacity, along and additive are read on every render.
bool view3d_render(View3d& view, const FxPipeline& fx, const Params& look, float time, bool loop,
                   std::uint32_t width, std::uint32_t height);
