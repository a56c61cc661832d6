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

// How the screens are put together in the window or in a picture.
struct Arrangement {
    Layout layout = Layout::Stacked;
    bool swap = false;       // the lower screen first: on top, or on the left
    int gap = 0;             // pixels between the two screens (pictures have none)
    uint32_t gapColour = 0;  // 0x00RRGGBB
};

struct Size {
    int w, h;
};
Size canvasSize(const Arrangement& arrangement);
Canvas compose(const Arrangement& arrangement, const nds::Screen& upper, const nds::Screen& lower);

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// The window manager's frame around a window: its borders' widths.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Where a canvas goes in a window: centred, at the largest whole scale that fits, or shrunk
// keeping its shape when even scale 1 does not fit.
Rect fitRect(int canvasW, int canvasH, int windowW, int windowH);
// The largest whole scale, at least 1, at which a canvas in a window with this frame fits the
// area (the display's work area).
int windowScale(int canvasW, int canvasH, const Rect& area, const Frame& frame);
// A window (its inside: position and size) moved as little as needed to keep it and its frame
// within the area; one too large for the area keeps its frame's top left at the area's.
Rect keepInside(const Rect& window, const Rect& area, const Frame& frame);

}  // namespace desktop
