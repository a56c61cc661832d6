#pragma once
// The device's memory areas, placed at their own addresses in this process: the palettes, the
// companion's area and the VRAM windows. VRAM banks A to D are four 128 KiB areas; writing a
// VRAMCNT register moves where each one appears in the VRAM windows (banks.h) and rebuilds the
// page tables through which the display engines read their background memory.
#include <cstdint>

#include "banks.h"

namespace nds {

class Memory {
public:
    static constexpr int kBanks = 4;
    static constexpr uint32_t kSlotSize = 0x4000;  // page table granularity: 16 KiB
    static constexpr int kMainBgSlots = 32;        // 512 KiB
    static constexpr int kSubBgSlots = 8;          // 128 KiB

    void clear();
    // Rebuilds the mapping from the four VRAMCNT bytes.
    void mapBanks(const uint8_t vramcnt[kBanks]);
    // Background memory of engine 0 (main) or 1 (sub) at `offset` bytes into its window, or
    // nullptr where no bank is mapped.
    const uint8_t* background(int engine, uint32_t offset) const {
        const uint32_t slot = offset / kSlotSize;
        const uint8_t* base = nullptr;
        if (engine == 0 && slot < kMainBgSlots) base = mainBg_[slot];
        if (engine == 1 && slot < kSubBgSlots) base = subBg_[slot];
        return base ? base + offset % kSlotSize : nullptr;
    }
    // A bank as the LCD controller sees it, for the VRAM display mode.
    const uint8_t* bank(int index) const { return banks_.bank(index); }
    // True when [addr, addr + size) lies in memory the program may use directly.
    bool accessible(uint32_t addr, uint32_t size) const;

private:
    Banks banks_;
    const uint8_t* mainBg_[kMainBgSlots] = {};
    const uint8_t* subBg_[kSubBgSlots] = {};
    uint32_t mapped_[kBanks] = {};  // where each bank is mapped, 0 for nowhere
};

}  // namespace nds
