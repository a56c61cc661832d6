// The lowest layer of the platform on the host: every register access, charge of work and BIOS
// call of the program goes to the device model.
#include <cstdio>
#include <cstdlib>

#include "device_impl.h"
#include "hw.h"

namespace hw {

uint8_t read8(uint32_t addr) { return uint8_t(nds::model().read(addr, 1)); }
uint16_t read16(uint32_t addr) { return uint16_t(nds::model().read(addr, 2)); }
uint32_t read32(uint32_t addr) { return nds::model().read(addr, 4); }
void write8(uint32_t addr, uint8_t value) { nds::model().write(addr, value, 1); }
void write16(uint32_t addr, uint16_t value) { nds::model().write(addr, value, 2); }
void write32(uint32_t addr, uint32_t value) { nds::model().write(addr, value, 4); }

Charges charges;
void settleCharges() { nds::model().settle(); }

uint32_t address(const volatile void* p) {
    const auto a = reinterpret_cast<uintptr_t>(p);
    if (a > 0xFFFFFFFFu) {
        std::fprintf(stderr, "device: address %p lies outside the 32-bit address space\n",
                     const_cast<const void*>(p));
        std::abort();
    }
    return uint32_t(a);
}

volatile uint32_t& biosIrqFlags() { return nds::model().biosIrqFlags(); }
void setIrqHandler(void (*handler)()) { nds::model().setIrqHandler(handler); }
void biosWaitForVBlank() { nds::model().waitForVBlank(); }

}  // namespace hw
