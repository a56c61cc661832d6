#pragma once
// Inside the host device model: the register file, the scanline clock, interrupts, DMA channel
// 3, the companion's publishing and the program's coroutine. Private to the model: the front
// ends reach it through device.h, the program through hw.h.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compositor.h"
#include "device.h"
#include "hw.h"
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
    void setCostScale(uint32_t perMille) {
        takeCharges();
        scale_ = perMille;
        scaleRest_ = 0;
        updateDue();
    }

    uint32_t read(uint32_t addr, int size);
    void write(uint32_t addr, uint32_t value, int size);
    // The program's charges have reached what was due (hw::settleCharges).
    void settle();
    void waitForVBlank();
    void setIrqHandler(void (*handler)()) {
        takeCharges();
        irqHandler_ = handler;
        updateDue();
    }
    volatile uint32_t& biosIrqFlags() { return biosFlags_; }

    const Screen& screen(Panel panel) { return compositor_.screen(panel == Panel::Upper); }
    bool changed(Panel panel);
    uint64_t refreshes() const { return refreshes_; }
    // The clock with the charges the program has made since its last access.
    uint64_t cycles() const { return cycle_ + hw::charges.pending * scale_ / kUnscaled; }
    uint64_t workCycles() const { return cycles() - waited_; }
    unsigned line() const {
        return unsigned((cycles() / regs::kCyclesPerLine) % regs::kLinesPerFrame);
    }
    bool programEnded() const { return ended_; }
    const Memory& memory() const { return memory_; }

private:
    // The register file by the registers' addresses; copies of a size the compiler knows.
    uint32_t io(uint32_t addr, int size) const {
        const uint8_t* at = io_ + (addr - regs::kIoBase);
        if (size == 1) return *at;
        uint16_t half;
        uint32_t word;
        if (size == 2) {
            std::memcpy(&half, at, 2);
            return half;
        }
        std::memcpy(&word, at, 4);
        return word;
    }
    void setIo(uint32_t addr, uint32_t value, int size) {
        uint8_t* at = io_ + (addr - regs::kIoBase);
        const uint16_t half = uint16_t(value);
        if (size == 1)
            *at = uint8_t(value);
        else if (size == 2)
            std::memcpy(at, &half, 2);
        else
            std::memcpy(at, &value, 4);
    }
    // Raises the interrupt requests `irq` in IF.
    void request(uint32_t irq);
    // The cycle at which the next vertical blank starts (line 192), after now.
    uint64_t nextVBlank() const {
        unsigned lines =
            (regs::kVisibleLines + regs::kLinesPerFrame - line_) % regs::kLinesPerFrame;
        if (lines == 0) lines = regs::kLinesPerFrame;
        return lineStart_ + uint64_t{lines} * regs::kCyclesPerLine;
    }
    // The companion publishes the clock and its heartbeat this many lines into each vertical
    // blank, once it has read the clock chip.
    static constexpr unsigned kCompanionClockLine = regs::kVisibleLines + 25;
    // The line at whose start the keys given to runFrame are seen: where the emulator that
    // judges the cartridge takes in a change of keys.
    static constexpr unsigned kKeysLine = regs::kLinesPerFrame - 1;
    // Whether the model does something as `line` starts (lineStarts): the vertical blank, the
    // companion's clock, the keys.
    static constexpr bool eventAt(unsigned line) {
        return line == regs::kVisibleLines || line == kCompanionClockLine || line == kKeysLine;
    }
    // The cycle at which the next line with an event starts, after now.
    uint64_t nextEvent() const {
        const unsigned event = line_ < regs::kVisibleLines   ? regs::kVisibleLines
                               : line_ < kCompanionClockLine ? kCompanionClockLine
                               : line_ < kKeysLine           ? kKeysLine
                                                   : regs::kVisibleLines + regs::kLinesPerFrame;
        return lineStart_ + uint64_t{event - line_} * regs::kCyclesPerLine;
    }
    // Moves the clock, starting each line it reaches; `waiting`: the cycles are the program's
    // waiting, not its work. Inline within a line and into a line without an event, as most
    // moves are: a polling loop moves a line at a time.
    void advance(uint64_t cycles, bool waiting = false) {
        const uint64_t target = cycle_ + cycles;
        const uint64_t next = lineStart_ + regs::kCyclesPerLine;
        if (target >= next + regs::kCyclesPerLine || (target >= next && eventAt(line_ + 1))) {
            advanceAcrossLines(cycles, waiting);
            return;
        }
        if (target >= next) {
            lineStart_ = next;
            line_ = line_ + 1 == regs::kLinesPerFrame ? 0 : line_ + 1;
        }
        cycle_ = target;
        if (waiting) waited_ += cycles;
    }
    void advanceAcrossLines(uint64_t cycles, bool waiting);
    // A charge of the cost model as the clock takes it: scaled by scale_ / kUnscaled, what the
    // scaling leaves over carried to the next charge.
    uint64_t scaled(uint64_t cycles) {
        if (scale_ == kUnscaled) return cycles;
        const uint64_t total = cycles * scale_ + scaleRest_;
        scaleRest_ = total % kUnscaled;
        return total / kUnscaled;
    }
    // An interrupt is requested, enabled and may be taken now.
    bool interruptToTake() const {
        return !inIrq_ && irqHandler_ != nullptr && (io(regs::IME, 2) & regs::IME_ENABLE) &&
               (io(regs::IE, 4) & io(regs::IF, 4));
    }
    // Takes the program's charges into the clock: first thing whenever the program calls in.
    void takeCharges() {
        const uint64_t charged = hw::charges.pending;
        if (charged == 0) return;
        hw::charges.pending = 0;
        hw::charges.due -= std::min(charged, hw::charges.due);
        lastRead_ = 0;  // work between two reads: not a polling loop
        advance(scaled(charged));
    }
    // How much the program may charge before the model has something to do; set last thing
    // before the model returns to the program. Nothing the program can see changes before the
    // next line with an event, unless an interrupt request waits to be taken: then each line's
    // start counts, as the model dispatches interrupts there.
    void updateDue() {
        const uint64_t due = interruptToTake() ? lineStart_ + regs::kCyclesPerLine : nextEvent();
        // In the program's unscaled cycles, rounded up: charged in full, they reach `due`.
        hw::charges.due = ((due - cycle_) * kUnscaled + scale_ - 1) / scale_;
    }
    // Calls the program's interrupt handler when an interrupt is to be taken.
    void serviceInterrupts() {
        if (interruptToTake()) takeInterrupt();
    }
    void takeInterrupt();
    void lineStarts(unsigned line);
    void publishButtons();
    void publishClock();
    void publishTime();
    void holdKeys();
    void afterWrite(uint32_t addr, int size);
    void runDma();
    void yieldToHost();
    static void programEntry();

    Memory memory_;
    uint8_t io_[regs::kIoSize] = {};
    static constexpr uint32_t kUnscaled = 1000;
    uint32_t scale_ = kUnscaled;  // the cost model's charges in thousandths (setCostScale)
    uint64_t scaleRest_ = 0;
    uint64_t cycle_ = 0;      // the program's charges not yet taken in aside (hw::charges)
    uint64_t lineStart_ = 0;  // the cycle the current line started at
    unsigned line_ = 0;       // VCOUNT
    uint64_t waited_ = 0;     // of cycle_, the cycles spent waiting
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
