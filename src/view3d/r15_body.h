#pragma once
// The grey R15 figure the ribbon wraps: fifteen boxes standing on y = 0 around the
// Y axis (5.186 studs tall), then a dark floor slab. Units are studs, +Y up.
#include <array>
#include <vector>

#include "view3d/v3d_camera.h"

// One vertex as the "v3d" shader reads it: 32 bytes, interleaved. The figure carries
// its grey in uv.x (and 0 in uv.y); the ribbon carries its texture coordinates.
struct V3dVertex {
    Vec3 position;
    Vec3 normal;
    std::array<float, 2> uv;
};
static_assert(sizeof(V3dVertex) == 32);

struct V3dBox {
    Vec3 centre;
    Vec3 size;
    float grey;  // 0..1
};

// Head, torso, arms, hands, legs and feet in the proportions of Roblox's R15 character,
// then the floor slab (the last entry).
inline constexpr std::array<V3dBox, 16> R15_BODY = {{
    {{0, 4.586f, 0}, {1.2f, 1.2f, 1.2f}, 0.72f},      // head
    {{0, 3.2f, 0}, {2, 1.6f, 1}, 0.6f},               // upper torso
    {{0, 2.2f, 0}, {2, 0.4f, 1}, 0.48f},              // lower torso
    {{-1.5f, 3.369f, 0}, {1, 1.169f, 1}, 0.68f},      // upper arms
    {{1.5f, 3.369f, 0}, {1, 1.169f, 1}, 0.68f},
    {{-1.5f, 2.776f, 0}, {1, 1.052f, 1}, 0.58f},      // lower arms
    {{1.5f, 2.776f, 0}, {1, 1.052f, 1}, 0.58f},
    {{-1.5f, 2.15f, 0}, {1, 0.3f, 1}, 0.74f},         // hands
    {{1.5f, 2.15f, 0}, {1, 0.3f, 1}, 0.74f},
    {{-0.5f, 1.579f, 0}, {1, 1.217f, 1}, 0.54f},      // upper legs
    {{0.5f, 1.579f, 0}, {1, 1.217f, 1}, 0.54f},
    {{-0.5f, 0.799f, 0}, {1, 1.193f, 1}, 0.62f},      // lower legs
    {{0.5f, 0.799f, 0}, {1, 1.193f, 1}, 0.62f},
    {{-0.5f, 0.15f, 0}, {1, 0.3f, 1}, 0.46f},         // feet
    {{0.5f, 0.15f, 0}, {1, 0.3f, 1}, 0.46f},
    {{0, -0.03f, 0}, {12, 0.06f, 12}, 0.16f},         // floor slab
}};

// The figure's box i (not the floor) is drawn with its x and z sizes times this,
// 1, 0.994, 0.988 in turn, so that touching limbs do not share faces and flicker.
float r15_xz_size_factor(std::size_t box);

// Appends one box as 36 vertices: for each axis x, y, z and each sign -1, +1, a face of
// two triangles (k0, k1, k2) and (k0, k2, k3) with the face's normal and uv (grey, 0).
void push_box(std::vector<V3dVertex>& vertices, const Vec3& centre, const Vec3& size, float grey);

// The whole figure with its floor: 16 boxes, 576 vertices.
std::vector<V3dVertex> r15_body_vertices();
