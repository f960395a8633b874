/*
 * Pins what view3d_render promises on the test GL context. Target sizes are clamped to 16..4096,
 * the result is true only when new targets were made, and the cached ribbon is rebuilt only when a
 * shape field changes. Each test starts from test_view() and default Params. ribbon_buffer returns
 * the GL name of the cached vertex buffer, so a different name means a rebuild. Further cases
 * cover NaN settings, the stored pitch against the clamped pitch, and the effect texture.
 */
#include <functional>
#include <limits>

#include "view3d/view3d_steps.h"
#include "view3d_test_support.h"

namespace {

class View3dContract : public ::testing::Test {
protected:
    View3d view = test_view();
    Params look;
    bool render(std::uint32_t width = 64, std::uint32_t height = 64) {
        return view3d_render(view, test_pipeline(), look, 0.6f, true, width, height);
    }
    // 0, GL's name for no buffer, when nothing is cached yet.
    GLuint ribbon_buffer() const { return view.ribbon_cache ? view.ribbon_cache->vertices.id() : 0; }
};

struct SizeCase {
    std::uint32_t width, height;
    std::uint32_t expected_width, expected_height;
};

TEST_F(View3dContract, SizesAreClampedToSixteenThroughFourThousandNinetySix) {
    const SizeCase cases[] = {
        {10, 10, 16, 16}, {5000, 300, 4096, 300}, {0, 4096, 16, 4096}, {960, 720, 960, 720}};
    for (const SizeCase& c : cases) {
        render(c.width, c.height);
        EXPECT_EQ(view.targets.width, c.expected_width) << c.width << " x " << c.height;
        EXPECT_EQ(view.targets.height, c.expected_height) << c.width << " x " << c.height;
        GLint w = 0, h = 0;
        // The texture's real size is read back from GL, so the stored size must match what was
        // allocated.
        glBindTexture(GL_TEXTURE_2D, view.targets.color.texture.id());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(std::uint32_t(w), c.expected_width);
        EXPECT_EQ(std::uint32_t(h), c.expected_height);
    }
}

TEST_F(View3dContract, NewTargetsAreReportedOncePerNewClampedSize) {
    // A new view starts with 64 by 64 targets, so the first render at that size makes none.
    EXPECT_FALSE(render(64, 64));  // the size a new view starts with
    EXPECT_TRUE(render(10, 10));
    EXPECT_FALSE(render(10, 10));
    // Both 16 by 12 and 10 by 10 clamp to 16 by 16, so no new targets are made.
    EXPECT_FALSE(render(16, 12));  // clamps to the same 16 x 16
    EXPECT_TRUE(render(320, 240));
    EXPECT_FALSE(render(320, 240));
    EXPECT_TRUE(render(64, 64));
}

TEST_F(View3dContract, FirstRenderBuildsTheDefaultRibbon) {
    EXPECT_EQ(view.triangle_count, 0u);
    EXPECT_FALSE(view.ribbon_cache.has_value());
    // Earlier errors are drained so the check below sees only errors raised by this render.
    while (glGetError() != GL_NO_ERROR) {}
    render();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(view.triangle_count, 1280u);
    ASSERT_TRUE(view.ribbon_cache.has_value());
    // 3840 indices are 1280 triangles of 3.
    EXPECT_EQ(view.ribbon_cache->index_count, 3840u);
    EXPECT_TRUE(mesh_settings_eq(view.ribbon_cache->settings, look.mesh));
}

struct FieldChange {
    const char* name;
    std::function<void(MeshSettings&)> change;
};

TEST_F(View3dContract, DrawingOnlyFieldsNeverRebuildTheRibbon) {
    const FieldChange changes[] = {
        {"spin", [](MeshSettings& m) { m.spin = 30; }},
        {"scroll", [](MeshSettings& m) { m.scroll = 0.5f; }},
        {"tiles", [](MeshSettings& m) { m.tiles = 3; }},
        {"opacity", [](MeshSettings& m) { m.opacity = 0.2f; }},
        {"along", [](MeshSettings& m) { m.along = !m.along; }},
        {"additive", [](MeshSettings& m) { m.additive = !m.additive; }},
        {"NaN spin", [](MeshSettings& m) { m.spin = std::numeric_limits<float>::quiet_NaN(); }},
    };
    render();
    const GLuint built = ribbon_buffer();
    ASSERT_NE(built, 0u);
    for (const FieldChange& c : changes) {
        c.change(look.mesh);
        render();
        EXPECT_EQ(ribbon_buffer(), built) << c.name;
        EXPECT_EQ(view.triangle_count, 1280u) << c.name;
    }
}

TEST_F(View3dContract, ShapeFieldsRebuildTheRibbonAndItsTriangleCount) {
    struct ShapeChange {
        FieldChange field;
        std::uint64_t triangles;
    };
    // The changes build on each other, so every count is for all changes so far. Strands 4 on top
    // of segments 400 gives 6400, and seed 7 keeps kind 2's 1600 yet still rebuilds.
    const ShapeChange changes[] = {
        {{"segments", [](MeshSettings& m) { m.segments = 400; }}, 3200},
        {{"width", [](MeshSettings& m) { m.width = 0.5f; }}, 3200},
        {{"strands", [](MeshSettings& m) { m.strands = 4; }}, 6400},
        {{"kind", [](MeshSettings& m) { m.kind = 2; }}, 1600},
        {{"seed", [](MeshSettings& m) { m.seed = 7; }}, 1600},
    };
    render();
    for (const ShapeChange& c : changes) {
        const GLuint before = ribbon_buffer();
        c.field.change(look.mesh);
        render();
        EXPECT_NE(ribbon_buffer(), before) << c.field.name;
        EXPECT_EQ(view.triangle_count, c.triangles) << c.field.name;
        EXPECT_TRUE(mesh_settings_eq(view.ribbon_cache->settings, look.mesh)) << c.field.name;
    }
}

TEST_F(View3dContract, NaNShapeFieldRebuildsOnEveryRenderWithTheSamePicture) {
    // A NaN width never compares equal to the cached one, so every render rebuilds, yet the
    // picture stays the same.
    look.mesh.width = std::numeric_limits<float>::quiet_NaN();
    render();
    const RgbaRows first = read_view(view);
    const GLuint built = ribbon_buffer();
    render();
    EXPECT_NE(ribbon_buffer(), built);
    EXPECT_EQ(read_view(view), first);
}

TEST_F(View3dContract, ShapeComparisonIgnoresOnlyTheSixDrawingFields) {
    MeshSettings a, b;
    // These are the six drawing fields, each moved away from its default.
    b.spin = a.spin + 1;
    b.scroll = 2;
    b.tiles = 4;
    b.opacity = 0.5f;
    b.along = !a.along;
    b.additive = !a.additive;
    EXPECT_TRUE(same_ribbon_shape(a, b));
    // twist_deg counts as a shape field.
    b.twist_deg = 10;
    EXPECT_FALSE(same_ribbon_shape(a, b));
    MeshSettings points = a;
    points.points[3][2] = 0;
    EXPECT_FALSE(same_ribbon_shape(a, points));
}

TEST_F(View3dContract, StoredPitchStaysWhileTheDrawingUsesItClamped) {
    view.pitch = 1.4f;
    render(96, 72);
    const RgbaRows clamped = read_view(view);
    view.pitch = 2.0f;
    render(96, 72);
    // The view keeps the stored 2.0, and only the drawing clamps it to the 1.4 used above.
    EXPECT_EQ(view.pitch, 2.0f);
    EXPECT_EQ(read_view(view), clamped);
    view.pitch = 1.0f;
    render(96, 72);
    EXPECT_NE(read_view(view), clamped);
}

TEST_F(View3dContract, RibbonTextureIsTheStillOfTheLookAtThatTime) {
    look.effect = 10;
    // The 512 by 512 effect texture is compared with render_still of the same look at the same
    // time, 0.35.
    view3d_render(view, test_pipeline(), look, 0.35f, false, 64, 64);
    auto texture = read_rgba(view.effect_target.texture.id(), 512, 512);
    auto still = render_still(test_pipeline(), look, 0.35f, false, 512);
    ASSERT_TRUE(texture.has_value() && still.has_value());
    EXPECT_EQ(max_byte_difference(*texture, *still), 0);
    EXPECT_TRUE(cell_has_alpha(*texture, 512, 0, 0, 512));
}

}  // namespace
