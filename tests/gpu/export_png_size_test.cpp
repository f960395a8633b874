// The PNG files of what the editor exports, against libpng's defaults on the same
// pictures: every built-in preset's 8 x 8 atlas with straight alpha, and a still. Each is
// no larger than libpng makes it and decodes to the exact pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png_write.h"
#include "presets/builtin_presets.h"
#include "support/gpu_test_support.h"
#include "support/libpng_defaults.h"
#include "support/png_read.h"

namespace {

void expect_no_larger_than_libpng(const std::string& name, const RgbaRows& rgba) {
    SCOPED_TRACE(name);
    const std::string ours = encode_png(atlas_side, atlas_side, rgba).value();
    const std::string libpng = libpng_defaults_png(atlas_side, atlas_side, rgba);
    EXPECT_LE(ours.size(), libpng.size()) << double(ours.size()) / double(libpng.size()) << " times libpng's";

    const std::filesystem::path file = std::filesystem::path(TAVRELIN_TEST_OUT) / "export-size.png";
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

}  // namespace
