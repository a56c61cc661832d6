#pragma once
// The host model of the DS as the front ends and tests drive it: power it on with a program and
// a time of day, then run it one refresh at a time with a key mask, and look at the two composed
// screens. Its memory (palettes, VRAM banks, the companion's area) sits at the device's own
// addresses in this process, so there is one device per process.
#include <cstdint>
#include <memory>

#include "screen.h"

namespace nds {

struct ClockTime {
    uint8_t hours = 0, minutes = 0, seconds = 0;
};

class DeviceImpl;

class Device {
public:
    // The one device of this process, created on first use.
    static Device& get();

    // Hardware back to its power-on state: registers, memory, clock at line 0. The program
    // stops; its own variables are not touched (they are zero only at load).
    void reset(ClockTime time = {});
    // Starts `entry` as the program, as the start-up code would: POWCNT1 reads 0x8203 when it
    // begins. It runs on its own stack, during runFrame.
    void boot(void (*entry)());
    // Holds `keys` (bits as keysHeld: A, B, SELECT, START, RIGHT, LEFT, UP, DOWN, R, L, X, Y)
    // from now until the next vertical blank, and runs the program until that vertical blank
    // starts (line 192). Both screens then show what was displayed during the refresh that ended.
    void runFrame(uint32_t keys);
    // The two screens composed from the registers, VRAM and palettes as they stand.
    const Screen& upper();
    const Screen& lower();
    // Vertical blanks begun since reset.
    uint64_t refreshes() const;
    // Bus cycles since reset.
    uint64_t cycles() const;
    // The line the display is on (VCOUNT), read without an access of the program.
    unsigned line() const;
    // True once the program has returned from its entry point.
    bool programEnded() const;

    DeviceImpl& impl() { return *impl_; }

private:
    Device();
    std::unique_ptr<DeviceImpl> impl_;
};

}  // namespace nds
