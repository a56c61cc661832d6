#pragma once
// Properties that must hold for any input, shared by the fuzz targets and the regression test
// that replays the inputs they found. Each returns an empty string when the property holds,
// else what went wrong.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The message line, for any string: nothing written past cell 255, at most four breaks, the
// printed string exactly 256 characters, the text itself in place.
std::string checkShowMessage(const uint8_t* data, size_t size);
// Key scripts: either rejected with a message naming a line, or accepted and unchanged by a
// round trip through the written form.
std::string checkKeyScript(const uint8_t* data, size_t size);
// The headless runner's and the desktop's command lines (arguments separated by NUL bytes):
// options, or a message of one line with control bytes escaped; never a crash.
std::string checkHeadlessArgs(const uint8_t* data, size_t size);
std::string checkDesktopArgs(const uint8_t* data, size_t size);
// The keys file: each fault names its line and prints safely; the map gives no key to two
// buttons and none of the window's keys to any, and its description reads back as itself.
std::string checkKeyMap(const uint8_t* data, size_t size);
// settings.conf: each fault names its line and prints safely; the settings the good lines give
// are written as a file that reads back as the same settings without a fault.
std::string checkSettings(const uint8_t* data, size_t size);
// user-dirs.dirs: the pictures folder it names, if any, is an absolute path below nothing but
// what the text names (no ".." in it), and begins with HOME when the line says $HOME; never a
// crash.
std::string checkUserDirs(const uint8_t* data, size_t size);

}  // namespace fuzz
