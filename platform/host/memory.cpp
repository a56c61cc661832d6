#include "memory.h"

#include <cstring>

#include "regs.h"

namespace nds {
namespace {

constexpr uint32_t kVramWindow = regs::kMainBgVram;
constexpr uint32_t kVramWindowSize = regs::kLcdcVram + 4 * regs::kVramBankSize - kVramWindow;

// Where a bank appears for the processor, from its VRAMCNT value (0 for nowhere the ARM9 can
// reach, such as texture memory or the ARM7's side).
uint32_t bankAddress(int bank, uint8_t cnt) {
    if (!(cnt & 0x80)) return 0;
    const uint32_t mst = cnt & (bank < 2 ? 3 : 7);
    const uint32_t offset = (cnt >> 3) & 3;
    switch (mst) {
        case 0:
            return regs::kLcdcVram + bank * regs::kVramBankSize;
        case 1:
            return regs::kMainBgVram + offset * regs::kVramBankSize;
        case 2:
            return bank < 2 ? regs::kMainObjVram + (offset & 1) * regs::kVramBankSize : 0;
        case 4:
            if (bank == 2) return regs::kSubBgVram;
            if (bank == 3) return regs::kSubObjVram;
            return 0;
        default:
            return 0;
    }
}

}  // namespace

void Memory::clear() {
    for (int i = 0; i < kBanks; ++i) std::memset(banks_.bank(i), 0, regs::kVramBankSize);
    std::memset(reinterpret_cast<void*>(uintptr_t{regs::kPaletteBase}), 0, regs::kPaletteSize);
    std::memset(reinterpret_cast<void*>(uintptr_t{regs::kIpcBase}), 0, regs::kIpcSize);
    const uint8_t off[kBanks] = {};
    mapBanks(off);
}

void Memory::mapBanks(const uint8_t vramcnt[kBanks]) {
    for (int i = 0; i < kBanks; ++i) mapped_[i] = bankAddress(i, vramcnt[i]);
    banks_.place(mapped_);
    for (auto& s : mainBg_) s = nullptr;
    for (auto& s : subBg_) s = nullptr;
    for (int i = 0; i < kBanks; ++i) {
        const uint32_t addr = mapped_[i];
        if (addr == 0) continue;
        const int slots = regs::kVramBankSize / kSlotSize;
        if (addr >= regs::kMainBgVram && addr < regs::kSubBgVram) {
            const int first = (addr - regs::kMainBgVram) / kSlotSize;
            for (int s = 0; s < slots && first + s < kMainBgSlots; ++s)
                mainBg_[first + s] = banks_.bank(i) + s * kSlotSize;
        } else if (addr == regs::kSubBgVram) {
            for (int s = 0; s < slots; ++s) subBg_[s] = banks_.bank(i) + s * kSlotSize;
        }
    }
}

bool Memory::accessible(uint32_t addr, uint32_t size) const {
    const uint64_t end = uint64_t{addr} + size;
    auto within = [&](uint64_t lo, uint64_t hi) { return addr >= lo && end <= hi; };
    if (within(regs::kIpcBase, regs::kIpcBase + regs::kIpcSize)) return true;
    if (within(regs::kPaletteBase, regs::kPaletteBase + regs::kPaletteSize)) return true;
    for (uint32_t m : mapped_)
        if (m != 0 && within(m, uint64_t{m} + regs::kVramBankSize)) return true;
    // Unmapped VRAM, I/O and the rest of the palette area are not memory. Everything else is
    // the program's own code and data, which the host keeps below 4 GiB.
    auto overlaps = [&](uint64_t lo, uint64_t hi) { return addr < hi && end > lo; };
    if (overlaps(kVramWindow, uint64_t{kVramWindow} + kVramWindowSize)) return false;
    return !overlaps(regs::kIoBase, regs::kMainBgVram);
}

}  // namespace nds
