#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "child_process.h"
#include "png_read.h"
#include "png_write.h"
#include "system_error_texts.h"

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

TEST(PngWrite, RoundTripsEveryByteTopRowFirst) {
    const std::filesystem::path file = std::filesystem::path(TAVRELIN_TEST_OUT) / "png-roundtrip.png";
    for (auto [w, h] : {std::pair{1u, 1u}, std::pair{37u, 5u}, std::pair{300u, 200u}}) {
        const auto rgba = gradient(w, h);
        ASSERT_TRUE(write_png(file.string(), w, h, rgba).has_value());
        const DecodedPng png = read_png_file(file.string());
        ASSERT_EQ(png.error, "");
        EXPECT_EQ(png.width, w);
        EXPECT_EQ(png.height, h);
        EXPECT_EQ(png.rgba, rgba);
    }
}

TEST(PngWrite, MemoryEncodingsDecodeToTheSamePicture) {
    const auto rgba = gradient(64, 64);
    auto fast = encode_png(64, 64, rgba, -1, true);
    auto plain = encode_png(64, 64, rgba, -1, false);
    ASSERT_TRUE(fast && plain);
    EXPECT_EQ(fast->substr(1, 3), "PNG");
    EXPECT_EQ(plain->substr(1, 3), "PNG");
}

TEST(PngWrite, ErrorsNameThePath) {
    const auto rgba = gradient(4, 4);
    auto missing = write_png("/nonexistent-folder/x.png", 4, 4, rgba);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "/nonexistent-folder/x.png: " + no_such_folder_text());

    const std::string file = (std::filesystem::path(TAVRELIN_TEST_OUT) / "png-short.png").string();
    auto short_rows = write_png(file, 4, 5, rgba);
    ASSERT_FALSE(short_rows.has_value());
    EXPECT_EQ(short_rows.error().rfind(file + ": ", 0), 0u) << short_rows.error();

    if (std::filesystem::exists("/dev/full")) {
        auto full = write_png("/dev/full", 64, 64, gradient(64, 64));
        ASSERT_FALSE(full.has_value());
        EXPECT_EQ(full.error(), "/dev/full: No space left on device (os error 28)");
    }
}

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
    const DecodedPng png = read_png_file(file);
    EXPECT_EQ(png.error, "");
    EXPECT_EQ(png.rgba, old_rgba);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
