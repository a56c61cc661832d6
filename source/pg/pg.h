#pragma once
// The drawing layer over the main engine's 16-bit bitmap: two 256 x 256 pages in VRAM banks A
// and B, one shown while the other is drawn, exchanged at a vertical blank; points, lines,
// fills, blits and text in the 8 x 8 font. Every drawing operation writes the back page only.
#include "nds.h"

extern u16* frontBuffer;  // the page on screen
extern u16* backBuffer;   // the page being drawn
// The screen mode and the shown and drawn frame (0 or 1), set by pgScreenFrame and toggled by
// every flip: kept as part of the layer's interface, though nothing decides anything by them.
extern s32 pg_screenmode, pg_showframe, pg_drawframe;

// Display set-up and page flipping.
void pgInit();  // once at start-up, before any other pg operation
// The text console on the sub engine's background 0 (map at regs::kConsoleMap), white text,
// blank; pgInit sets it up, and so does whoever took the sub engine over for a while.
void pgConsoleInit();
void pgScreenFrame(s32 mode, s32 frame);
void pgScreenFlip();
void pgScreenFlipV();      // waits for the vertical blank, then flips
void pgWaitV();            // returns at the start of line 193
void pgWaitVn(u32 count);  // waits as pgWaitV, whatever the count; the game does not call it
// The byte address of pixel (x, y) on the back page. Inline, as every pixel drawn asks for it.
inline u8* pgGetVramAddr(u32 x, u32 y) {
    return reinterpret_cast<u8*>(backBuffer) + 2 * (256 * y + x);
}

// Drawing primitives: colours are BGR555 with bit 15 set for a visible pixel; low 16 bits used.
void pgPutPoint(u32 x, u32 y, u32 color);
void pgPutLine(u32 x0, u32 y0, u32 x1, u32 y1, u32 color);
void pgFillvram(u32 color);
u32 pgRGB(u32 r, u32 g, u32 b);  // part of the interface; the game writes its colours as numbers
// Blits, part of the layer's interface; the game itself does not call them.
void pgBitBlt(u32 x, u32 y, u32 w, u32 h, u32 mag, const u16* d);
void pgSpriteBlt(u32 x, u32 y, u32 w, u32 mag, const u16* d);  // skips pixels of 0x4200

// Text in the 8 x 8 font. Codes of 127 and above, which have no glyph, draw the checkerboard.
void pgPutChar(u32 x, u32 y, u32 color, u32 bgcolor, u8 ch, s8 drawfg, s8 drawbg, u8 mag);
void pgPrint(u32 x, u32 y, u32 color, const char* str);  // 8-pixel cells, 32 x 32
// Larger text, part of the layer's interface; the game itself prints with pgPrint only.
void pgPrint2(u32 x, u32 y, u32 color, const char* str);  // 16-pixel cells, 16 x 16
void pgPrint4(u32 x, u32 y, u32 color, const char* str);  // 32-pixel cells, 8 x 8

namespace pg {
// The layer's own absolute value: the most negative value gives itself.
s32 abs(s32 value);
void swap(s32& a, s32& b);
}  // namespace pg
