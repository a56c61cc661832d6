#include "overlay.h"

#include <cstring>

namespace desktop {
namespace {

constexpr int kGlyphW = 5, kGlyphH = 7, kScale = 2;
constexpr uint32_t kInk = 0xFFFFFF, kBox = 0x000000, kBoxEdge = 0xA0A0A0;
constexpr int kPad = 3 * kScale;  // between the word and the box's edge

// The letters of the word, drawn for this overlay: one string per row, '#' for ink.
struct Glyph {
    char letter;
    const char* rows[kGlyphH];
};
constexpr Glyph kGlyphs[] = {
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
};

const Glyph& glyph(char letter) {
    for (const Glyph& g : kGlyphs)
        if (g.letter == letter) return g;
    return kGlyphs[0];
}

void fill(Canvas& canvas, int x0, int y0, int w, int h, uint32_t color) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height)
                canvas.pixels[size_t(y) * canvas.width + x] = color;
}

}  // namespace

void drawPaused(Canvas& canvas) {
    for (uint32_t& p : canvas.pixels) p = (p >> 2) & 0x3F3F3F;
    constexpr const char* kWord = "PAUSED";
    const int n = int(std::strlen(kWord));
    const int width = (n * (kGlyphW + 1) - 1) * kScale;
    const int height = kGlyphH * kScale;
    const int x0 = (canvas.width - width) / 2, y0 = (canvas.height - height) / 2;
    // A box behind the word, so that it reads on any picture.
    fill(canvas, x0 - kPad - kScale, y0 - kPad - kScale, width + 2 * (kPad + kScale),
         height + 2 * (kPad + kScale), kBoxEdge);
    fill(canvas, x0 - kPad, y0 - kPad, width + 2 * kPad, height + 2 * kPad, kBox);
    for (int i = 0; i < n; ++i) {
        const Glyph& g = glyph(kWord[i]);
        for (int r = 0; r < kGlyphH; ++r)
            for (int c = 0; c < kGlyphW; ++c)
                if (g.rows[r][c] == '#')
                    fill(canvas, x0 + (i * (kGlyphW + 1) + c) * kScale, y0 + r * kScale, kScale,
                         kScale, kInk);
    }
}

}  // namespace desktop
