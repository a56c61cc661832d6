#include "memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "regs.h"

namespace nds {
namespace {

constexpr uint32_t kVramWindow = regs::kMainBgVram;
constexpr uint32_t kVramWindowSize = regs::kLcdcVram + 4 * regs::kVramBankSize - kVramWindow;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "device: cannot map %s at its device address: %s\n", what,
                 std::strerror(errno));
    std::abort();
}

void mapFixed(uint32_t addr, uint32_t size, const char* what) {
    void* p = mmap(reinterpret_cast<void*>(uintptr_t{addr}), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p != reinterpret_cast<void*>(uintptr_t{addr})) fail(what);
}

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

Memory::Memory() {
    mapFixed(regs::kIpcBase, regs::kIpcSize, "the companion's area");
    mapFixed(regs::kPaletteBase, 0x1000, "palette memory");
    void* p = mmap(reinterpret_cast<void*>(uintptr_t{kVramWindow}), kVramWindowSize, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED_NOREPLACE, -1, 0);
    if (p != reinterpret_cast<void*>(uintptr_t{kVramWindow})) fail("the VRAM window");
    for (int i = 0; i < kBanks; ++i) {
        fds_[i] = memfd_create("vram-bank", 0);
        if (fds_[i] < 0 || ftruncate(fds_[i], regs::kVramBankSize) != 0) fail("a VRAM bank");
        void* b =
            mmap(nullptr, regs::kVramBankSize, PROT_READ | PROT_WRITE, MAP_SHARED, fds_[i], 0);
        if (b == MAP_FAILED) fail("a VRAM bank");
        banks_[i] = static_cast<uint8_t*>(b);
    }
}

Memory::~Memory() {
    for (int i = 0; i < kBanks; ++i) {
        munmap(banks_[i], regs::kVramBankSize);
        close(fds_[i]);
    }
    munmap(reinterpret_cast<void*>(uintptr_t{kVramWindow}), kVramWindowSize);
    munmap(reinterpret_cast<void*>(uintptr_t{regs::kPaletteBase}), 0x1000);
    munmap(reinterpret_cast<void*>(uintptr_t{regs::kIpcBase}), regs::kIpcSize);
}

void Memory::clear() {
    for (auto* b : banks_) std::memset(b, 0, regs::kVramBankSize);
    std::memset(reinterpret_cast<void*>(uintptr_t{regs::kPaletteBase}), 0, regs::kPaletteSize);
    std::memset(reinterpret_cast<void*>(uintptr_t{regs::kIpcBase}), 0, regs::kIpcSize);
    const uint8_t off[kBanks] = {};
    mapBanks(off);
}

void Memory::reserveVram() {
    void* p = mmap(reinterpret_cast<void*>(uintptr_t{kVramWindow}), kVramWindowSize, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED) fail("the VRAM window");
}

void Memory::mapBanks(const uint8_t vramcnt[kBanks]) {
    reserveVram();
    for (auto& s : mainBg_) s = nullptr;
    for (auto& s : subBg_) s = nullptr;
    for (int i = 0; i < kBanks; ++i) {
        const uint32_t addr = bankAddress(i, vramcnt[i]);
        mapped_[i] = addr;
        if (addr == 0) continue;
        void* p = mmap(reinterpret_cast<void*>(uintptr_t{addr}), regs::kVramBankSize,
                       PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fds_[i], 0);
        if (p == MAP_FAILED) fail("a VRAM bank view");
        const int slots = regs::kVramBankSize / kSlotSize;
        if (addr >= regs::kMainBgVram && addr < regs::kSubBgVram) {
            const int first = (addr - regs::kMainBgVram) / kSlotSize;
            for (int s = 0; s < slots && first + s < kMainBgSlots; ++s)
                mainBg_[first + s] = banks_[i] + s * kSlotSize;
        } else if (addr == regs::kSubBgVram) {
            for (int s = 0; s < slots; ++s) subBg_[s] = banks_[i] + s * kSlotSize;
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
