#pragma once
// Writing 8-bit RGBA pictures as PNG files.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>

// How rows are filtered before compression.
enum class PngFilter {
    // Per picture, whichever of the ways below compresses best a sample of the rows that
    // differ from the row above, spread over the picture: flipbooks of small cells repeat
    // their exact colours, which deflate finds best unfiltered; smooth pictures (stills,
    // reel frames, large cells) shrink best as differences from their neighbours, and
    // which neighbours differs from effect to effect and sometimes from row to row.
    Sampled,
    // One of PNG's filters on every row.
    None,
    Sub,
    Up,
    Average,
    Paeth,
    // Per row, the filter whose bytes, read as signed numbers, sum smallest in magnitude
    // (libpng's own choice), with Up's sum counted at four fifths: its bytes often repeat
    // those of the row above (an even ground, a vertical gradient), which deflate finds as
    // matches and the sum does not see.
    Adaptive,
};

// The export settings (figures in bench/gpu/png_bench.cpp): an effect picture's file is
// no larger than libpng's defaults make it, at a few times libpng's speed.
struct PngSettings {
    PngFilter filter = PngFilter::Sampled;
    int level = 5;  // libdeflate's compression level, 0 to 12
    // The level instead for a picture filtered as differences (any filter but None) of
    // which at most five rows in eight differ from the row above, such as a reel frame on
    // its ground: there level 5 leaves the differences larger than libpng's zlib does, and
    // with few rows to search the deeper level stays affordable.
    int repetitive_level = 7;
};

// The PNG file of width x height RGBA rows (top row first, tightly packed): colour type
// RGBA, 8 bits, no interlacing, no other chunks. Fails when `rgba` does not hold
// exactly width x height x 4 bytes or a side is 0 or above 2^31 - 1. The working memory
// (about twice the picture's bytes) comes from a pool kept for later pictures, one set for
// each encoding that runs at the same time.
std::expected<std::string, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba,
                                                   PngSettings settings = {});

// Encodes as above and writes the file to `path`, replacing it in one step
// (write_file_atomic): a failed write leaves the old file whole. Fails with
// "<path>: <reason>" (the path in UTF-8) when the picture cannot be encoded or the file
// cannot be written.
std::expected<void, std::string> write_png(const std::filesystem::path& path, std::uint32_t width,
                                           std::uint32_t height, std::span<const std::uint8_t> rgba);
