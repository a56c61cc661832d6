#pragma once
// Pictures of the screens taken in the window.
#include <ctime>
#include <string>

#include "canvas.h"

namespace desktop {

// Writes a canvas, `scale` pixels a side for each of its pixels, as a new picture in `dir` taken
// at local time `when`: plinthwaveorchid-YYYYMMDD-HHMMSS.png, or -2, -3 ... added when that name
// is taken (by a file, a folder or a symlink, even one that leads nowhere, or by another
// instance's picture of the same second). Returns its path, or "" with `error` set.
std::string writePicture(const std::string& dir, std::time_t when, const host::Canvas& canvas,
                         int scale, std::string& error);

}  // namespace desktop
