#include <vector>

#include "view3d/view3d_steps.h"
#include "view3d_test_support.h"

namespace {

constexpr std::uint32_t W = 320, H = 240;

class View3dPicture : public ::testing::Test {
protected:
    View3d view = test_view();
    Params look;
    RgbaRows render(float time = 0.5f) { return render_view(view, look, time, W, H); }
};

int pixels_differing(const RgbaRows& a, const RgbaRows& b) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

TEST_F(View3dPicture, OpaqueEverywhereWithEitherBlending) {
    for (bool additive : {false, true}) {
        look.mesh.additive = additive;
        const RgbaRows rows = render();
        ASSERT_EQ(rows.size(), std::size_t(W) * H * 4);
        int transparent = 0;
        for (std::size_t i = 3; i < rows.size(); i += 4) transparent += rows[i] != 255;
        EXPECT_EQ(transparent, 0) << "additive " << additive;
    }
}

TEST_F(View3dPicture, FigureStandsUprightOnTheFloor) {
    look.mesh.opacity = 0;
    const RgbaRows rows = render();
    int lit_grey = 0;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            const Rgba c = pixel_at(rows, W, x, y);
            lit_grey += is_grey(c) && c[0] > 60;
        }
    EXPECT_GT(lit_grey, 3000);

    // Top row first: the head is drawn above the feet and the empty sky above the head,
    // the floor in front of the figure below it.
    const Rgba head_colour = pixel_of_point(view, rows, {0, 4.586f, 0.6f});
    EXPECT_TRUE(is_grey(head_colour) && head_colour[0] > 60) << int(head_colour[0]);
    EXPECT_TRUE(is_clear_colour(pixel_of_point(view, rows, {0, 6.0f, 0})));
    const Rgba floor = pixel_of_point(view, rows, {-2, 0, 3});
    EXPECT_TRUE(is_grey(floor) && floor[0] > 20 && floor[0] < 60) << int(floor[0]);
}

TEST_F(View3dPicture, RibbonCoversTheSceneByItsOpacity) {
    look.mesh.opacity = 0;
    const RgbaRows hidden = render();
    look.mesh.opacity = 1;
    const RgbaRows shown = render();
    EXPECT_GT(pixels_differing(hidden, shown), 500);
    look.mesh.opacity = -3;  // clamped to 0
    EXPECT_EQ(render(), hidden);
}

TEST_F(View3dPicture, AdditiveRibbonIsNeverDarkerThanPlainAlpha) {
    const RgbaRows over = render();
    look.mesh.additive = true;
    const RgbaRows added = render();
    int darker = 0, brighter = 0;
    for (std::size_t i = 0; i < over.size(); ++i) {
        if (i % 4 == 3) continue;
        darker += added[i] < over[i];
        brighter += added[i] > over[i];
    }
    EXPECT_EQ(darker, 0);
    EXPECT_GT(brighter, 500);
}

TEST_F(View3dPicture, SpinAndScrollMoveThePictureWithoutARebuild) {
    const RgbaRows still = render(0.5f);
    const GLuint built = view.ribbon_cache->vertices.id();
    look.mesh.spin = 0;
    EXPECT_GT(pixels_differing(render(0.5f), still), 500);
    look.mesh.spin = 120;
    look.mesh.scroll = 0.7f;
    EXPECT_GT(pixels_differing(render(0.5f), still), 500);
    EXPECT_EQ(view.ribbon_cache->vertices.id(), built);
}

// A texture of four plain quadrants (memory row 0 is the picture's top):
// top-left red, top-right green, bottom-left blue, bottom-right white.
constexpr Rgba red = {255, 0, 0, 255}, green = {0, 255, 0, 255}, blue = {0, 0, 255, 255},
               white = {255, 255, 255, 255};

void fill_quadrants(const FxTarget& target) {
    std::vector<std::uint8_t> pixels(512 * 512 * 4);
    for (std::uint32_t y = 0; y < 512; ++y)
        for (std::uint32_t x = 0; x < 512; ++x) {
            const Rgba& c = y < 256 ? (x < 256 ? red : green) : (x < 256 ? blue : white);
            std::copy(c.begin(), c.end(), pixels.begin() + (y * 512 + x) * 4);
        }
    glBindTexture(GL_TEXTURE_2D, target.texture.id());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 512, 512, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Where the picture lands on a straight strip standing upright in front of the figure,
// seen from the front: u runs up from y 0.6 to 4.6, v from x -1 (left) to +1 (right).
struct StripCase {
    const char* name;
    bool along;
    float tiles, scroll, spin, time;
    Rgba upper_left, upper_right, lower_left, lower_right;
};

void PrintTo(const StripCase& c, std::ostream* os) { *os << c.name; }

class View3dStrip : public View3dPicture, public ::testing::WithParamInterface<StripCase> {};

Vec3 strip_point(float u, float v, float spin_degrees) {
    const float x = -1 + 2 * v, z = 4, s = spin_degrees * 3.14159265f / 180;
    return {x * std::cos(s) - z * std::sin(s), 0.6f + 4 * u, x * std::sin(s) + z * std::cos(s)};
}

TEST_P(View3dStrip, PictureFollowsTheStripAsItsSettingsSay) {
    const StripCase& c = GetParam();
    MeshSettings& m = look.mesh;
    m.kind = 2;
    m.points = {{{0, 0.6f, 4}, {0, 1.9333333f, 4}, {0, 3.2666667f, 4}, {0, 4.6f, 4}}};
    m.width = 2;
    m.taper_start = m.taper_end = 0;
    m.along = c.along;
    m.tiles = c.tiles;
    m.scroll = c.scroll;
    m.spin = c.spin;
    view.yaw = 0;
    view.pitch = 0;
    view.distance = 13;
    view3d_fit_targets(view, W, H);
    view3d_update_ribbon(view, m);
    fill_quadrants(view.effect_target);
    view3d_draw_scene(view, m, c.time);
    const RgbaRows rows = read_view(view);
    const float turn = c.spin * c.time;
    EXPECT_EQ(pixel_of_point(view, rows, strip_point(0.8f, 0.25f, turn)), c.upper_left);
    EXPECT_EQ(pixel_of_point(view, rows, strip_point(0.8f, 0.75f, turn)), c.upper_right);
    EXPECT_EQ(pixel_of_point(view, rows, strip_point(0.2f, 0.25f, turn)), c.lower_left);
    EXPECT_EQ(pixel_of_point(view, rows, strip_point(0.2f, 0.75f, turn)), c.lower_right);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, View3dStrip,
    ::testing::Values(
        // Upright along the strip: the picture's top toward the strip's end, not mirrored.
        StripCase{"along", true, 1, 0, 0, 0, red, green, blue, white},
        // Lying along the strip: the picture's x runs along it, its y across.
        StripCase{"lying", false, 1, 0, 0, 0, green, white, red, blue},
        // Three repeats: u 0.8 is 0.4 into the third copy, u 0.2 is 0.6 into the first.
        StripCase{"tiles", true, 3, 0, 0, 0, blue, white, red, green},
        // Scrolling 0.5 per second for a second shifts the picture by half its length.
        StripCase{"scroll", true, 1, 0.5f, 0, 1, blue, white, red, green},
        // Spin turns the strip about Y in the sense that takes +X toward +Z.
        StripCase{"spin", true, 1, 0, 40, 1, red, green, blue, white}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
