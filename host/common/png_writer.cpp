#include "png_writer.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace host {

bool writeScreensPng(const std::string& path, const nds::Screen& upper, const nds::Screen& lower,
                     std::string& error) {
    std::vector<uint8_t> rgb(nds::kScreenWidth * nds::kScreenHeight * 2 * 3);
    size_t o = 0;
    for (const nds::Screen* s : {&upper, &lower})
        for (uint16_t c : *s) {
            const nds::Rgb p = nds::toRgb(c);
            rgb[o++] = p.r;
            rgb[o++] = p.g;
            rgb[o++] = p.b;
        }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = nds::kScreenWidth;
    image.height = nds::kScreenHeight * 2;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write '" + path + "': " + image.message;
        return false;
    }
    return true;
}

}  // namespace host
