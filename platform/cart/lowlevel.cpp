// The lowest layer on the cartridge, beside the plain volatile accesses of hw.h: the words the
// ARM9 BIOS interrupt code reads in the data TCM, and the BIOS wait for a vertical blank.
#include "hw.h"
#include "memory_map.h"

namespace hw {

volatile uint32_t& biosIrqFlags() {
    return *reinterpret_cast<volatile uint32_t*>(DTCM_BIOS_IRQ_FLAGS);
}

void setIrqHandler(void (*handler)()) {
    // The BIOS calls this word's target in ARM state (bit 0 would select Thumb).
    *reinterpret_cast<void (*volatile*)()>(DTCM_BIOS_IRQ_HANDLER) = handler;
}

void biosWaitForVBlank() {
    // VBlankIntrWait is BIOS function 5; an ARM-state swi carries the number in bits 16..23. The
    // ARM9 BIOS may change r0 to r3 and r12.
    asm volatile("swi #0x50000" ::: "r0", "r1", "r2", "r3", "r12", "lr", "cc", "memory");
}

}  // namespace hw
