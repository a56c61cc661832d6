// VRAM bank mapping, DMA channel 3 and the interrupt set-up: plain register logic.
#include "nds.h"

namespace {

// Acknowledges the pending, enabled interrupts and records them for the BIOS wait.
void irqDispatch() {
    const u32 pending = REG_IE & REG_IF;
    // Writing back only the enabled requests leaves the others set in IF.
    REG_IF = pending;
    volatile u32& flags = hw::biosIrqFlags();
    flags = flags | pending;
}
}  // namespace

u32 vramSetMainBanks(VRAM_A_TYPE a, VRAM_B_TYPE b, VRAM_C_TYPE c, VRAM_D_TYPE d) {
    // Packs the old settings, bank A in the lowest byte, before the writes below replace them.
    const u32 previous = u32(REG_VRAMCNT_A) | u32(REG_VRAMCNT_B) << 8 | u32(REG_VRAMCNT_C) << 16 |
                         u32(REG_VRAMCNT_D) << 24;
    REG_VRAMCNT_A = regs::VRAMCNT_ENABLE | a;
    REG_VRAMCNT_B = regs::VRAMCNT_ENABLE | b;
    REG_VRAMCNT_C = regs::VRAMCNT_ENABLE | c;
    REG_VRAMCNT_D = regs::VRAMCNT_ENABLE | d;
    return previous;
}

void vramSetBankC(VRAM_C_TYPE c) { REG_VRAMCNT_C = regs::VRAMCNT_ENABLE | c; }

void dmaCopy(const void* source, void* dest, u32 size) {
    REG_DMA3SAD = hw::address(source);
    REG_DMA3DAD = hw::address(dest);
    // Counts 16-bit units, so 512 bytes give 256. The size must be at least 2, because a count of
    // 0 means 0x200000 units.
    REG_DMA3CNT = regs::DMA_ENABLE | (size >> 1);
    while (REG_DMA3CNT & regs::DMA_ENABLE) {
    }
}

void irqInit() {
    // Interrupts stay off until the handler is in place and old requests are cleared.
    REG_IME = 0;
    hw::setIrqHandler(irqDispatch);
    REG_IE = 0;
    REG_IF = ~0u;
    REG_IME = 1;
}

void irqEnable(u32 irq) {
    // The display raises this request only when DISPSTAT enables it too; the IE bit alone is not
    // enough.
    if (irq & IRQ_VBLANK) REG_DISPSTAT |= regs::DISPSTAT_VBLANK_IRQ;
    REG_IE |= irq;
}

void swiWaitForVBlank() { hw::biosWaitForVBlank(); }
