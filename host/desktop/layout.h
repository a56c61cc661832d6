#pragma once
// How the arranged screens are fitted into a window: whole-number scales with black bars
// around, and the window kept on the display.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "canvas.h"

namespace desktop {

// The screens are put together as every picture of them is (host/common/canvas.h).
using host::Arrangement;
using host::Canvas;
using host::canvasSize;
using host::compose;
using host::Layout;
using host::layoutName;
using host::nextLayout;
using host::parseLayout;
using host::Size;

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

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
// The part of a window's frame that must lie on the area (the display's work area): all of it
// when the window fits with it, else the title bar only; the thin borders at the sides and the
// bottom may then go past the area's edges (side by side at scale 2 on a 1024-pixel screen).
Frame frameKept(const Size& window, const Rect& area, const Frame& frame);
// The largest whole scale, at least 1, at which a canvas in a window fits the area with the part
// of this frame that frameKept() keeps.
int windowScale(int canvasW, int canvasH, const Rect& area, const Frame& frame);
// A frame of the size window managers commonly draw: what a first window's layout is chosen
// with, as the real frame is told only once the window is shown.
inline constexpr Frame kTypicalFrame{4, 4, 32, 4};
// The layout for a first window: of stacked and side by side, the one that shows the screens
// the largest in the area with that frame (at windowScale); `tie` when they tie.
Layout roomiestLayout(const Rect& area, const Frame& frame, int gap, Layout tie = Layout::Stacked);
// A window (its inside: position and size) moved as little as needed to keep it and its frame
// within the area; one too large for the area keeps its frame's top left at the area's.
Rect keepInside(const Rect& window, const Rect& area, const Frame& frame);

}  // namespace desktop
