#pragma once
// Pictures of both screens as the headless runner writes them (256 x 384, 8-bit RGB), read and
// written for the golden check.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace golden {

constexpr int kWidth = 256, kHeight = 384;

struct Picture {
    std::vector<uint8_t> rgb;  // kWidth * kHeight pixels of red, green, blue
};

// Reads a PNG of kWidth x kHeight; on a fault (missing, too large, not a PNG, another size)
// returns nothing and sets `error`.
std::optional<Picture> readPicture(const std::string& path, std::string& error);
// Writes `picture` as a PNG through a temporary file renamed into place; false and `error` on
// a fault.
bool writePicture(const std::string& path, const Picture& picture, std::string& error);

// Where two pictures differ: the count of differing pixels and the first of them.
struct Difference {
    int pixels = 0;
    int firstX = 0, firstY = 0;
};
Difference compare(const Picture& expected, const Picture& actual);
// The expected picture dimmed, with every pixel that differs in the actual one in magenta.
Picture differencePicture(const Picture& expected, const Picture& actual);

}  // namespace golden
