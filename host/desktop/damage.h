#pragma once
// What has to be drawn again when the window goes from one canvas to the next: the parts of the
// canvas that differ, in cells of 8 x 8 pixels joined into rectangles, and where those parts
// land in the window.
#include <vector>

#include "layout.h"

namespace desktop {

// The parts of `after` that differ from `before`, in canvas pixels: none when both are the same,
// the whole canvas when their sizes differ. Cells that differ side by side in a row of cells make
// one rectangle, and rectangles of the same columns in rows one under the other make one. Past
// kMaxParts rectangles the answer is the one rectangle around them all.
inline constexpr int kDamageCell = 8, kMaxParts = 32;
std::vector<Rect> damage(const Canvas& before, const Canvas& after);

// The window pixels that show a part of the canvas when the whole canvas (canvasW x canvasH) is
// shown in `placed` with nearest-neighbour pixels: window pixel (x, y) shows canvas pixel
// (sourceX(x), sourceY(y)), and these are the window pixels whose canvas pixel is in `part`.
Rect onWindow(const Rect& part, const Rect& placed, int canvasW, int canvasH);
// The canvas column (or row) that window column `at` shows: along an axis the canvas is `length`
// pixels long and shown over `placedLength` window pixels from `placedAt`.
int sourceOf(int at, int placedAt, int placedLength, int length);

}  // namespace desktop
