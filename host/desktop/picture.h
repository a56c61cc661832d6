#pragma once
// Pictures of the screens as PNG files.
#include <ctime>
#include <string>

#include "layout.h"

namespace desktop {

// Writes a canvas as an RGB PNG, `scale` pixels a side for each of its pixels. Returns false and
// sets `error` when the file cannot be written.
bool writePng(const std::string& path, const Canvas& canvas, int scale, std::string& error);

// A path in `dir` for a picture taken at local time `when`:
// plinthwaveorchid-YYYYMMDD-HHMMSS.png, with -2, -3 ... added when that name is taken (by a
// file, a folder or a symlink, even one that leads nowhere).
std::string picturePath(const std::string& dir, std::time_t when);

}  // namespace desktop
