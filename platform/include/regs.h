#pragma once
// Addresses of the device registers and memory areas the program uses, named as in the
// hardware reference. Shared by the program's platform layer and the host device model.
#include <cstdint>

#include "address_map.h"

namespace regs {

// Each 2D engine has the same register block; the sub engine's lies 0x1000 above the main one.
constexpr uint32_t kEngineBase[2] = {NDS_IO_BASE, NDS_IO_BASE + 0x1000};

// Offsets within an engine's block.
constexpr uint32_t DISPCNT = 0x00;                     // 32 bits
constexpr uint32_t DISPSTAT = 0x04;                    // main block only
constexpr uint32_t VCOUNT = NDS_VCOUNT - NDS_IO_BASE;  // main block only
constexpr uint32_t BG0CNT = 0x08;                      // BGnCNT at 0x08 + 2n
constexpr uint32_t BG0HOFS = 0x10;                     // BGnHOFS at 0x10 + 4n, BGnVOFS 2 above
constexpr uint32_t BG2PA = 0x20;  // BG2PA..PD at 0x20..0x26, BG2X at 0x28, BG2Y at 0x2C
constexpr uint32_t BG3PA = 0x30;  // the same for BG3 at 0x30..0x3C
constexpr uint32_t kAffineStride = 0x10;
constexpr uint32_t PB = 2, PC = 4, PD = 6, REFX = 8, REFY = 12;  // within an affine set

constexpr uint32_t DMA3SAD = 0x040000D4;
constexpr uint32_t DMA3DAD = 0x040000D8;
constexpr uint32_t DMA3CNT = 0x040000DC;   // 32 bits: count in 0..20, enable in bit 31
constexpr uint32_t KEYINPUT = 0x04000130;  // bits 0..9, 0 = pressed
constexpr uint32_t IME = NDS_IME;
constexpr uint32_t IE = 0x04000210;         // 32 bits
constexpr uint32_t IF = 0x04000214;         // 32 bits, write 1 to acknowledge
constexpr uint32_t VRAMCNT_A = 0x04000240;  // 8 bits each, A to D at 0x240..0x243
constexpr uint32_t POWCNT1 = NDS_POWCNT1;
constexpr uint16_t kPowcntAtMain = NDS_POWCNT1_AT_MAIN;  // as the start-up code leaves it

constexpr uint32_t kIoBase = NDS_IO_BASE;
constexpr uint32_t kIoSize = 0x2000;

constexpr uint32_t kPaletteBase = 0x05000000;  // main BG, main OBJ, sub BG, sub OBJ: 0x200 each
constexpr uint32_t kPaletteSize = 0x800;
constexpr uint32_t kSubPaletteOffset = 0x400;

constexpr uint32_t kMainBgVram = 0x06000000;  // 512 KiB window
constexpr uint32_t kSubBgVram = 0x06200000;   // 128 KiB window
constexpr uint32_t kMainObjVram = 0x06400000;
constexpr uint32_t kSubObjVram = 0x06600000;
constexpr uint32_t kLcdcVram = 0x06800000;  // banks A..D in order, 128 KiB each
constexpr uint32_t kVramBankSize = 0x20000;

// Where the game keeps the text console on the sub engine: the font's tiles at the start of its
// VRAM and the map of 32 x 32 cells in map block 31 (BG0CNT_SUB 0x1F00), one 16-bit entry per
// cell. Front ends read the console's cells there.
constexpr uint32_t kConsoleTiles = kSubBgVram;
constexpr uint32_t kConsoleMap = 0x0620F800;  // kSubBgVram + 31 x 2 KiB

constexpr uint32_t kIpcBase = NDS_IPC_BASE;
constexpr uint32_t kIpcSize = 0x1000;

// Display timing: 263 lines of 2130 bus cycles; lines 192..262 are the vertical blank.
constexpr uint32_t kCyclesPerLine = 2130;
constexpr uint32_t kLinesPerFrame = 263;
constexpr uint32_t kVisibleLines = 192;
constexpr uint32_t kCyclesPerFrame = kCyclesPerLine * kLinesPerFrame;
constexpr uint32_t kBusHz = 33513982;

// Interrupt sources.
constexpr uint32_t IRQ_VBLANK = 1u << 0;
constexpr uint32_t IRQ_DMA3 = 1u << 11;
// DISPSTAT bits.
constexpr uint16_t DISPSTAT_IN_VBLANK = 1u << 0;
constexpr uint16_t DISPSTAT_IN_HBLANK = 1u << 1;
constexpr uint16_t DISPSTAT_VBLANK_IRQ = 1u << 3;
// DMA3CNT bits.
constexpr uint32_t DMA_32BIT = 1u << 26;
constexpr uint32_t DMA_IRQ = 1u << 30;
constexpr uint32_t DMA_ENABLE = 1u << 31;
// KEYINPUT: the ten buttons it reads.
constexpr uint16_t KEYINPUT_BUTTONS = 0x3FF;
// VRAMCNT: the bank is mapped.
constexpr uint8_t VRAMCNT_ENABLE = 0x80;
// POWCNT1: the main engine drives the upper screen.
constexpr uint16_t POWCNT1_MAIN_ON_TOP = 1u << 15;

}  // namespace regs
