/*
 * Names a picture by its local time, as in 20240305-140709, and writes it as a PNG.
 */
#include "picture.h"

#include "png_writer.h"

namespace desktop {

std::string writePicture(const std::string& dir, std::time_t when, const host::Canvas& canvas,
                         int scale, std::string& error) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The scaled pixels are a temporary that lives until this call returns, so data() stays valid
    // throughout.
    return host::writeNewRgbPng(dir + "/plinthwaveorchid-" + stamp, canvas.width * scale,
                                canvas.height * scale, host::scaledRgb(canvas, scale).data(),
                                error);
}

}  // namespace desktop
