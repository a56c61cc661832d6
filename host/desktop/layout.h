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
