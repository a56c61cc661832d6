#pragma once
// Addresses of the device registers and memory areas the program uses, named as in the
// hardware reference. Shared by the program's platform layer and the host device model.
#include <cstdint>

#include "address_map.h"

namespace regs {

// Registers by their addresses, as the hardware reference writes them; the model's register
// file is indexed by the same addresses.
constexpr uint32_t DISPCNT = 0x04000000;   // 32 bits
constexpr uint32_t DISPSTAT = 0x04000004;  // main engine only
constexpr uint32_t VCOUNT = NDS_VCOUNT;    // main engine only
constexpr uint32_t BG0CNT = 0x04000008;    // BGnCNT at BG0CNT + 2n
constexpr uint32_t BG0HOFS = 0x04000010;   // BGnHOFS at BG0HOFS + 4n, BGnVOFS 2 above it
constexpr uint32_t BG2PA = 0x04000020;     // BG2's affine set: PA, PB, PC, PD, then X and Y
constexpr uint32_t BG2PB = 0x04000022;
constexpr uint32_t BG2PC = 0x04000024;
constexpr uint32_t BG2PD = 0x04000026;
constexpr uint32_t BG2X = 0x04000028;   // 32 bits
constexpr uint32_t BG2Y = 0x0400002C;   // 32 bits
constexpr uint32_t BG3PA = 0x04000030;  // BG3's set, the same 16 bytes above BG2's
constexpr uint32_t BG3PB = 0x04000032;
constexpr uint32_t BG3PC = 0x04000034;
constexpr uint32_t BG3PD = 0x04000036;
constexpr uint32_t BG3X = 0x04000038;
constexpr uint32_t BG3Y = 0x0400003C;
// The sub engine has the same registers as the main one, this far above them.
constexpr uint32_t kSubEngine = 0x1000;
constexpr uint32_t DISPCNT_SUB = DISPCNT + kSubEngine;
constexpr uint32_t BG0CNT_SUB = BG0CNT + kSubEngine;
constexpr uint32_t BG2CNT_SUB = BG0CNT + 4 + kSubEngine;
constexpr uint32_t BG2PA_SUB = BG2PA + kSubEngine;
constexpr uint32_t BG2PB_SUB = BG2PB + kSubEngine;
constexpr uint32_t BG2PC_SUB = BG2PC + kSubEngine;
constexpr uint32_t BG2PD_SUB = BG2PD + kSubEngine;
constexpr uint32_t BG2X_SUB = BG2X + kSubEngine;
constexpr uint32_t BG2Y_SUB = BG2Y + kSubEngine;
constexpr uint32_t BG3CNT = BG0CNT + 6;
// An engine's registers from DISPCNT to the end of BG3's affine set.
constexpr uint32_t kEngineRegistersSize = BG3Y + 4 - DISPCNT;

constexpr uint32_t DMA3SAD = 0x040000D4;
constexpr uint32_t DMA3DAD = 0x040000D8;
constexpr uint32_t DMA3CNT = 0x040000DC;   // 32 bits: count in 0..20, enable in bit 31
constexpr uint32_t KEYINPUT = 0x04000130;  // bits 0..9, 0 = pressed
constexpr uint32_t IME = NDS_IME;
constexpr uint32_t IE = 0x04000210;         // 32 bits
constexpr uint32_t IF = 0x04000214;         // 32 bits, write 1 to acknowledge
constexpr uint32_t VRAMCNT_A = 0x04000240;  // 8 bits each, A to D at 0x240..0x243
constexpr uint32_t POWCNT1 = NDS_POWCNT1;
// ARM7 side: the serial port's mode, the X and Y buttons, the clock chip's serial lines.
constexpr uint32_t RCNT = 0x04000134;
constexpr uint32_t EXTKEYIN = 0x04000136;
constexpr uint32_t RTC = 0x04000138;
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
// DISPSTAT bits: three the display sets (read-only), the interrupt enables, and the line of the
// VCOUNT match in bits 8..15 with its ninth bit in bit 7.
constexpr uint16_t DISPSTAT_IN_VBLANK = 1u << 0;
constexpr uint16_t DISPSTAT_IN_HBLANK = 1u << 1;
constexpr uint16_t DISPSTAT_VCOUNT_MATCH = 1u << 2;
constexpr uint16_t DISPSTAT_STATUS =
    DISPSTAT_IN_VBLANK | DISPSTAT_IN_HBLANK | DISPSTAT_VCOUNT_MATCH;
constexpr uint16_t DISPSTAT_VBLANK_IRQ = 1u << 3;
constexpr uint16_t DISPSTAT_VCOUNT_LINE_HIGH = 1u << 7;
constexpr unsigned DISPSTAT_VCOUNT_LINE_SHIFT = 8;
// The horizontal blank starts after the 256 dots of a line, 6 bus cycles each.
constexpr uint32_t kHblankStartCycle = 256 * 6;
// IME bit 0: interrupts are taken.
constexpr uint16_t IME_ENABLE = 1u << 0;
// DMA3CNT fields: the unit count, the address steps, the unit size, the start and the enable.
constexpr uint32_t DMA_COUNT_MASK = 0x1FFFFF;  // 0 means 0x200000
constexpr unsigned DMA_DST_CONTROL_SHIFT = 21;
constexpr unsigned DMA_SRC_CONTROL_SHIFT = 23;
constexpr uint32_t DMA_CONTROL_MASK = 3;
constexpr uint32_t DMA_CONTROL_DECREMENT = 1;
constexpr uint32_t DMA_CONTROL_FIXED = 2;
constexpr uint32_t DMA_32BIT = 1u << 26;
constexpr unsigned DMA_START_SHIFT = 27;
constexpr uint32_t DMA_START_MASK = 7;  // 0: at once
constexpr uint32_t DMA_IRQ = 1u << 30;
constexpr uint32_t DMA_ENABLE = 1u << 31;
// KEYINPUT: the ten buttons it reads.
constexpr uint16_t KEYINPUT_BUTTONS = 0x3FF;
// VRAMCNT: the bank is mapped.
constexpr uint8_t VRAMCNT_ENABLE = 0x80;
// POWCNT1: the main engine drives the upper screen.
constexpr uint16_t POWCNT1_MAIN_ON_TOP = 1u << 15;

}  // namespace regs
