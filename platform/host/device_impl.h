#pragma once
// Inside the host device model: the register file, the scanline clock, interrupts, DMA channel
// 3, the companion's publishing and the program's coroutine. Private to the model: the front
// ends reach it through device.h, the program through hw.h.
#include <cstdint>

#include "compositor.h"
#include "device.h"
#include "memory.h"
#include "program_stack.h"
#include "regs.h"

namespace nds {

class DeviceImpl {
public:
    DeviceImpl();

    void reset(ClockTime time);
    void boot(void (*entry)());
    void setTime(ClockTime time);
    void runFrame(uint32_t keys);

    uint32_t read(uint32_t addr, int size);
    void write(uint32_t addr, uint32_t value, int size);
    // Inline, as the drawing layer charges its work a pixel at a time.
    void spend(uint32_t cycles) {
        lastRead_ = 0;
        // Interrupt requests change only as a line starts or a register is written: work that
        // ends within the current line just moves the clock.
        const uint64_t target = cycle_ + cycles;
        if (target / regs::kCyclesPerLine == cycle_ / regs::kCyclesPerLine) {
            cycle_ = target;
            return;
        }
        spendAcrossLines(cycles);
    }
    void waitForVBlank();
    void setIrqHandler(void (*handler)()) { irqHandler_ = handler; }
    volatile uint32_t& biosIrqFlags() { return biosFlags_; }

    const Screen& screen(Panel panel) { return compositor_.screen(panel == Panel::Upper); }
    bool changed(Panel panel);
    uint64_t refreshes() const { return refreshes_; }
    uint64_t cycles() const { return cycle_; }
    uint64_t workCycles() const { return cycle_ - waited_; }
    unsigned line() const {
        return unsigned((cycle_ / regs::kCyclesPerLine) % regs::kLinesPerFrame);
    }
    bool programEnded() const { return ended_; }
    const Memory& memory() const { return memory_; }

private:
    // The register file by the registers' addresses.
    uint32_t io(uint32_t addr, int size) const;
    void setIo(uint32_t addr, uint32_t value, int size);
    // Raises the interrupt requests `irq` in IF.
    void request(uint32_t irq);
    // The cycle at which the next vertical blank starts (line 192), after now.
    uint64_t nextVBlank() const;
    // Moves the clock, starting each line it reaches; `waiting`: the cycles are the program's
    // waiting, not its work.
    void advance(uint64_t cycles, bool waiting = false);
    void spendAcrossLines(uint32_t cycles);
    void lineStarts(unsigned line);
    void publishButtons();
    void publishClock();
    void publishTime();
    void holdKeys();
    void afterWrite(uint32_t addr, int size);
    void runDma();
    void serviceInterrupts();
    void yieldToHost();
    static void programEntry();

    Memory memory_;
    uint8_t io_[regs::kIoSize] = {};
    uint64_t cycle_ = 0;
    uint64_t waited_ = 0;  // of cycle_, the cycles spent waiting
    uint64_t refreshes_ = 0;
    uint32_t keys_ = 0;      // the keys the program sees
    uint32_t heldKeys_ = 0;  // the keys of the current runFrame, seen from its keys line on
    ClockTime time_;         // the time of day at cycle timeSet_
    uint64_t timeSet_ = 0;
    uint32_t lastRead_ = 0;  // the address of the previous access when it was a read, else 0
    void (*irqHandler_)() = nullptr;
    bool inIrq_ = false;
    volatile uint32_t biosFlags_ = 0;

    void (*entry_)() = nullptr;
    bool inProgram_ = false;
    bool ended_ = false;
    ProgramStack stack_;  // the program runs on a stack of its own

    Compositor compositor_{io_, memory_};
    // Per screen, once asked whether it changed: its picture count before the last runFrame.
    struct Shown {
        bool tracked = false, known = false;
        uint64_t before = 0;
    };
    Shown shown_[2];
};

// The one model of this process.
inline DeviceImpl& model() {
    static DeviceImpl impl;
    return impl;
}

}  // namespace nds
