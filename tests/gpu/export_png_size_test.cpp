// The PNG files of what the program exports, against libpng's defaults on the same
// pictures: every built-in preset's 8 x 8 atlas with straight alpha, a still, and reel
// frames. Each is no larger than libpng makes it and decodes to the exact pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main/batch_render.h"
#include "platform/png_write.h"
#include "presets/builtin_presets.h"
#include "support/gpu_test_support.h"
#include "support/libpng_defaults.h"
#include "support/png_read.h"

namespace {

void expect_no_larger_than_libpng(const std::string& name, const RgbaRows& rgba,
                                  std::uint32_t width = atlas_side, std::uint32_t height = atlas_side) {
    SCOPED_TRACE(name);
    const std::string ours = encode_png(width, height, rgba).value();
    const std::string libpng = libpng_defaults_png(width, height, rgba);
    EXPECT_LE(ours.size(), libpng.size()) << double(ours.size()) / double(libpng.size()) << " times libpng's";

    const std::filesystem::path file = std::filesystem::path(TAVRELIN_TEST_OUT) / ("export-size " + name + ".png");
    std::ofstream(file, std::ios::binary) << ours;
    const auto decoded = read_png_file(file);
    ASSERT_TRUE(decoded.has_value()) << decoded.error();
    EXPECT_TRUE(decoded->rgba == rgba);
}

TEST(ExportPngSize, EveryPresetsAtlasAndAStillAreNoLargerThanLibpngMakesThem) {
    const std::vector<Params> looks = builtin_presets();
    for (const Params& look : looks)
        expect_no_larger_than_libpng(look.name + " 8 x 8",
                                     render_atlas(test_pipeline(), look, 8, BackgroundMode::None).value());
    expect_no_larger_than_libpng(looks.front().name + " still",
                                 render_still(test_pipeline(), looks.front(), 0.5f, true, atlas_side).value());
}

// Mostly the dark ground, on which smooth effects leave small differences from row to
// row: frame 30 of each group (the benchmark's frame is the first).
TEST(ExportPngSize, ReelFramesAreNoLargerThanLibpngMakesThem) {
    for (int group = 0; group < int(reel_groups.size()); ++group) {
        const int frame = group * reel_frames_per_group + 30;
        expect_no_larger_than_libpng("reel frame " + std::to_string(frame),
                                     render_reel_frame(test_pipeline(), frame).value(), reel_width, reel_height);
    }
}

}  // namespace
