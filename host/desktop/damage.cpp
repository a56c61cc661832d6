/*
 * Finds what changed between two canvases and maps it to a window that shows the canvas scaled.
 * damage compares them cell by cell, joins differing neighbours into runs, and stretches a run
 * downwards while the next row of cells repeats it. onWindow converts a rectangle to window
 * pixels, and sourceOf takes one window coordinate back to the canvas.
 */
#include "damage.h"

#include <algorithm>
#include <cstring>

namespace desktop {
namespace {

bool cellDiffers(const Canvas& a, const Canvas& b, int x, int y, int w, int h) {
    for (int row = y; row < y + h; ++row) {
        const size_t at = size_t(row) * a.width + x;
        if (std::memcmp(&a.pixels[at], &b.pixels[at], size_t(w) * sizeof(uint32_t)) != 0)
            return true;
    }
    return false;
}

// The bounding box of the parts; there must be at least one, as the first gives the starting
// corner.
Rect around(const std::vector<Rect>& parts) {
    int x0 = parts[0].x, y0 = parts[0].y, x1 = x0, y1 = y0;
    for (const Rect& r : parts) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The first window pixel along an axis whose canvas pixel is at `canvasAt` or past it.
int firstShowing(int canvasAt, int placedAt, int placedLength, int length) {
    return placedAt + int((int64_t{canvasAt} * placedLength + length - 1) / length);
}

}  // namespace

std::vector<Rect> damage(const Canvas& before, const Canvas& after) {
    if (before.width != after.width || before.height != after.height)
        return {{0, 0, after.width, after.height}};
    std::vector<Rect> parts;
    // The rectangles that reach the row of cells above, which this row may lengthen.
    std::vector<size_t> open, stillOpen;
    // Cells at the right and bottom edges are cut to fit when the size is not a multiple of
    // kDamageCell.
    for (int y = 0; y < after.height; y += kDamageCell) {
        const int h = std::min(kDamageCell, after.height - y);
        stillOpen.clear();
        for (int x = 0; x < after.width;) {
            const int w = std::min(kDamageCell, after.width - x);
            if (!cellDiffers(before, after, x, y, w, h)) {
                x += w;
                continue;
            }
            int end = x + w;
            while (end < after.width &&
                   cellDiffers(before, after, end, y, std::min(kDamageCell, after.width - end), h))
                end = std::min(end + kDamageCell, after.width);
            // Only a run with the same left edge and width may extend a rectangle, so no unchanged
            // cell is taken in.
            const auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return parts[i].x == x && parts[i].w == end - x;
            });
            if (above != open.end()) {
                parts[*above].h += h;
                stillOpen.push_back(*above);
            } else {
                stillOpen.push_back(parts.size());
                parts.push_back({x, y, end - x, h});
            }
            x = end;
        }
        // A rectangle not continued in this row drops out here and can no longer grow.
        open.swap(stillOpen);
    }
    if (parts.size() > size_t(kMaxParts)) return {around(parts)};
    return parts;
}

// Widened to 64 bits before multiplying. With 256 canvas pixels placed at 10 over 384, window
// pixel 13 gives 3 * 256 / 384 = 2.
int sourceOf(int at, int placedAt, int placedLength, int length) {
    return int(int64_t{at - placedAt} * length / placedLength);
}

// Both edges round up in the same way, so adjoining parts meet without gap or overlap. With 256
// pixels shown over 384 from 0, canvas pixel 1 starts at 2 and pixel 2 at 3.
Rect onWindow(const Rect& part, const Rect& placed, int canvasW, int canvasH) {
    const int x0 = firstShowing(part.x, placed.x, placed.w, canvasW);
    const int x1 = firstShowing(part.x + part.w, placed.x, placed.w, canvasW);
    const int y0 = firstShowing(part.y, placed.y, placed.h, canvasH);
    const int y1 = firstShowing(part.y + part.h, placed.y, placed.h, canvasH);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace desktop
