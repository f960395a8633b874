#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/child_process.h"
#include "support/png_read.h"
#include "platform/path_utf8.h"
#include "platform/png_write.h"
#include "support/run_program.h"
#include "support/system_error_texts.h"

namespace {

std::vector<std::uint8_t> gradient(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 7 + i / 4093);
    return rgba;
}

// Noise hardly compresses: its PNG is about as large as its pixels.
std::vector<std::uint8_t> noise(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4);
    std::uint32_t state = 12345;
    for (std::uint8_t& byte : rgba) {
        state = state * 1664525u + 1013904223u;
        byte = std::uint8_t(state >> 24);
    }
    return rgba;
}

// A large smooth picture, like a still: neighbouring pixels differ by a step or two, and
// no row repeats another.
std::vector<std::uint8_t> smooth(std::uint32_t side) {
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * side + x) * 4];
            p[0] = std::uint8_t((x * x + 2 * y * y) >> 8);
            p[1] = std::uint8_t((3 * x * y) >> 9);
            p[2] = std::uint8_t((y * y + x * 300) >> 8);
            p[3] = std::uint8_t(255 - ((x * x + y * y) >> 11));
        }
    return rgba;
}

// Pixels drawn at random from a few exact colours, like small flipbook cells of one ramp.
std::vector<std::uint8_t> few_colours(std::uint32_t side) {
    std::mt19937 rng(5);
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        const std::uint32_t c = rng() % 12;
        rgba[i] = std::uint8_t(20 * c), rgba[i + 1] = std::uint8_t(255 - 17 * c);
        rgba[i + 2] = std::uint8_t(9 * c), rgba[i + 3] = std::uint8_t(c * c);
    }
    return rgba;
}

std::string out_file(const char* name) {
    return (std::filesystem::path(TAVRELIN_TEST_OUT) / name).string();
}

void save(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// libpng reads the file as a width x height picture of exactly these pixels.
void expect_file_holds(const std::string& file, std::uint32_t w, std::uint32_t h,
                       const std::vector<std::uint8_t>& rgba) {
    const auto png = read_png_file(file);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->width, w);
    EXPECT_EQ(png->height, h);
    EXPECT_EQ(png->rgba, rgba);
}

TEST(PngWrite, RoundTripsEveryByteTopRowFirst) {
    const std::string file = out_file("png-roundtrip.png");
    for (auto [w, h] : {std::pair{1u, 1u}, std::pair{37u, 5u}, std::pair{300u, 200u}}) {
        const auto rgba = gradient(w, h);
        ASSERT_TRUE(write_png(file, w, h, rgba).has_value());
        expect_file_holds(file, w, h, rgba);
    }
}

constexpr PngFilter every_filter[] = {PngFilter::Sampled, PngFilter::None,  PngFilter::Sub,     PngFilter::Up,
                                      PngFilter::Average, PngFilter::Paeth, PngFilter::Adaptive};

// Every filter at the quickest level and the export's: libpng and pngcheck read each
// file, and it decodes to the exact pixels. Sizes include pictures narrower than a pixel
// to the left, odd widths (rows that are not a whole number of vector blocks), pictures
// lower than a sample band and one tall enough for the bands to lie apart; noise meets
// every case of the Paeth predictor and the extremes of each filter's arithmetic.
TEST(PngWrite, EverySettingGivesAValidFileOfTheExactPixels) {
    const std::string file = out_file("png-settings.png");
    for (auto [w, h] : {std::pair{1u, 1u}, std::pair{3u, 7u}, std::pair{37u, 300u}, std::pair{256u, 129u}}) {
        for (const auto& [kind, rgba] : {std::pair{"gradient", gradient(w, h)}, std::pair{"noise", noise(w, h)}}) {
            for (PngFilter filter : every_filter) {
                for (int level : {1, PngSettings{}.level}) {
                    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + " " + kind + ", filter " +
                                 std::to_string(int(filter)) + ", level " + std::to_string(level));
                    auto png = encode_png(w, h, rgba, {filter, level});
                    ASSERT_TRUE(png.has_value()) << png.error();
                    save(file, *png);
#ifndef _WIN32  // pngcheck is a Linux program
                    const ProgramResult check = run_program("/usr/bin/env", {"pngcheck", "-q", file});
                    EXPECT_EQ(check.exit_code, 0) << check.out << check.err;
#endif
                    expect_file_holds(file, w, h, rgba);
                }
            }
        }
    }
}

// Rows of a smooth ramp whose slope changes from row to row at random: each row is
// best told as differences from its left neighbour.
std::vector<std::uint8_t> ramps(std::uint32_t side) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    for (std::uint32_t y = 0; y < side; ++y) {
        const std::uint32_t slope = rng() % 64, start = rng() % 256;
        for (std::uint32_t x = 0; x < side; ++x)
            for (std::uint32_t c = 0; c < 4; ++c)
                rgba[(std::size_t(y) * side + x) * 4 + c] = std::uint8_t(start + (slope + c) * x / 16);
    }
    return rgba;
}

// An even ground with one band of rows near the top (8 to 71) in which each column's
// colour steps by one from row to row: best told as differences from the row above, and
// missed by bands spread over all the rows, which meet only the ground.
std::vector<std::uint8_t> columns_on_ground(std::uint32_t side) {
    constexpr std::uint8_t ground[] = {8, 7, 10, 255};
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x)
            for (std::uint32_t c = 0; c < 4; ++c) {
                const std::uint32_t column = (x * 2654435761u) >> (8 + 4 * c);
                rgba[(std::size_t(y) * side + x) * 4 + c] = y >= 8 && y < 72 ? std::uint8_t(column + y) : ground[c];
            }
    return rgba;
}

// The sampled choice makes the smallest file that any one way of filtering makes (within
// half a per cent: near ties are a sample's call), for kinds of picture that favour
// different ways; not only None and Up win. All at one level, whatever the rows.
TEST(PngWrite, SampledFilterMakesTheSmallestFileForEachKindOfPicture) {
    const std::uint32_t side = 512;
    const int level = PngSettings{}.level;
    std::vector<PngFilter> winners;
    for (const auto& [name, rgba] : {std::pair{"smooth", smooth(side)}, std::pair{"few colours", few_colours(side)},
                                     std::pair{"ramps", ramps(side)},
                                     std::pair{"columns on a ground", columns_on_ground(side)}}) {
        SCOPED_TRACE(name);
        const std::size_t sampled = encode_png(side, side, rgba, {PngFilter::Sampled, level, level}).value().size();
        std::size_t smallest = SIZE_MAX;
        PngFilter winner = PngFilter::Sampled;
        std::string sizes;
        for (PngFilter filter : every_filter) {
            if (filter == PngFilter::Sampled) continue;
            const std::size_t size = encode_png(side, side, rgba, {filter, level, level}).value().size();
            sizes += " " + std::to_string(size);
            if (size < smallest) smallest = size, winner = filter;
        }
        EXPECT_LE(double(sampled), double(smallest) * 1.005)
            << "sampled " << sampled << "; None, Sub, Up, Average, Paeth, per row:" << sizes;
        winners.push_back(winner);
    }
    // A smooth picture's rows are nearly all Paeth's, so per row and Paeth alone come out
    // within bytes of each other.
    EXPECT_THAT(winners[0], testing::AnyOf(PngFilter::Paeth, PngFilter::Adaptive));
    EXPECT_EQ(winners[1], PngFilter::None);
    EXPECT_EQ(winners[2], PngFilter::Sub);
}

// A filter that leaves differences, on a picture of which at most five rows in eight
// differ from the row above, compresses at the deeper level; None, or more differing
// rows, keep the usual one. An impossible deeper level shows which is asked for.
TEST(PngWrite, MostlyRepeatedRowsTakeTheDeeperLevelUnlessUnfiltered) {
    constexpr std::uint32_t width = 16, height = 8;
    // The first `differing` rows of a gradient, then copies of the last of them.
    const auto picture = [&](std::uint32_t differing) {
        std::vector<std::uint8_t> rgba = gradient(width, height);
        const std::size_t n = width * 4;
        for (std::uint32_t y = differing; y < height; ++y)
            std::copy_n(rgba.begin() + std::ptrdiff_t(n * (differing - 1)), n, rgba.begin() + std::ptrdiff_t(n * y));
        return rgba;
    };
    struct Case {
        const char* what;
        std::uint32_t differing;
        PngFilter filter;
        bool deeper;
    };
    const Case cases[] = {
        {"5 of 8 rows differ, Paeth", 5, PngFilter::Paeth, true},
        {"6 of 8 rows differ, Paeth", 6, PngFilter::Paeth, false},
        {"1 of 8 rows differs, Up", 1, PngFilter::Up, true},
        {"5 of 8 rows differ, per row", 5, PngFilter::Adaptive, true},
        {"5 of 8 rows differ, None", 5, PngFilter::None, false},
        {"1 of 8 rows differs, None", 1, PngFilter::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto png = encode_png(width, height, picture(c.differing), {c.filter, 5, 13});
        if (c.deeper) {
            ASSERT_FALSE(png.has_value());
            EXPECT_EQ(png.error(), "no PNG compressor at level 13");
        } else {
            EXPECT_TRUE(png.has_value());
        }
    }
}

TEST(PngWrite, PicturesPngCannotHoldAreRefused) {
    const std::vector<std::uint8_t> none;
    EXPECT_EQ(encode_png(0, 0, none).error(), "a PNG picture of 0 x 0 pixels cannot be written");
    EXPECT_EQ(encode_png(0, 5, none).error(), "a PNG picture of 0 x 5 pixels cannot be written");
    EXPECT_EQ(encode_png(2, 2, gradient(2, 2), {PngFilter::None, 13}).error(),
              "no PNG compressor at level 13");
    EXPECT_EQ(encode_png(2, 2, gradient(2, 1)).error(), "picture of 2 x 2 pixels needs 16 bytes, got 8");

    const std::string file = out_file("png-empty.png");
    std::filesystem::remove(file);
    EXPECT_EQ(write_png(file, 0, 3, none).error(), file + ": a PNG picture of 0 x 3 pixels cannot be written");
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PngWrite, ErrorsNameThePath) {
    const auto rgba = gradient(4, 4);
    auto missing = write_png("/nonexistent-folder/x.png", 4, 4, rgba);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "/nonexistent-folder/x.png: " + no_such_folder_text());

    const std::string file = out_file("png-short.png");
    auto short_rows = write_png(file, 4, 5, rgba);
    ASSERT_FALSE(short_rows.has_value());
    EXPECT_EQ(short_rows.error().rfind(file + ": ", 0), 0u) << short_rows.error();

    if (std::filesystem::exists("/dev/full")) {
        auto full = write_png("/dev/full", 64, 64, gradient(64, 64));
        ASSERT_FALSE(full.has_value());
        EXPECT_EQ(full.error(), "/dev/full: No space left on device (os error 28)");
    }
}

// Paths are the system's own (wide on Windows), so any name is written, and an error
// names the path in UTF-8.
TEST(PngWrite, WritesUnderAnyNameAndNamesItInUtf8) {
    const std::filesystem::path dir = std::filesystem::path(TAVRELIN_TEST_OUT) / path_from_utf8("png-Café ☕");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / path_from_utf8("Flamme é.png");
    ASSERT_TRUE(write_png(file, 4, 4, gradient(4, 4)).has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));

    const std::filesystem::path missing = dir / path_from_utf8("nö") / "x.png";
    EXPECT_EQ(write_png(missing, 4, 4, gradient(4, 4)).error(), path_to_utf8(missing) + ": " + no_such_folder_text());
    EXPECT_NE(path_to_utf8(missing).find("Café ☕"), std::string::npos);
}

#ifndef _WIN32  // a file-size limit set in a forked child: POSIX only
// A write that fails part-way (here at the file-size limit) is reported and leaves the
// picture that was there before, whole, and nothing else.
TEST(PngWrite, FailedWriteKeepsThePreviousPicture) {
    const std::filesystem::path dir = std::filesystem::path(TAVRELIN_TEST_OUT) / "png-keep";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "keep.png").string();
    const auto old_rgba = gradient(16, 16);
    ASSERT_TRUE(write_png(file, 16, 16, old_rgba).has_value());

    const ChildResult child = run_in_child([&] {
        std::signal(SIGXFSZ, SIG_IGN);  // as the program does
        limit_file_size(16 * 1024);
        auto written = write_png(file, 256, 256, noise(256, 256));
        return written ? std::string("written") : written.error();
    });
    EXPECT_EQ(child.report, file + ": File too large (os error 27)") << describe(child);
    const auto png = read_png_file(file);
    ASSERT_TRUE(png) << png.error();
    EXPECT_EQ(png->rgba, old_rgba);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}
#endif

}  // namespace
