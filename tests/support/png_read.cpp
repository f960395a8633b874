#include "support/png_read.h"

#include <png.h>

#include <cstring>

DecodedPng read_png_file(const std::string& path) {
    DecodedPng out;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        out.error = image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        out.error = image.message;
        return out;
    }
    out.width = image.width;
    out.height = image.height;
    out.rgba = std::move(pixels);
    return out;
}
