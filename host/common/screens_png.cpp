// Both screens as one picture, for every PNG writer.
#include "screens_png.h"

#include <vector>

#include "png_writer.h"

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
    return writeRgbPng(path, nds::kScreenWidth, nds::kScreenHeight * 2, rgb.data(), error);
}

}  // namespace host
