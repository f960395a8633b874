// The sheet and the reel, end to end through the real executable.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "main/batch_render.h"
#include "presets/builtin_presets.h"
#include "support/file_bytes.h"
#include "support/gpu_test_support.h"
#include "support/png_read.h"
#include "support/run_program.h"
#include "support/system_error_texts.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own folder under the test output root, removed first so files left from an
// earlier run cannot satisfy the checks.
fs::path fresh_dir(const std::string& name) {
    fs::path dir = fs::path(TAVRELIN_TEST_OUT) / name;
    fs::remove_all(dir);
    return dir;
}

// env sets variables for the child only; the tests below pass no_gpu_env to make the GPU unusable.
ProgramResult tavrelin(const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env = {}) {
    return run_program(TAVRELIN_EXE, args, env);
}

// The opaque dark colour expected at every sheet cell's corner and at every reel pixel outside the
// tiles.
constexpr Rgba ground{8, 7, 10, 255};

TEST(Sheet, DefaultCampfireSheet) {
    const fs::path out = fresh_dir("sheet-default");
    fs::create_directories(out);
    const std::string file = (out / "sheet.png").string();
    const ProgramResult r = tavrelin({"--sheet", "Campfire", file});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The defaults are a 360 px cell in an 8 x 8 grid, so there are 64 frames and the sheet is 8 x
    // 360 = 2880 px on each side.
    EXPECT_EQ(r.out, "Campfire: 64 frames, 360 px, loop 2 s\n");
    EXPECT_EQ(r.err, "");
    const auto png = read_png_file(file);
    ASSERT_TRUE(png) << png.error();
    ASSERT_EQ(png->width, 2880u);
    ASSERT_EQ(png->height, 2880u);
    for (std::uint32_t cell = 0; cell < 64; ++cell) {
        // Cells run left to right, then top to bottom: cell 10 starts at x 2 x 360 = 720, y 1 x
        // 360 = 360.
        const std::uint32_t x0 = (cell % 8) * 360, y0 = (cell / 8) * 360;
        // Opaque, the ground at the cell's corner, a flame inside.
        EXPECT_EQ(pixel_at(png->rgba, 2880, x0, y0), ground) << cell;
        // The point (180, 220) inside the cell only has to differ from the ground, not match a
        // given colour.
        EXPECT_NE(pixel_at(png->rgba, 2880, x0 + 180, y0 + 220), ground) << cell;
    }
    // Byte 3 and every fourth byte after it is alpha, so this checks that the whole sheet is
    // opaque.
    for (std::size_t i = 3; i < png->rgba.size(); i += 4) ASSERT_EQ(png->rgba[i], 255);
}

TEST(Sheet, FrameZeroIsTheTopLeftCellAtTimeZero) {
    const fs::path out = fresh_dir("sheet-frames");
    fs::create_directories(out);
    const std::string file = (out / "s.png").string();
    // A 96 px cell in a 2 x 2 grid gives 4 frames and a sheet 192 px wide.
    const ProgramResult r = tavrelin({"--sheet", "Triple Slash", file, "96", "2"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Triple Slash: 4 frames, 96 px, loop 0.7 s\n");
    const auto png = read_png_file(file);
    ASSERT_TRUE(png) << png.error();
    ASSERT_EQ(png->width, 192u);

    const FxPipeline& pipeline = test_pipeline();
    // The check relies on entry 10 of builtin_presets being the preset named on the command line.
    Params look = builtin_presets()[10];
    for (std::uint32_t j = 0; j < 4; ++j) {
        FxTarget target = make_target(96);
        draw_cell(pipeline, target,
                  fill_uniforms(look, float(j) / 4.0f * 0.7f, BackgroundMode::DarkGround, true),
                  CellRect{0, 0, 96, 96}, true);
        const RgbaRows expected = read_rgba(target.texture.id(), 96, 96).value();
        int worst = 0;
        for (std::uint32_t y = 0; y < 96; ++y)
            for (std::uint32_t x = 0; x < 96; ++x)
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(int(pixel_at(png->rgba, 192, (j % 2) * 96 + x, (j / 2) * 96 + y)[c]) -
                                                     int(pixel_at(expected, 96, x, y)[c])));
        // The executable's PNG may differ from this in-test render by at most one per channel.
        EXPECT_LE(worst, 1) << "frame " << j;
    }
}

TEST(Sheet, OneCellAndShortLoops) {
    const fs::path out = fresh_dir("sheet-one");
    fs::create_directories(out);
    const std::string file = (out / "one.png").string();
    // A grid of 1 makes a one-frame sheet that is just the 256 px cell.
    const ProgramResult r = tavrelin({"--sheet", "Crescent Strike", file, "256", "1"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "Crescent Strike: 1 frames, 256 px, loop 0.5 s\n");
    EXPECT_EQ(read_png_file(file).value().width, 256u);
}

TEST(Sheet, RefusalsComeBeforeAnyGpuWork) {
    const fs::path out = fresh_dir("sheet-refused");
    fs::create_directories(out);
    const std::string file = (out / "x.png").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Preset names must match exactly, so case and a trailing space both count. The last case
    // multiplies to 18446744065119617025, which only a 64-bit product can hold. 8 x 1025 = 8200 is
    // the smallest overshoot of 8192 for this grid.
    const Case cases[] = {
        {{"--sheet", "campfire", file}, "no preset campfire\n"},
        {{"--sheet", "Campfire ", file}, "no preset Campfire \n"},
        {{"--sheet", "Campfire", file, "360", "0"}, "sheet: the grid side must be at least 1\n"},
        {{"--sheet", "Campfire", file, "0", "8"}, "sheet: the cell size must be at least 1\n"},
        {{"--sheet", "Campfire", file, "1025", "8"},
         "sheet: 8 x 1025 px = 8200 px is larger than the largest texture side (8192 px)\n"},
        {{"--sheet", "Campfire", file, "4294967295", "4294967295"},
         "sheet: 4294967295 x 4294967295 px = 18446744065119617025 px is larger than the largest "
         "texture side (8192 px)\n"},
    };
    for (const Case& c : cases) {
        // The GPU is made unusable: these must fail before it is asked for.
        const ProgramResult r = tavrelin(c.args, no_gpu_env);
        EXPECT_EQ(r.exit_code, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // None of the refused runs may create the output file.
    EXPECT_FALSE(fs::exists(file));
}

TEST(BatchModes, WithoutAGpuExitTwo) {
    const fs::path out = fresh_dir("no-gpu");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--sheet", "Campfire", (out / "s.png").string()},
          std::vector<std::string>{"--reel", (out / "reel").string()}}) {
        const ProgramResult r = tavrelin(args, no_gpu_env);
        EXPECT_EQ(r.exit_code, 2) << args[0];
        EXPECT_EQ(r.out, "");
        // rfind starting at 0 returning 0 means the error text begins with this prefix; the
        // newline count then requires exactly one line.
        EXPECT_EQ(r.err.rfind("no GPU adapter: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
    EXPECT_FALSE(fs::exists(out / "s.png"));
}

TEST(BatchModes, FileErrorsNameThePath) {
    // The folder does not exist at the root, so the error line must be the path, a colon and the
    // system's text for a missing folder.
    const std::string file = "/nonexistent-folder/s.png";
    ProgramResult r = tavrelin({"--sheet", "Campfire", file, "64", "1"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, file + ": " + no_such_folder_text() + "\n");
    EXPECT_EQ(r.out, "");

    // A reel folder below a plain file cannot be made: the first frame fails.
    const fs::path out = fresh_dir("reel-blocked");
    fs::create_directories(out);
    std::ofstream(out / "file") << "x";
    const std::string folder = (out / "file" / "reel").string();
    r = tavrelin({"--reel", folder});
    EXPECT_EQ(r.exit_code, 1);
    // The reported path is the first frame, 0000.png, inside the folder that could not be created.
    EXPECT_EQ(r.err, (fs::path(folder) / "0000.png").string() + ": " + folder_below_a_file_text() + "\n");
    EXPECT_EQ(r.out, "");
}

#ifndef _WIN32  // the file-size limit that the started programs inherit: POSIX only
// The file-size limit of this process, and so of the programs it starts, for one scope.
class FileSizeLimit {
public:
    // Only the soft limit changes; the hard limit comes from old_, and the destructor restores
    // both values.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

// A write that fails part-way (a full disk, or here the file-size limit) is an error
// like any other, and leaves no half-written picture: the old sheet stays whole and the
// reel's folder stays empty.
TEST(BatchModes, FailedWritesLeaveNoHalfWrittenPictures) {
    const fs::path out = fresh_dir("size-limit");
    fs::create_directories(out / "reel");
    const std::string sheet = (out / "s.png").string();
    // The first sheet is written with no limit; its bytes are what the failed run later must leave
    // untouched.
    ASSERT_EQ(tavrelin({"--sheet", "Campfire", sheet, "32", "2"}).exit_code, 0);
    const std::string old_sheet = read_bytes(sheet);

    ProgramResult big_sheet, reel;
    {
        // Children started in this scope inherit a 16 KiB file-size limit, which is lifted when
        // limit is destroyed at the closing brace, before the checks.
        const FileSizeLimit limit(16 * 1024);
        big_sheet = tavrelin({"--sheet", "Campfire", sheet, "256", "2"});
        reel = tavrelin({"--reel", (out / "reel").string()});
    }
    EXPECT_EQ(big_sheet.exit_code, 1);
    EXPECT_EQ(big_sheet.err, sheet + ": File too large (os error 27)\n");
    EXPECT_EQ(big_sheet.out, "");
    EXPECT_TRUE(read_bytes(sheet) == old_sheet) << "the old sheet was damaged";
    // Exactly two entries, the old sheet and the reel folder, so no temporary or partial file is
    // left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 2);

    EXPECT_EQ(reel.exit_code, 1);
    EXPECT_EQ(reel.err, (out / "reel" / "0000.png").string() + ": File too large (os error 27)\n");
    EXPECT_EQ(reel.out, "");
    // Not even the first frame's file may remain after its write fails.
    EXPECT_TRUE(fs::is_empty(out / "reel"));
}
#endif

#ifndef _WIN32  // a named pipe in a folder, and a program that may hang: POSIX only
// A pipe that nobody reads is an error like any other file error, at once: the run does
// not wait for a reader.
TEST(BatchModes, APipeNobodyReadsFailsAtOnce) {
    const fs::path out = fresh_dir("pipe-target");
    fs::create_directories(out);
    const std::string pipe = (out / "p.png").string();
    // The expected message is the ENXIO text, the error a non-blocking open for writing gets on a
    // FIFO that no process has open for reading.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::vector<std::string> runs[] = {
        {"--sheet", "Campfire", pipe, "16", "1"},
        {"--mesh-shot", "Campfire", pipe},
    };
    for (const std::vector<std::string>& args : runs) {
        RunningProgram run(TAVRELIN_EXE, args);
        ASSERT_TRUE(run.started());
        // The bounded wait makes a program blocked on the FIFO fail the test instead of hanging
        // it; no result means it did not end in time.
        const std::optional<ProgramResult> r = run.wait(120);
        ASSERT_TRUE(r) << args[0] << " waited for a reader";
        EXPECT_EQ(r->exit_code, 1) << args[0];
        EXPECT_EQ(r->err, pipe + ": No such device or address (os error 6)\n") << args[0];
        EXPECT_EQ(r->out, "") << args[0];
    }
    // The FIFO itself must still be there, not replaced by a regular file.
    EXPECT_TRUE(fs::is_fifo(pipe));
}
#endif

// The reel's tile k of a frame equals the preset drawn alone at that time.
void expect_tiles(const RgbaPicture& frame, const ReelGroup& group, float time) {
    // Tile k is a 400 px square at x = 20 + 420k, y = 160, so tile 2 starts at x 860.
    const FxPipeline& pipeline = test_pipeline();
    const auto presets = builtin_presets();
    for (std::size_t k = 0; k < 3; ++k) {
        const auto it = std::find_if(presets.begin(), presets.end(),
                                     [&](const Params& p) { return p.name == group[k]; });
        ASSERT_NE(it, presets.end());
        FxTarget target = make_target(400);
        draw_cell(pipeline, target, fill_uniforms(*it, time, BackgroundMode::DarkGround, true),
                  CellRect{0, 0, 400, 400}, true);
        const RgbaRows tile = read_rgba(target.texture.id(), 400, 400).value();
        int worst = 0;
        // Only every third pixel in each direction is compared, which keeps the check short.
        for (std::uint32_t y = 0; y < 400; y += 3)
            for (std::uint32_t x = 0; x < 400; x += 3)
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(int(pixel_at(frame.rgba, 1280, 20 + 420 * std::uint32_t(k) + x, 160 + y)[c]) -
                                                     int(pixel_at(tile, 400, x, y)[c])));
        EXPECT_LE(worst, 1) << group[k];
    }
}

bool outside_tiles(std::uint32_t x, std::uint32_t y) {
    // The tiles cover rows 160 to 559 and columns 20 to 419, 440 to 839 and 860 to 1259;
    // everything else must be ground.
    if (y < 160 || y >= 560) return true;
    for (std::uint32_t k = 0; k < 3; ++k)
        if (x >= 20 + 420 * k && x < 420 + 420 * k) return false;
    return true;
}

TEST(Reel, ThreeHundredSixtyFramesIntoANewNestedFolder) {
    const fs::path root = fresh_dir("reel");
    const std::string folder = (root / "a" / "b").string();
    const ProgramResult r = tavrelin({"--reel", folder});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "reel: 360 frames in " + folder + "\n");
    EXPECT_EQ(r.err, "");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 360u);
    // These frames sit at the start, at each side of the quarter points 90, 180 and 270, and at
    // the end.
    for (int frame : {0, 1, 89, 90, 179, 180, 270, 359}) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", frame);
        const auto png = read_png_file(fs::path(folder) / name);
        ASSERT_TRUE(png) << png.error() << name;
        ASSERT_EQ(png->width, 1280u);
        ASSERT_EQ(png->height, 720u);
        for (std::uint32_t y = 0; y < 720; ++y)
            for (std::uint32_t x = 0; x < 1280; ++x) {
                const Rgba p = pixel_at(png->rgba, 1280, x, y);
                ASSERT_EQ(p[3], 255) << name << " " << x << "," << y;
                if (outside_tiles(x, y)) {
                    ASSERT_EQ(p, ground) << name << " " << x << "," << y;
                }
            }
        // At 90 frames per group, frame 90 must start group 1 at time zero, and frame 359 is group
        // 3's frame 89, at 89/30 s.
        if (frame == 90) expect_tiles(*png, reel_groups[1], 0.0f);
        if (frame == 359) expect_tiles(*png, reel_groups[3], 89.0f / 30.0f);
    }
}

}  // namespace
