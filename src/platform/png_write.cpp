#include "png_write.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>

#include "atomic_write.h"
#include "os_error.h"
#include "path_utf8.h"

namespace {

// Export settings: the cheap "up" filter with fast run-length zlib. Effect pictures
// (large transparent or dark areas, smooth gradients) encode several times faster
// than with libpng's defaults, in files about a sixth larger (figures in bench/).
constexpr int fast_zlib_level = 1;
constexpr int fast_filters = PNG_FILTER_UP;
constexpr int fast_strategy = Z_RLE;

struct Sink {
    std::FILE* file = nullptr;  // either a file
    std::string* memory = nullptr;  // or a buffer
    int write_errno = 0;
    char message[256] = {};
};

void on_error(png_structp png, png_const_charp msg) {
    auto* sink = static_cast<Sink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", msg);
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->memory) {
        sink->memory->append(reinterpret_cast<const char*>(data), length);
        return;
    }
    if (std::fwrite(data, 1, length, sink->file) != length) {
        sink->write_errno = errno;
        png_error(png, "write failed");
    }
}

void on_flush(png_structp png) {
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    if (sink->file) std::fflush(sink->file);
}

// Plain C control flow only between setjmp and the end: longjmp skips destructors.
// Returns false with sink->message (or sink->write_errno) set on failure.
// `fast`: the export settings; otherwise libpng's defaults, with `zlib_level` when >= 0.
bool encode(Sink* sink, std::uint32_t width, std::uint32_t height, const std::uint8_t* rgba,
            bool fast, int zlib_level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_error, on_warning);
    if (!png) {
        std::snprintf(sink->message, sizeof sink->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, on_write, on_flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (fast) {
        png_set_compression_level(png, fast_zlib_level);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, fast_filters);
        png_set_compression_strategy(png, fast_strategy);
    } else if (zlib_level >= 0) {
        png_set_compression_level(png, zlib_level);
    }
    png_write_info(png, info);
    const std::size_t stride = std::size_t(width) * 4;
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, rgba + stride * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string size_error(std::uint32_t width, std::uint32_t height, std::size_t bytes) {
    return "picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels needs " + std::to_string(std::uint64_t(width) * height * 4) +
           " bytes, got " + std::to_string(bytes);
}

}  // namespace

std::expected<std::string, std::string> encode_png(std::uint32_t width, std::uint32_t height,
                                                   std::span<const std::uint8_t> rgba,
                                                   int zlib_level, bool fast) {
    if (rgba.size() != std::uint64_t(width) * height * 4)
        return std::unexpected(size_error(width, height, rgba.size()));
    std::string out;
    Sink sink;
    sink.memory = &out;
    if (!encode(&sink, width, height, rgba.data(), fast, zlib_level))
        return std::unexpected(std::string(sink.message));
    return out;
}

std::expected<void, std::string> write_png(const std::string& path, std::uint32_t width,
                                           std::uint32_t height,
                                           std::span<const std::uint8_t> rgba) {
    // Encoded whole first, then written in one step: a write that fails part-way leaves
    // the picture that was there before.
    auto png = encode_png(width, height, rgba, -1, true);
    if (!png) return std::unexpected(file_error(path, png.error()));
    return write_file_atomic(path_from_utf8(path), *png);
}
