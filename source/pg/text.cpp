// Text in the 8 x 8 font on grids of 8, 16 and 32 pixels.
#include "font.h"
#include "pg.h"

namespace {
constexpr u8 kFirstMissing = 127;

void printOnGrid(u32 x, u32 y, u32 color, const char* str, u32 cell, u32 last, u8 mag) {
    hw::spend(cost::kTextCall);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(str); *p; ++p) {
        if (x > last || y > last) return;
        pgPutChar(cell * x, cell * y, color, 0, *p, 1, 0, mag);
        if (++x > last) {
            x = 0;
            ++y;
        }
    }
}
}  // namespace

void pgPutChar(u32 x, u32 y, u32 color, u32 bgcolor, u8 ch, s8 drawfg, s8 drawbg, u8 mag) {
    // The font ends at code 126; a code past it is drawn with the checkerboard of code 0, so
    // nothing is read beyond the table.
    const u8* glyph = font + 8 * (ch < kFirstMissing ? ch : 0);
    u16* row = reinterpret_cast<u16*>(pgGetVramAddr(x, y));
    for (u32 r = 0; r < 8; ++r) {
        // The row's bits read once: the stores to the page could otherwise alias the font.
        const u32 bits = glyph[r];
        for (u32 m = 0; m < mag; ++m) {
            u16* p = row;
            for (int bit = 7; bit >= 0; --bit) {
                const bool set = (bits >> bit) & 1;
                for (u32 k = 0; k < mag; ++k, ++p) {
                    if (set && drawfg) *p = static_cast<u16>(color);
                    if (!set && drawbg) *p = static_cast<u16>(bgcolor);
                }
            }
            row += 256;
        }
    }
    hw::spend(64 * u32(mag) * mag * cost::kGlyphPixel);
}

// Flattened: the grid and pgPutChar are drawn inline with the fixed arguments of text in 8-pixel
// cells, which the compiler folds into the glyph's loops.
[[gnu::flatten]] void pgPrint(u32 x, u32 y, u32 color, const char* str) {
    printOnGrid(x, y, color, str, 8, 31, 1);
}
void pgPrint2(u32 x, u32 y, u32 color, const char* str) {
    printOnGrid(x, y, color, str, 16, 15, 2);
}
void pgPrint4(u32 x, u32 y, u32 color, const char* str) { printOnGrid(x, y, color, str, 32, 7, 4); }
