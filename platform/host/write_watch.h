#pragma once
// Stores to the display memory, learnt by comparing: the pages the composed pictures read
// (palettes and VRAM, at the device's addresses) each have a copy of what they held when the
// picture was last looked at, and a page that holds other bytes now was written. Every store
// path is seen so, the program's pointers, DMA and the tests' own stores alike, and the same on
// every target. One watch serves the one device of the process.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "regs.h"

namespace nds {

class WriteWatch {
public:
    static constexpr uint32_t kPageSize = 4096;
    static constexpr int kWatchers = 2;  // the two display engines

    WriteWatch();

    // Watches the pages of [address, address + size) for `watcher`; each must be memory that
    // is mapped readable (the palettes or a mapped bank's view).
    void watch(int watcher, uint32_t address, uint32_t size);
    // Drops every page of `watcher`.
    void unwatchAll(int watcher);

    // Looks at what `watcher` watches: true when some page holds other bytes than when it last
    // looked, or when that is not known (no copy of the page could be kept). The copies then
    // hold what the pages hold now.
    bool review(int watcher);

private:
    static constexpr uint32_t kBase = regs::kPaletteBase;  // the palettes, then the VRAM windows
    static constexpr uint32_t kEnd = regs::kLcdcVram + 4 * regs::kVramBankSize;
    static constexpr int kPages = int((kEnd - kBase) / kPageSize);
    static constexpr int kCopies = 192;   // pages of copies for both watchers
    static constexpr int kWatched = 128;  // pages watched per watcher

    struct Watched {
        int page, copy;  // copy -1: none could be kept, so the page always counts as changed
    };

    static const uint8_t* bytesOf(int page) {
        return reinterpret_cast<const uint8_t*>(uintptr_t{kBase + uint32_t(page) * kPageSize});
    }
    uint8_t* copy(int index) { return copies_.data() + size_t(index) * kPageSize; }
    int takeCopy(int page);  // a copy of the page as it is, or -1 when none is free
    void giveBack(int& copy);

    uint8_t watchedBy_[kPages] = {};  // bit w: watcher w watches the page
    Watched watched_[kWatchers][kWatched];
    int watchedCount_[kWatchers] = {};
    bool overflow_[kWatchers] = {};  // asked to watch more pages than it can
    int free_[kCopies];
    int freeCount_ = 0;
    std::vector<uint8_t> copies_;
};

}  // namespace nds
