/*
 * Runs the executable's --mesh-shot mode as a separate process and checks its exit code, both
 * output streams and the PNG it writes. Picture checks compare the file with what render_view
 * draws in this test process for the same look, so the shot and the view must agree byte for byte.
 * The error cases pin exit code 1 for an unknown preset or an unwritable path and exit code 2 when
 * no GPU is available.
 */
#include <filesystem>

#include "support/png_read.h"
#include "presets/preset_lookup.h"
#include "support/run_program.h"
#include "view3d_test_support.h"

namespace {

namespace fs = std::filesystem;

std::string out_path(const std::string& name) {
    return (fs::path(TAVRELIN_TEST_OUT) / "mesh_shot" / name).string();
}

ProgramResult mesh_shot(const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& env = {}) {
    // The mode flag comes first, and the caller's arguments follow it in order.
    std::vector<std::string> all = {"--mesh-shot"};
    all.insert(all.end(), args.begin(), args.end());
    return run_program(TAVRELIN_EXE, all, env);
}

// What the view draws in this process for the same look: the shot must be that picture.
RgbaRows view_picture(const Params& look) {
    View3d view = test_view();
    // Drawn at the same 960 by 720 size the shot is expected to have.
    return render_view(view, look, 0.6f, 960, 720);
}

class MeshShot : public ::testing::Test {
protected:
    // Creates the mesh_shot output folder, or leaves it as it is if it already exists.
    void SetUp() override { fs::create_directories(out_path("")); }
};

TEST_F(MeshShot, CampfireWritesTheDefaultRibbonAt960By720) {
    const std::string file = out_path("campfire.png");
    // Removing any earlier file keeps a stale picture from passing the test.
    fs::remove(file);
    const ProgramResult run = mesh_shot({"Campfire", file});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Campfire: 1280 triangles\n");
    EXPECT_EQ(run.err, "");
    const auto picture = read_png_file(file);
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, 960u);
    EXPECT_EQ(picture->height, 720u);
    EXPECT_EQ(max_byte_difference(picture->rgba, view_picture(*find_builtin_preset("Campfire"))), 0);
}

TEST_F(MeshShot, ShapeReplacesTheRibbonKindAndUnknownKindsAreSpirals) {
    const std::string spiral = out_path("spiral.png"), curve = out_path("curve.png"),
                      nine = out_path("nine.png");
    // Kind 0 is the spiral. Kind 2 has half its triangles (640 against 1280), and the unknown kind
    // 9 falls back to the spiral, with the same count and identical bytes.
    ASSERT_EQ(mesh_shot({"Campfire", spiral, "0"}).exit_code, 0);
    const ProgramResult curve_run = mesh_shot({"Campfire", curve, "2"});
    ASSERT_EQ(curve_run.exit_code, 0) << curve_run.err;
    EXPECT_EQ(curve_run.out, "Campfire: 640 triangles\n");
    const ProgramResult nine_run = mesh_shot({"Campfire", nine, "9"});
    ASSERT_EQ(nine_run.exit_code, 0) << nine_run.err;
    EXPECT_EQ(nine_run.out, "Campfire: 1280 triangles\n");

    const auto spiral_picture = read_png_file(spiral), curve_picture = read_png_file(curve),
               nine_picture = read_png_file(nine);
    ASSERT_TRUE(spiral_picture && curve_picture && nine_picture);
    Params look = *find_builtin_preset("Campfire");
    look.mesh.kind = 2;
    EXPECT_EQ(max_byte_difference(curve_picture->rgba, view_picture(look)), 0);
    EXPECT_NE(curve_picture->rgba, spiral_picture->rgba);
    EXPECT_EQ(nine_picture->rgba, spiral_picture->rgba);
}

TEST_F(MeshShot, UnknownPresetFailsBeforeTouchingTheGpu) {
    const std::string file = out_path("unknown.png");
    fs::remove(file);
    // The same failure with and without no_gpu_env shows the preset lookup comes before any GPU
    // work. The lowercase "campfire" also shows that preset names are matched case-sensitively.
    for (const auto& env : {std::vector<std::pair<std::string, std::string>>{}, no_gpu_env}) {
        const ProgramResult run = mesh_shot({"campfire", file}, env);
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, "no preset campfire\n");
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(MeshShot, WithoutAGpuOnlyTheGpuErrorIsPrinted) {
    const std::string file = out_path("no_gpu.png");
    fs::remove(file);
    const ProgramResult run = mesh_shot({"Campfire", file}, no_gpu_env);
    EXPECT_EQ(run.exit_code, 2);
    // rfind with position 0 tests for a prefix. The only newline being the last character means
    // exactly one line is printed.
    EXPECT_EQ(run.err.rfind("no GPU ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(MeshShot, UnwritableOutputReportsThePathAndExitsOne) {
    // SetUp never creates missing-folder, so the write must fail.
    const std::string file = out_path("missing-folder/shot.png");
    const ProgramResult run = mesh_shot({"Campfire", file});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind(file + ": ", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
