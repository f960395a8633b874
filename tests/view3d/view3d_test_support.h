#pragma once
// Shared by the 3D view tests: a view on the test context, rendering and reading back,
// and finding where a world point lands in the picture.
#include <cmath>
#include <cstdint>
#include <utility>

#include "support/gpu_test_support.h"
#include "view3d/view3d.h"

inline View3d test_view() {
    test_pipeline();  // makes the context current
    auto view = view3d_new();
    if (!view) {
        std::fprintf(stderr, "v3d shader: %s\n", view.error().c_str());
        std::abort();
    }
    return std::move(*view);
}

inline RgbaRows read_view(const View3d& view) {
    auto rows = read_rgba(view.targets.color.texture.id(), view.targets.width, view.targets.height);
    EXPECT_TRUE(rows.has_value()) << rows.error();
    return rows.value_or(RgbaRows{});
}

inline RgbaRows render_view(View3d& view, const Params& look, float time, std::uint32_t width,
                            std::uint32_t height) {
    view3d_render(view, test_pipeline(), look, time, true, width, height);
    return read_view(view);
}

// The pixel (column, row from the top) where a world point is drawn with the view's camera.
inline std::pair<std::uint32_t, std::uint32_t> pixel_of(const View3d& view, const Vec3& p) {
    const float w = float(view.targets.width), h = float(view.targets.height);
    const Mat4 m = orbit_camera(view.yaw, view.pitch, view.distance, w / h).view_projection;
    float clip[4] = {};
    for (int r = 0; r < 4; ++r) clip[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
    const float x = (clip[0] / clip[3] + 1) / 2 * w;
    const float y = (1 - clip[1] / clip[3]) / 2 * h;
    return {std::uint32_t(std::floor(x)), std::uint32_t(std::floor(y))};
}

inline Rgba pixel_of_point(const View3d& view, const RgbaRows& rows, const Vec3& p) {
    const auto [x, y] = pixel_of(view, p);
    return pixel_at(rows, view.targets.width, x, y);
}

// The clear colour (0.035, 0.03, 0.045) in bytes.
inline bool is_clear_colour(const Rgba& c) {
    return std::abs(int(c[0]) - 9) <= 1 && std::abs(int(c[1]) - 8) <= 1 &&
           std::abs(int(c[2]) - 11) <= 1 && c[3] == 255;
}

inline bool is_grey(const Rgba& c) { return c[0] == c[1] && c[1] == c[2] && c[3] == 255; }
