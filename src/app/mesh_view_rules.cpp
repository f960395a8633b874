/*
 * Turns the room the Mesh view gets and the pointer's input into the view's size and the orbit
 * camera's angles and distance, each kept within fixed limits.
 */
#include "app/mesh_view_rules.h"

#include <algorithm>

#include "app/preview_rules.h"

namespace {

constexpr float min_side = 128.0f;      // points
constexpr float toolbar_height = 40.0f;  // points

// Any comparison with NaN is false, so a NaN side takes the else branch and becomes 128.
float at_least_min_side(float points) { return points > min_side ? points : min_side; }  // NaN too

}  // namespace

MeshViewSize mesh_view_size(float available_width, float available_height, float pixels_per_point) {
    MeshViewSize size;
    size.width = at_least_min_side(available_width);
    // With 600 x 500 points available at 2 pixels per point: 600 x 460 points, 1200 x 920 pixels;
    // 150 points of height leaves 110, raised to 128.
    size.height = at_least_min_side(available_height - toolbar_height);
    size.pixel_width = saturating_u32(size.width * pixels_per_point);
    size.pixel_height = saturating_u32(size.height * pixels_per_point);
    return size;
}

void orbit_by_drag(float& yaw, float& pitch, float dx, float dy) {
    // A 100-point drag to the right lowers yaw by 0.8 radians.
    yaw += dx * -0.008f;
    pitch = std::clamp(pitch + dy * 0.006f, -1.4f, 1.4f);
}

float zoomed_distance(float distance, float scroll) {
    // Scrolling 100 points up from 10 studs gives 10 x 0.8 = 8; the same down gives 12.
    return std::clamp(distance * (1.0f - 0.002f * scroll), 4.0f, 60.0f);
}
