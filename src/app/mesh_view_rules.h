#pragma once
// The Mesh view's arithmetic: its size, and how drags and wheel steps move the orbit
// camera. Kept apart from the widgets so that tests can call it directly.
#include <cstdint>

// The view in points and in pixels. Below the switch row, 40 points of height stay for the
// toolbar; neither side drops below 128 points (NaN gives 128). Pixels are points times
// pixels-per-point, truncated and saturating like every float-to-size conversion.
struct MeshViewSize {
    float width = 128, height = 128;  // points
    std::uint32_t pixel_width = 0, pixel_height = 0;
};
MeshViewSize mesh_view_size(float available_width, float available_height, float pixels_per_point);

// A drag of (dx, dy) points: right turns the camera to lower yaw, down raises it to look
// more from above; pitch stays within -1.4..1.4 radians.
void orbit_by_drag(float& yaw, float& pitch, float dx, float dy);

// A vertical scroll of `scroll` points (up is positive) moves the camera closer, by 0.2 %
// a point; the distance stays within 4..60 studs.
float zoomed_distance(float distance, float scroll);
