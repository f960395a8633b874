/*
 * Decodes PNG bytes with libpng's simplified API: read the header from memory, ask for RGBA, then
 * fill a buffer sized to match.
 */
#include "platform/png_decode.h"

#include <png.h>

std::expected<RgbaPicture, std::string> decode_png(std::span<const std::uint8_t> bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::unexpected(std::string(image.message));
    // Set before PNG_IMAGE_SIZE, so the buffer holds four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    RgbaPicture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    // Row stride 0 means tightly packed rows.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::unexpected(std::string(image.message));
    }
    return picture;
}
