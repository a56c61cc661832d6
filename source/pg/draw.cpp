// Pixel operations on the back page: one 16-bit store per pixel, no clipping.
#include "pg.h"

namespace {
constexpr u16 kSpriteKey = 0x4200;
}  // namespace

namespace pg {
s32 abs(s32 value) { return value >= 0 ? value : static_cast<s32>(0u - static_cast<u32>(value)); }
void swap(s32& a, s32& b) {
    const s32 t = a;
    a = b;
    b = t;
}
}  // namespace pg

void pgPutPoint(u32 x, u32 y, u32 color) {
    *reinterpret_cast<u16*>(pgGetVramAddr(x, y)) = static_cast<u16>(color);
    hw::spend(cost::kPoint);
}

void pgPutLine(u32 x0, u32 y0, u32 x1, u32 y1, u32 color) {
    s32 ax0 = s32(x0), ay0 = s32(y0), ax1 = s32(x1), ay1 = s32(y1);
    const bool steep = pg::abs(ay1 - ay0) > pg::abs(ax1 - ax0);
    if (steep) {
        pg::swap(ax0, ay0);
        pg::swap(ax1, ay1);
    }
    const s32 dx = pg::abs(ax1 - ax0), dy = pg::abs(ay1 - ay0);
    s32 err = 0;
    s32 x = ax0, y = ay0;
    const s32 xstep = u32(ax0) < u32(ax1) ? 1 : -1;
    const s32 ystep = u32(ay0) < u32(ay1) ? 1 : -1;
    auto plot = [&] {
        if (steep)
            pgPutPoint(u32(y), u32(x), color);
        else
            pgPutPoint(u32(x), u32(y), color);
    };
    plot();
    while (x != ax1) {
        x += xstep;
        err += dy;
        if (2 * err >= dx) {
            y += ystep;
            err -= dx;
        }
        plot();
    }
}

void pgFillvram(u32 color) {
    u16* p = reinterpret_cast<u16*>(pgGetVramAddr(0, 0));
    const u16 c = static_cast<u16>(color);
    // Unrolled: the loop's own count and branch would cost the ARM9 more than its stores.
#pragma GCC unroll 16
    for (u32 i = 0; i < 256 * 256; ++i) p[i] = c;
    hw::spend(256 * 256 / 64 * cost::kFill64Pixels);
}

u32 pgRGB(u32 r, u32 g, u32 b) { return r + 32 * g + 1024 * b; }

namespace {
// Writes h source rows of w pixels, row r starting at d + r * stride, each pixel as a
// mag x mag square; `keyed` skips pixels of the key colour.
void blit(u32 x, u32 y, u32 w, u32 h, u32 mag, const u16* d, u32 stride, bool keyed) {
    u16* row = reinterpret_cast<u16*>(pgGetVramAddr(x, y));
    for (u32 r = 0; r < h; ++r) {
        for (u32 m = 0; m < mag; ++m) {
            u16* p = row;
            for (u32 c = 0; c < w; ++c) {
                const u16 pixel = d[r * stride + c];
                for (u32 k = 0; k < mag; ++k, ++p)
                    if (!keyed || pixel != kSpriteKey) *p = pixel;
            }
            row += 256;
        }
    }
    hw::spend(w * h * mag * mag * cost::kBlitPixel);
}
}  // namespace

void pgBitBlt(u32 x, u32 y, u32 w, u32 h, u32 mag, const u16* d) {
    blit(x, y, w, h, mag, d, w, false);
}

void pgSpriteBlt(u32 x, u32 y, u32 w, u32 mag, const u16* d) { blit(x, y, w, 8, mag, d, 8, true); }
