/*
 * Composes two screens into one canvas and turns a canvas into RGB bytes for a PNG. compose sizes
 * the canvas with canvasSize, fills it with the gap colour and copies the screens over it, so only
 * the gap keeps that colour. writeCanvasPng passes the enlarged bytes from scaledRgb to the PNG
 * writer.
 */
#include "canvas.h"

#include "png_writer.h"

namespace host {
namespace {

// Indexed by the value of Layout, so the order must match the enum; parseLayout and nextLayout
// also rely on there being four.
constexpr const char* kNames[] = {"stacked", "side", "upper", "lower"};
constexpr int kW = nds::kScreenWidth, kH = nds::kScreenHeight;

// Nothing is clipped: the canvas must already hold a whole screen at (x0, y0).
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
    // With a gap of 10, Side gives 522 x 192 and Stacked 256 x 394; a single screen ignores the
    // gap.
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
            // swap has no effect here, since the layout itself names the screen.
            blit(canvas, 0, 0, upper);
            break;
        case Layout::Lower:
            blit(canvas, 0, 0, lower);
            break;
    }
    return canvas;
}

std::vector<uint8_t> scaledRgb(const Canvas& canvas, int scale) {
    std::vector<uint8_t> rgb;
    rgb.reserve(canvas.pixels.size() * 3 * size_t(scale * scale));
    for (int y = 0; y < canvas.height * scale; ++y) {
        // The integer divisions repeat rows and columns: at scale 3, output rows 0 to 2 read
        // canvas row 0 and output row 3 reads row 1.
        const uint32_t* row = &canvas.pixels[size_t(y / scale) * canvas.width];
        for (int x = 0; x < canvas.width * scale; ++x) {
            const uint32_t p = row[x / scale];
            rgb.push_back(uint8_t(p >> 16));
            rgb.push_back(uint8_t(p >> 8));
            rgb.push_back(uint8_t(p));
        }
    }
    return rgb;
}

bool writeCanvasPng(const std::string& path, const Canvas& canvas, int scale, std::string& error) {
    return host::writeRgbPng(path, canvas.width * scale, canvas.height * scale,
                             scaledRgb(canvas, scale).data(), error);
}

}  // namespace host
