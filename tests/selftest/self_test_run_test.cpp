// "--self-test" through the real executable: a whole run, the link's port held by
// another process, a folder that cannot be made, and no GPU.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "selftest/atlas_checks.h"
#include "presets/builtin_presets.h"
#include "presets/document_file.h"
#include "presets/file_stem.h"
#include "support/gpu_test_support.h"
#include "selftest/link_client.h"
#include "link/link_server.h"
#include "support/png_read.h"
#include "selftest/preset_checks.h"
#include "support/run_program.h"
#include "support/system_error_texts.h"

namespace fs = std::filesystem;

namespace {

// Each built-in preset prints six lines, so 19 presets fill indices 0 to 113, and 114 is the index
// of the first line after the preset block.
constexpr std::size_t preset_lines = 19 * 6;

// The folder is cleared first so that the later file counts see only what this run wrote; removing
// a path that does not exist does nothing.
fs::path fresh_path(const std::string& name) {
    const fs::path path = fs::path(TAVRELIN_TEST_OUT) / name;
    fs::remove_all(path);
    return path;
}

// getline drops each newline, so output ending in "\n" gives no extra empty line, and 127 printed
// lines count as 127.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::size_t count_starting(const std::vector<std::string>& lines, std::string_view prefix) {
    return std::size_t(std::ranges::count_if(lines, [&](const std::string& l) { return l.starts_with(prefix); }));
}

// Each bool match adds 0 or 1; the directory must exist, or the iterator throws.
std::size_t count_ending(const fs::path& dir, std::string_view ending) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().filename().string().ends_with(ending);
    return n;
}

// Runs the real executable with "--self-test <folder>"; each pair in `env` replaces or adds that
// variable in the child's environment.
ProgramResult self_test(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return run_program(TAVRELIN_EXE, {"--self-test", folder.string()}, env);
}

// The messages of a preset's six lines, up to their measured numbers.
std::vector<std::string> preset_line_starts(const std::string& name) {
    // Only the fixed prefixes are listed, because the numbers that follow change from run to run;
    // callers compare them with starts_with.
    return {name + ": atlas is 1024 x 1024",
            name + ": every frame drawn (alpha sums [",
            name + ": frames change",
            name + ": frames stay off the cell edges (max edge alpha ",
            name + ": the loop closes (max diff ",
            name + ": .lumfx round trip ("};
}

// 4194304 is 1024 x 1024 pixels x 4 bytes, the size of one RGBA atlas.
const std::vector<std::string> link_lines = {
    "ok   link: a page with another Host is refused (HTTP/1.1 403 Forbidden)",
    R"(ok   link: /tavrelin/id answers 1 ({"id":1}))",
    "ok   link: /tavrelin/latest returns the same 4194304 bytes (got 4194304)",
    "ok   link: grid and size in the payload",
};

const std::vector<std::string> ribbon_lines = {
    "ok   mesh spiral: 19992 triangles at the most segments (Roblox takes 20000)",
    "ok   mesh ring: 19992 triangles at the most segments (Roblox takes 20000)",
    "ok   mesh curve: 8000 triangles at the most segments (Roblox takes 20000)",
};
const std::string payload_line = "ok   mesh: Studio payload 1288 vertices, 1280 triangles, uvs per vertex";
const std::string spiral_line = "ok   mesh: a spiral never gets fewer segments than its turns need";

// Cell 0 of the view picture as drawn over `background`, exactly as the atlas draws it.
RgbaRows first_view_cell(const Params& look, BackgroundMode background) {
    const FxPipeline& fx = test_pipeline();  // makes the GL context current first
    // The target is the size of the whole atlas, but only the 256 x 256 cell at the origin is
    // drawn and read back, matching first_cell_of.
    FxTarget target = make_target(atlas_side);
    draw_cell(fx, target, fill_uniforms(look, 0.0f, background, true), CellRect{0, 0, 256, 256}, true);
    return read_rgba(target.texture.id(), 256, 256).value();
}

// Copies the top-left 256 x 256 cell out of an atlas that is atlas_side pixels wide; with a side
// of 1024, row y starts at byte y x 4096 and contributes 1024 bytes.
RgbaRows first_cell_of(const std::vector<std::uint8_t>& atlas) {
    RgbaRows cell;
    for (std::uint32_t y = 0; y < 256; ++y) {
        const auto row = atlas.begin() + std::ptrdiff_t(std::size_t(y) * atlas_side * 4);
        cell.insert(cell.end(), row, row + 256 * 4);
    }
    return cell;
}

TEST(SelfTestRun, AWorkingSystemPassesEveryCheckAndLeavesItsFiles) {
    // The nested folder does not exist, so the run has to create every missing level itself.
    const fs::path dir = fresh_path("self-test-run") / "nested" / "folder";
    const ProgramResult r = self_test(dir);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    // 127 = 114 preset lines + 4 link + 3 ribbon + 2 view + payload + spiral + ribbon round trip +
    // the RESULT line, and every line but the last starts with "ok".
    ASSERT_EQ(lines.size(), 127u) << r.out;
    EXPECT_EQ(count_starting(lines, "ok   "), 126u);
    EXPECT_EQ(lines.back(), "RESULT ALL OK");

    // Every line in its place: the presets in list order, then the link, the ribbons,
    // the view, the payload, the spiral and the ribbon round trip.
    const auto presets = builtin_presets();
    for (std::size_t p = 0; p < presets.size(); ++p) {
        const auto starts = preset_line_starts(presets[p].name);
        for (std::size_t k = 0; k < 6; ++k)
            EXPECT_TRUE(lines[p * 6 + k].starts_with("ok   " + starts[k])) << lines[p * 6 + k];
        // The round-trip line is compared whole, because empty parentheses mean no error text.
        EXPECT_EQ(lines[p * 6 + 5], "ok   " + presets[p].name + ": .lumfx round trip ()");
    }
    // After the presets come the link at 114 to 117, the ribbons at 118 to 120, the view at 121
    // and 122, then the payload, the spiral and the round trip at 123 to 125.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(lines[preset_lines + k], link_lines[k]);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(lines[preset_lines + 4 + k], ribbon_lines[k]);
    EXPECT_TRUE(lines[121].starts_with("ok   mesh view: the ribbon shows (")) << lines[121];
    EXPECT_TRUE(lines[122].starts_with("ok   mesh view: the R15 is drawn (")) << lines[122];
    EXPECT_EQ(lines[123], payload_line);
    EXPECT_EQ(lines[124], spiral_line);
    EXPECT_EQ(lines[125], "ok   mesh: the ribbon travels in the .lumfx");

    // 19 documents, 38 pictures and the ribbon's document.
    EXPECT_EQ(count_ending(dir, ".lumfx"), 20u);
    // Each preset writes two pictures, the atlas (_4x4) and the view, so 19 presets give 38; 58
    // entries in all means nothing else is in the folder.
    EXPECT_EQ(count_ending(dir, ".png"), 38u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 58);
    for (const char* name : {"campfire.lumfx", "campfire_4x4.png", "campfire_view.png", "toon_boom.lumfx",
                             "toon_boom_4x4.png", "toon_boom_view.png", "mesh_roundtrip.lumfx"})
        EXPECT_TRUE(fs::is_regular_file(dir / name)) << name;
    // The ribbon document must equal the first preset with mesh kind 1 and a 270-degree arc, field
    // for field.
    Params ring = presets.front();
    ring.mesh.kind = 1;
    ring.mesh.arc_deg = 270.0f;
    const auto roundtrip = load_document(dir / "mesh_roundtrip.lumfx");
    ASSERT_TRUE(roundtrip.has_value()) << roundtrip.error();
    EXPECT_TRUE(params_eq(*roundtrip, ring));

    for (std::size_t p = 0; p < presets.size(); ++p) {
        const Params& look = presets[p];
        const std::string stem = file_stem(look.name);
        const auto document = load_document(dir / (stem + ".lumfx"));
        ASSERT_TRUE(document.has_value()) << document.error();
        EXPECT_TRUE(params_eq(*document, look)) << look.name;

        // The straight-alpha atlas is what the lines measured.
        const auto atlas = read_png_file(dir / (stem + "_4x4.png"));
        ASSERT_TRUE(atlas) << atlas.error() << stem;
        ASSERT_EQ(atlas->width, atlas_side);
        ASSERT_EQ(atlas->height, atlas_side);
        // The sums and edge alpha are recomputed from the written file, so the printed numbers
        // must have been measured on exactly that atlas.
        const AlphaSums sums = alpha_sums(atlas->rgba);
        const std::string sum_list = "[" + std::to_string(sums[0]) + ", " + std::to_string(sums[1]) + ", " +
                                     std::to_string(sums[2]) + ", " + std::to_string(sums[3]) + "])";
        EXPECT_TRUE(lines[p * 6 + 1].ends_with(sum_list)) << lines[p * 6 + 1];
        EXPECT_TRUE(lines[p * 6 + 3].ends_with("(max edge alpha " + std::to_string(edge_alpha(atlas->rgba)) + ")"))
            << lines[p * 6 + 3];

        // The view picture stands on the ground the preview would use, not the other one.
        const auto view = read_png_file(dir / (stem + "_view.png"));
        ASSERT_TRUE(view) << view.error() << stem;
        ASSERT_EQ(view->width, atlas_side);
        // The chosen background must reproduce the view cell byte for byte, and the other must
        // differ, which proves the choice shows in the picture.
        const BackgroundMode chosen = view_background(look);
        const BackgroundMode other =
            chosen == BackgroundMode::Normal ? BackgroundMode::Additive : BackgroundMode::Normal;
        const RgbaRows cell = first_cell_of(view->rgba);
        EXPECT_EQ(max_byte_difference(cell, first_view_cell(look, chosen)), 0) << look.name;
        EXPECT_GT(max_byte_difference(cell, first_view_cell(look, other)), 0) << look.name;
        // Every fourth byte, starting at 3, is an alpha, so this requires the view picture to be
        // fully opaque.
        for (std::size_t i = 3; i < view->rgba.size(); i += 4) ASSERT_EQ(view->rgba[i], 255) << look.name;
    }
}

TEST(SelfTestRun, ABusyLinkPortIsOneFailedCheckInPlaceOfFour) {
    // Holding the link port for the whole test keeps the self-test's own link from binding to it.
    auto holder = listen_loopback(link_port, 1);
    ASSERT_TRUE(holder.has_value()) << holder.error();
    const fs::path dir = fresh_path("self-test-busy");
    const ProgramResult r = self_test(dir);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    // 124 = 127 - 4 + 1: the four link lines become a single FAIL line, and every other line still
    // appears.
    ASSERT_EQ(lines.size(), 124u) << r.out;
    EXPECT_EQ(count_starting(lines, "FAIL "), 1u);
    EXPECT_EQ(lines[preset_lines], "FAIL Studio link: port 7831 is busy (" + address_in_use_text() + ")");
    EXPECT_EQ(lines[preset_lines + 1], ribbon_lines[0]);
    EXPECT_EQ(lines.back(), "RESULT FAILED 1");
    // Pictures are still written when the link fails.
    EXPECT_EQ(count_ending(dir, ".png"), 38u);
}

TEST(SelfTestRun, AFolderThatIsAFileFailsEveryRoundTripAndWritesNoPicture) {
    const fs::path file = fresh_path("self-test-file");
    // The path is a 12-byte file, so nothing can be created below it.
    std::ofstream(file) << "not a folder";
    const ProgramResult r = self_test(file);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "");
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 127u) << r.out;

    const auto presets = builtin_presets();
    for (std::size_t p = 0; p < presets.size(); ++p) {
        const fs::path document = file / (file_stem(presets[p].name) + ".lumfx");
        // Each round trip fails with the document path followed by the system's text for a path
        // below a file.
        EXPECT_EQ(lines[p * 6 + 5], "FAIL " + presets[p].name + ": .lumfx round trip (" + document.string() +
                                        ": " + folder_below_a_file_text() + ")");
        for (std::size_t k = 0; k < 5; ++k) EXPECT_TRUE(lines[p * 6 + k].starts_with("ok   ")) << lines[p * 6 + k];
    }
    for (std::size_t k = preset_lines; k < 125; ++k) EXPECT_TRUE(lines[k].starts_with("ok   ")) << lines[k];
    EXPECT_EQ(lines[125], "FAIL mesh: the ribbon travels in the .lumfx");
    // 20 failures = 19 preset round trips + the ribbon round trip; every other line passes.
    EXPECT_EQ(lines[126], "RESULT FAILED 20");

    // Still the one file, untouched; the pictures that could not be written say nothing.
    EXPECT_TRUE(fs::is_regular_file(file));
    // 12 is the length of "not a folder", so the file was not rewritten.
    EXPECT_EQ(fs::file_size(file), 12u);
}

TEST(SelfTestRun, WithoutAGpuOnlyTheReasonIsPrinted) {
    const fs::path dir = fresh_path("self-test-no-gpu");
    // The exit code 2 and the empty stdout distinguish this case from a failed check; the folder
    // must not exist afterwards, so nothing was created before the GPU failure.
    const ProgramResult r = self_test(dir, no_gpu_env);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("FAIL no GPU adapter: ")) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n"));
    EXPECT_EQ(std::ranges::count(r.err, '\n'), 1);
    EXPECT_FALSE(fs::exists(dir));
}

TEST(LinkProbeGet, WithoutALinkTheBodyIsTheConnectError) {
    // With nothing listening on the link port, the probe's body is "ERR " followed by the system's
    // connection-refused text.
    EXPECT_EQ(link_probe_get("/tavrelin/id"), "ERR " + connection_refused_text());
}

}  // namespace
