#pragma once
// The lowest layer: how the program reaches the hardware. This is the only part of the platform
// that differs between the cartridge (plain volatile accesses, BIOS calls) and the host model
// (calls into the device model). Everything above it is shared by both.
#include <cstdint>

#include "cost.h"

namespace hw {

#if defined(NDS_CARTRIDGE)

template <typename T>
inline T read(uint32_t addr) {
    return *reinterpret_cast<volatile T*>(addr);
}
template <typename T>
inline void write(uint32_t addr, T value) {
    *reinterpret_cast<volatile T*>(addr) = value;
}
// Work accounting for the host model's clock; the real processor just takes its time.
inline void spend(uint32_t) {}
// The device address of a pointer: on the device the two are the same thing.
inline uint32_t address(const volatile void* p) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}
// The BIOS side of interrupts (platform/cart/lowlevel.cpp). Where the interrupt dispatcher
// records serviced interrupts for the BIOS wait functions: a word in the data TCM.
volatile uint32_t& biosIrqFlags();
// Makes `handler` the routine the BIOS calls on every interrupt.
void setIrqHandler(void (*handler)());
// BIOS VBlankIntrWait: halts until the dispatcher has flagged a new vertical blank.
void biosWaitForVBlank();

#else

uint8_t read8(uint32_t addr);
uint16_t read16(uint32_t addr);
uint32_t read32(uint32_t addr);
void write8(uint32_t addr, uint8_t value);
void write16(uint32_t addr, uint16_t value);
void write32(uint32_t addr, uint32_t value);

template <typename T>
T read(uint32_t addr) {
    if constexpr (sizeof(T) == 1) return read8(addr);
    if constexpr (sizeof(T) == 2) return read16(addr);
    if constexpr (sizeof(T) == 4) return read32(addr);
}
template <typename T>
void write(uint32_t addr, T value) {
    if constexpr (sizeof(T) == 1) write8(addr, value);
    if constexpr (sizeof(T) == 2) write16(addr, value);
    if constexpr (sizeof(T) == 4) write32(addr, value);
}

// Work charged through spend and not yet taken into the model's clock, and how much may be
// charged before the model has something to do (an interrupt it may dispatch as a line starts,
// the next vertical blank). The model takes `pending` in at the program's next register access
// or BIOS call, or as soon as it reaches `due`; so the clock's totals, the lines the program
// sees and where interrupts are taken are what charging each cycle at once would give.
struct Charges {
    uint64_t pending = 0;
    uint64_t due = 0;
};
extern Charges charges;
// The model's part when `pending` reaches `due`: it runs the lines and interrupts due.
void settleCharges();

// Charges `cycles` bus cycles (33.51 MHz) of processor work to the model's clock. The drawing
// and console code call it for their loops, since their stores go straight to memory and the
// model would otherwise see them take no time at all. Inline: it is charged a pixel at a time.
inline void spend(uint32_t cycles) {
    charges.pending += cycles;
    if (charges.pending >= charges.due) settleCharges();
}
// The device address of a pointer. The host model keeps the program's memory below 4 GiB, so
// this is a checked narrowing; a pointer above that is a fault of the caller.
uint32_t address(const volatile void* p);
volatile uint32_t& biosIrqFlags();
void setIrqHandler(void (*handler)());
void biosWaitForVBlank();

#endif

}  // namespace hw

// One memory-mapped device register of type T at address Addr. Reads and writes go through the
// lowest layer, so the host model sees each access as the hardware would.
template <typename T, uint32_t Addr>
struct IoReg {
    static constexpr uint32_t address = Addr;
    operator T() const { return hw::read<T>(Addr); }
    const IoReg& operator=(T v) const {
        hw::write<T>(Addr, v);
        return *this;
    }
    const IoReg& operator|=(T v) const { return *this = static_cast<T>(T(*this) | v); }
    const IoReg& operator&=(T v) const { return *this = static_cast<T>(T(*this) & v); }
    const IoReg& operator^=(T v) const { return *this = static_cast<T>(T(*this) ^ v); }
};
