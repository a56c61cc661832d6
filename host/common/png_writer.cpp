/*
 * Turns two screens of 16-bit colours into one buffer of packed RGB bytes and writes it through
 * libpng's simplified API.
 */
#include "png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace host {

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error) {
    png_image image;
    // libpng's simplified API needs the struct zeroed before use: its opaque pointer must start
    // out null.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // The stride of 0 tells libpng that the rows are packed, width * 3 bytes each with no padding.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb, 0, nullptr)) {
        error = "cannot write '" + path + "': " + image.message;
        return false;
    }
    return true;
}

bool writeScreensPng(const std::string& path, const nds::Screen& upper, const nds::Screen& lower,
                     std::string& error) {
    std::vector<uint8_t> rgb(nds::kScreenWidth * nds::kScreenHeight * 2 * 3);
    size_t o = 0;
    // The rows of the upper screen come first, so it lands above the lower one.
    for (const nds::Screen* s : {&upper, &lower})
        for (uint16_t c : *s) {
            const nds::Rgb p = nds::toRgb(c);
            rgb[o++] = p.r;
            rgb[o++] = p.g;
            rgb[o++] = p.b;
        }
    return writeRgbPng(path, nds::kScreenWidth, nds::kScreenHeight * 2, rgb.data(), error);
}

}  // namespace host
