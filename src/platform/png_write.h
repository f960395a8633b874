#pragma once
// Writing 8-bit RGBA pictures as PNG files.
#include <cstdint>
#include <expected>
#include <span>
#include <string>

// How rows are filtered before compression.
enum class PngFilter {
    // Per picture, whichever of None and Up compresses a sample of the rows better:
    // flipbooks of small cells repeat their exact colours, which deflate finds best
    // unfiltered; large smooth pictures (stills, reel frames) shrink best as differences
    // from the row above.
    Sampled,
    None,
    Up,
};

// The export settings (figures in bench/gpu/png_bench.cpp): fast enough that an export
// never waits on the encoder, and smaller than libpng's defaults on effect pictures.
struct PngSettings {
    PngFilter filter = PngFilter::Sampled;
    int level = 1;  // libdeflate's compression level, 0 to 12
};

// The PNG file of width x height RGBA rows (top row first, tightly packed): colour type
// RGBA, 8 bits, no interlacing, no other chunks. Fails when `rgba` does not hold
// exactly width x height x 4 bytes or a side is 0 or above 2^31 - 1. Each calling thread
// keeps its working memory (about twice the largest picture's bytes) for its next picture.
std::expected<std::string, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba,
                                                   PngSettings settings = {});

// Encodes as above and writes the file to `path`, replacing it in one step
// (write_file_atomic): a failed write leaves the old file whole. Fails with
// "<path>: <reason>" when the picture cannot be encoded or the file cannot be written.
std::expected<void, std::string> write_png(const std::string& path, std::uint32_t width,
                                           std::uint32_t height,
                                           std::span<const std::uint8_t> rgba);
