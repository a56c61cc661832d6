#pragma once
// The platform as the game sees it: device registers and memory, the text console, key
// sampling with repeat, interrupts and the vertical-blank wait, VRAM bank mapping, DMA and the
// area the ARM7 companion publishes into. The same header serves the cartridge and the host
// model; only the lowest layer (hw.h) differs between them.
#include <cstddef>
#include <cstdint>

#include "hw.h"
#include "regs.h"

using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using s8 = int8_t;
using s32 = int32_t;
using vu8 = volatile uint8_t;
using vu16 = volatile uint16_t;
using vu32 = volatile uint32_t;

// ---- Registers used directly by the game and the drawing layer ----------------------------
inline constexpr IoReg<u32, regs::DISPCNT> REG_DISPCNT{};
inline constexpr IoReg<u16, regs::DISPSTAT> REG_DISPSTAT{};
inline constexpr IoReg<u16, regs::VCOUNT> REG_VCOUNT{};
inline constexpr IoReg<u16, regs::BG3CNT> REG_BG3CNT{};
inline constexpr IoReg<u16, regs::BG3PA> REG_BG3PA{};
inline constexpr IoReg<u16, regs::BG3PB> REG_BG3PB{};
inline constexpr IoReg<u16, regs::BG3PC> REG_BG3PC{};
inline constexpr IoReg<u16, regs::BG3PD> REG_BG3PD{};
inline constexpr IoReg<u32, regs::BG3X> REG_BG3X{};
inline constexpr IoReg<u32, regs::BG3Y> REG_BG3Y{};

inline constexpr IoReg<u32, regs::DISPCNT_SUB> REG_DISPCNT_SUB{};
inline constexpr IoReg<u16, regs::BG0CNT_SUB> REG_BG0CNT_SUB{};
inline constexpr IoReg<u16, regs::BG2CNT_SUB> REG_BG2CNT_SUB{};
inline constexpr IoReg<u16, regs::BG2PA_SUB> REG_BG2PA_SUB{};
inline constexpr IoReg<u16, regs::BG2PB_SUB> REG_BG2PB_SUB{};
inline constexpr IoReg<u16, regs::BG2PC_SUB> REG_BG2PC_SUB{};
inline constexpr IoReg<u16, regs::BG2PD_SUB> REG_BG2PD_SUB{};
inline constexpr IoReg<u32, regs::BG2X_SUB> REG_BG2X_SUB{};
inline constexpr IoReg<u32, regs::BG2Y_SUB> REG_BG2Y_SUB{};

inline constexpr IoReg<u32, regs::DMA3SAD> REG_DMA3SAD{};
inline constexpr IoReg<u32, regs::DMA3DAD> REG_DMA3DAD{};
inline constexpr IoReg<u32, regs::DMA3CNT> REG_DMA3CNT{};
inline constexpr IoReg<u16, regs::KEYINPUT> REG_KEYINPUT{};
inline constexpr IoReg<u16, regs::IME> REG_IME{};
inline constexpr IoReg<u32, regs::IE> REG_IE{};
inline constexpr IoReg<u32, regs::IF> REG_IF{};
inline constexpr IoReg<u8, regs::VRAMCNT_A + 0> REG_VRAMCNT_A{};
inline constexpr IoReg<u8, regs::VRAMCNT_A + 1> REG_VRAMCNT_B{};
inline constexpr IoReg<u8, regs::VRAMCNT_A + 2> REG_VRAMCNT_C{};
inline constexpr IoReg<u8, regs::VRAMCNT_A + 3> REG_VRAMCNT_D{};
inline constexpr IoReg<u16, regs::POWCNT1> REG_POWCNT1{};

// Palettes: 256 entries of BGR555 each.
#define BG_PALETTE (reinterpret_cast<u16*>(regs::kPaletteBase))
#define BG_PALETTE_SUB (reinterpret_cast<u16*>(regs::kPaletteBase + regs::kSubPaletteOffset))

// ---- Power and display mode -------------------------------------------------------------
// Called by main at start-up: sets the given POWCNT1 bits, clears none.
inline void powerON(u16 bits) { REG_POWCNT1 |= bits; }
// Exchanges which physical screen each engine drives (POWCNT1 bit 15).
inline void lcdSwap() { REG_POWCNT1 ^= regs::POWCNT1_MAIN_ON_TOP; }
inline void videoSetMode(u32 mode) { REG_DISPCNT = mode; }
inline void videoSetModeSub(u32 mode) { REG_DISPCNT_SUB = mode; }

// ---- VRAM banks -------------------------------------------------------------------------
// A bank setting: the VRAMCNT value without its enable bit (MST in bits 0..2, offset in 3..4).
enum VRAM_A_TYPE : u8 { VRAM_A_LCD = 0, VRAM_A_MAIN_BG = 1 };
enum VRAM_B_TYPE : u8 { VRAM_B_LCD = 0, VRAM_B_MAIN_BG = 1 | (1 << 3) };
enum VRAM_C_TYPE : u8 { VRAM_C_LCD = 0, VRAM_C_SUB_BG = 4 };
enum VRAM_D_TYPE : u8 { VRAM_D_LCD = 0 };
// Maps banks A to D (each enabled); returns the previous four VRAMCNT bytes, A lowest.
u32 vramSetMainBanks(VRAM_A_TYPE a, VRAM_B_TYPE b, VRAM_C_TYPE c, VRAM_D_TYPE d);
void vramSetBankC(VRAM_C_TYPE c);

// ---- DMA --------------------------------------------------------------------------------
// Copies `size` bytes (a multiple of 2) on DMA channel 3 in 16-bit units, started at once and
// waited for by polling the enable bit.
void dmaCopy(const void* source, void* dest, u32 size);

// ---- Interrupts ---------------------------------------------------------------------------
// Installs the dispatcher with no handlers: all sources off and acknowledged, master enable on.
void irqInit();
// Enables interrupt sources (IRQ_VBLANK = 1 also turns on the vertical-blank request in DISPSTAT).
void irqEnable(u32 irq);
inline constexpr u32 IRQ_VBLANK = regs::IRQ_VBLANK;
// Halts until the next vertical-blank interrupt has been dispatched.
void swiWaitForVBlank();

// ---- Keys -------------------------------------------------------------------------------
enum KEYPAD_BITS : u32 {
    KEY_A = 1 << 0,
    KEY_B = 1 << 1,
    KEY_SELECT = 1 << 2,
    KEY_START = 1 << 3,
    KEY_RIGHT = 1 << 4,
    KEY_LEFT = 1 << 5,
    KEY_UP = 1 << 6,
    KEY_DOWN = 1 << 7,
    KEY_R = 1 << 8,
    KEY_L = 1 << 9,
    KEY_X = 1 << 10,
    KEY_Y = 1 << 11,
};
// Takes one key sample (bits as above, set = pressed), keeping the one before.
void scanKeys();
u32 keysHeld();
// Keys set in the last sample and clear in the one before.
u32 keysDown();
// Keys newly pressed or repeating since the last call; the set is emptied by the call.
u32 keysDownRepeat();
// Repeat delay and rate, both counted in calls of scanKeys.
void keysSetRepeat(u8 setDelay, u8 setRepeat);

// ---- Text console on the sub engine ----------------------------------------------------------
// Loads the console font into `charBase` as tiles drawn in palette entry 255, blanks the map at
// `map`, homes the cursor. Only 16-colour tiles (bitDepth 16) are supported.
void consoleInitDefault(u16* map, u16* charBase, u8 bitDepth);
extern "C" int iprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Where the console's cursor stands (row, column from 0); column 32 means a wrap is pending.
struct ConsoleCursor {
    int row, column;
};
ConsoleCursor consoleCursor();

// ---- The ARM7 companion's area --------------------------------------------------------------
// Field offsets are those the companion writes; the game only reads them.
struct TransferRegion {
    vu16 touchX, touchY;      // 0x00 (unused)
    vu16 touchXpx, touchYpx;  // 0x04 (unused)
    vu16 touchZ1, touchZ2;    // 0x08 (unused)
    vu16 battery, aux;        // 0x0C (unused)
    vu32 heartbeat;           // 0x10: counts the companion's vertical blanks
    vu16 buttons;             // 0x14: bit 0 X, bit 1 Y, 0 = pressed
    union {                   // 0x16
        vu8 curtime[8];
        struct {
            vu8 command, year, month, day, weekday;
            vu8 hours, minutes, seconds;  // 0x1B, 0x1C, 0x1D: binary, 24-hour clock
        } rtc;
    } time;
};
static_assert(sizeof(TransferRegion) == 0x20);
static_assert(offsetof(TransferRegion, heartbeat) == NDS_IPC_HEARTBEAT - NDS_IPC_BASE);
inline TransferRegion volatile* getIPC() {
    return reinterpret_cast<TransferRegion volatile*>(regs::kIpcBase);
}
