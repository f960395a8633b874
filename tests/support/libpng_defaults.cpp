/*
 * Encodes RGBA rows as a PNG held in a string, using libpng's default compression and filtering,
 * as a reference for comparison. libpng calls the write callback to append each chunk of output to
 * that string.
 */
#include "support/libpng_defaults.h"

#include <png.h>

#include <cstdlib>

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

}  // namespace

std::string libpng_defaults_png(std::uint32_t width, std::uint32_t height, std::span<const std::uint8_t> rgba) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, and the process then aborts.
    if (!png || !info || setjmp(png_jmpbuf(png))) std::abort();  // only out of memory
    png_set_write_fn(png, &out, append_bytes, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, rgba.data() + std::size_t(width) * 4 * y);
    // png_write_end writes the closing chunk, so `out` is complete only after this call.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
