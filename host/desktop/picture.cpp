#include "picture.h"

#include <sys/stat.h>

#include <cstring>

namespace desktop {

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
