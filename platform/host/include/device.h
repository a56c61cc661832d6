#pragma once
// The host model of the DS, as front ends, tools, tests and benchmarks drive it; nothing else of
// the model is visible outside it. Power it on at a time of day with a program, run it one
// refresh at a time with a key mask, then look at the two composed screens and, read only, at
// the device's memory. That memory (palettes, VRAM banks, the companion's area) sits at the
// device's own addresses in this process, so there is one device per process.
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "screen.h"

namespace nds {

struct ClockTime {
    uint8_t hours = 0, minutes = 0, seconds = 0;
};

enum class Panel { Upper, Lower };

// A read-only window on device memory: `size()` bytes from the device address `address()`.
// It shows the memory as it stands, and stays valid until the device next runs or is reset
// (VRAM may be mapped elsewhere then). Reads outside it throw std::out_of_range.
class MemoryView {
public:
    MemoryView() = default;
    uint32_t address() const { return address_; }
    uint32_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Element `index` of an array of T starting at the view's first byte.
    template <typename T>
    T at(uint32_t index) const {
        if (index >= size_ / sizeof(T)) throw std::out_of_range("device memory view");
        T value;
        std::memcpy(&value, data_ + index * sizeof(T), sizeof(T));
        return value;
    }

private:
    friend class Device;
    MemoryView(uint32_t address, const uint8_t* data, uint32_t size)
        : address_(address), size_(size), data_(data) {}
    uint32_t address_ = 0, size_ = 0;
    const uint8_t* data_ = nullptr;
};

class Device {
public:
    // The one device of this process, created on first use.
    static Device& get();

    // Hardware back to its power-on state: registers, memory, clock at line 0, the time of day
    // `time`. The program stops; its own variables are not touched (they are zero only at load).
    void reset(ClockTime time = {});
    // Starts `entry` as the program, as the start-up code would: it waits for the companion's
    // first heartbeat (25 lines into the first vertical blank, when the clock is published),
    // and POWCNT1 reads 0x8203 when `entry` begins. It runs on its own stack, during runFrame.
    void boot(void (*entry)());
    // Sets the clock chip to `time` now; the companion publishes it at the next vertical blank.
    void setTime(ClockTime time);
    // Runs the program until the next vertical blank starts (line 192), with `keys` (bits as
    // keysHeld: A, B, SELECT, START, RIGHT, LEFT, UP, DOWN, R, L, X, Y) held from the start of
    // line 262 on, 70 lines into the run, until the next runFrame's line 262; at power-on they
    // are held at once. A loop that polls the keys sees a change there; the game's key sample
    // just after a vertical blank sees the keys of the runFrame before. Both screens then show
    // what was displayed during the refresh that ended.
    void runFrame(uint32_t keys);
    // Scales every charge of the cost model (the program's work, register accesses, BIOS calls,
    // DMA) by perMille / 1000 from now on, reset or not: a check that what the game does at each
    // refresh does not hang on the exact figures. 1000, the default, charges them as they are;
    // 0 throws std::invalid_argument.
    void setCostScale(uint32_t perMille);

    // A screen composed from the registers, VRAM and palettes as they stand.
    const Screen& screen(Panel panel);
    const Screen& upper() { return screen(Panel::Upper); }
    const Screen& lower() { return screen(Panel::Lower); }
    // True when the screen differs from what it showed before the last runFrame. Asked for the
    // first time since reset, it answers true.
    bool changed(Panel panel);

    // The device memory [address, address + size) when all of it is memory the model holds:
    // the palettes, the mapped parts of the VRAM windows, the companion's area. An empty view
    // otherwise.
    MemoryView memory(uint32_t address, uint32_t size) const;

    // Vertical blanks begun since reset.
    uint64_t refreshes() const;
    // Bus cycles since reset.
    uint64_t cycles() const;
    // The part of cycles() the program spent working: all of it but the time it waited, in a
    // BIOS wait or reading a register again and again (a polling loop), and the time after it
    // ended. Its growth over a refresh shows how the charges of the cost model fell.
    uint64_t workCycles() const;
    // The line the display is on (VCOUNT), read without an access of the program.
    unsigned line() const;
    // True once the program has returned from its entry point.
    bool programEnded() const;

private:
    Device() = default;
};

}  // namespace nds
