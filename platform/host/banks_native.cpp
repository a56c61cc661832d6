// The device's memory areas natively: anonymous mappings at their own addresses, and each VRAM
// bank a shared memory file whose pages are mapped wherever the bank appears.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "banks.h"
#include "regs.h"

namespace nds {
namespace {

constexpr uint32_t kVramWindow = regs::kMainBgVram;
// The window runs from the main background memory to the end of the four banks' LCDC addresses,
// unused gaps included.
constexpr uint32_t kVramWindowSize = regs::kLcdcVram + 4 * regs::kVramBankSize - kVramWindow;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "device: cannot map %s at its device address: %s\n", what,
                 std::strerror(errno));
    std::abort();
}

void* at(uint32_t addr) { return reinterpret_cast<void*>(uintptr_t{addr}); }

void mapFixed(uint32_t addr, uint32_t size, const char* what) {
    // MAP_FIXED_NOREPLACE fails instead of replacing a mapping that is already there. A kernel
    // that does not know the flag may return another address, so the result is compared with the
    // wanted one.
    void* p = mmap(at(addr), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p != at(addr)) fail(what);
}

// The VRAM window with nothing in it: any access faults.
void reserveVram(int extraFlags) {
    void* p = mmap(at(kVramWindow), kVramWindowSize, PROT_NONE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | extraFlags, -1, 0);
    if (p != at(kVramWindow)) fail("the VRAM window");
}

}  // namespace

struct Banks::State {
    int fds[kCount] = {-1, -1, -1, -1};
    // Lasting views at addresses the system chose; place() leaves them alone, so pointers from
    // bank() hold until destruction.
    uint8_t* banks[kCount] = {};
};

Banks::Banks() : state_(std::make_unique<State>()) {
    mapFixed(regs::kIpcBase, regs::kIpcSize, "the companion's area");
    mapFixed(regs::kPaletteBase, 0x1000, "palette memory");
    reserveVram(MAP_FIXED_NOREPLACE);
    for (int i = 0; i < kCount; ++i) {
        int& fd = state_->fds[i];
        fd = memfd_create("vram-bank", 0);
        if (fd < 0 || ftruncate(fd, regs::kVramBankSize) != 0) fail("a VRAM bank");
        // MAP_SHARED makes this view and the one at the device address show the same pages, so
        // nothing is copied when a bank moves.
        void* b = mmap(nullptr, regs::kVramBankSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (b == MAP_FAILED) fail("a VRAM bank");
        state_->banks[i] = static_cast<uint8_t*>(b);
    }
}

Banks::~Banks() {
    for (int i = 0; i < kCount; ++i) {
        munmap(state_->banks[i], regs::kVramBankSize);
        close(state_->fds[i]);
    }
    // This also removes the bank views that place() put inside the window.
    munmap(at(kVramWindow), kVramWindowSize);
    munmap(at(regs::kPaletteBase), 0x1000);
    munmap(at(regs::kIpcBase), regs::kIpcSize);
}

uint8_t* Banks::bank(int index) const { return state_->banks[index]; }

void Banks::place(const uint32_t addresses[kCount]) {
    // MAP_FIXED replaces the whole window, so earlier views vanish while their contents stay in
    // the memory files. It must come before the new views, which it would otherwise wipe out.
    reserveVram(MAP_FIXED);
    for (int i = 0; i < kCount; ++i) {
        if (addresses[i] == 0) continue;
        void* p = mmap(at(addresses[i]), regs::kVramBankSize, PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_FIXED, state_->fds[i], 0);
        if (p == MAP_FAILED) fail("a VRAM bank view");
    }
}

}  // namespace nds
