#include "layout.h"

#include <algorithm>

namespace desktop {

Rect fitRect(int canvasW, int canvasH, int windowW, int windowH) {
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

int windowScale(int canvasW, int canvasH, const Rect& area, const Frame& frame) {
    const int w = area.w - frame.left - frame.right, h = area.h - frame.top - frame.bottom;
    return std::max(1, std::min(w / canvasW, h / canvasH));
}

Rect keepInside(const Rect& window, const Rect& area, const Frame& frame) {
    // One axis: the window's inside starts at `at` and is `size` long, its frame adds `before`
    // and `after`; the area runs from `start` for `length`.
    auto place = [](int at, int size, int before, int after, int start, int length) {
        const int end = start + length;
        if (at + size + after > end) at = end - size - after;
        if (at - before < start) at = start + before;
        return at;
    };
    return {place(window.x, window.w, frame.left, frame.right, area.x, area.w),
            place(window.y, window.h, frame.top, frame.bottom, area.y, area.h), window.w, window.h};
}

}  // namespace desktop
