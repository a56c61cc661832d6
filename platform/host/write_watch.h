#pragma once
// Stores to the display memory, learnt without comparing where the target allows: the pages the
// composed pictures read (palettes and VRAM, at the device's addresses) are kept read-only; the
// first store to one faults, and the handler notes the page as written for each engine that
// reads it, keeps a copy of what the page held (when one engine alone reads it), makes the page
// writable and lets the store go on. Every store path is seen so: the program's pointers, DMA,
// the tests' own stores. (A system call writing there would fail instead; nothing does.)
//
// A page written in two periods running (the console's map, printed every frame) is compared
// with its copy from then on instead of faulting each time; so is every page where the target
// has no page protection (page_guard.h). One watch serves the one device of the process.
#include <cstdint>
#include <vector>

#include "regs.h"

namespace nds {

class WriteWatch {
public:
    static constexpr uint32_t kPageSize = 4096;
    static constexpr int kWatchers = 2;  // the two display engines

    WriteWatch();
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // Watches the pages of [address, address + size) for `watcher`; each must be memory that
    // is mapped readable and writable (the palettes or a mapped bank's view).
    // With `compare`, the pages are compared with copies from the start instead.
    void watch(int watcher, uint32_t address, uint32_t size, bool compare = false);
    // Drops every page of `watcher` and what was noted of them; pages no one else watches
    // become writable again without faults.
    void unwatchAll(int watcher);
    // The VRAM views were mapped afresh, writable: every watch of VRAM is gone.
    void viewsRebuilt();

    // True when a page `watcher` watches may have been written since it last looked.
    bool written(int watcher) const {
        return notes_[watcher].count != 0 || notes_[watcher].overflow || hotCount_[watcher] != 0;
    }
    // Looks at what `watcher` watches: true when some page holds other bytes than when it last
    // looked, or when that is not known (the page has two watchers, or too many were written).
    // Starts the next period: written pages are protected again or, if written in the last
    // period too, compared from now on.
    bool review(int watcher);

    // The fault handler's part: true when the fault was a store to a watched page, which is now
    // noted and writable.
    bool noteStore(uintptr_t address);

private:
    static constexpr uint32_t kBase = regs::kPaletteBase;  // the palettes, then the VRAM windows
    static constexpr uint32_t kVram = regs::kMainBgVram;
    static constexpr uint32_t kEnd = regs::kLcdcVram + 4 * regs::kVramBankSize;
    static constexpr int kPages = int((kEnd - kBase) / kPageSize);
    static constexpr int kCopies = 192;  // pages of copies, taken in the handler too
    static constexpr int kNoted = 256;   // pages noted per watcher and period before "too many"
    static constexpr int kHot = 128;     // pages compared per watcher

    struct Notes {
        int count = 0;
        bool overflow = false;
        int pages[kNoted];
    };
    struct Hot {
        int page, copy;  // copy -1: none could be kept, so the page always counts as changed
    };
    struct Range {
        int first, end;  // pages
    };

    static uint32_t addressOf(int page) { return kBase + uint32_t(page) * kPageSize; }
    static const uint8_t* bytesOf(int page) {
        return reinterpret_cast<const uint8_t*>(uintptr_t{addressOf(page)});
    }
    // Pages [first, end) read-only or writable again, in one system call.
    void setProtection(int first, int end, bool readOnly);
    int takeCopy(int page);  // a copy of the page as it is, or -1 when none is free
    void giveBack(int& copy);
    bool sameAsCopy(int page, int copy) const;
    void addHot(int watcher, int page, int copy);

    bool guarded_;                   // the target protects pages
    uint8_t watchers_[kPages] = {};  // bit w: watcher w reads the page
    uint8_t hotFor_[kPages] = {};    // bit w: compared for watcher w
    bool armed_[kPages] = {};        // read-only now
    bool again_[kPages] = {};        // written in the watcher's period before too
    uint32_t notedIn_[kPages] = {};  // the watcher's period it was last written in, plus one
    int copyOf_[kPages];             // copy taken at the fault, or -1
    Notes notes_[kWatchers];
    Hot hot_[kWatchers][kHot];
    int hotCount_[kWatchers] = {};
    bool hotOverflow_[kWatchers] = {};
    uint32_t period_[kWatchers] = {1, 1};
    std::vector<Range> ranges_[kWatchers];  // what each watcher asked for
    int free_[kCopies];
    int freeCount_ = 0;
    uint8_t* copies_ = nullptr;
};

}  // namespace nds
