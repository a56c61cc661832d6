#pragma once
#include <cstdint>
#include <string>

namespace host {

// Writes `width` x `height` pixels of 8-bit red, green and blue, row by row, as a PNG. Returns
// false and sets `error` when the file cannot be written.
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string& error);

// The same with 8-bit red, green, blue and alpha.
bool writeRgbaPng(const std::string& path, int width, int height, const uint8_t* rgba,
                  std::string& error);

// The same as a new file named `stem`.png, or `stem`-2.png ... the first name that nothing takes
// (see writeNewFile). Returns the path written, or "" with `error` set. (Native only: the
// WebAssembly build writes its pictures under names of its own.)
std::string writeNewRgbPng(const std::string& stem, int width, int height, const uint8_t* rgb,
                           std::string& error);

}  // namespace host
