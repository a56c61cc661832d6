#pragma once
// Where pictures of the screens go.
#include <ctime>
#include <string>

namespace desktop {

// A path in `dir` for a picture taken at local time `when`:
// plinthwaveorchid-YYYYMMDD-HHMMSS.png, with -2, -3 ... added when that name is taken (by a
// file, a folder or a symlink, even one that leads nowhere).
std::string picturePath(const std::string& dir, std::time_t when);

}  // namespace desktop
