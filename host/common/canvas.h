#pragma once
// The two screens put together as one picture, stacked, side by side or one alone, and that
// picture as a PNG file: what the window shows and every picture of the screens is made of.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen.h"

namespace host {

enum class Layout { Stacked, Side, Upper, Lower };

std::optional<Layout> parseLayout(const std::string& name);
const char* layoutName(Layout layout);
// The next one in the order stacked, side, upper, lower, stacked (the F9 key).
Layout nextLayout(Layout layout);

// Pixels as 0x00RRGGBB, row-major.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Canvas&) const = default;
};

// How the screens are put together in the window or in a picture.
struct Arrangement {
    Layout layout = Layout::Stacked;
    bool swap = false;       // the lower screen first: on top, or on the left
    int gap = 0;             // pixels between the two screens (pictures have none)
    uint32_t gapColour = 0;  // 0x00RRGGBB
};

struct Size {
    int w, h;
    bool operator==(const Size&) const = default;
};
Size canvasSize(const Arrangement& arrangement);
Canvas compose(const Arrangement& arrangement, const nds::Screen& upper, const nds::Screen& lower);

// The canvas's pixels as 8-bit red, green and blue, row by row, `scale` pixels a side for each.
std::vector<uint8_t> scaledRgb(const Canvas& canvas, int scale);

// Writes a canvas as an RGB PNG, `scale` pixels a side for each of its pixels. Returns false and
// sets `error` when the file cannot be written.
bool writeCanvasPng(const std::string& path, const Canvas& canvas, int scale, std::string& error);

}  // namespace host
