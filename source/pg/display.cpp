// Set-up of both display engines, the two pages and the flip.
#include "pg.h"

u16* frontBuffer;
u16* backBuffer;
s32 pg_screenmode, pg_showframe, pg_drawframe;

namespace {
// The two pages: banks A and B, one after the other at the start of the main engine's VRAM.
u16* const kPage0 = reinterpret_cast<u16*>(regs::kMainBgVram);
u16* const kPage1 = reinterpret_cast<u16*>(regs::kMainBgVram + regs::kVramBankSize);
// 16-colour tiles from the start of the sub engine's VRAM, the map in block 31.
constexpr u16 kBg0Console = ((regs::kConsoleMap - regs::kSubBgVram) / 0x800) << 8;
constexpr u16 kBg3Page0 = 0x4084;  // 16-bit direct bitmap 256 x 256, base block 0
constexpr u16 kBg3PageBit = 0x0800;
}  // namespace

void pgInit() {
    videoSetMode(0x10845);
    videoSetModeSub(0x10100);
    vramSetMainBanks(VRAM_A_MAIN_BG, VRAM_B_MAIN_BG, VRAM_C_SUB_BG, VRAM_D_LCD);
    pgConsoleInit();
    lcdSwap();
    REG_BG3CNT = kBg3Page0;
    REG_BG3PA = 0x0100;
    REG_BG3PB = 0;
    REG_BG3PC = 0;
    REG_BG3PD = 0x0100;
    REG_BG3X = 0;
    REG_BG3Y = 0;
    frontBuffer = kPage0;
    backBuffer = kPage1;
    pgScreenFrame(0, 0);
}

void pgConsoleInit() {
    REG_BG0CNT_SUB = kBg0Console;
    BG_PALETTE_SUB[255] = 0x7FFF;
    consoleInitDefault(reinterpret_cast<u16*>(regs::kConsoleMap),
                       reinterpret_cast<u16*>(regs::kConsoleTiles), 16);
}

void pgScreenFrame(s32 mode, s32 frame) {
    pg_screenmode = mode;
    const s32 f = frame != 0 ? 1 : 0;
    pg_showframe = f;
    if (mode == 0 || mode == 1) pg_drawframe = f;
    if (mode == 2) pg_drawframe = 1 - f;
}

void pgScreenFlip() {
    pg_showframe = pg_showframe ? 0 : 1;
    pg_drawframe = pg_drawframe ? 0 : 1;
    u16* shown = backBuffer;
    backBuffer = frontBuffer;
    frontBuffer = shown;
    REG_BG3CNT ^= kBg3PageBit;
}

void pgWaitV() {
    while (REG_VCOUNT != 192) {
    }
    while (REG_VCOUNT == 192) {
    }
}

// The count does not change the wait: one vertical blank, as pgWaitV.
void pgWaitVn(u32 /*count*/) { pgWaitV(); }

void pgScreenFlipV() {
    pgWaitV();
    pgScreenFlip();
}
