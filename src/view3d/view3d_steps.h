#pragma once
// The steps view3d_render runs in order, apart so that tests can draw the scene over an
// effect texture of their own.
#include "view3d/view3d.h"

// Clamps each side to 16..4096 and makes new targets when that size differs from the
// current one; true when it did.
bool view3d_fit_targets(View3d& view, std::uint32_t width, std::uint32_t height);

// Whether two ribbon settings give the same mesh: every field but spin, scroll, tiles,
// opacity, along and additive compared as numbers (a NaN never equals).
bool same_ribbon_shape(const MeshSettings& a, const MeshSettings& b);

// Rebuilds and uploads the ribbon when there is none or its shape changed.
void view3d_update_ribbon(View3d& view, const MeshSettings& mesh);

// The 3D pass: clear, figure, ribbon (with whatever effect_target holds), resolve.
void view3d_draw_scene(View3d& view, const MeshSettings& mesh, float time);
