/*
 * Works out in whole numbers where a canvas goes in a window, and which scale, layout and position
 * suit the display's area; roomiestLayout builds on windowScale, which tries the same two frames
 * that frameKept chooses between.
 */
#include "layout.h"

#include <algorithm>

namespace desktop {

Rect fitRect(int canvasW, int canvasH, int windowW, int windowH) {
    // Whole-number division gives 0 when a side does not fit, which selects the shrinking below: a
    // 256x384 canvas in a 200x400 window becomes 200x300, placed at 0, 50.
    const int scale = std::min(windowW / canvasW, windowH / canvasH);
    int w = canvasW * scale, h = canvasH * scale;
    if (scale < 1) {
        // Too small for the native size: shrink to the window's limiting side.
        if (int64_t{windowW} * canvasH <= int64_t{windowH} * canvasW) {
            w = windowW;
            h = int(int64_t{canvasH} * windowW / canvasW);
        } else {
            h = windowH;
            w = int(int64_t{canvasW} * windowH / canvasH);
        }
    }
    return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

Frame frameKept(const Size& window, const Rect& area, const Frame& frame) {
    const bool fits = window.w + frame.left + frame.right <= area.w &&
                      window.h + frame.top + frame.bottom <= area.h;
    return fits ? frame : Frame{0, 0, frame.top, 0};
}

int windowScale(int canvasW, int canvasH, const Rect& area, const Frame& frame) {
    auto scaleWith = [&](const Frame& f) {
        const int w = area.w - f.left - f.right, h = area.h - f.top - f.bottom;
        return std::max(1, std::min(w / canvasW, h / canvasH));
    };
    // Side borders of 4 would hold a 512-wide canvas in a 1024-wide area to scale 1 (1016 / 512);
    // with the title bar alone, scale 2 fits if the height allows.
    return std::max(scaleWith(frame), scaleWith({0, 0, frame.top, 0}));
}

Layout roomiestLayout(const Rect& area, const Frame& frame, int gap, Layout tie) {
    auto scale = [&](Layout layout) {
        const Size size = canvasSize({layout, false, gap, 0});
        return windowScale(size.w, size.h, area, frame);
    };
    const int side = scale(Layout::Side), stacked = scale(Layout::Stacked);
    return side == stacked ? tie : side > stacked ? Layout::Side : Layout::Stacked;
}

Rect keepInside(const Rect& window, const Rect& area, const Frame& frame) {
    // One axis: the window's inside starts at `at` and is `size` long, its frame adds `before`
    // and `after`; the area runs from `start` for `length`.
    auto place = [](int at, int size, int before, int after, int start, int length) {
        const int end = start + length;
        // The far edge goes first so that the near one wins when both cannot fit: the title bar
        // and left border stay in the area.
        if (at + size + after > end) at = end - size - after;
        if (at - before < start) at = start + before;
        return at;
    };
    return {place(window.x, window.w, frame.left, frame.right, area.x, area.w),
            place(window.y, window.h, frame.top, frame.bottom, area.y, area.h), window.w, window.h};
}

}  // namespace desktop
