#pragma once
// How the two screens are arranged in the window and in pictures, and how that arrangement is
// fitted into a window: whole-number scales with black bars around.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen.h"

namespace desktop {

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

struct Size {
    int w, h;
};
// The size of a canvas with `gap` pixels between the screens.
Size canvasSize(Layout layout, int gap);
// The screens laid out with `gap` black pixels between them (0 for pictures).
Canvas compose(Layout layout, int gap, const nds::Screen& upper, const nds::Screen& lower);

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// Where a canvas goes in a window: centred, at the largest whole scale that fits, or shrunk
// keeping its shape when even scale 1 does not fit.
Rect fitRect(int canvasW, int canvasH, int windowW, int windowH);
// The largest whole scale at which a canvas fits an area of the display, at least 2.
int windowScale(int canvasW, int canvasH, int areaW, int areaH);

}  // namespace desktop
