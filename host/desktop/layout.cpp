#include "layout.h"

#include <algorithm>

namespace desktop {
namespace {

constexpr const char* kNames[] = {"stacked", "side", "upper", "lower"};
constexpr int kW = nds::kScreenWidth, kH = nds::kScreenHeight;

void blit(Canvas& canvas, int x0, int y0, const nds::Screen& screen) {
    for (int y = 0; y < kH; ++y) {
        uint32_t* row = &canvas.pixels[size_t(y0 + y) * canvas.width + x0];
        for (int x = 0; x < kW; ++x) {
            const nds::Rgb c = nds::toRgb(screen[y * kW + x]);
            row[x] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        }
    }
}

}  // namespace

std::optional<Layout> parseLayout(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kNames[i]) return Layout(i);
    return std::nullopt;
}

const char* layoutName(Layout layout) { return kNames[int(layout)]; }

Layout nextLayout(Layout layout) { return Layout((int(layout) + 1) % 4); }

Size canvasSize(const Arrangement& a) {
    return {a.layout == Layout::Side ? 2 * kW + a.gap : kW,
            a.layout == Layout::Stacked ? 2 * kH + a.gap : kH};
}

Canvas compose(const Arrangement& a, const nds::Screen& upper, const nds::Screen& lower) {
    Canvas canvas;
    const Size size = canvasSize(a);
    canvas.width = size.w;
    canvas.height = size.h;
    canvas.pixels.assign(size_t(canvas.width) * canvas.height, a.gapColour);
    const nds::Screen& first = a.swap ? lower : upper;
    const nds::Screen& second = a.swap ? upper : lower;
    switch (a.layout) {
        case Layout::Stacked:
            blit(canvas, 0, 0, first);
            blit(canvas, 0, kH + a.gap, second);
            break;
        case Layout::Side:
            blit(canvas, 0, 0, first);
            blit(canvas, kW + a.gap, 0, second);
            break;
        case Layout::Upper:
            blit(canvas, 0, 0, upper);
            break;
        case Layout::Lower:
            blit(canvas, 0, 0, lower);
            break;
    }
    return canvas;
}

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
