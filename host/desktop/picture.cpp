#include "picture.h"

#include <sys/stat.h>

#include <cstring>
#include <vector>

#include "png_writer.h"

namespace desktop {

bool writePng(const std::string& path, const Canvas& canvas, int scale, std::string& error) {
    std::vector<uint8_t> rgb;
    rgb.reserve(canvas.pixels.size() * 3 * size_t(scale * scale));
    for (int y = 0; y < canvas.height * scale; ++y) {
        const uint32_t* row = &canvas.pixels[size_t(y / scale) * canvas.width];
        for (int x = 0; x < canvas.width * scale; ++x) {
            const uint32_t p = row[x / scale];
            rgb.push_back(uint8_t(p >> 16));
            rgb.push_back(uint8_t(p >> 8));
            rgb.push_back(uint8_t(p));
        }
    }
    return host::writeRgbPng(path, canvas.width * scale, canvas.height * scale, rgb.data(), error);
}

std::string picturePath(const std::string& dir, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = dir + "/plinthwaveorchid-" + stamp;
    std::string path = base + ".png";
    // Any entry takes the name, a symlink too, even one that leads nowhere.
    struct stat st {};
    for (int n = 2; lstat(path.c_str(), &st) == 0; ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

}  // namespace desktop
